#pragma once
// Where the rooms of one relay are, over all its workers: which worker holds each room, what the lobby lists
// of it, each worker's port and load, and the room limit over them all. Every worker's RelayCore keeps its
// own rooms and tells the directory of them; the workers' threads share it, so every call takes its lock.
// Nothing on the path of a call or a pose touches it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/relay/RelayLoad.h"
#include "engine/net/wire/WireProtocol.h"

namespace engine {

// What becomes of a request to open a room.
enum class RoomClaim {
    Open,      // open it on the asking worker
    Elsewhere, // another worker takes it: send the client there (the name is held for it a while)
    Exists,    // a room of that name is open or about to be
    Limit,     // the relay holds its limit of rooms
    Busy,      // every worker is full
};

struct RoomClaimResult {
    RoomClaim claim = RoomClaim::Open;
    int worker = 0;
};

class RelayDirectory {
public:
    explicit RelayDirectory(int workers = 1, size_t maxRooms = 0);

    int workerCount() const { return int(workers_.size()); }
    size_t maxRooms() const { return maxRooms_; }
    void SetWorkerPort(int worker, uint16_t port);
    uint16_t WorkerPort(int worker) const;
    void SetWorkerLoad(int worker, RelayLoadLevel level);

    // A new room of this name asked for on `worker`. It goes to the worker with the fewest rooms among
    // those not full, the asking one when it is among the fewest.
    RoomClaimResult Claim(std::string_view name, int worker);
    // The worker that holds the room, or will once its creator arrives; -1 when there is no such room.
    int Locate(std::string_view name);
    // The room as the lobby sees it, from the worker holding it.
    void Update(const WireRoomEntry& listing, bool isVisible);
    void Remove(std::string_view name);

    // Visible open rooms by name, at most maxListed of them.
    WireRoomList Listing(size_t maxListed) const;
    // Changes whenever the listing may have.
    uint64_t version() const { return version_.load(std::memory_order_acquire); }

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        WireRoomEntry listing;
        bool isVisible = true;
        int worker = 0;
        Clock::time_point heldUntil{}; // set while the room waits for its creator on another worker
    };
    struct Worker {
        uint16_t port = 0;
        RelayLoadLevel load = RelayLoadLevel::Normal;
        size_t rooms = 0;
    };

    // Drops names held for creators who never came.
    void ForgetStale(Clock::time_point now);
    void Erase(std::map<std::string, Entry, std::less<>>::iterator it);
    void Changed() { version_.fetch_add(1, std::memory_order_acq_rel); }

    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> rooms_;
    std::vector<Worker> workers_;
    size_t maxRooms_ = 0;
    size_t held_ = 0;
    std::atomic<uint64_t> version_{1};
};

} // namespace engine
