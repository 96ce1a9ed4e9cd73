/*
 * Looks the collider reference up at each call, so a kept Collision answers null or false once the
 * collider is gone.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

GameObject* Collision::gameObject() const {
    Collider* c = collider.Get();
    return c ? &c->gameObject() : nullptr;
}

bool Collision::CompareTag(std::string_view tag) const {
    const GameObject* o = gameObject();
    return o && o->CompareTag(tag);
}

} // namespace engine
