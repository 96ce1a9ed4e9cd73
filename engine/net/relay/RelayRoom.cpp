/*
 * Keeps a table from view id to owner in step with the room's objects: AddObject fills it and
 * RemoveActorState clears it. Scene views are recognised by their id range alone and follow
 * masterActor.
 */
#include "engine/net/relay/RelayRoom.h"

#include <algorithm>

namespace engine {

RelayMember* RelayRoom::FindMember(int32_t actor) {
    for (RelayMember& m : members)
        if (m.actor == actor)
            return &m;
    return nullptr;
}

bool RelayRoom::HasView(int32_t viewId) const {
    if (viewId > 0 && viewId < kViewIdsPerActor)
        return true;
    return viewOwner_.contains(viewId);
}

int32_t RelayRoom::ControllerOf(int32_t viewId) const {
    if (viewId > 0 && viewId < kViewIdsPerActor)
        return masterActor;
    const auto it = viewOwner_.find(viewId);
    // 0 stands for no controller; actor numbers start at 1.
    return it == viewOwner_.end() ? 0 : it->second;
}

int32_t RelayRoom::LowestActor() const {
    int32_t lowest = 0;
    for (const RelayMember& m : members)
        if (lowest == 0 || m.actor < lowest)
            lowest = m.actor;
    return lowest;
}

void RelayRoom::AddObject(RelayObject object) {
    // An object with viewId 200001 and viewCount 3 enters 200001, 200002 and 200003.
    for (int i = 0; i < object.viewCount; ++i)
        viewOwner_[object.viewId + i] = object.owner;
    objects.push_back(std::move(object));
}

std::vector<int32_t> RelayRoom::RemoveActorState(int32_t actor) {
    std::vector<int32_t> removed;
    for (const RelayObject& o : objects) {
        if (o.owner != actor)
            continue;
        removed.push_back(o.viewId);
        for (int i = 0; i < o.viewCount; ++i)
            viewOwner_.erase(o.viewId + i);
    }
    std::erase_if(objects, [actor](const RelayObject& o) { return o.owner == actor; });
    // Runs after the views are erased, so calls other actors made through them go too. Scene views
    // are not looked up in the table, hence the id test that keeps their calls.
    std::erase_if(buffered, [&](const RelayBufferedCall& c) {
        return c.sender == actor || (c.viewId >= kViewIdsPerActor && !viewOwner_.contains(c.viewId));
    });
    return removed;
}

} // namespace engine
