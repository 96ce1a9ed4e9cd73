#pragma once
// The backend web service: accounts (register, log in, load, save) and the room registry, as POSTs with
// JSON bodies. Start it on a host and port (port 0 picks a free one) and it answers on its own threads until
// Stop. Tests and the game's embedded play run it in-process.
//
// Register and login reply with the account record followed by a "sessionToken" member. /load-game and
// /save-game open an account only with a body that carries a token of that account that has not expired;
// otherwise they answer 401. An id that names no account is answered "Account not found": by /load-game as
// a success reply holding {"error":"Account not found"}, which the game takes as its signed-out branch, by
// /save-game with 404.

#include "services/backend/PasswordHasher.h"
#include "services/backend/SessionTokens.h"

#include <cstddef>
#include <memory>
#include <string>

namespace engine {
class Log;
}

namespace services::backend {

class RoomRegistry;

// Bodies above this size are refused.
inline constexpr size_t kMaxBodyBytes = 64 * 1024;

struct ServerOptions {
    std::string databasePath; // the SQLite file; created when absent
    HashCost passwordCost = HashCost::Interactive;
    engine::Log* log = nullptr; // null: the server keeps a log of its own
    std::chrono::seconds sessionLifetime = kSessionLifetime;
    SessionClock clock; // null: the system clock
};

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server(); // stops

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the database and listens. Returns the bound port, or -1 with the reason in `error` (and the log).
    int Start(const std::string& host, int port, std::string* error = nullptr);
    // Waits for requests in progress, then closes the port and the database. Start may be called again.
    void Stop();

    bool Running() const;
    int Port() const; // the bound port while running, else 0

    // The room registry; the presence server moves its counts when both run in one process.
    RoomRegistry& Rooms();
    engine::Log& Log();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace services::backend
