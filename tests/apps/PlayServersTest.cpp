// How `vocantis play` finds its servers: the named ones, this machine's running ones, or its own.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "PlayServers.h"
#include "ProgramRun.h"
#include "ServerProbe.h"
#include "tests/support/Sockets.h"

namespace {

using std::chrono::milliseconds;
using vocantis::test::FreePortsBase;
using vocantis::test::RefusingPort;
using vocantis::test::TempFolder;

// The limit given to each probe called directly here. A UDP port that stays silent sends no
// refusal, so only a time limit can end the wait for it.
constexpr milliseconds kWait{300};

// A web server that is not the backend: it answers in plain text.
class PlainWebServer {
public:
    // Port 0 takes any free port; another number asks for exactly that one. A failed bind does not
    // throw but leaves port() at -1, which the tests assert on before they use the server.
    explicit PlainWebServer(int port = 0) {
        server_.Get(".*", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello", "text/plain");
        });
        // bind_to_port only says whether it worked, so its result is turned into the port or -1,
        // the same form bind_to_any_port gives.
        port_ = port ? (server_.bind_to_port("127.0.0.1", port) ? port : -1)
                     : server_.bind_to_any_port("127.0.0.1");
        // Binding came first, on the constructor's own thread, so the port is settled before the
        // listening thread starts.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Returns only once the server runs, so a probe cannot come too early and a stop() in the
        // destructor finds a running server to end. After a failed bind the wait is skipped.
        while (port_ > 0 && !server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PlainWebServer() {
        // The thread stays inside listen_after_bind until the server is stopped, so joining first
        // would wait forever. Without the join, destroying a joinable std::thread would end the
        // whole test program.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

// A UDP port that takes datagrams and never answers.
class SilentUdpPort {
public:
    SilentUdpPort(int port = 0) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 leaves the choice to the system; the number must be in network byte order.
        address.sin_port = htons(uint16_t(port));
        // The result is kept instead of thrown: port() then gives -1, and a test that needs this
        // exact port stops at its assertion.
        bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        socklen_t length = sizeof address;
        // Reads the address back, because after a bind to port 0 only the system knows which port
        // was picked.
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentUdpPort() { close(fd_); }
    int port() const { return bound_ ? port_ : -1; }

private:
    int fd_ = -1;
    int port_ = 0;
    bool bound_ = false;
};

// Finds a place by its exact kind text, such as "presence server" with the space. Null means there
// is no place of that kind.
const ServerPlace* Place(const PlayServers& servers, const std::string& kind) {
    for (const ServerPlace& place : servers.places())
        if (place.kind == kind)
            return &place;
    return nullptr;
}

// One line for each place, used as the message of failed expectations. The origin appears as the
// enum's number.
std::string Describe(const PlayServers& servers) {
    std::string text;
    for (const ServerPlace& place : servers.places())
        text += std::string(place.kind) + " " + place.address + " origin " +
                std::to_string(int(place.origin)) + " " + place.problem + "\n";
    return text;
}

// ---------------------------------------------------------------- probes

TEST(PlayServerProbe, NothingAnswersWhereNoServerIs) {
    const RefusingPort refusing;
    const SilentUdpPort silent;
    ASSERT_GT(silent.port(), 0);
    // The relay is probed over UDP, where a bound but silent port gives no sign at all, so this
    // answer comes from the time limit running out.
    EXPECT_EQ(ProbeRelay({"127.0.0.1", silent.port()}, kWait), Answer::Nothing);
    EXPECT_EQ(ProbeBackend(refusing.base(), kWait), Answer::Nothing);
    EXPECT_EQ(ProbePresence({"127.0.0.1", refusing.port()}, kWait), Answer::Nothing);
}

TEST(PlayServerProbe, AWebServerThatIsNotTheBackendIsToldApart) {
    const PlainWebServer web;
    ASSERT_GT(web.port(), 0);
    // The server does answer, with "hello" as plain text, so the result must be neither Nothing
    // nor a backend.
    EXPECT_EQ(ProbeBackend("http://127.0.0.1:" + std::to_string(web.port()), kWait), Answer::SomeoneElse);
}

// ---------------------------------------------------------------- this machine's servers

TEST(PlayServersOnThisMachine, StartsEachThatIsNotRunningAndASecondGameUsesThem) {
    // One base stands for three ports in a row: the relay at base, the backend at base + 1 and the
    // presence server at base + 2. With base 40000 these are 40000, 40001 and 40002.
    const int base = FreePortsBase();
    ASSERT_GT(base, 0);
    const TempFolder folder("play-servers");
    const std::string database = folder.File("data/vocantis/backend.db");

    PlayServers first;
    first.Find({}, LocalPorts::From(base), database);
    ASSERT_EQ(first.places().size(), 3u);
    for (const ServerPlace& place : first.places()) {
        EXPECT_EQ(place.origin, ServerOrigin::Started) << Describe(first);
        EXPECT_EQ(place.problem, "") << Describe(first);
    }
    EXPECT_EQ(first.relay(), (ServerAddress{"127.0.0.1", base}));
    EXPECT_EQ(first.backendUrl(), "http://127.0.0.1:" + std::to_string(base + 1));
    EXPECT_EQ(first.presence(), (ServerAddress{"127.0.0.1", base + 2}));
    EXPECT_TRUE(std::filesystem::exists(database));

    // The first object is still alive and its servers still run, so the same base must now lead to
    // them. The different database path would reveal a backend started by the second.
    PlayServers second;
    second.Find({}, LocalPorts::From(base), folder.File("other.db"));
    for (const ServerPlace& place : second.places()) {
        EXPECT_EQ(place.origin, ServerOrigin::Running) << Describe(second);
        EXPECT_EQ(place.problem, "") << Describe(second);
    }
    EXPECT_EQ(second.started(), 0);
    // No file here means the second game started no backend of its own.
    EXPECT_FALSE(std::filesystem::exists(folder.File("other.db")));

    // Once stopped, the ports are free again and nothing answers there.
    first.Stop();
    // The addresses are read from the first object after Stop(), so they have to outlast the
    // servers they name.
    EXPECT_EQ(ProbeRelay(first.relay(), kWait), Answer::Nothing);
    EXPECT_EQ(ProbeBackend(first.backendUrl(), kWait), Answer::Nothing);
    EXPECT_EQ(ProbePresence(first.presence(), kWait), Answer::Nothing);
}

TEST(PlayServersOnThisMachine, APortHeldByAnotherProgramIsReportedWithWhatToDo) {
    const int base = FreePortsBase();
    ASSERT_GT(base, 0);
    // Each port is held in the transport its server uses: UDP for the relay, TCP for the backend.
    // The third port, base + 2, stays free on purpose.
    const SilentUdpPort relayPort(base);
    const PlainWebServer web(base + 1);
    // Makes sure the ports are really held by these two; otherwise the servers could start and the
    // test would check nothing.
    ASSERT_EQ(relayPort.port(), base);
    ASSERT_EQ(web.port(), base + 1);
    const TempFolder folder("play-servers");

    PlayServers servers;
    servers.Find({}, LocalPorts::From(base), folder.File("backend.db"));
    const ServerPlace* relay = Place(servers, "relay");
    const ServerPlace* backend = Place(servers, "backend");
    ASSERT_TRUE(relay && backend);
    EXPECT_EQ(relay->origin, ServerOrigin::Missing);
    EXPECT_NE(relay->problem.find("cannot start a relay"), std::string::npos) << relay->problem;
    EXPECT_EQ(backend->origin, ServerOrigin::Missing);
    EXPECT_NE(backend->problem.find("not a vocantis backend"), std::string::npos) << backend->problem;
    for (const ServerPlace* place : {relay, backend})
        EXPECT_NE(place->problem.find("--ports-base"), std::string::npos) << place->problem;
    // The presence server's port was free: it still starts.
    EXPECT_EQ(Place(servers, "presence server")->origin, ServerOrigin::Started);
}

// ---------------------------------------------------------------- named servers

TEST(PlayServersNamed, AreUsedAsNamedAndNoneIsStartedInTheirPlace) {
    const int base = FreePortsBase();
    ASSERT_GT(base, 0);
    const TempFolder folder("play-servers");
    // Declared before the object under test and so destroyed after it: these servers stay up for
    // as long as they are being used.
    PlayServers shared; // stands for servers on another machine
    shared.Find({}, LocalPorts::From(base), folder.File("shared.db"));
    ASSERT_EQ(shared.started(), 3) << Describe(shared);

    // Free ports are offered as well, so a server wrongly started beside the named ones would have
    // room to come up and be seen in started().
    const int unused = FreePortsBase();
    PlaySettings named{
        .relay = shared.relay(), .backend = shared.backendUrl(), .presence = shared.presence()};
    PlayServers servers;
    servers.Find(named, LocalPorts::From(unused), folder.File("mine.db"));
    for (const ServerPlace& place : servers.places()) {
        EXPECT_EQ(place.origin, ServerOrigin::Named) << Describe(servers);
        EXPECT_EQ(place.problem, "") << Describe(servers);
    }
    EXPECT_EQ(servers.relay(), shared.relay());
    EXPECT_EQ(servers.backendUrl(), shared.backendUrl());
    EXPECT_EQ(servers.presence(), shared.presence());
    EXPECT_EQ(servers.started(), 0);
}

TEST(PlayServersNamed, ThatDoNotAnswerAreReportedEachWithWhatToDo) {
    const RefusingPort refusing;
    const SilentUdpPort silent;
    const TempFolder folder("play-servers");
    const PlaySettings named{.relay = ServerAddress{"127.0.0.1", silent.port()},
                             .backend = refusing.base(),
                             .presence = ServerAddress{"127.0.0.1", refusing.port()}};
    PlayServers servers;
    // The local ports are free, so starting replacements would be possible. The zero count and the
    // absent database at the end show that it was not tried.
    servers.Find(named, LocalPorts::From(FreePortsBase()), folder.File("backend.db"));
    ASSERT_EQ(servers.places().size(), 3u);
    // The first text is also the key Place() looks up, so it must match the kind exactly.
    const std::pair<const char*, const char*> kExpected[] = {
        {"relay", "no relay answers at"},
        {"backend", "no backend answers at"},
        {"presence server", "no presence server answers at"},
    };
    for (const auto& [kind, says] : kExpected) {
        const ServerPlace* place = Place(servers, kind);
        ASSERT_TRUE(place) << kind;
        // A named server that does not answer keeps the origin Named; Missing is what a local
        // server gets when it cannot be started.
        EXPECT_EQ(place->origin, ServerOrigin::Named);
        EXPECT_NE(place->problem.find(says), std::string::npos) << place->problem;
        EXPECT_NE(place->problem.find("name none to play on this machine"), std::string::npos)
            << place->problem;
    }
    EXPECT_EQ(servers.started(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.File("backend.db")));
}

} // namespace
