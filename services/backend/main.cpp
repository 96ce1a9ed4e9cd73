// backend: the game's backend web service (accounts and room registry) as a program of its own.

#include "engine/core/Log.h"
#include "engine/core/StopSignals.h"
#include "services/backend/DatabasePath.h"
#include "services/backend/Server.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{
        "Vocantis backend web service: accounts (register, log in, load, save) and the room registry "
        "(/join, /to_open_false, /remove_room, /increase_player, /decrement_player), over HTTP."};
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database = services::backend::DefaultDatabasePath();
    app.add_option("--host", host, "Address to listen on")->capture_default_str();
    app.add_option("--port", port, "TCP port to listen on (0 picks a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--db", database, "SQLite database file, created when absent")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    // Checked after parsing, so that --db can supply the path when the default came out empty.
    if (database.empty()) {
        std::fprintf(stderr,
                     "backend: no data folder is known (HOME is not set); give the database with --db\n");
        return 1;
    }
    // SQLite creates a missing database file but not a missing folder, so the folder has to exist
    // before the server opens the path.
    if (std::string error = services::backend::MakeParentFolder(database); !error.empty()) {
        std::fprintf(stderr, "backend: %s\n", error.c_str());
        return 1;
    }

    engine::StopSignals stopSignals;

    // Declared before the server, which is given a pointer to it: locals are destroyed in reverse
    // order, so the log outlives the server.
    engine::Log log;
    services::backend::ServerOptions options;
    options.databasePath = database;
    options.log = &log;
    services::backend::Server server(options);
    // A negative result means the server did not start; the program then exits with status 1
    // instead of waiting for a signal.
    if (server.Start(host, port) < 0)
        return 1;

    stopSignals.Wait();
    server.Stop();
    return 0;
}
