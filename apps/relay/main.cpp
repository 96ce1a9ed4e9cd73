// relay: the realtime service's relay on UDP, until the vocantis executable takes it over.
//   relay [--port N] [--bind ADDRESS]
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "engine/net/NetTypes.h"
#include "engine/net/relay/EnetRelayServer.h"

namespace {
// Set by the signal handler and handed to Run, so a stop request is only a store to an atomic and
// everything else happens in main after Run returns.
std::atomic<bool> gStop{false};
void OnSignal(int) {
    gStop = true;
}
} // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Vocantis relay: rooms, buffered calls and the master client for the realtime service, on UDP."};
    int port = engine::kDefaultRelayPort;
    std::string bind = "0.0.0.0";
    app.add_option("--port", port, "UDP port to listen on (0: any free port)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--bind", bind, "address to listen on")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    // Installed before Start: a signal that arrives while the server is starting sets the flag
    // that Run is given instead of killing the process.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    engine::EnetRelayServer server;
    if (!server.Start(uint16_t(port), bind))
        return 1;
    server.Run(gStop);
    server.core().log.Info("stopped");
    return 0;
}
