#pragma once
// The presence server: a TCP server that reads the lines "join:NAME" and "leave:NAME" from the game and
// keeps a player count per room. One thread serves every connection. A room's count is the number of joins,
// over all connections, that have not been left: a leave counts only for a room its own connection joined,
// and a connection that ends while in a room leaves it.
//
// Limits: a line longer than maxLineBytes disconnects the peer; a line with an unknown verb or bytes that are
// not UTF-8 is dropped; a peer that holds no room and sends nothing for idleTimeout is disconnected. A peer
// in a room may stay silent as long as it likes, since the game sends nothing between "join:" and "leave:".

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
class Log;
}

namespace services::presence {

inline constexpr int kDefaultPort = 6565;

struct PresenceOptions {
    std::chrono::milliseconds idleTimeout{60'000};
    size_t maxLineBytes = 1024; // without the line feed
    engine::Log* log = nullptr; // null: the server keeps a log of its own
    // Called on the server's thread after a room's count moved by delta (+1 join, -1 leave), for instance to
    // move the backend's room registry when both run in one process. Not called by Stop.
    std::function<void(const std::string& room, int delta)> onCountChange;
};

class PresenceServer {
public:
    explicit PresenceServer(PresenceOptions options = {});
    ~PresenceServer(); // stops

    PresenceServer(const PresenceServer&) = delete;
    PresenceServer& operator=(const PresenceServer&) = delete;

    // Listens on host:port (port 0 picks a free one) with counts at zero. Returns the bound port, or -1 with
    // the reason in `error` (and the log).
    int Start(const std::string& host, int port, std::string* error = nullptr);
    // Closes every connection and the port.
    void Stop();

    bool Running() const;
    int Port() const; // the bound port while running, else 0

    int Count(const std::string& room) const;
    std::map<std::string, int> Counts() const; // rooms with a count above zero
    uint64_t LinesRead() const;                // complete lines read, whether taken or dropped
    size_t Connections() const;
    engine::Log& Log();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace services::presence
