/*
 * Hands out and takes back the slots that handles resolve through, and ends the program with a
 * readable type name when a checked Ref has no target.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {

void RefTargetMissing(const std::type_info& type, bool hadTarget) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const char* name = status == 0 && readable ? readable.get() : type.name();
    std::fprintf(stderr, "Ref<%s>: %s\n", name, hadTarget ? "target destroyed" : "empty");
    std::fflush(stderr);
    std::abort();
}

Handle ObjectTable::Insert(Object* object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = object;
    return {index, slots_[index].generation};
}

// h must be live, as nothing here checks it. Raising the generation cuts off old handles before
// the slot is reused: after Remove({3, 1}), the next Insert returns {3, 2}.
void ObjectTable::Remove(Handle h) {
    Slot& s = slots_[h.index];
    s.object = nullptr;
    ++s.generation;
    free_.push_back(h.index);
}

} // namespace engine
