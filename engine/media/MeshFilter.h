#pragma once
// Holds the mesh that the object's mesh renderer draws.

#include <memory>

#include "engine/core/Component.h"
#include "engine/media/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

} // namespace engine
