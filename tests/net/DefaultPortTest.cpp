// The relay and the game meet on one port when nobody configures either: a relay started with its
// defaults, in process or as `vocantis relay` with no flags, takes a client started with its defaults.
// These cases bind the real default UDP port, so ctest runs them one at a time (a RESOURCE_LOCK).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "RelayProcess.h"
#include "engine/net/NetClient.h"
#include "engine/net/relay/EnetRelayServer.h"
#include "game/common/GameSettings.h"

using namespace engine;
using namespace nettest;

namespace {

// Another run of these tests elsewhere on the machine may hold the port for a moment.
constexpr int kBindAttempts = 20;
constexpr auto kBindRetryPause = std::chrono::milliseconds(250);

class NetDefaultPort : public ::testing::Test {
protected:
    World client{{.name = "client", .echoLog = false}};

    // Connects with NetSettings as they come (the game has no settings of its own for the client yet) and
    // creates a room, which only a relay speaking our protocol answers.
    void DefaultClientEntersARoom() {
        NetClient& net = client.Service<NetClient>();
        net.settings = NetSettings{};
        ASSERT_TRUE(net.ConnectUsingSettings());
        ASSERT_TRUE(Within(
            5, [&] { return net.isConnected(); }, &client))
            << "no relay answered at " << net.settings.host << ":" << net.settings.port;
        net.CreateRoom("defaults", {});
        ASSERT_TRUE(Within(
            5, [&] { return net.inRoom(); }, &client));
        net.Disconnect();
    }
};

TEST_F(NetDefaultPort, ARelayStartedWithItsDefaultsTakesADefaultClient) {
    EnetRelayServer server;
    server.core().log.SetEcho(false);
    bool started = server.Start();
    for (int attempt = 1; attempt < kBindAttempts && !started; ++attempt) {
        std::this_thread::sleep_for(kBindRetryPause);
        started = server.Start();
    }
    ASSERT_TRUE(started) << "UDP port " << RelayListen{}.port << " is held by another program";
    std::atomic<bool> stop{false};
    std::thread thread([&] { server.Run(stop); });
    DefaultClientEntersARoom();
    stop = true;
    thread.join();
}

TEST_F(NetDefaultPort, TheRelayProgramWithNoFlagsTakesADefaultClient) {
    const std::regex listening("listening on UDP [0-9.]+:([0-9]+)");
    std::unique_ptr<RelayProcess> relay;
    std::optional<int> port;
    for (int attempt = 0; attempt < kBindAttempts && !port; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(kBindRetryPause);
        relay = std::make_unique<RelayProcess>(std::vector<std::string>{"relay"});
        Within(5, [&] {
            const std::string& out = relay->Output();
            std::smatch match;
            if (std::regex_search(out, match, listening))
                port = std::stoi(match[1]);
            return port || out.find("cannot bind") != std::string::npos;
        });
    }
    ASSERT_TRUE(port) << relay->Output();
    EXPECT_EQ(*port, NetSettings{}.port) << "the relay program listens where clients do not dial";
    DefaultClientEntersARoom();
    EXPECT_EQ(relay->Stop(), 0);
}

TEST(NetDefaultPortSettings, TheGameSettingsPointAtTheRelaysDefaultPort) {
    World w({.name = "settings", .echoLog = false});
    const game::GameSettings& settings = game::GameSettings::Of(w);
    EXPECT_EQ(settings.relayPort, RelayListen{}.port);
    EXPECT_EQ(settings.relayPort, NetSettings{}.port);
    EXPECT_EQ(settings.relayHost, NetSettings{}.host);
}

} // namespace
