/*
 * Builds client worlds around one hub and steps them in lockstep, hub first, so packets due in a
 * frame are in the inboxes before the worlds poll.
 */
#include "engine/net/HubHarness.h"

#include <cstdlib>

namespace engine {

HubHarness::HubHarness(HubOptions options, std::shared_ptr<const Content> content)
    : hub(options), content_(std::move(content)) {
    if (std::getenv("VOCANTIS_LOG"))
        hub.relay().log.SetEcho(true);
    hub.relay().log.StartCapture();
}

HubHarness::~HubHarness() {
    // Worlds first: their clients close their hub links.
    clients_.clear();
}

World& HubHarness::AddClient(std::string name, bool connect) {
    const std::string label = name.empty() ? "client " + std::to_string(clients_.size() + 1) : name;
    auto world = std::make_unique<World>(
        WorldOptions{.content = content_, .name = label, .echoLog = std::getenv("VOCANTIS_LOG") != nullptr});
    world->log.StartCapture();
    NetClient& net = world->Service<NetClient>();
    net.settings.hub = &hub;
    net.settings.nickname = name;
    if (connect)
        net.ConnectUsingSettings();
    clients_.push_back(std::move(world));
    return *clients_.back();
}

void HubHarness::RemoveClient(size_t index) {
    // The slot stays behind empty, so the indices of the other clients do not shift. Step skips
    // it.
    clients_.at(index).reset();
}

void HubHarness::Step(float dt) {
    hub.Step(dt);
    for (auto& w : clients_)
        if (w)
            w->Step(dt);
}

void HubHarness::Run(double seconds, float dt) {
    // The margin keeps rounding in the summed time from adding a step: one second at 1/60 gives 60
    // steps.
    for (double t = 0; t < seconds - 1e-9; t += dt)
        Step(dt);
}

// The predicate is tested before each step and once after the last, so even maxSeconds of 0 allows
// one step.
bool HubHarness::RunUntil(const std::function<bool()>& done, double maxSeconds, float dt) {
    for (double t = 0; t <= maxSeconds; t += dt) {
        if (done())
            return true;
        Step(dt);
    }
    return done();
}

} // namespace engine
