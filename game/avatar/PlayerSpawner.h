#pragma once
// The arena's spawner: when the arena starts, each client creates its own networked avatar, so every
// client owns exactly one and the realtime service brings it to the others.

#include "engine/core/Component.h"

namespace game {

class PlayerSpawner final : public engine::Component {
public:
    void Start() override;
};

} // namespace game
