/*
 * Builds the hull when a mesh is assigned and offers it to the physics scene through Shape(),
 * where no hull means no collision shape.
 */
#include "engine/physics/MeshCollider.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/ConvexHull.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"

namespace engine {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    hull_.reset();
    if (mesh_) {
        std::string problem;
        hull_ = ConvexHull::Build(mesh_->vertices(), problem);
        if (!hull_)
            log().Warning("MeshCollider on '" + name() + "': the mesh has " + problem +
                          " (a convex collider needs 4 points outside one plane); no collider");
    }
    // Without a body the collider is not registered, and registering reads Shape() anyway.
    if (body())
        physics()->scene().Rebuild(gameObject()); // in the world at once, for queries too
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = hull_ ? ColliderShape::Kind::Hull : ColliderShape::Kind::None;
    // Only borrowed: hull_ keeps the hull alive.
    s.hull = hull_.get();
    return s;
}

} // namespace engine
