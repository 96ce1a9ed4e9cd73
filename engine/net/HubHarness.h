#pragma once
// Several client worlds and one relay on an in-process hub, stepped together on a simulated clock: the
// base of multi-client tests. Client worlds keep their log quiet (unless VOCANTIS_LOG is set) and capture it.
//
//   HubHarness h;                       // or HubHarness h({.latency = 0.05, .jitter = 0.02, .loss = 0.1})
//   World& a = h.AddClient("a");        // connected to the hub
//   h.RunUntil([&] { return h.net(0).isConnected(); });

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/Hub.h"
#include "engine/net/NetClient.h"

namespace engine {

class HubHarness {
public:
    explicit HubHarness(HubOptions options = {}, std::shared_ptr<const Content> content = nullptr);
    ~HubHarness();
    HubHarness(const HubHarness&) = delete;
    HubHarness& operator=(const HubHarness&) = delete;

    Hub hub;

    // A new client world; with connect it starts connecting to the hub (nickname as given).
    World& AddClient(std::string name = {}, bool connect = true);
    // Destroys a client world (its connection closes as a quit game's would).
    void RemoveClient(size_t index);
    World& client(size_t index) { return *clients_.at(index); }
    NetClient& net(size_t index) { return clients_.at(index)->Service<NetClient>(); }
    size_t clientCount() const { return clients_.size(); }

    // One frame of dt for the hub and every client world, in that order.
    void Step(float dt = kFrame);
    void Run(double seconds, float dt = kFrame);
    // Steps until the predicate holds; false when maxSeconds of simulated time pass first.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 5.0, float dt = kFrame);

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    std::shared_ptr<const Content> content_;
    std::vector<std::unique_ptr<World>> clients_;
};

} // namespace engine
