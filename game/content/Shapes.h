#pragma once
// Plain shapes for the scenery and the markers: boxes of a given size, centred on their object.

#include <memory>

#include "engine/core/Math.h"

namespace engine {
class Mesh;
}

namespace game {

std::shared_ptr<engine::Mesh> BoxShape(engine::Vector3 size);

} // namespace game
