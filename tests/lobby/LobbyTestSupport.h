#pragma once
// Shared pieces of the lobby tests: players who start in the menu scene on the in-process hub, against the
// real backend (room registry) and presence server started here on free 127.0.0.1 ports, wired together
// as `vocantis backend` wires them (presence lines move the registry's counts); a canned-reply HTTP server;
// and raw TCP servers that misbehave in the ways a presence server can.

#include "tests/support/Sockets.h"
#include "tests/support/StubHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/HubHarness.h"
#include "engine/net/NetClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/account/GooglePlayManager.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/content/GameContent.h"
#include "game/lobby/Multiplayer.h"
#include "game/lobby/ServerSocketManager.h"
#include "game/lobby/UIIntegrate.h"
#include "services/backend/RoomRegistry.h"
#include "services/backend/Server.h"
#include "services/presence/PresenceServer.h"

namespace game::test {

// Polls `done` (on the real clock) until it holds or `limit` has passed; returns its last value.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The backend and the presence server in this process, on free ports, with quiet logs.
class Services {
public:
    Services() {
        const bool echo = std::getenv("VOCANTIS_LOG") != nullptr;
        backendLog.SetEcho(echo);
        presenceLog.SetEcho(echo);
        presenceLog.StartCapture();
        services::backend::ServerOptions options;
        options.databasePath = folder_.File("backend.db");
        options.passwordCost = services::backend::HashCost::Minimal;
        options.log = &backendLog;
        backend = std::make_unique<services::backend::Server>(options);
        std::string error;
        backendPort = backend->Start("127.0.0.1", 0, &error);
        EXPECT_GT(backendPort, 0) << error;

        services::presence::PresenceOptions presenceOptions;
        presenceOptions.log = &presenceLog;
        services::backend::RoomRegistry& rooms = backend->Rooms();
        presenceOptions.onCountChange = [&rooms](const std::string& room, int delta) {
            rooms.MovePlayerCount(room, delta);
        };
        presence = std::make_unique<services::presence::PresenceServer>(presenceOptions);
        presencePort = presence->Start("127.0.0.1", 0, &error);
        EXPECT_GT(presencePort, 0) << error;
    }
    ~Services() {
        presence->Stop();
        backend->Stop();
    }

    std::string BackendUrl() const { return "http://127.0.0.1:" + std::to_string(backendPort); }
    // The registry's count of a room; -1 when it holds no such room.
    int RegistryCount(const std::string& room) const {
        const auto found = backend->Rooms().Find(room);
        return found ? found->playerCount : -1;
    }
    bool RegistryOpen(const std::string& room) const {
        const auto found = backend->Rooms().Find(room);
        return found && found->isOpen;
    }

    engine::Log backendLog, presenceLog;
    std::unique_ptr<services::backend::Server> backend;
    std::unique_ptr<services::presence::PresenceServer> presence;
    int backendPort = 0;
    int presencePort = 0;

private:
    vocantis::test::TempFolder folder_{"vocantis-lobby"};
};

// Where a player's game finds its servers.
struct Servers {
    std::string backendUrl;
    int presencePort = 0;
};

// Players on the hub, each starting in the menu scene. HTTP replies and presence lines travel on the real
// clock, so stepping waits a little real time between frames of the simulated one.
class Lobby {
public:
    explicit Lobby(engine::HubOptions options = {}) : h(options, MakeGameContent()) {}

    engine::HubHarness h;

    // A new player whose game starts: the menu scene loads, which connects to the service.
    size_t AddPlayer(const std::string& name, const Servers& servers, uint64_t seed = 0) {
        const size_t index = h.clientCount();
        engine::World& world = h.AddClient(name, false);
        if (seed != 0)
            world.random.Seed(seed);
        GameSettings& settings = GameSettings::Of(world);
        settings.backendBaseUrl = servers.backendUrl;
        settings.presenceHost = "127.0.0.1";
        settings.presencePort = servers.presencePort;
        world.LoadScene(Scenes::Menu);
        return index;
    }

    engine::World& world(size_t i) { return h.client(i); }
    engine::NetClient& net(size_t i) { return h.net(i); }

    Multiplayer* Menu(size_t i) {
        engine::GameObject* object = world(i).Find("Multiplayer");
        return object ? object->GetComponent<Multiplayer>() : nullptr;
    }
    GooglePlayManager* Account(size_t i) { return GooglePlayManager::Instance(world(i)).Get(); }
    std::vector<ServerSocketManager*> Notifiers(size_t i) {
        return world(i).FindObjectsOfType<ServerSocketManager>();
    }
    ServerSocketManager* Notifier(size_t i) { return ServerSocketManager::Find(world(i)); }

    // Presses the button of an object found by name (shown or not, as a player's press would need it).
    bool Press(size_t i, const std::string& name) {
        engine::GameObject* object = world(i).Find(name);
        if (!object)
            return false;
        auto* button = object->GetComponent<engine::Button>();
        return button && button->Click();
    }
    void Type(size_t i, const std::string& input, const std::string& text) {
        ASSERT_NE(world(i).Find(input), nullptr) << input;
        world(i).Find(input)->GetComponent<engine::InputField>()->SetText(text);
    }
    std::string JoinLabel(size_t i) {
        Multiplayer* menu = Menu(i);
        if (!menu || !menu->JoinBar || menu->JoinBar->transform().childCount() == 0)
            return "";
        return menu->JoinBar->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->text;
    }

    bool PlayShown(size_t i) {
        Multiplayer* menu = Menu(i);
        return menu && menu->Play && menu->Play->activeSelf();
    }
    bool InArena(size_t i) { return world(i).sceneIndex() == Scenes::Arena && net(i).inRoom(); }
    std::string RoomOf(size_t i) { return net(i).room() ? net(i).room()->name : std::string(); }

    // One frame for everyone, then a little real time for the servers' threads and the HTTP replies.
    void Step() {
        h.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // Steps until the predicate holds; false after `seconds` of simulated time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        for (double t = 0; t <= seconds; t += engine::HubHarness::kFrame) {
            if (done())
                return true;
            Step();
        }
        return done();
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += engine::HubHarness::kFrame)
            Step();
    }

    // Steps until the menu of player i shows Play, presses it, and steps until the player is in the arena.
    bool PlayToArena(size_t i) {
        if (!RunUntil([&] { return PlayShown(i); }))
            return false;
        if (!Press(i, "Play"))
            return false;
        return RunUntil([&] { return InArena(i); });
    }
    // The arena's settings panel exit, then steps until the player is back in the menu with Play shown.
    bool ExitToMenu(size_t i) {
        engine::GameObject* object = world(i).Find("UIIntegrate");
        if (!object)
            return false;
        object->GetComponent<UIIntegrate>()->Exit();
        return RunUntil([&] { return world(i).sceneIndex() == Scenes::Menu && PlayShown(i); });
    }
};

// The backend stand-in that records every POST and answers each path with a canned status and body.
using CannedServer = vocantis::test::StubHttpServer;

// A TCP server on 127.0.0.1 that misbehaves in one way, on a thread of its own.
class RawServer {
public:
    enum class Kind {
        NeverReads,   // accepts, then never reads a byte
        Drops,        // accepts, then closes every connection at once
        NeverAccepts, // its accept queue is full: a connect to it waits for an answer that never comes
        Records       // reads every connection to its end, one after the other, and keeps the bytes
    };

    explicit RawServer(Kind kind) : kind_(kind) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = vocantis::test::BindLoopback(listener_);
        port_ = ntohs(address.sin_port);
        listen(listener_, kind_ == Kind::NeverAccepts ? 0 : 16);
        if (kind_ == Kind::NeverAccepts) {
            // A backlog of 0 holds one connection; fill it, so later SYNs are dropped unanswered.
            for (int i = 0; i < 2; ++i) {
                const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
                fillers_.push_back(filler);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return;
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawServer() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        for (int fd : accepted_)
            close(fd);
        for (int fd : fillers_)
            close(fd);
        close(listener_);
    }

    int port() const { return port_; }
    int acceptedCount() const { return accepted_count_; }
    // Records: the bytes of every connection read to its end so far, and how many ended.
    std::string bytes() const {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    int ended() const { return ended_; }

private:
    void Serve() {
        while (!stop_) {
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0)
                return;
            ++accepted_count_;
            if (kind_ == Kind::Drops) {
                close(fd);
            } else if (kind_ == Kind::Records) {
                char buffer[4096];
                for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
                    std::lock_guard lock(mutex_);
                    bytes_.append(buffer, size_t(n));
                }
                close(fd);
                ++ended_;
            } else {
                accepted_.push_back(fd);
            }
        }
    }

    Kind kind_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_count_{0};
    std::vector<int> accepted_;
    std::vector<int> fillers_;
    mutable std::mutex mutex_;
    std::string bytes_;
    std::atomic<int> ended_{0};
};

} // namespace game::test
