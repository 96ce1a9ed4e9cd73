/*
 * Keeps an animator's named parameters in one table per type, so the same name can hold a bool and
 * a float side by side. Setters create an entry on first use, while getters read a default and add
 * nothing. Triggers carry a pending flag, which LateUpdate clears, and a running count, which
 * nothing here lowers.
 */
#include "engine/media/Animator.h"

namespace engine {

namespace {

template <class Map, class T> void Put(Map& map, std::string_view name, T value) {
    // The tables compare with std::less<>, so a string_view is looked up without building a
    // std::string; one is built just for a new name.
    if (auto it = map.find(name); it != map.end()) {
        it->second = value;
    } else {
        map.emplace(std::string(name), value);
    }
}

template <class Map, class T> T Read(const Map& map, std::string_view name, T fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}

} // namespace

bool Animator::GetBool(std::string_view name) const {
    return Read(bools_, name, false);
}
void Animator::SetBool(std::string_view name, bool value) {
    Put(bools_, name, value);
}
float Animator::GetFloat(std::string_view name) const {
    return Read(floats_, name, 0.0f);
}
void Animator::SetFloat(std::string_view name, float value) {
    Put(floats_, name, value);
}
int Animator::GetInteger(std::string_view name) const {
    return Read(ints_, name, 0);
}
void Animator::SetInteger(std::string_view name, int value) {
    Put(ints_, name, value);
}

void Animator::SetTrigger(std::string_view name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end())
        it = triggers_.emplace(std::string(name), Trigger{}).first;
    it->second.pending = true;
    // Set twice before one LateUpdate, a trigger is pending once but counts 2.
    ++it->second.count;
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end())
        it->second.pending = false;
}

bool Animator::GetTrigger(std::string_view name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second.pending;
}

int Animator::triggerCount(std::string_view name) const {
    auto it = triggers_.find(name);
    return it == triggers_.end() ? 0 : it->second.count;
}

void Animator::LateUpdate() {
    for (auto& [name, trigger] : triggers_)
        trigger.pending = false;
}

} // namespace engine
