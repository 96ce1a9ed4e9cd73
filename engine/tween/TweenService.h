#pragma once
// The world's tweens: moves, rotations and scales of transforms, and float values, over a duration of game
// time, eased, with a completion callback. world.Service<TweenService>() makes it; it runs in the frame's
// tween phase (after Update and the routines, before LateUpdate).
//
// - A tween reads its start value at its first update and applies its end value exactly when its duration
//   has passed; a tween of duration 0 thus takes effect at the tweens' next update.
// - The duration counts game time from the call (the time scale stretches it).
// - Several tweens may drive one transform: a tween of one axis changes only that axis, so an X tween and
//   a Z tween of the same object run side by side. Tweens update in the order they were made.
// - A tween whose target is destroyed ends quietly, without its callback. Kill ends a target's tweens
//   where they stand, also without callbacks.
// - The default easing is Linear.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Transform;

class TweenService final : public WorldService {
public:
    explicit TweenService(World& world);
    ~TweenService() override;

    // World position: all axes, or one.
    TweenHandle Move(Transform& target, Vector3 to, float duration);
    TweenHandle MoveX(Transform& target, float to, float duration);
    TweenHandle MoveY(Transform& target, float to, float duration);
    TweenHandle MoveZ(Transform& target, float to, float duration);
    // Local position: all axes, or one.
    TweenHandle LocalMove(Transform& target, Vector3 to, float duration);
    TweenHandle LocalMoveX(Transform& target, float to, float duration);
    TweenHandle LocalMoveY(Transform& target, float to, float duration);
    TweenHandle LocalMoveZ(Transform& target, float to, float duration);
    // Local rotation, along the shorter way.
    TweenHandle LocalRotate(Transform& target, Quaternion to, float duration);
    TweenHandle LocalRotate(Transform& target, Vector3 toEulerDegrees, float duration);
    // Local scale.
    TweenHandle Scale(Transform& target, Vector3 to, float duration);
    TweenHandle Scale(Transform& target, float to, float duration) {
        return Scale(target, Vector3::one() * to, duration);
    }
    // A float from `from` to `to`, handed to setter at every update. With a link, the tween ends quietly
    // once the linked object is destroyed.
    TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter,
                      Object* link = nullptr);

    // Ends every tween of target (a transform, the object of a transform, or a value tween's link), without
    // callbacks. Returns how many ended.
    int Kill(const Object& target);
    void KillAll();
    bool IsTweening(const Object& target) const;
    int activeCount() const;

    // The tween phase of the frame.
    void Update();

private:
    friend class TweenHandle;

    enum class Kind : uint8_t { Position, LocalPosition, LocalRotation, LocalScale, Value };
    static constexpr uint8_t kX = 1, kY = 2, kZ = 4, kXYZ = 7;

    struct Tween {
        uint32_t id = 0;
        Kind kind = Kind::Value;
        uint8_t axes = kXYZ;
        Ease ease = Ease::Linear;
        bool linked = true; // false: a value tween without a link
        bool started = false;
        bool done = false;
        Ref<Object> target;
        double createdAt = 0;
        float duration = 0;
        Vector3 fromV, toV;
        Quaternion fromQ, toQ;
        float fromF = 0, toF = 0;
        std::function<void(float)> setter;
        std::function<void()> onComplete;
    };

    TweenHandle Add(Kind kind, Transform& target, uint8_t axes, Vector3 to, float duration);
    TweenHandle Add(std::unique_ptr<Tween> tween, float duration);
    Tween* Find(uint32_t id) const;
    void Advance(Tween& tween, double now);
    void Finish(Tween& tween);
    bool Matches(const Tween& tween, const Object& target) const;
    void Prune();

    void SetEase(uint32_t id, Ease ease);
    void SetOnComplete(uint32_t id, std::function<void()> callback);
    bool IsActive(uint32_t id) const;
    void Kill(uint32_t id);

    World& world_;
    int hook_ = 0;
    int updating_ = 0;
    uint32_t nextId_ = 1;
    // In id order. Entries keep their address, so a tween stays valid while a callback adds more.
    std::vector<std::unique_ptr<Tween>> tweens_;
};

} // namespace engine
