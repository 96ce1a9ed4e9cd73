/*
 * Ties the body's membership in the physics scene to its enabled state and gathers explosion
 * pushes for the next fixed step. Disabling and destruction both unregister, and the scene_ check
 * lets the second of them pass without effect.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"

namespace engine {

Rigidbody::~Rigidbody() {
    if (scene_)
        scene_->Unregister(*this);
}

void Rigidbody::OnEnable() {
    world().Service<Physics>().scene().Register(*this);
}

void Rigidbody::OnDisable() {
    if (scene_)
        scene_->Unregister(*this);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius) {
    if (!std::isfinite(explosionForce) || !explosionPosition.IsFinite() || !std::isfinite(explosionRadius) ||
        explosionRadius < 0) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "force %g at (%g, %g, %g), radius %g", double(explosionForce),
                      double(explosionPosition.x), double(explosionPosition.y), double(explosionPosition.z),
                      double(explosionRadius));
        log().Warning("Rigidbody.AddExplosionForce on '" + name() + "': " + buf +
                      " is not a valid explosion (finite values, radius not negative); no push");
        return;
    }
    if (isKinematic)
        return;
    // The push starts from the collision object's position when this body has one, which can
    // differ from the transform's position.
    const Vector3 centre = shapeBody_ && shapeBody_->object ? shapeBody_->position() : transform().position();
    const Vector3 away = centre - explosionPosition;
    const float distance = away.magnitude();
    if (!(distance > 0))
        return; // no direction to push in
    if (explosionRadius > 0 && distance > explosionRadius)
        return;
    // With force 100, radius 10 and distance 4 the falloff is 0.6, so the push is 60.
    const float falloff = explosionRadius > 0 ? 1 - distance / explosionRadius : 1;
    // Adding rather than assigning lets several explosions before one step combine.
    pendingForce_ += away / distance * (explosionForce * falloff);
}

} // namespace engine
