#pragma once
// The world's saves of account records to the backend, sent one at a time.
//
// Each save replaces the whole stored record, and replies may come back in any order, so saves in flight
// together could leave an older snapshot stored last. Here at most one save is in flight; snapshots that
// come meanwhile wait, and a newer snapshot of an account replaces that account's waiting one. The backend
// therefore always ends with the latest record. The queue belongs to the world, not to the account object,
// so a save already handed over still goes out when the account object is destroyed.
//
// Logs "SaveGame Success: " and the reply (without its secrets), or the error "SaveGame Error: " and the
// request's error text. No save is retried.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/http/HttpRequest.h"

namespace game {

class SaveQueue final : public engine::WorldService {
public:
    using Ticket = uint64_t;

    explicit SaveQueue(engine::World& world);
    ~SaveQueue() override;
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    static SaveQueue& Of(engine::World& world) { return world.Service<SaveQueue>(); }

    // Posts body to url at once when no save is in flight; otherwise it waits, replacing the waiting save of
    // the same account (idPlayer).
    Ticket Submit(int32_t idPlayer, std::string url, std::string body);

    // The save of this ticket was answered, failed, or was replaced by a newer snapshot.
    bool Settled(Ticket ticket) const;
    bool saving() const { return request_.has_value(); }
    size_t waitingCount() const { return waiting_.size(); }

private:
    struct Save {
        Ticket ticket = 0;
        int32_t idPlayer = 0;
        std::string url;
        std::string body;
    };

    void Send(Save save);
    void Poll();

    engine::World& world_;
    int hook_ = 0;
    Ticket next_ = 1;
    std::optional<engine::HttpRequest> request_;
    Ticket sending_ = 0;
    std::vector<Save> waiting_; // oldest first, one per account
};

} // namespace game
