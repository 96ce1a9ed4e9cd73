/*
 * Passes changes of an object's active flag and its newly attached components on to the world.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    // A root has no parent to hold it inactive, so it counts as having an active one.
    const Transform* parent = transform_->parent();
    world().RefreshActive(*this, parent ? parent->gameObject().activeInHierarchy() : true);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner is set before Register so the world sees a component that can reach its object.
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    world().Register(c);
    return c;
}

} // namespace engine
