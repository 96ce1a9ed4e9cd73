// The presence notifier: the exact bytes of its lines, what it sends on leaving and on quitting, one
// notifier per run, and a game that keeps playing with frames that never wait while the presence server is
// down, never answers a connect, never reads, or drops the connection.

#include "LobbyTestSupport.h"

#include <fcntl.h>

#include "game/avatar/PlayerManager.h"

namespace game::test {
namespace {

// A world with one notifier pointed at a presence port, outside any scene.
struct Notifier {
    explicit Notifier(int port) {
        world.log.StartCapture();
        GameSettings& settings = GameSettings::Of(world);
        settings.presenceHost = "127.0.0.1";
        settings.presencePort = port;
        engine::World::BuildScope scope(world);
        notifier = world.CreateObject("SocketManager").AddComponent<ServerSocketManager>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    engine::World world{
        engine::WorldOptions{.name = "notifier", .echoLog = std::getenv("VOCANTIS_LOG") != nullptr}};
    engine::Ref<ServerSocketManager> notifier;
};

TEST(PresenceNotifier, LinesAreTheUtf8TextAndOneLineFeed) {
    RawServer server(RawServer::Kind::Records);
    Notifier n(server.port());
    n.notifier->RoomName = "غرفة ✨ r1";
    n.notifier->ConnectToTCPServer();
    n.Frames(3);
    n.notifier->Leave();
    ASSERT_TRUE(WaitFor([&] {
        n.Frames(1);
        return server.ended() == 1;
    }));
    EXPECT_EQ(server.bytes(), "join:غرفة ✨ r1\nleave:غرفة ✨ r1\n");
    EXPECT_FALSE(n.notifier->connectionOpen());

    // After Leave the connection is closed: a quit sends nothing, and neither does a send.
    n.notifier->SendData("anything");
    n.world.Quit();
    n.Frames(3);
    EXPECT_EQ(server.bytes(), "join:غرفة ✨ r1\nleave:غرفة ✨ r1\n");
    EXPECT_EQ(n.world.log.Captured().size(), 0u);
}

TEST(PresenceNotifier, LeaveAsAMessageToTheObjectSendsTheLeaveLineAndCloses) {
    RawServer server(RawServer::Kind::Records);
    Notifier n(server.port());
    n.notifier->RoomName = "r1";
    n.notifier->ConnectToTCPServer();
    n.world.SendMessage("SocketManager", "Leave", "r1");
    ASSERT_TRUE(WaitFor([&] {
        n.Frames(1);
        return server.ended() == 1;
    }));
    EXPECT_EQ(server.bytes(), "join:r1\nleave:r1\n");
}

TEST(PresenceNotifier, ASendWithoutAConnectionDoesNothingAndSaysNothing) {
    RawServer server(RawServer::Kind::Records);
    Notifier n(server.port());
    n.notifier->SendData("join:r1");
    n.notifier->Leave();
    n.world.Quit();
    n.Frames(3);
    EXPECT_EQ(server.acceptedCount(), 0);
    EXPECT_EQ(n.world.log.Captured().size(), 0u);
}

TEST(PresenceNotifier, AQuitWhileConnectedSendsOneLeave) {
    RawServer server(RawServer::Kind::Records);
    auto n = std::make_unique<Notifier>(server.port());
    n->notifier->RoomName = "r1";
    n->notifier->ConnectToTCPServer();
    n->Frames(3);
    n->world.Quit();
    n.reset(); // the game is gone
    ASSERT_TRUE(WaitFor([&] { return server.ended() == 1; }));
    EXPECT_EQ(server.bytes(), "join:r1\nleave:r1\n");
}

TEST(PresenceNotifier, ALaterNotifierGoesAndTheFirstKeepsItsRoomAndConnection) {
    RawServer server(RawServer::Kind::Records);
    Notifier n(server.port());
    n.notifier->RoomName = "r1";
    n.notifier->ConnectToTCPServer();
    {
        engine::World::BuildScope scope(n.world);
        n.world.CreateObject("SocketManager").AddComponent<ServerSocketManager>();
    }
    n.Frames(2);
    ASSERT_EQ(n.world.FindObjectsOfType<ServerSocketManager>().size(), 1u);
    EXPECT_EQ(ServerSocketManager::Find(n.world), n.notifier.Get());
    EXPECT_EQ(ServerSocketManager::Instance(n.world), n.notifier.Get());
    EXPECT_TRUE(n.notifier->connectionOpen());
    EXPECT_EQ(n.notifier->RoomName, "r1");
}

TEST(PresenceNotifier, AnUnreachableServerIsLoggedOncePerConnectAndNeverPerFrame) {
    vocantis::test::RefusingPort down;
    Notifier n(down.port());
    n.notifier->RoomName = "r1";
    n.notifier->ConnectToTCPServer();
    n.Frames(120);
    n.notifier->Leave();
    n.Frames(60);
    EXPECT_EQ(n.world.log.Count("TCP connection error: "), 1);
    EXPECT_EQ(n.world.log.Count("SendData error"), 0);
    EXPECT_EQ(n.world.log.Captured().size(), 1u);
}

// ---------------------------------------------------------------- a game with a troubled presence server

struct Trouble {
    const char* what;
    std::optional<RawServer::Kind> kind; // none: nothing listens (connection refused)
};

void PrintTo(const Trouble& t, std::ostream* os) {
    *os << t.what;
}

class TroubledPresence : public ::testing::TestWithParam<Trouble> {};

TEST_P(TroubledPresence, TheGameIsJoinedAndPlayedAndFramesNeverWait) {
    Services services;
    vocantis::test::RefusingPort refusing;
    std::unique_ptr<RawServer> server;
    if (GetParam().kind)
        server = std::make_unique<RawServer>(*GetParam().kind);
    const int port = server ? server->port() : refusing.port();

    Lobby lobby;
    const size_t a = lobby.AddPlayer("a", {services.BackendUrl(), port});
    const size_t b = lobby.AddPlayer("b", {services.BackendUrl(), port});
    ASSERT_TRUE(lobby.PlayToArena(a));
    ASSERT_TRUE(lobby.PlayToArena(b));
    EXPECT_EQ(lobby.RoomOf(a), lobby.RoomOf(b));

    // The connection's socket never blocks: a connect that gets no answer is still under way while the
    // player is already in the arena.
    const engine::LineClient* client = lobby.Notifier(a)->client();
    ASSERT_NE(client, nullptr);
    if (client->socketForTesting() >= 0) {
        EXPECT_NE(fcntl(client->socketForTesting(), F_GETFL) & O_NONBLOCK, 0);
    }
    if (GetParam().kind == RawServer::Kind::NeverAccepts) {
        EXPECT_EQ(client->state(), engine::LineClient::State::Connecting);
    }

    // The match runs on: both avatars finish their start-up on both clients.
    auto started = [&](size_t i) {
        const std::vector<engine::GameObject*> avatars = lobby.world(i).FindGameObjectsWithTag(Tags::Player);
        if (avatars.size() != 2)
            return false;
        for (engine::GameObject* o : avatars)
            if (o->GetComponent<PlayerManager>()->maxHealth != 20)
                return false;
        return true;
    };
    EXPECT_TRUE(lobby.RunUntil([&] { return started(a) && started(b); }, 7));
    EXPECT_TRUE(lobby.InArena(a));

    // Leaving goes back to the menu, and Play works again.
    ASSERT_TRUE(lobby.ExitToMenu(a));
    lobby.Run(6); // past the connect's time limit
    EXPECT_LE(lobby.world(a).log.Count("TCP connection error: "), 1);
    EXPECT_LE(lobby.world(a).log.Count("SendData error: "), 1);
    if (!GetParam().kind || GetParam().kind == RawServer::Kind::NeverAccepts) {
        EXPECT_EQ(lobby.world(a).log.Count("TCP connection error: "), 1);
    }
    ASSERT_TRUE(lobby.PlayToArena(a));
    EXPECT_EQ(lobby.RoomOf(a), lobby.RoomOf(b));
}

INSTANTIATE_TEST_SUITE_P(Lobby, TroubledPresence,
                         ::testing::Values(Trouble{"Down", std::nullopt},
                                           Trouble{"NeverAnswersTheConnect", RawServer::Kind::NeverAccepts},
                                           Trouble{"NeverReads", RawServer::Kind::NeverReads},
                                           Trouble{"DropsTheConnection", RawServer::Kind::Drops}),
                         [](const ::testing::TestParamInfo<Trouble>& info) {
                             return std::string(info.param.what);
                         });

} // namespace
} // namespace game::test
