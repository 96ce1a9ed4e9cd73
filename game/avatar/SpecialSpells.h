#pragma once
// The avatar's character spells (Jump for "Mr Frog", Switch for "Switch", Mask for "Mask"). For now it holds
// what the character choice sets up for them: the shown "Switch" body and where the first decoy body
// stands. The spells themselves come with the character spells' own code.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class PlayerManager;
class PlayerMovement;

class SpecialSpells : public engine::Component {
public:
    engine::Ref<PlayerMovement> playerm;
    engine::Ref<PlayerManager> playerman;
    bool isInOriginal = true; // in the main body, with a "FakeBody" decoy out
    engine::Vector3 prevPo;   // where the body that the next switch moves the avatar to stands
    engine::Ref<engine::GameObject> MainBodyRender; // the shown "Switch" body (its skin object)
};

} // namespace game
