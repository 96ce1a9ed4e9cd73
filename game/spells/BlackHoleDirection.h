#pragma once
// The pull of a black hole on one avatar: every avatar carries one. While it has a core as its target, each
// frame it points the pull at that core, 4 units per second on each horizontal axis separately (about 5.66
// on a diagonal), and 0 on an axis where the avatar stands exactly level with the core. With no target the
// pull keeps its last value. Only the local player's avatar is ever moved by it (the core and the pull
// zone write it into that avatar's movement).

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

struct BlackHolePull {
    float x = 0; // along world X, units per second
    float z = 0; // along world Z
    bool operator==(const BlackHolePull&) const = default;
};

class BlackHoleDirection : public engine::Component {
public:
    static constexpr float kPull = 4; // units per second on each horizontal axis

    engine::Ref<engine::Transform> target; // the core pulling this avatar, or none
    BlackHolePull direction;

    void Update() override;
    // The pull from this avatar toward that world position.
    BlackHolePull GetRelativeDirection(engine::Vector3 toward) const;
};

} // namespace game
