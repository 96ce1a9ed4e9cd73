// vocantis backend: the backend web service and the presence server in one process, so the presence lines
// move the room registry's player counts.

#include <cstdio>
#include <memory>
#include <string>

#include "Commands.h"
#include "engine/core/Log.h"
#include "engine/core/StopSignals.h"
#include "services/backend/DatabasePath.h"
#include "services/backend/RoomRegistry.h"
#include "services/backend/Server.h"
#include "services/presence/PresenceServer.h"

namespace {
struct BackendSettings {
    std::string host = "127.0.0.1";
    int port = 8080;
    int presencePort = services::presence::kDefaultPort;
    std::string database = services::backend::DefaultDatabasePath();
};

int RunBackend(const BackendSettings& s) {
    // An empty path, from the default or from --db, ends the command before a folder or server is
    // touched.
    if (s.database.empty()) {
        std::fprintf(stderr, "vocantis backend: no data folder is known (HOME is not set); give --db\n");
        return 1;
    }
    if (std::string error = services::backend::MakeParentFolder(s.database); !error.empty()) {
        std::fprintf(stderr, "vocantis backend: %s\n", error.c_str());
        return 1;
    }
    engine::RaiseOpenFileLimit();
    engine::StopSignals stop;

    // Declared before both servers, which are given its address, so it is destroyed after them, on
    // the early returns too.
    engine::Log log;
    log.SetName("backend");
    services::backend::ServerOptions backendOptions;
    backendOptions.databasePath = s.database;
    backendOptions.log = &log;
    services::backend::Server backend(backendOptions);
    if (backend.Start(s.host, s.port) < 0)
        return 1;

    services::presence::PresenceOptions presenceOptions;
    presenceOptions.log = &log;
    // Captures a reference to the backend's room registry, so the backend must outlive the
    // presence server. Declaration order gives that even when the presence server fails to start
    // and the function returns early.
    presenceOptions.onCountChange = [&rooms = backend.Rooms()](const std::string& room, int delta) {
        rooms.MovePlayerCount(room, delta);
    };
    services::presence::PresenceServer presence(presenceOptions);
    if (presence.Start(s.host, s.presencePort) < 0)
        return 1;
    // Each server has logged where it listens: no summary line to repeat them.
    stop.Wait();
    presence.Stop(); // first: its callback moves the backend's counts
    backend.Stop();
    return 0;
}
} // namespace

Command AddBackendCommand(CLI::App& app) {
    // Shared because CLI11 writes the parsed values into these fields after this function has
    // returned. The options hold only references and the returned closure holds the ownership, so
    // the caller must keep the Command until parsing is done.
    auto settings = std::make_shared<BackendSettings>();
    auto* cmd = app.add_subcommand("backend", "Run the backend web service and the presence server");
    cmd->add_option("--host", settings->host, "Address to listen on")->capture_default_str();
    cmd->add_option("--port", settings->port, "HTTP port of the backend (0 picks a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    cmd->add_option(kPresencePortFlag, settings->presencePort,
                    "TCP port of the presence server (0 picks a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    cmd->add_option("--db", settings->database, "SQLite database file, created when absent")
        ->capture_default_str();
    // -1 says this subcommand was not on the command line; RunBackend itself returns 0 after a
    // requested stop and 1 when it could not start. cmd belongs to app, which must still exist
    // when this runs.
    return [cmd, settings]() { return cmd->parsed() ? RunBackend(*settings) : -1; };
}
