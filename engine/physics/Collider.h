#pragma once
// Base of every collider: a shape on a game object that takes part in the world's physics while the
// component is enabled and its object active. The world pose follows the object's Transform at every fixed
// step; a collider whose object carries an enabled Rigidbody moves with that body.
//
// Trigger and collision callbacks go to every component of both objects (enabled or not) after each fixed
// step, in a fixed order (pairs by the order their colliders entered the world):
// - OnTriggerEnter/Stay/Exit when either collider is a trigger and one side has a Rigidbody (kinematic
//   counts) or is an enabled CharacterController;
// - OnCollisionEnter/Stay/Exit when neither is a trigger and one side has a dynamic Rigidbody.
// Stay comes at every fixed step in which the pair touches, the first one included (after its Enter). A
// collider that is disabled, deactivated or destroyed (Destroy counts at once) leaves its pairs without an
// Exit. A Rigidbody counts for the colliders on its own object only.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ConvexHull;
class Physics;
class PhysicsScene;
class Rigidbody;
struct ColliderBody;

// The shape a collider asks for, in its object's local space (before the object's scale).
struct ColliderShape {
    enum class Kind : uint8_t { None, Box, Sphere, Capsule, Hull };
    Kind kind = Kind::None;
    Vector3 center;
    Vector3 size;                     // box
    float radius = 0;                 // sphere, capsule
    float height = 0;                 // capsule: total height along local y, caps included
    const ConvexHull* hull = nullptr; // hull, owned by the collider
    bool upright = false;             // ignores the object's rotation (character controller)
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // Other objects pass through a trigger; it reports OnTrigger* instead of colliding.
    bool isTrigger = false;

    // The enabled Rigidbody on the same object, or null.
    Rigidbody* attachedRigidbody() const;
    // True while the collider is part of the physics world (enabled, active, and its shape is valid).
    bool inWorld() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The shape this collider wants now; read at every fixed step, so changes to the fields take effect
    // at the next one.
    virtual ColliderShape Shape() const = 0;
    Physics* physics() const { return physics_; }
    ColliderBody* body() const { return body_.get(); }

private:
    friend class PhysicsScene;
    Physics* physics_ = nullptr;
    std::unique_ptr<ColliderBody> body_; // present while registered with the physics world
};

} // namespace engine
