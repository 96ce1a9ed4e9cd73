#pragma once
// A convex mesh collider: its shape is the convex hull of the vertices of a Mesh (in the object's local
// space, scaled by the object). The hull is built when the mesh is assigned; later edits of the mesh are
// seen only when it is assigned again. A mesh whose points span no volume (fewer than 4 points that are
// not in one plane) or holds a non-finite vertex gives a logged warning and no collider.

#include <memory>

#include "engine/media/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexHull.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
    const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
    // The hull in local space, or null (no mesh, or a mesh without volume).
    const ConvexHull* hull() const { return hull_.get(); }

protected:
    ColliderShape Shape() const override;

private:
    friend class PhysicsScene;
    std::shared_ptr<const Mesh> mesh_;
    std::shared_ptr<const ConvexHull> hull_;
};

} // namespace engine
