/*
 * Maps each room name to the worker that holds it and keeps a room count per worker in step with
 * that map, all under one mutex. Claim picks a worker and records the room at once. A room placed
 * on a worker other than the asking one stays held until a claim arrives there or the hold runs
 * out. Erase and ForgetStale take no lock themselves, so their callers must hold it.
 */
#include "engine/net/relay/RelayDirectory.h"

#include <algorithm>

namespace engine {

namespace {
// How long a name waits for the creator sent to another worker.
constexpr std::chrono::seconds kHoldForCreator{10};
} // namespace

RelayDirectory::RelayDirectory(int workers, size_t maxRooms)
    : workers_(size_t(std::max(1, workers))), maxRooms_(maxRooms) {}

void RelayDirectory::SetWorkerPort(int worker, uint16_t port) {
    std::lock_guard lock(mutex_);
    workers_.at(size_t(worker)).port = port;
}

uint16_t RelayDirectory::WorkerPort(int worker) const {
    std::lock_guard lock(mutex_);
    return workers_.at(size_t(worker)).port;
}

void RelayDirectory::SetWorkerLoad(int worker, RelayLoadLevel level) {
    std::lock_guard lock(mutex_);
    workers_.at(size_t(worker)).load = level;
}

void RelayDirectory::Erase(std::map<std::string, Entry, std::less<>>::iterator it) {
    Worker& w = workers_[size_t(it->second.worker)];
    // Subtracts one only from a count above zero; the count is unsigned and would wrap to a huge
    // value.
    w.rooms -= w.rooms > 0;
    // held_ counts the entries with a deadline, and ForgetStale skips its walk when it is zero.
    if (it->second.heldUntil != Clock::time_point{})
        --held_;
    rooms_.erase(it);
}

void RelayDirectory::ForgetStale(Clock::time_point now) {
    if (held_ == 0)
        return;
    for (auto it = rooms_.begin(); it != rooms_.end();) {
        // Taken first because Erase invalidates the iterator of the entry it removes; other map
        // iterators stay valid.
        const auto next = std::next(it);
        if (it->second.heldUntil != Clock::time_point{} && it->second.heldUntil < now)
            Erase(it);
        it = next;
    }
}

RoomClaimResult RelayDirectory::Claim(std::string_view name, int worker) {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    ForgetStale(now);
    if (const auto it = rooms_.find(name); it != rooms_.end()) {
        Entry& e = it->second;
        // The creator sent here has arrived.
        if (e.worker == worker && e.heldUntil != Clock::time_point{}) {
            // The worker's room count rose when the name was held, so only the hold is cleared
            // here.
            e.heldUntil = {};
            --held_;
            return {RoomClaim::Open, worker};
        }
        return {RoomClaim::Exists, e.worker};
    }
    // Held names count towards the limit too, since they sit in the same map; 0 means no limit.
    if (maxRooms_ != 0 && rooms_.size() >= maxRooms_)
        return {RoomClaim::Limit, worker};
    int best = -1;
    for (int i = 0; i < int(workers_.size()); ++i) {
        if (workers_[size_t(i)].load >= RelayLoadLevel::Full)
            continue;
        const size_t rooms = workers_[size_t(i)].rooms;
        // With room counts 3, 2, 2 and worker 2 asking, worker 1 beats 0 and then worker 2 wins
        // the tie, so the room opens there. Were worker 0 asking, worker 1 would keep the lead and
        // the answer would be Elsewhere.
        const bool fewer = best < 0 || rooms < workers_[size_t(best)].rooms ||
                           (rooms == workers_[size_t(best)].rooms && i == worker);
        if (fewer)
            best = i;
    }
    if (best < 0)
        return {RoomClaim::Busy, worker};
    Entry e{.listing = {.name = std::string(name)}, .worker = best};
    if (best != worker) {
        e.heldUntil = now + kHoldForCreator;
        ++held_;
    }
    // Counted before the creator arrives, so the next claim already sees this worker as fuller.
    ++workers_[size_t(best)].rooms;
    rooms_.emplace(std::string(name), std::move(e));
    return {best == worker ? RoomClaim::Open : RoomClaim::Elsewhere, best};
}

int RelayDirectory::Locate(std::string_view name) {
    std::lock_guard lock(mutex_);
    ForgetStale(Clock::now());
    const auto it = rooms_.find(name);
    return it == rooms_.end() ? -1 : it->second.worker;
}

void RelayDirectory::Update(const WireRoomEntry& listing, bool isVisible) {
    {
        std::lock_guard lock(mutex_);
        const auto it = rooms_.find(listing.name);
        if (it == rooms_.end())
            return;
        it->second.listing = listing;
        it->second.isVisible = isVisible;
    }
    Changed();
}

void RelayDirectory::Remove(std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        const auto it = rooms_.find(name);
        if (it == rooms_.end())
            return;
        Erase(it);
    }
    Changed();
}

WireRoomList RelayDirectory::Listing(size_t maxListed) const {
    std::lock_guard lock(mutex_);
    WireRoomList list;
    for (const auto& [name, e] : rooms_) {
        // The map is ordered by name, so a list cut at maxListed keeps the first names in that
        // order.
        if (!e.isVisible || e.heldUntil != Clock::time_point{})
            continue;
        if (list.rooms.size() == maxListed)
            break;
        list.rooms.push_back(e.listing);
    }
    return list;
}

} // namespace engine
