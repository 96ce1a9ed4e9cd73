#pragma once
// Client worlds that talk to a relay over real UDP on 127.0.0.1, stepped together on the real clock.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "engine/net/relay/EnetRelayServer.h"

namespace nettest {

// Runs a started relay (a server or a cluster of workers) on its own thread until the end of the scope.
template <class Relay> class RelayThreadOf {
public:
    explicit RelayThreadOf(Relay& relay) : thread_([this, &relay] { relay.Run(stop_); }) {}
    ~RelayThreadOf() {
        stop_ = true;
        thread_.join();
    }
    RelayThreadOf(const RelayThreadOf&) = delete;
    RelayThreadOf& operator=(const RelayThreadOf&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
using RelayThread = RelayThreadOf<EnetRelayServer>;

class UdpClients {
public:
    std::shared_ptr<Content> content = MakeContent();
    std::vector<std::unique_ptr<World>> worlds;

    // A new world with a callback probe, connecting to the relay at 127.0.0.1:port.
    World& Add(const std::string& name, uint16_t port) {
        worlds.push_back(std::make_unique<World>(WorldOptions{
            .content = content, .name = name, .echoLog = std::getenv("VOCANTIS_LOG") != nullptr}));
        World& w = *worlds.back();
        w.log.StartCapture();
        Probe(w);
        NetClient& client = w.Service<NetClient>();
        client.settings = NetSettings{.host = "127.0.0.1", .port = port, .nickname = name};
        client.ConnectUsingSettings();
        return w;
    }
    NetClient& net(size_t i) { return worlds.at(i)->Service<NetClient>(); }
    CallbackProbe& probe(size_t i) { return Probe(*worlds.at(i)); }

    // Steps every world at 120 Hz of real time until done() or the time is up.
    bool Until(const std::function<bool()>& done, double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            for (auto& w : worlds)
                w->Step(1.0f / 120.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Steps for a while, for things that must not happen.
    void For(double seconds) {
        Until([] { return false; }, seconds);
    }
    // Waits for the client's next callback line and returns it ("" when none came).
    std::string NextLine(size_t i, double seconds = 5.0) {
        CallbackProbe& p = probe(i);
        const size_t seen = p.lines.size();
        if (!Until([&] { return p.lines.size() > seen; }, seconds))
            return "";
        return p.lines[seen];
    }
};

} // namespace nettest
