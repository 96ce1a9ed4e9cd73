#pragma once
// The three servers a game of `vocantis play` talks to. Each is the one the player named (shared, on another
// machine or this one), else the one already answering on this machine's port (another `vocantis play`, or
// `vocantis relay` / `vocantis backend`), else one this process starts on that port and stops when it ends,
// so a single machine plays without setting anything up and a second player on it joins the first one's.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PlaySettings.h"
#include "engine/core/Log.h"

namespace engine {
class EnetRelayServer;
}
namespace services::backend {
class Server;
}
namespace services::presence {
class PresenceServer;
}

// This machine's own servers listen on 127.0.0.1 on these ports.
struct LocalPorts {
    int relay = 0, backend = 0, presence = 0;

    // 5055 (UDP), 8080 and 6565: where `vocantis relay` and `vocantis backend` listen by default.
    static LocalPorts Defaults();
    // base (UDP), base + 1 and base + 2, for a machine whose default ports are taken.
    static LocalPorts From(int base);
};

enum class ServerOrigin {
    Named,   // the player named it; used whether or not it answers now
    Running, // already answering on this machine's port
    Started, // started by this process
    Missing, // none answers, and none could be started here
};

struct ServerPlace {
    const char* kind; // "relay", "backend", "presence server"
    std::string address;
    ServerOrigin origin = ServerOrigin::Missing;
    std::string problem; // what is wrong and what to do, for the player; empty when it answers
};

class PlayServers {
public:
    PlayServers();
    ~PlayServers(); // stops the servers started here
    PlayServers(const PlayServers&) = delete;
    PlayServers& operator=(const PlayServers&) = delete;

    // Finds or starts each server. `database` is the SQLite file of a backend started here.
    void Find(const PlaySettings& settings, const LocalPorts& ports, const std::string& database);

    const ServerAddress& relay() const { return relay_; }
    const std::string& backendUrl() const { return backendUrl_; }
    const ServerAddress& presence() const { return presence_; }
    const std::vector<ServerPlace>& places() const { return places_; }
    int started() const;

    // Stops the servers started here: the presence server first (it moves the backend's counts), the relay
    // last (the game's goodbye to it has gone out by then).
    void Stop();

private:
    void FindRelay(const std::optional<ServerAddress>& named, int port);
    void FindBackend(const std::optional<std::string>& named, int port, const std::string& database);
    void FindPresence(const std::optional<ServerAddress>& named, int port);
    bool StartRelay(int port, std::string& error);
    bool StartBackend(int port, const std::string& database, std::string& error);
    bool StartPresence(int port, std::string& error);

    ServerAddress relay_;
    std::string backendUrl_;
    ServerAddress presence_;
    std::vector<ServerPlace> places_;

    engine::Log serverLog_; // the backend's and the presence server's
    std::unique_ptr<engine::EnetRelayServer> relayServer_;
    std::atomic<bool> stopRelay_{false};
    std::thread relayThread_;
    std::unique_ptr<services::backend::Server> backendServer_;
    std::unique_ptr<services::presence::PresenceServer> presenceServer_;
};
