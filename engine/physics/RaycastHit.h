#pragma once
// The result of a ray query.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
    Vector3 point;          // where the ray enters the collider
    Vector3 normal;         // unit surface normal at the point, facing the ray's origin side
    float distance = 0;     // from the ray's origin to the point
    Ref<Collider> collider; // the collider hit (empty once it is gone)

    GameObject* gameObject() const; // null once the collider is gone
    Rigidbody* rigidbody() const;   // the collider's attached rigid body, or null
};

} // namespace engine
