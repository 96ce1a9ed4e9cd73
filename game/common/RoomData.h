#pragma once
// The room registry's records: a room, and the reply of /join.

#include <cstdint>
#include <string>

#include "engine/json/Json.h"

namespace game {

struct RoomData {
    std::string name;
    int32_t playerCount = 0;
    int32_t maxPlayers = 0;
    bool isOpen = false;

    void Fields(engine::JsonFields& json) {
        json("name", name);
        json("playerCount", playerCount);
        json("maxPlayers", maxPlayers);
        json("isOpen", isOpen);
    }
};

// status: "Joined" (an open room was found: join it) or "Created" (the registry registered the named room).
struct ServerRoomResponse {
    RoomData room;
    std::string status;

    void Fields(engine::JsonFields& json) {
        json("room", room);
        json("status", status);
    }
};

} // namespace game
