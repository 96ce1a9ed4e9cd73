/*
 * Joins the physics scene on enable and leaves it on disable; the scene fills and clears body_,
 * which the getters read to tell whether the collider takes part.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Covers a collider destroyed while still registered, so the scene keeps no dangling pointer.
    if (body_ && physics_)
        physics_->scene().Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb && rb->inWorld() ? rb : nullptr;
}

bool Collider::inWorld() const {
    return body_ && body_->object;
}

void Collider::OnEnable() {
    physics_ = &world().Service<Physics>();
    physics_->scene().Register(*this);
}

void Collider::OnDisable() {
    if (physics_)
        physics_->scene().Unregister(*this);
}

} // namespace engine
