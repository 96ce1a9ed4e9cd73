#pragma once
// Dresses a networked "Switch" body (a decoy) in its player's skin: when the body is created on a client it
// shows the entry of Skins numbered by the skin of its owner's avatar. The owner's character announcement
// leaves the owner's client before the body does, so every client knows the skin by then. A body whose
// owner has no avatar here, or whose skin number has no entry, shows none.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class ChooseSwitchSkin : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Skins; // one per skin number, hidden in the template

    void Start() override;
};

} // namespace game
