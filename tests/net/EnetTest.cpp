// The main cases once more over real ENet on 127.0.0.1, with the relay on a free port in its own thread.
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "NetTestSupport.h"
#include "UdpClients.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/relay/EnetRelayServer.h"

using namespace nettest;

namespace {

// Runs a real EnetRelayServer on a loopback port in a thread of its own and drives game worlds
// against it over UDP. SetUp must start the relay before a client is added, because AddClient
// hands each world the port the server reports. The test thread advances the clients through
// Until, which waits for a condition with a time limit, since replies come from another thread at
// no fixed step. What arrived is then read from the probes on the objects, the clients' player
// lists and the relay's captured log.
class NetEnet : public ::testing::Test {
protected:
    EnetRelayServer server;
    // Declared after server, so it is destroyed first: the thread works on server and must be gone
    // before server is.
    std::optional<RelayThread> relay;
    UdpClients clients;
    std::vector<std::unique_ptr<World>>& worlds = clients.worlds;

    void SetUp() override {
        server.core().log.SetEcho(std::getenv("VOCANTIS_LOG") != nullptr);
        server.core().log.StartCapture();
        // Port 0 lets the system pick a free port, so runs side by side do not collide.
        // server.port() must then report the port really bound, not the 0 asked for.
        ASSERT_TRUE(server.Start({.port = 0, .bindAddress = "127.0.0.1"}));
        ASSERT_NE(server.port(), 0);
        relay.emplace(server);
    }
    void TearDown() override {
        // The clients go while the relay thread still runs, then the thread ends.
        worlds.clear();
        relay.reset();
    }
    World& AddClient(const std::string& name) { return clients.Add(name, server.port()); }
    NetClient& net(size_t i) { return clients.net(i); }
    bool Until(const std::function<bool()>& done, double seconds = 5.0) {
        return clients.Until(done, seconds);
    }
    // Client 0 creates the room and the others join it, so index 0 has to enter first. Waiting for
    // inRoom before returning makes actor numbers follow the order of the calls: client i becomes
    // actor i + 1.
    void Enter(size_t i, const std::string& room) {
        ASSERT_TRUE(Until([&] { return net(i).isConnected(); })) << i;
        if (i == 0)
            net(i).CreateRoom(room, {.maxPlayers = 6});
        else
            net(i).JoinRoom(room);
        ASSERT_TRUE(Until([&] { return net(i).inRoom(); })) << i;
    }
};

TEST_F(NetEnet, RoomsCallsObjectsAndPosesOverUdp) {
    for (const char* n : {"a", "b"})
        AddClient(n);
    Enter(0, "r1");
    Enter(1, "r1");
    EXPECT_EQ(net(0).localActorNumber(), 1);
    EXPECT_EQ(net(1).localActorNumber(), 2);
    // The newcomer reaches client 0's list some time after client 1 is in the room. FindPlayer's
    // result is dereferenced next, so the list must be complete by then.
    ASSERT_TRUE(Until([&] { return net(0).playerList().size() == 2; }));
    EXPECT_EQ(net(0).FindPlayer(2)->nickName, "b");

    // A call to all: at once on the sender, stamped on the other.
    GameObject* box = net(0).Instantiate("Box", {1, 2, 3}, {});
    const int id = box->GetComponent<NetworkView>()->viewId();
    const std::vector<Vector3> path{{1, 2, 3}, {4, 5, 6}};
    box->GetComponent<NetworkView>()->RPC("Typed", RpcTarget::All, 7, 0.5f, true, "s", Vector3{1, 0, 0},
                                          Quaternion{0, 0, 0, 1}, path);
    // Checked with no step in between: the sender's own copy has already run the call when RPC
    // returns.
    EXPECT_EQ(box->GetComponent<RpcProbe>()->calls.size(), 1u);
    box->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "buffered");
    // FindView gives null until the box has been created on client 1. The two calls awaited are
    // Typed and the buffered Note.
    ASSERT_TRUE(Until([&] {
        NetworkView* v = net(1).FindView(id);
        return v && v->GetComponent<RpcProbe>()->calls.size() == 2;
    }));
    const RpcProbe& remote = *net(1).FindView(id)->GetComponent<RpcProbe>();
    // Typed was sent first, so it is at index 0. The sender is actor 1, which is client 0.
    EXPECT_EQ(remote.calls[0].sender, 1);
    EXPECT_EQ(remote.path, path);
    EXPECT_EQ(remote.i, 7);

    // Poses.
    GameObject* avatar = net(1).Instantiate("Avatar", {}, {});
    const int avatarId = avatar->GetComponent<NetworkView>()->viewId();
    avatar->transform().SetPosition({4, 1, -2});
    // The copy may exist before the new position arrives, so the wait covers both, and the
    // position is compared within a tolerance.
    ASSERT_TRUE(Until([&] {
        NetworkView* v = net(0).FindView(avatarId);
        return v && Vector3::Distance(v->transform().position(), {4, 1, -2}) < 1e-3f;
    }));

    // A later player gets the objects, then the buffered call.
    AddClient("c");
    Enter(2, "r1");
    // Only one call is expected here, against two on client 1: Typed went to All and is not
    // replayed, while Note went to AllBuffered and is.
    ASSERT_TRUE(Until([&] {
        NetworkView* v = net(2).FindView(id);
        return v && v->GetComponent<RpcProbe>()->calls.size() == 1 && net(2).FindView(avatarId);
    }));
    EXPECT_EQ(net(2).FindView(id)->GetComponent<RpcProbe>()->texts(), (std::vector<std::string>{"buffered"}));

    // The master leaves: its objects go, the lowest actor (2) takes over, everyone hears of it.
    net(0).LeaveRoom();
    // Actors 2 and 3 remain, at indexes 1 and 2, so client 1 must see itself as master and client
    // 2 must name actor 2.
    ASSERT_TRUE(Until([&] { return net(1).isMasterClient() && net(2).masterClientActor() == 2; }));
    ASSERT_TRUE(Until([&] { return !net(1).FindView(id) && !net(2).FindView(id); }));
    EXPECT_TRUE(Probe(*worlds[2]).Saw("MasterSwitched 2"));
    EXPECT_TRUE(Probe(*worlds[1]).Saw("PlayerLeft 1"));
    EXPECT_TRUE(Until([&] { return server.core().log.Contains("room opened: r1"); }, 1));
}

TEST_F(NetEnet, ASilentPeerIsDroppedWithinFiveSeconds) {
    AddClient("a");
    Enter(0, "r1");
    // A raw client that joins, then stops answering.
    EnetTransport silent("127.0.0.1", server.port(), 2.0);
    silent.Connect();
    std::vector<TransportEvent> events;
    // The raw transport has no world to step it, so the test has to poll and flush it by hand.
    const auto pump = [&] {
        silent.Poll(events);
        silent.Flush();
    };
    ASSERT_TRUE(Until([&] {
        pump();
        return !events.empty() && events[0].kind == TransportEvent::Kind::Connected;
    }));
    silent.Send(NetChannel::Reliable, MakePacket(WireHello{.nickname = "silent"}));
    silent.Send(NetChannel::Reliable, MakePacket(WireJoinRoom{"r1"}));
    ASSERT_TRUE(Until([&] {
        pump();
        return net(0).playerList().size() == 2;
    }));
    // From here pump is no longer called. The transport stays open and sends no goodbye, so the
    // relay can notice the loss only by the silence.
    const auto quiet = std::chrono::steady_clock::now();
    // The wait of 7 seconds is longer than the 5.5 allowed below, so a drop at 6 seconds fails
    // with its measured time and not as a bare timeout.
    ASSERT_TRUE(Until([&] { return net(0).playerList().size() == 1; }, 7));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - quiet).count();
    EXPECT_LE(took, 5.5);
    EXPECT_TRUE(Probe(*worlds[0]).Saw("PlayerLeft 2"));
}

TEST(NetEnetUnreachable, AMissingRelayIsReportedOncePlainly) {
    // A port that nothing listens on: bind one, note it, close it.
    uint16_t port = 0;
    {
        // The inner scope destroys the server, which frees the port again before the client dials
        // it.
        EnetRelayServer probe;
        probe.core().log.SetEcho(false);
        ASSERT_TRUE(probe.Start({.port = 0, .bindAddress = "127.0.0.1"}));
        port = probe.port();
    }
    World w({.name = "lonely", .echoLog = false});
    w.log.StartCapture();
    auto& probe = Probe(w);
    NetClient& net = w.Service<NetClient>();
    net.settings = NetSettings{.host = "127.0.0.1", .port = port, .connectTimeout = 0.3};
    // True only means that the attempt has begun. The failure shows later, as the world is stepped
    // and the state returns to Disconnected.
    ASSERT_TRUE(net.ConnectUsingSettings());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (net.state() != NetState::Disconnected && std::chrono::steady_clock::now() < end) {
        w.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(net.state(), NetState::Disconnected);
    EXPECT_TRUE(probe.Saw("Disconnected cannot connect"));
    // A second attempt fails the same way but is not reported again.
    ASSERT_TRUE(net.ConnectUsingSettings());
    const auto end2 = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (net.state() != NetState::Disconnected && std::chrono::steady_clock::now() < end2) {
        w.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Capture began before the first attempt, so the count spans both: a second report would make
    // it 2.
    EXPECT_EQ(w.log.Count("Realtime service unreachable at 127.0.0.1:" + std::to_string(port)), 1);
    EXPECT_FALSE(net.isConnected());
}

} // namespace
