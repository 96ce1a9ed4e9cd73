#pragma once
// The heal box (template "HealBox"): every client holds a copy of each box. When the local player's own
// avatar walks into this client's copy, the heal effect shows where the box stood, the avatar heals by 3
// (up to 20 on its own copy) and this client's copy goes; the other players can still take theirs.

#include "engine/core/Component.h"

namespace game {

class HealScript : public engine::Component {
public:
    static constexpr int32_t kHeal = 3;
    static constexpr int32_t kHealthCap = 20;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool taken_ = false; // a second collider of the same avatar in the same step takes nothing more
};

} // namespace game
