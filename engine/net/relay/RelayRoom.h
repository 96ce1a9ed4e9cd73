#pragma once
// One room of the relay: its members by actor number, flags, master, the live networked objects and the
// buffered calls that a player entering later receives, in the order they were made.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/relay/RelayLink.h"
#include "engine/net/wire/WireProtocol.h"

namespace engine {

struct RelayMember {
    PeerId peer = 0;
    int32_t actor = 0;
    std::string nickname;
};

struct RelayObject {
    int32_t viewId = 0;
    uint8_t viewCount = 1;
    int32_t owner = 0;
    NetPacket instantiate; // stamped, replayed as it is
};

struct RelayBufferedCall {
    int32_t sender = 0;
    int32_t viewId = 0;
    NetPacket packet;
};

class RelayRoom {
public:
    std::string name;
    uint8_t maxPlayers = 0; // 0: no limit
    bool isOpen = true;
    bool isVisible = true;
    int32_t masterActor = 0;
    int32_t level = -1;
    int32_t nextActor = 1;
    std::vector<RelayMember> members;  // active, in actor order
    std::vector<RelayMember> inactive; // left asking to be kept; never get their numbers back
    std::vector<RelayObject> objects;  // creation order
    std::vector<RelayBufferedCall> buffered;

    bool IsFull() const { return maxPlayers != 0 && members.size() >= maxPlayers; }
    RelayMember* FindMember(int32_t actor);
    // Scene views (ids below kViewIdsPerActor) always exist; others must belong to a live object.
    bool HasView(int32_t viewId) const;
    // The actor that may send poses through the view: the master for scene views, else the owner.
    int32_t ControllerOf(int32_t viewId) const;
    int32_t LowestActor() const;

    void AddObject(RelayObject object);
    // Removes the actor's objects and every buffered call it sent or that goes through its objects;
    // returns the first view ids of the removed objects.
    std::vector<int32_t> RemoveActorState(int32_t actor);

private:
    std::unordered_map<int32_t, int32_t> viewOwner_;
};

} // namespace engine
