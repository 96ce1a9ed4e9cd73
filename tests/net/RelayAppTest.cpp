// `vocantis relay`: starts on a free UDP port, serves a client, logs rooms opening and closing, and
// stops cleanly on SIGTERM.
#include <regex>

#include "NetTestSupport.h"
#include "RelayProcess.h"

using namespace nettest;

namespace {

// Port 0 leaves the choice of a free port to the system, so the test has to read the real one from
// the relay's own log line.
TEST(NetRelayApp, ServesRoomsAndLogsThemOpeningAndClosing) {
    RelayProcess relay({"relay", "--port", "0", "--bind", "127.0.0.1"});
    std::smatch match;
    const std::regex listening("listening on UDP 127\\.0\\.0\\.1:([0-9]+)");
    ASSERT_TRUE(Within(5, [&] { return std::regex_search(relay.Output(), match, listening); }))
        << relay.Output();
    // The match refers into the string that Output() returns by reference and appends to, so the
    // port is copied out before Output() is called again.
    const uint16_t port = uint16_t(std::stoi(match[1]));

    World w({.name = "client", .echoLog = false});
    NetClient& net = w.Service<NetClient>();
    net.settings = NetSettings{.host = "127.0.0.1", .port = port};
    ASSERT_TRUE(net.ConnectUsingSettings());
    ASSERT_TRUE(Within(
        5, [&] { return net.isConnected(); }, &w));
    net.CreateRoom("r1", {.maxPlayers = 6});
    ASSERT_TRUE(Within(
        5, [&] { return net.inRoom(); }, &w));
    ASSERT_TRUE(Within(5, [&] { return relay.Output().find("room opened: r1") != std::string::npos; }));
    net.LeaveRoom();
    ASSERT_TRUE(Within(
        5, [&] { return relay.Output().find("room closed: r1") != std::string::npos; }, &w));
    net.Disconnect();
    // Stop() yields 0 only if the relay exits by itself with status 0; a relay killed outright by
    // the signal would give -1.
    EXPECT_EQ(relay.Stop(), 0);
}

} // namespace
