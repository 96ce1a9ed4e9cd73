#pragma once
// Meshes of simple shapes, centred on the origin, with outward normals: stand-ins for models until the
// game's own arrive, and the scenes of tests and benchmarks.

#include <memory>

#include "engine/core/Math.h"
#include "engine/media/Mesh.h"

namespace engine::front {

std::shared_ptr<Mesh> MakeBox(Vector3 size = Vector3::one());
// In the y = 0 plane, facing up.
std::shared_ptr<Mesh> MakePlane(float width, float depth);
// Rings of latitude by segments of longitude.
std::shared_ptr<Mesh> MakeSphere(float radius = 0.5f, int rings = 12, int segments = 16);

} // namespace engine::front
