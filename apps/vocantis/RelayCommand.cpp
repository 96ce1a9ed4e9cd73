// vocantis relay: the realtime service's relay on UDP (rooms, buffered calls, the master client).

#include <atomic>
#include <csignal>
#include <memory>
#include <string>

#include "Commands.h"
#include "engine/net/relay/EnetRelayServer.h"

namespace {
std::atomic<bool> gStopRelay{false};
void OnStopSignal(int) {
    gStopRelay = true;
}

int RunRelay(const engine::RelayListen& listen) {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    engine::EnetRelayServer server;
    if (!server.Start(listen))
        return 1;
    server.Run(gStopRelay);
    server.core().log.Info("stopped");
    return 0;
}
} // namespace

Command AddRelayCommand(CLI::App& app) {
    auto settings = std::make_shared<engine::RelayListen>();
    auto* cmd = app.add_subcommand("relay", "Run the realtime relay on UDP");
    cmd->add_option("--port", settings->port, "UDP port to listen on (0: any free port)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    cmd->add_option("--bind", settings->bindAddress, "Address to listen on")->capture_default_str();
    return [cmd, settings]() { return cmd->parsed() ? RunRelay(*settings) : -1; };
}
