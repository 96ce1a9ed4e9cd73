#pragma once
// Small helpers that the avatar's source files share: showing and switching objects and components that
// the template may leave unset, the health fraction of the bars, and finding the avatar objects of a player.
// Only the avatar's own .cpp files include this.

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/net/NetworkView.h"
#include "game/common/Names.h"

namespace game::avatar {

inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

template <class C> void SetShown(const engine::Ref<C>& component, bool shown) {
    if (component)
        component->gameObject().SetActive(shown);
}

template <class C> void SetOn(const engine::Ref<C>& component, bool on) {
    if (component)
        component->SetEnabled(on);
}

// Before the start-up both are 0; the bars ignore the 0/0 and keep what they showed.
inline float Fraction(int32_t value, int32_t maximum) {
    return float(value) / float(maximum);
}

// The objects tagged "Player" whose network view that actor owns, in the order the tag finds them.
inline std::vector<engine::GameObject*> ObjectsOwnedBy(engine::World& world, int32_t actorNumber) {
    std::vector<engine::GameObject*> found;
    for (engine::GameObject* object : world.FindGameObjectsWithTag(Tags::Player)) {
        const engine::NetworkView* view = object->GetComponent<engine::NetworkView>();
        if (view && view->ownerActorNumber() == actorNumber)
            found.push_back(object);
    }
    return found;
}

} // namespace game::avatar
