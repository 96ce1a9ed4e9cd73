#pragma once
// What OnCollisionEnter/Stay/Exit receive: the other collider and where the two touch.

#include <array>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vector3 point;      // world position, on the other collider's surface
    Vector3 normal;     // unit, pointing from the other collider towards this one
    float separation{}; // negative while the shapes overlap
};

struct Collision {
    static constexpr int kMaxContacts = 4;

    Ref<Collider> collider;   // the other collider (empty once it is gone)
    Ref<Rigidbody> rigidbody; // the other collider's rigid body, if any
    int contactCount = 0;     // 0 for an Exit
    std::array<ContactPoint, kMaxContacts> contacts{};

    // The other collider's object; null once it is gone.
    GameObject* gameObject() const;
    bool CompareTag(std::string_view tag) const;
};

} // namespace engine
