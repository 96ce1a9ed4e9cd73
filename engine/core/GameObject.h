/*
 * Owns a game object's components and searches them by type, on the object itself or down its
 * Transform tree. AddComponent builds a component and passes it to Attach, which stores and
 * registers it. The Component search templates are defined at the end because they need the full
 * GameObject type.
 */
#pragma once
// A named, tagged object in a world: an active flag, a Transform and a list of components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() const { return *transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // Order of creation in its world; finds report objects in this order.
    uint64_t creationOrder() const { return creationOrder_; }

    template <class T, class... A> T& AddComponent(A&&... args);

    // The cast also matches classes derived from T; with several matches the one attached first is
    // returned, and null if there is none.
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        return out;
    }
    // Depth first, this object first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    Component& Attach(std::unique_ptr<Component> component);

    // A plain pointer that owns nothing; the tree searches dereference it without a check, so it
    // must be set before they run.
    Transform* transform_ = nullptr;
    // Held by pointer, so references returned by AddComponent survive growth of the vector.
    std::vector<std::unique_ptr<Component>> components_;
    // The object's own switch; activeInHierarchy_ also depends on the parents, so an object can be
    // active itself yet inactive in the hierarchy.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepOnLoad_ = false;
    uint64_t creationOrder_ = 0;
};

template <class T, class... A> T& GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    // T's constructor finishes before Attach sets the owner, so gameObject() is not usable inside
    // it.
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<A>(args)...)));
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search of its whole branch unless includeInactive is set.
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (auto* t = GetComponent<T>())
        return t;
    for (Transform* child : transform_->children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_)
        return out;
    for (auto* t : GetComponents<T>())
        out.push_back(t);
    // Each child's whole branch is added before the next child: a root with children A and B,
    // where A has child C, gives root, A, C, B.
    for (Transform* child : transform_->children())
        for (auto* t : child->gameObject().GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T> T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

} // namespace engine
