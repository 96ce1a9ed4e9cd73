#pragma once
// The registry of matchmade rooms: which public rooms exist, how many players each holds and whether it
// still takes players. It lives in memory; rooms are short-lived and a restart starts it empty.

#include "services/backend/Records.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services::backend {

class RoomRegistry {
public:
    static constexpr int32_t kMaxPlayers = 6;
    static constexpr const char* kJoined = "Joined";
    static constexpr const char* kCreated = "Created";

    RoomRegistry();

    // The oldest open room with fewer than kMaxPlayers players ("Joined"), else a new room under a fresh
    // random name ("Created").
    ServerRoomResponse Join();
    // Each returns the room as it stands afterwards, or nothing when no room has that name.
    std::optional<RoomData> Close(const std::string& name);
    std::optional<RoomData> Remove(const std::string& name);
    // Moves the player count by delta; the count never goes below zero.
    std::optional<RoomData> MovePlayerCount(const std::string& name, int delta);

    std::optional<RoomData> Find(const std::string& name) const;
    std::vector<RoomData> Rooms() const;

private:
    std::string FreshName() const;
    RoomData* FindLocked(const std::string& name);

    mutable std::mutex mutex_;
    std::vector<RoomData> rooms_; // in order of registration
};

} // namespace services::backend
