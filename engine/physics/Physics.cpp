/*
 * Checks the arguments of queries and of gravity, logs and refuses bad ones, and passes the rest
 * to the PhysicsScene it owns. The constructor hooks the scene's Step into the world's physics
 * phase and the destructor unhooks it, so the world must outlive this object.
 */
#include "engine/physics/Physics.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/physics/LogText.h"
#include "engine/physics/PhysicsScene.h"

namespace engine {

using physics_text::Text;

Physics::Physics(World& world) : world_(world), scene_(std::make_unique<PhysicsScene>(world)) {
    hook_ = world_.AddPhaseHook(Phase::Physics, [this] { scene_->Step(world_.time.fixedDeltaTime); });
}

Physics::~Physics() {
    // The hook captures this, so it has to go before scene_ is destroyed.
    world_.RemovePhaseHook(hook_);
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           LayerMask layerMask) {
    const float length = direction.magnitude();
    if (!origin.IsFinite()) {
        world_.log.Warning("Physics.Raycast: origin " + Text(origin) + " is not finite; no hit");
        return std::nullopt;
    }
    // Finite components can still give a length of infinity or zero when their squares overflow or
    // underflow, and the division below needs a positive finite one.
    if (!direction.IsFinite() || !(length > 0) || !std::isfinite(length)) {
        world_.log.Warning("Physics.Raycast: direction " + Text(direction) +
                           " is zero or not finite; no hit");
        return std::nullopt;
    }
    // Infinity passes; the scene cuts it to its own longest ray.
    if (std::isnan(maxDistance) || maxDistance < 0) {
        world_.log.Warning("Physics.Raycast: maxDistance " + Text(maxDistance) +
                           " is negative or NaN; no hit");
        return std::nullopt;
    }
    if (maxDistance == 0)
        return std::nullopt;
    // A unit direction makes the hit distance a world distance: (0, 0, 5) becomes (0, 0, 1).
    return scene_->Raycast(origin, direction / length, maxDistance, layerMask);
}

std::vector<Ref<Collider>> Physics::OverlapSphere(Vector3 center, float radius, LayerMask layerMask) {
    std::vector<Ref<Collider>> found;
    if (!center.IsFinite()) {
        world_.log.Warning("Physics.OverlapSphere: center " + Text(center) + " is not finite; no colliders");
        return found;
    }
    if (!std::isfinite(radius) || radius < 0) {
        world_.log.Warning("Physics.OverlapSphere: radius " + Text(radius) +
                           " is negative or not finite; no colliders");
        return found;
    }
    scene_->OverlapSphere(center, radius, layerMask, found);
    return found;
}

Vector3 Physics::gravity() const {
    return scene_->gravity;
}

void Physics::SetGravity(Vector3 gravity) {
    if (!gravity.IsFinite()) {
        world_.log.Warning("Physics.SetGravity: " + Text(gravity) + " is not finite; gravity unchanged");
        return;
    }
    scene_->gravity = gravity;
}

} // namespace engine
