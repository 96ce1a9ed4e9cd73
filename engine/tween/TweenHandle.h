#pragma once
// A handle to one running tween, returned by the TweenService calls so that the caller can set its easing
// and completion callback: `tweens.LocalMoveX(t, 0, 0.5f).SetEase(Ease::Linear).OnComplete(...)`.
// Calls on a tween that has ended do nothing. A handle must not outlive its world.

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class TweenService;

class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenService* service, uint32_t id) : service_(service), id_(id) {}

    TweenHandle& SetEase(Ease ease);
    // Runs once, right after the tween has applied its end value; never for a tween that was killed or
    // whose target was destroyed.
    TweenHandle& OnComplete(std::function<void()> callback);
    bool IsActive() const;
    void Kill(); // ends the tween where it stands, without its callback

    uint32_t id() const { return id_; }

private:
    TweenService* service_ = nullptr;
    uint32_t id_ = 0;
};

} // namespace engine
