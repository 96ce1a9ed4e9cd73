// vocantis relay: the realtime service's relay on UDP (rooms, buffered calls, the master client).

#include <atomic>
#include <csignal>
#include <memory>
#include <string>

#include "Commands.h"
#include "engine/net/relay/EnetRelayCluster.h"

namespace {
// A signal handler may do very little, so OnStopSignal only stores to this atomic, which Run is
// given to watch.
std::atomic<bool> gStopRelay{false};
void OnStopSignal(int) {
    gStopRelay = true;
}

struct RelaySettings {
    engine::RelayListen listen;
    engine::RelayOptions options;
    int workers = engine::DefaultRelayWorkers();
};

int RunRelay(const RelaySettings& settings) {
    // Installed before Start, so a Ctrl+C during start-up sets the flag instead of killing the
    // process.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    engine::EnetRelayCluster relay(settings.options, settings.workers);
    if (!relay.Start(settings.listen))
        return 1;
    relay.Run(gStopRelay);
    relay.worker(0).core().log.Info("stopped");
    return 0;
}
} // namespace

Command AddRelayCommand(CLI::App& app) {
    // The options write into these settings when the line is parsed, after this function has
    // returned. The returned lambda shares ownership, which keeps them alive until then.
    auto settings = std::make_shared<RelaySettings>();
    auto* cmd = app.add_subcommand("relay", "Run the realtime relay on UDP");
    cmd->add_option("--port", settings->listen.port, "UDP port to listen on (0: any free port)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    cmd->add_option("--bind", settings->listen.bindAddress, "Address to listen on")->capture_default_str();
    cmd->add_option("--max-rooms", settings->options.maxRooms,
                    "Rooms open at most; further rooms are refused (0: as many as the load allows)")
        ->capture_default_str();
    cmd->add_option("--workers", settings->workers,
                    "Worker threads, each with its own UDP port (the relay's port + 1, + 2 ...) and rooms")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    // -1 means this command was not named, so main tries the next one; RunRelay's 0 or 1 becomes
    // the exit code.
    return [cmd, settings]() { return cmd->parsed() ? RunRelay(*settings) : -1; };
}
