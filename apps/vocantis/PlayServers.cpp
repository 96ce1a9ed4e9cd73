/*
 * Settles where the relay, the backend and the presence server are, and runs the ones that have to
 * live in this process. For each, Find probes the address, starts a local server if nothing was
 * named and nothing answers, and records the outcome in places_. Failures become a problem text
 * there, so the search goes on to the next server. Servers started here are held by the unique_ptr
 * members, and a non-null pointer is what tells Stop there is something to stop.
 */
#include "PlayServers.h"

#include <chrono>

#include "ServerProbe.h"
#include "engine/net/NetTypes.h"
#include "engine/net/relay/EnetRelayServer.h"
#include "services/backend/DatabasePath.h"
#include "services/backend/RoomRegistry.h"
#include "services/backend/Server.h"
#include "services/presence/PresenceServer.h"

namespace {

using std::chrono::milliseconds;

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kDefaultBackendPort = 8080;
// A server on this machine answers within milliseconds; ENet's silence is the only wait when none is there.
constexpr milliseconds kLocalWait{400};
// Longer than the local wait, since a named server may be on another machine. It is given to each
// probe separately, so three silent named servers can add up to about six seconds.
constexpr milliseconds kNamedWait{2000};

const char* const kOtherPorts = "or play on other ports with --ports-base N";
const char* const kNameNone = "or name none to play on this machine";

std::string LocalUrl(int port) {
    return std::string("http://") + kLoopback + ":" + std::to_string(port);
}

} // namespace

LocalPorts LocalPorts::Defaults() {
    return {engine::kDefaultRelayPort, kDefaultBackendPort, services::presence::kDefaultPort};
}

// A base of 6000 gives 6000, 6001 and 6002. The base must be at most 65533 for the last port to
// stay within 65535; that is not checked here.
LocalPorts LocalPorts::From(int base) {
    return {base, base + 1, base + 2};
}

PlayServers::PlayServers() {
    // One log serves both the backend and the presence server started here, so the lines of both
    // carry this name.
    serverLog_.SetName("backend");
}

PlayServers::~PlayServers() {
    Stop();
}

int PlayServers::started() const {
    int count = 0;
    for (const ServerPlace& place : places_)
        count += place.origin == ServerOrigin::Started;
    return count;
}

// The addresses and places_ are filled in the order relay, backend, presence server, and a caller
// that lists places() sees them in that order.
void PlayServers::Find(const PlaySettings& settings, const LocalPorts& ports, const std::string& database) {
    places_.clear();
    FindRelay(settings.relay, ports.relay);
    // The backend before the presence server: a presence server started here moves its room counts.
    FindBackend(settings.backend, ports.backend, database);
    FindPresence(settings.presence, ports.presence);
}

// A named relay is probed only to word the problem: its address and origin stay as named even when
// it is silent, and no local one is started in its place.
void PlayServers::FindRelay(const std::optional<ServerAddress>& named, int port) {
    // The origin starts as Missing, so the branches that only set a problem leave it at that.
    ServerPlace place{"relay"};
    if (named) {
        relay_ = *named;
        place.origin = ServerOrigin::Named;
        if (ProbeRelay(relay_, kNamedWait) != Answer::Answers)
            place.problem = "no relay answers at " + relay_.Text() +
                            "; start one there (\"vocantis relay\"), " + kNameNone;
    } else {
        relay_ = {kLoopback, port};
        std::string error;
        if (ProbeRelay(relay_, kLocalWait) == Answer::Answers)
            place.origin = ServerOrigin::Running;
        else if (StartRelay(port, error))
            place.origin = ServerOrigin::Started;
        else if (ProbeRelay(relay_, kLocalWait) == Answer::Answers) // another player's game started it first
            place.origin = ServerOrigin::Running;
        else
            place.problem = "cannot start a relay on UDP " + relay_.Text() + " (" + error +
                            "); free the port, " + kOtherPorts;
    }
    place.address = relay_.Text();
    places_.push_back(std::move(place));
}

void PlayServers::FindBackend(const std::optional<std::string>& named, int port,
                              const std::string& database) {
    ServerPlace place{"backend"};
    if (named) {
        backendUrl_ = *named;
        place.origin = ServerOrigin::Named;
        const Answer answer = ProbeBackend(backendUrl_, kNamedWait);
        if (answer == Answer::Nothing)
            place.problem = "no backend answers at " + backendUrl_ +
                            "; start one there (\"vocantis backend\"), " + kNameNone;
        else if (answer == Answer::SomeoneElse)
            place.problem =
                backendUrl_ + " answers, but not as a vocantis backend; check the address, " + kNameNone;
    } else {
        backendUrl_ = LocalUrl(port);
        std::string error;
        // Unlike the other two probes, this one's three answers are told apart. When some other
        // program answers, the port is already in use, so no start is tried and the player is told
        // to stop it or move to other ports.
        const Answer answer = ProbeBackend(backendUrl_, kLocalWait);
        if (answer == Answer::Answers)
            place.origin = ServerOrigin::Running;
        else if (answer == Answer::SomeoneElse)
            place.problem = "a program that is not a vocantis backend answers at " + backendUrl_ +
                            "; stop it, " + kOtherPorts;
        else if (StartBackend(port, database, error))
            place.origin = ServerOrigin::Started;
        else if (ProbeBackend(backendUrl_, kLocalWait) == Answer::Answers)
            place.origin = ServerOrigin::Running;
        else
            place.problem = "cannot start a backend at " + backendUrl_ + " (" + error + "); " + kOtherPorts;
    }
    place.address = backendUrl_;
    places_.push_back(std::move(place));
}

void PlayServers::FindPresence(const std::optional<ServerAddress>& named, int port) {
    ServerPlace place{"presence server"};
    if (named) {
        presence_ = *named;
        place.origin = ServerOrigin::Named;
        if (ProbePresence(presence_, kNamedWait) != Answer::Answers)
            place.problem = "no presence server answers at " + presence_.Text() +
                            "; it runs inside \"vocantis backend\" there, " + kNameNone;
    } else {
        presence_ = {kLoopback, port};
        std::string error;
        // The same sequence as for the relay: probe, start, probe again. StartPresence looks at
        // backendServer_, so FindBackend must have run before this.
        if (ProbePresence(presence_, kLocalWait) == Answer::Answers)
            place.origin = ServerOrigin::Running;
        else if (StartPresence(port, error))
            place.origin = ServerOrigin::Started;
        else if (ProbePresence(presence_, kLocalWait) == Answer::Answers)
            place.origin = ServerOrigin::Running;
        else
            place.problem =
                "cannot start a presence server on " + presence_.Text() + " (" + error + "); " + kOtherPorts;
    }
    place.address = presence_.Text();
    places_.push_back(std::move(place));
}

// The server is moved into the member only once Start has succeeded, so after a failure
// relayServer_ is still null and no thread exists. Start's result gives no reason here, hence the
// general error text.
bool PlayServers::StartRelay(int port, std::string& error) {
    auto server = std::make_unique<engine::EnetRelayServer>();
    server->core().log.SetName("relay");
    if (!server->Start({.port = uint16_t(port), .bindAddress = kLoopback})) {
        error = "the port is taken, or UDP cannot be used";
        return false;
    }
    relayServer_ = std::move(server);
    // Cleared before the thread begins, because Stop leaves the flag set and a later relay would
    // otherwise be told to stop at once.
    stopRelay_ = false;
    // The thread reads relayServer_ and stopRelay_ through this, so neither may go away before the
    // thread has been joined.
    relayThread_ = std::thread([this] { relayServer_->Run(stopRelay_); });
    return true;
}

bool PlayServers::StartBackend(int port, const std::string& database, std::string& error) {
    if (database.empty()) {
        error = "no data folder is known for its database: set HOME or XDG_DATA_HOME";
        return false;
    }
    // The assignment inside the condition hands the folder's error straight to the caller; an
    // empty string means the folder is ready and the start goes on.
    if (error = services::backend::MakeParentFolder(database); !error.empty())
        return false;
    services::backend::ServerOptions options;
    options.databasePath = database;
    options.log = &serverLog_;
    auto server = std::make_unique<services::backend::Server>(options);
    if (server->Start(kLoopback, port, &error) < 0)
        return false;
    backendServer_ = std::move(server);
    return true;
}

bool PlayServers::StartPresence(int port, std::string& error) {
    services::presence::PresenceOptions options;
    options.log = &serverLog_;
    // Null when the backend was named, was already running or could not start. The presence server
    // then runs without a callback and moves no room counts. Otherwise the callback holds a
    // reference into the backend, which therefore has to outlive the presence server.
    if (backendServer_)
        options.onCountChange = [&rooms = backendServer_->Rooms()](const std::string& room, int delta) {
            rooms.MovePlayerCount(room, delta);
        };
    auto server = std::make_unique<services::presence::PresenceServer>(options);
    if (server->Start(kLoopback, port, &error) < 0)
        return false;
    presenceServer_ = std::move(server);
    return true;
}

// Each pointer is reset once its server has stopped, so a second call does nothing. That matters
// because the destructor calls this again after an explicit Stop.
void PlayServers::Stop() {
    if (presenceServer_) {
        presenceServer_->Stop();
        presenceServer_.reset();
    }
    if (backendServer_) {
        backendServer_->Stop();
        backendServer_.reset();
    }
    if (relayServer_) {
        // The flag has to be set before join, which waits for Run to return. Logging and
        // destroying the relay come after join, when its thread no longer uses it.
        stopRelay_ = true;
        relayThread_.join();
        relayServer_->core().log.Info("stopped");
        relayServer_.reset();
    }
}
