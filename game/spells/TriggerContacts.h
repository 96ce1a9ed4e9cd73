#pragma once
// Which objects stand inside a trigger volume. An avatar meets a trigger with more than one collider (its
// character controller and its body capsule), and each pair enters and leaves on its own; this counts the
// colliders of each object so that an object enters once, at its first collider, and leaves once, at its
// last. Character controllers are left out of the count: one is switched off and on around every
// teleport, and a collider switched off leaves its pairs without a word, so its count would never come
// back down; the body that carries a controller always carries a collider of its own as well.

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace game {

class TriggerContacts {
public:
    // True when this is the object's first collider inside.
    bool Enter(engine::Collider& collider) {
        if (dynamic_cast<engine::CharacterController*>(&collider))
            return false;
        engine::GameObject& object = collider.gameObject();
        for (Entry& e : entries_)
            if (e.first == &object)
                return ++e.second == 1;
        Forget();
        entries_.emplace_back(engine::Ref<engine::GameObject>(object), 1);
        return true;
    }
    // True when that was the object's last collider inside.
    bool Exit(engine::Collider& collider) {
        if (dynamic_cast<engine::CharacterController*>(&collider))
            return false;
        engine::GameObject& object = collider.gameObject();
        for (Entry& e : entries_)
            if (e.first == &object && e.second > 0)
                return --e.second == 0;
        return false;
    }

private:
    using Entry = std::pair<engine::Ref<engine::GameObject>, int>;
    // Objects destroyed inside, or out of it, take no room.
    void Forget() {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return !e.first || e.second <= 0; }),
                       entries_.end());
    }
    std::vector<Entry> entries_;
};

} // namespace game
