#pragma once
// Draws a deformable (animated) body mesh with its materials.

#include <memory>

#include "engine/media/Mesh.h"
#include "engine/media/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
};

} // namespace engine
