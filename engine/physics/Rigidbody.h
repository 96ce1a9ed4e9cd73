#pragma once
// A rigid body: makes the colliders on its object move under velocity, gravity and contacts. Its pose is
// written back to the Transform after every fixed step; setting the Transform between steps teleports it
// (the velocity is kept). A kinematic body does not move by itself: it follows its Transform, pushes
// dynamic bodies and lets its colliders raise trigger events.
//
// The body's collision shape is the first enabled non-trigger collider on the same object (or, if there is
// none, the first trigger collider); other colliders on the object follow its Transform.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsScene;
struct ColliderBody;

class Rigidbody final : public Component {
public:
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 velocity;        // units per second, world space
    Vector3 angularVelocity; // radians per second, world space

    // Pushes the body away from `explosionPosition` at the next fixed step, as a force of
    // explosionForce × (1 − distance / explosionRadius) applied for one step (a radius of 0 gives the
    // full force at any distance). Bodies farther than the radius, kinematic bodies and a body exactly at
    // the centre are not pushed.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius);

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

    bool inWorld() const { return scene_ != nullptr; }

private:
    friend class PhysicsScene;
    PhysicsScene* scene_ = nullptr;     // set while registered
    ColliderBody* shapeBody_ = nullptr; // the collider whose collision object is this body
    Vector3 pendingForce_;              // applied over the next fixed step
    bool builtKinematic_ = false;       // the state the physics world was built with
    float builtMass_ = 1;
};

} // namespace engine
