#pragma once
// The placing volume: an avatar that stays inside it while a round runs counts as placed from then on,
// which lets the arena's own trigger list it.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class PlacerSc : public engine::Component {
public:
    void OnTriggerStay(engine::Collider& other) override;

private:
    engine::Ref<engine::GameObject> referee_; // the object "RoundManager", found once it exists
};

} // namespace game
