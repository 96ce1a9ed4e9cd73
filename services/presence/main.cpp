// presence: the game's presence server as a program of its own.

#include "engine/core/Log.h"
#include "engine/core/StopSignals.h"
#include "services/presence/PresenceServer.h"

#include <CLI/CLI.hpp>

#include <string>


int main(int argc, char** argv) {
    CLI::App app{
        "Vocantis presence server: reads the lines \"join:NAME\" and \"leave:NAME\" over TCP and keeps a "
        "player count per room."};
    std::string host = "127.0.0.1";
    int port = services::presence::kDefaultPort;
    app.add_option("--host", host, "Address to listen on")->capture_default_str();
    app.add_option("--port", port, "TCP port to listen on (0 picks a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    // Done before any peer can connect, since each connection takes a file descriptor.
    engine::RaiseOpenFileLimit();
    engine::StopSignals stopSignals;

    // Has to outlive the server, which keeps the pointer given in the options; declared earlier,
    // it is destroyed later.
    engine::Log log;
    services::presence::PresenceOptions options;
    options.log = &log;
    services::presence::PresenceServer server(options);
    if (server.Start(host, port) < 0)
        return 1;

    // Peers are served on the thread that Start launched, so the main thread has nothing to do but
    // wait here until it is time to stop.
    stopSignals.Wait();
    server.Stop();
    return 0;
}
