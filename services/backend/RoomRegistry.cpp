/*
 * Hands out matchmade rooms from one vector guarded by mutex_. The public methods hold the lock
 * for their whole run and return copies, so no caller keeps a reference into rooms_ once the lock
 * is gone. Join adds rooms, MovePlayerCount moves their counts, and Close and Remove take them out
 * of matchmaking.
 */
#include "services/backend/RoomRegistry.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace services::backend {

// FreshName needs libsodium initialised. sodium_init returns 1 when it already was, so only a
// negative result is a failure.
RoomRegistry::RoomRegistry() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

// Search and insertion share one lock, so two callers cannot both find nothing and each create a
// room. playerCount is left for MovePlayerCount to change.
ServerRoomResponse RoomRegistry::Join() {
    std::lock_guard lock(mutex_);
    for (const RoomData& room : rooms_)
        if (room.isOpen && room.playerCount < kMaxPlayers)
            return {room, kJoined};
    RoomData room;
    room.name = FreshName();
    room.playerCount = 0;
    room.maxPlayers = kMaxPlayers;
    room.isOpen = true;
    rooms_.push_back(room);
    return {room, kCreated};
}

std::optional<RoomData> RoomRegistry::Close(const std::string& name) {
    std::lock_guard lock(mutex_);
    RoomData* room = FindLocked(name);
    if (!room)
        return std::nullopt;
    room->isOpen = false;
    return *room;
}

std::optional<RoomData> RoomRegistry::Remove(const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto it =
        std::find_if(rooms_.begin(), rooms_.end(), [&](const RoomData& r) { return r.name == name; });
    if (it == rooms_.end())
        return std::nullopt;
    // Copied first because erase invalidates the iterator.
    RoomData removed = *it;
    rooms_.erase(it);
    return removed;
}

std::optional<RoomData> RoomRegistry::MovePlayerCount(const std::string& name, int delta) {
    std::lock_guard lock(mutex_);
    RoomData* room = FindLocked(name);
    if (!room)
        return std::nullopt;
    // An empty room moved by -1 gives max(0, -1) = 0.
    room->playerCount = std::max(0, room->playerCount + delta);
    return *room;
}

std::optional<RoomData> RoomRegistry::Find(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (const RoomData& room : rooms_)
        if (room.name == name)
            return room;
    return std::nullopt;
}

std::vector<RoomData> RoomRegistry::Rooms() const {
    std::lock_guard lock(mutex_);
    return rooms_;
}

// The caller must hold mutex_, and the pointer is good only until rooms_ changes or the lock ends.
RoomData* RoomRegistry::FindLocked(const std::string& name) {
    for (RoomData& room : rooms_)
        if (room.name == name)
            return &room;
    return nullptr;
}

// Reads rooms_ without locking, so the caller must hold mutex_.
std::string RoomRegistry::FreshName() const {
    // "room-" and 12 hex digits: never a private room code, which is 6 characters without digits.
    static constexpr char kHex[] = "0123456789abcdef";
    for (;;) {
        unsigned char bytes[6];
        randombytes_buf(bytes, sizeof bytes);
        std::string name = "room-";
        for (unsigned char b : bytes) {
            // High half first: byte 0x3f adds "3", then "f".
            name += kHex[b >> 4];
            name += kHex[b & 15];
        }
        const bool taken =
            std::any_of(rooms_.begin(), rooms_.end(), [&](const RoomData& r) { return r.name == name; });
        if (!taken)
            return name;
    }
}

} // namespace services::backend
