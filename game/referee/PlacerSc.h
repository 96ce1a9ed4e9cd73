#pragma once
// The placing volume: an avatar that stays inside it while a round runs counts as placed from then on,
// which lets the arena's own trigger list it.

#include "engine/core/Component.h"

namespace game {

class PlacerSc : public engine::Component {
public:
    void OnTriggerStay(engine::Collider& other) override;
};

} // namespace game
