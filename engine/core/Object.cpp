#include "engine/core/Object.h"

namespace engine {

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

void ObjectTable::Remove(Handle h) {
    Slot& s = slots_[h.index];
    s.object = nullptr;
    ++s.generation;
    free_.push_back(h.index);
}

} // namespace engine
