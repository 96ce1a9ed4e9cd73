#pragma once
// What the physics world keeps for one registered collider (internal to engine/physics).

#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine {

class GameObject;
class Rigidbody;

// Bit-exact comparisons: a NaN field compares equal to itself, so a bad value is reported once.
inline bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
inline bool SameBits(Vector3 a, Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
inline bool SameShape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && SameBits(a.center, b.center) && SameBits(a.size, b.size) &&
           SameBits(a.radius, b.radius) && SameBits(a.height, b.height) && a.hull == b.hull &&
           a.upright == b.upright;
}

struct ColliderBody {
    // How the collision object moves: not at all (no rigid body: it follows its Transform when that is
    // moved), as a kinematic follower of its Transform, or as the simulated body of a dynamic Rigidbody.
    enum class Role : uint8_t { Static, Kinematic, Dynamic };

    Collider* collider = nullptr;
    GameObject* owner = nullptr;
    uint32_t id = 0; // order of registration; orders pairs, events and query results

    // What the world was built from; a change in any of these rebuilds the collision object.
    ColliderShape shape;
    Vector3 scale = Vector3::one();
    bool trigger = false;
    bool controller = false;
    Rigidbody* rigidbody = nullptr; // enabled Rigidbody on the same object
    bool dynamicBody = false;       // that Rigidbody is dynamic
    Role role = Role::Static;

    bool built = false; // the shape has been checked at least once
    bool valid = false; // the shape is usable; otherwise nothing below exists
    ShapeGeometry geometry;
    Vector3 offset; // shape frame relative to the object (scaled centre)
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object; // a btRigidBody for Role::Dynamic

    // The Transform pose last applied to (or written back from) the collision object.
    Vector3 syncedPosition;
    Quaternion syncedRotation;
    bool poseWarned = false;

    // The collision object's revision (Bullet counts every new pose and shape) at the last narrow phase,
    // and whether it changed for this one; a fresh object counts as changed.
    int seenRevision = -1;
    bool changedThisStep = true;

    // Shape-frame pose in the world, from the collision object.
    Vector3 position() const {
        const btVector3& o = object->getWorldTransform().getOrigin();
        return {o.x(), o.y(), o.z()};
    }
    Quaternion rotation() const {
        const btQuaternion q = object->getWorldTransform().getRotation();
        return {q.x(), q.y(), q.z(), q.w()};
    }
    bool bodyLike() const { return rigidbody != nullptr || controller; }
};

} // namespace engine
