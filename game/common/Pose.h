#pragma once
// A place and facing in the world.

#include "engine/core/Math.h"

namespace game {

struct Pose {
    engine::Vector3 position;
    engine::Quaternion rotation;
};

} // namespace game
