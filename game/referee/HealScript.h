#pragma once
// The heal box (template "HealBox"): every client holds a copy of each box. When the local player's own
// avatar walks into this client's copy, the heal effect shows where the box stood, the avatar heals by 3
// (up to 20 on its own copy) and this client's copy goes; the other players can still take theirs. A box
// that the room's master did not make is no heal box: each client removes its copy of it.

#include "engine/core/Component.h"

namespace game {

class HealScript : public engine::Component {
public:
    static constexpr int32_t kHeal = 3;
    static constexpr int32_t kHealthCap = 20;

    // Only the master places boxes: a copy of a box that another player made is removed on arrival.
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool taken_ = false; // a second collider of the same avatar in the same step takes nothing more
};

} // namespace game
