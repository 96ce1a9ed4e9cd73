// A loaded or full relay: its load levels, the room limit, refusals that reach the client's join-failure
// callbacks with the relay's own message, poses thinned before any call is touched, and rooms already
// playing left whole.
#include <atomic>
#include <regex>
#include <thread>

#include "NetTestSupport.h"
#include "RelayProcess.h"
#include "UdpClients.h"
#include "engine/net/relay/EnetRelayServer.h"
#include "engine/net/relay/RelayLoad.h"

using namespace nettest;

namespace {

// Checks the relay's behaviour under load at three depths: a RelayLoadMonitor fed with made-up
// samples, a bare RelayCore whose outgoing packets are only recorded, and full clients talking to
// a relay in process, in a thread or as a program. Except in the monitor cases and the room limit,
// the load level is set by hand, so no test has to create real load. The texts here are whole
// CallbackProbe lines: the callback, the code, then the relay's message.
const std::string kBusyCreate =
    "CreateRoomFailed 9 The relay is too busy to open another room. Try again soon.";
const std::string kBusyJoin =
    "JoinRoomFailed 9 The relay is too busy to take another player. Try again soon.";
const std::string kLimitOne = "CreateRoomFailed 8 The relay is full (room limit 1). Try again later.";

// ---------------------------------------------------------------- load levels

struct LoadCase {
    const char* name;
    std::vector<RelayLoadSample> samples; // one every 10 ms of simulated time
    // The level after the last sample; levels passed through on the way are not checked.
    RelayLoadLevel expected;
};

// A 10 ms poll of which the given share was work: Busy(0.75) is 7.5 ms busy.
RelayLoadSample Busy(double share) {
    return {.busySeconds = 0.01 * share, .wallSeconds = 0.01};
}
// Busy for only a tenth of the time, so a raised level can come only from the receive queue.
RelayLoadSample Queued(double fill) {
    return {.busySeconds = 0.001, .wallSeconds = 0.01, .receiveFill = fill};
}
std::vector<RelayLoadSample> Repeat(RelayLoadSample s, int n) {
    return std::vector<RelayLoadSample>(size_t(n), s);
}
// Takes the first list by value and appends to that copy, so calls can be nested to build longer
// runs.
std::vector<RelayLoadSample> Then(std::vector<RelayLoadSample> a, const std::vector<RelayLoadSample>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(NetRelayLoad, LevelsRiseAtOnceAndFallAfterACalmSpell) {
    // The drops field is a running total, not a count per sample. After ten samples at 0 this one
    // is a rise of 5, while two of these in a row show no rise at all.
    const RelayLoadSample drop{.busySeconds = 0.001, .wallSeconds = 0.01, .drops = 5};
    // With a sample every 10 ms, 100 samples are one second. Each step down takes two calm
    // seconds: 210 samples give one step, from Overloaded to ShedPoses, and 610 give three, down
    // to Normal. In the last case the two calm runs add up to 3 seconds, but neither reaches 2 by
    // itself, so the level stays.
    const std::vector<LoadCase> cases = {
        {"idle", Repeat(Busy(0.1), 300), RelayLoadLevel::Normal},
        {"busy three quarters", Repeat(Busy(0.75), 300), RelayLoadLevel::Full},
        {"busy nearly always", Repeat(Busy(0.96), 300), RelayLoadLevel::ShedPoses},
        // One busy poll is a hiccup, not a load.
        {"one busy poll", Then(Repeat(Busy(0.1), 100), Repeat(Busy(1.0), 1)), RelayLoadLevel::Normal},
        {"receive queue a tenth full", Repeat(Queued(0.1), 1), RelayLoadLevel::Full},
        {"receive queue a quarter full", Repeat(Queued(0.25), 1), RelayLoadLevel::ShedPoses},
        {"receive queue half full", Repeat(Queued(0.5), 1), RelayLoadLevel::Overloaded},
        {"send queue half full",
         {{.busySeconds = 0.001, .wallSeconds = 0.01, .sendFill = 0.5}},
         RelayLoadLevel::Overloaded},
        {"kernel drops", Then(Repeat(Busy(0.1), 10), {drop}), RelayLoadLevel::Overloaded},
        // The first sample only sets where the drop counter starts.
        {"drops before the relay looked", {drop, drop}, RelayLoadLevel::Normal},
        {"calm for a second: still overloaded", Then(Repeat(Queued(0.5), 1), Repeat(Busy(0.1), 100)),
         RelayLoadLevel::Overloaded},
        {"calm for two seconds: one step down", Then(Repeat(Queued(0.5), 1), Repeat(Busy(0.1), 210)),
         RelayLoadLevel::ShedPoses},
        {"calm for six seconds: normal", Then(Repeat(Queued(0.5), 1), Repeat(Busy(0.1), 610)),
         RelayLoadLevel::Normal},
        // A spike during the calm spell starts it again.
        {"calm broken by a spike",
         Then(Then(Repeat(Queued(0.5), 1), Repeat(Busy(0.1), 150)),
              Then(Repeat(Queued(0.5), 1), Repeat(Busy(0.1), 150))),
         RelayLoadLevel::Overloaded},
    };
    for (const LoadCase& c : cases) {
        // A fresh monitor for each case, since it carries its level and drop total from one sample
        // to the next.
        RelayLoadMonitor monitor;
        double now = 0;
        for (const RelayLoadSample& s : c.samples)
            monitor.Add(s, now += 0.01);
        EXPECT_EQ(monitor.level(), c.expected)
            << c.name << ": " << RelayLoadLevelName(monitor.level()) << ", " << monitor.Describe();
    }
}

// ---------------------------------------------------------------- the core under load

// Records what the core hands the transport, per channel.
struct RecordingLink final : RelayLink {
    // Holds the receiver and channel of each packet in sending order; the contents are not kept.
    std::vector<std::pair<PeerId, NetChannel>> sent;
    void Send(PeerId peer, NetChannel channel, const NetPacket&) override {
        sent.emplace_back(peer, channel);
    }
    void Disconnect(PeerId) override {}
    size_t Count(PeerId peer, NetChannel channel) const {
        return size_t(std::count(sent.begin(), sent.end(), std::make_pair(peer, channel)));
    }
};

// Hands an encoded packet straight to the core as if the transport had received it, so these cases
// need no sockets or threads.
void Feed(RelayCore& core, PeerId peer, NetChannel channel, const Bytes& packet) {
    core.OnReceive(peer, channel, packet.data(), packet.size(), 0);
}

TEST(NetRelayLoad, PosesThinOutUnderLoadWhileEveryCallGoesThrough) {
    struct Case {
        RelayLoadLevel level;
        size_t posesForwarded; // of 40
    };
    // Full still forwards all 40 poses, as it only closes the door to newcomers. ShedPoses lets
    // one in two through and Overloaded one in four.
    for (const Case c : {Case{RelayLoadLevel::Normal, 40}, Case{RelayLoadLevel::Full, 40},
                         Case{RelayLoadLevel::ShedPoses, 20}, Case{RelayLoadLevel::Overloaded, 10}}) {
        RecordingLink link;
        RelayCore core(link);
        core.log.SetEcho(false);
        // Peer 1 goes first because it creates the room that peer 2 joins. Each says hello before
        // asking for a room.
        for (PeerId p : {1u, 2u}) {
            core.OnConnect(p, 0);
            Feed(core, p, NetChannel::Reliable, Encode(WireHello{}));
            Feed(core, p, NetChannel::Reliable,
                 p == 1 ? Encode(WireCreateRoom{.name = "r1"}) : Encode(WireJoinRoom{"r1"}));
        }
        const int32_t view = kViewIdsPerActor + 1; // actor 1's first object
        Feed(core, 1, NetChannel::Reliable, Encode(WireInstantiate{.viewId = view, .templateName = "Box"}));
        // The level is raised only after both peers are in, since a loaded relay would refuse the
        // room and the join. Clearing the record then leaves out the setup traffic, so the counts
        // below are exact.
        core.SetLoadLevel(c.level);
        link.sent.clear();
        for (int i = 0; i < 40; ++i) {
            Feed(core, 1, NetChannel::Pose, Encode(WirePose{.viewId = view, .sendTime = float(i)}));
            Feed(core, 1, NetChannel::Reliable, Encode(WireRpc{.viewId = view, .method = "Note"}));
        }
        // Counted at peer 2, the other player in the room, as peer 1 is the one sending.
        EXPECT_EQ(link.Count(2, NetChannel::Pose), c.posesForwarded) << RelayLoadLevelName(c.level);
        EXPECT_EQ(link.Count(2, NetChannel::Reliable), 40u) << RelayLoadLevelName(c.level);
        // Forwarded and shed poses must add up to the 40 sent, so none goes missing uncounted.
        EXPECT_EQ(core.stats.posesShed, 40 - c.posesForwarded);
    }
}

TEST(NetRelayLoad, AFullRelayRefusesNewRoomsAndPlayersButPlayingRoomsCarryOn) {
    HubHarness h{{}, MakeContent()};
    // The probe is added along with the client, so that it is there for the callbacks that follow.
    for (const char* n : {"a", "b", "late"})
        Probe(h.AddClient(n));
    ASSERT_TRUE(h.RunUntil([&] { return h.net(2).isConnected(); }));
    h.net(0).CreateRoom("r1");
    ASSERT_TRUE(h.RunUntil([&] { return h.net(0).inRoom(); }));
    h.net(1).JoinRoom("r1");
    ASSERT_TRUE(h.RunUntil([&] { return h.net(1).inRoom(); }));
    GameObject* box = h.net(0).Instantiate("Box", {}, {});
    const int id = box->GetComponent<NetworkView>()->viewId();
    ASSERT_TRUE(h.RunUntil([&] { return h.net(1).FindView(id) != nullptr; }));

    // Client 2 is connected but in no room yet, so it is the newcomer whom the relay now turns
    // away.
    h.hub.relay().SetLoadLevel(RelayLoadLevel::Full);
    struct Case {
        bool create;
        std::string room;
        std::string expected;
    };
    // A room that does not exist is still answered with code 1 and not with the busy code 9, so
    // the player learns the real reason even under load.
    for (const Case& c : {Case{true, "r2", kBusyCreate}, Case{false, "r1", kBusyJoin},
                          Case{false, "nowhere", "JoinRoomFailed 1 Room does not exist."}}) {
        auto& probe = Probe(h.client(2));
        // Emptied before each request, so that the wait ends on the answer to this one and not on
        // an earlier line.
        probe.lines.clear();
        c.create ? h.net(2).CreateRoom(c.room) : h.net(2).JoinRoom(c.room);
        ASSERT_TRUE(h.RunUntil([&] { return !probe.lines.empty(); })) << c.room;
        EXPECT_EQ(probe.lines.back(), c.expected);
        // A refusal costs only the request: the client stays connected and can ask again, as the
        // next case does.
        EXPECT_EQ(h.net(2).state(), NetState::ConnectedToMaster);
    }
    EXPECT_EQ(h.hub.relay().roomCount(), 1u);

    // The room already playing keeps every call, in order.
    std::vector<std::string> sent;
    // One call per step spreads the 30 calls over many frames. The wait below lets those still
    // under way arrive before the texts are compared in order.
    for (int i = 0; i < 30; ++i) {
        sent.push_back(std::to_string(i));
        box->GetComponent<NetworkView>()->RPC("Note", RpcTarget::Others, sent.back());
        h.Step();
    }
    ASSERT_TRUE(
        h.RunUntil([&] { return h.net(1).FindView(id)->GetComponent<RpcProbe>()->calls.size() == 30; }));
    EXPECT_EQ(h.net(1).FindView(id)->GetComponent<RpcProbe>()->texts(), sent);
    EXPECT_EQ(h.net(0).playerList().size(), 2u);

    // Once the load passes, the same join goes through.
    h.hub.relay().SetLoadLevel(RelayLoadLevel::Normal);
    h.net(2).JoinRoom("r1");
    // Both sides must agree: the newcomer is in, and client 0 counts three players.
    EXPECT_TRUE(h.RunUntil([&] { return h.net(2).inRoom() && h.net(0).playerList().size() == 3; }));
}

// ---------------------------------------------------------------- the room limit over UDP

TEST(NetRelayLimit, TheRoomLimitRefusesANewRoomWithTheRelaysMessage) {
    EnetRelayServer server({.maxRooms = 1});
    server.core().log.SetEcho(std::getenv("VOCANTIS_LOG") != nullptr);
    // Capture has to be on before the room opens and closes, because the test later searches this
    // log for the closing line.
    server.core().log.StartCapture();
    ASSERT_TRUE(server.Start({.port = 0, .bindAddress = "127.0.0.1"}));
    // Declared outside the block below, so the clients are destroyed while the relay is still
    // running.
    RelayThread running(server);
    {
        UdpClients c;
        c.Add("a", server.port());
        c.Add("b", server.port());
        ASSERT_TRUE(c.Until([&] { return c.net(0).isConnected() && c.net(1).isConnected(); }));
        c.net(0).CreateRoom("r1");
        ASSERT_TRUE(c.Until([&] { return c.net(0).inRoom(); }));
        // Client 1 waits in the lobby so that the refusal can be seen to leave it there, not back
        // at ConnectedToMaster.
        c.net(1).JoinLobby();
        ASSERT_TRUE(c.Until([&] { return c.net(1).inLobby(); }));

        c.net(1).CreateRoom("r2");
        EXPECT_EQ(c.NextLine(1), kLimitOne);
        EXPECT_EQ(c.net(1).state(), NetState::InLobby);
        EXPECT_TRUE(c.worlds[1]->log.Contains("CreateRoom refused (8): The relay is full (room limit 1)."));
        // The limit is on rooms, not players: joining the open room works.
        c.net(1).JoinRoom("r1");
        ASSERT_TRUE(c.Until([&] { return c.net(1).inRoom(); }));
        // Once the room closes, a new one may open.
        c.net(0).LeaveRoom();
        c.net(1).LeaveRoom();
        // Both players have to be out, since the room stays open while one remains.
        ASSERT_TRUE(c.Until([&] {
            return c.net(0).state() == NetState::ConnectedToMaster &&
                   c.net(1).state() == NetState::ConnectedToMaster;
        }));
        // The clients' states do not prove that the relay has closed the room, so its own log is
        // awaited before the only slot is asked for again.
        ASSERT_TRUE(c.Until([&] { return server.core().log.Contains("room closed: r1"); }));
        c.net(1).CreateRoom("r2");
        EXPECT_TRUE(c.Until([&] { return c.net(1).inRoom(); }));
    }
}

TEST(NetRelayLimit, VocantisRelayTakesAMaxRoomsFlag) {
    // Port 0 again means a free port, so the clients have to learn the number from the program's
    // output.
    RelayProcess relay({"relay", "--port", "0", "--bind", "127.0.0.1", "--max-rooms", "1"});
    std::smatch match;
    // The dots of the address are escaped to match literally, and the group captures the port.
    const std::regex listening("listening on UDP 127\\.0\\.0\\.1:([0-9]+)");
    ASSERT_TRUE(Within(5, [&] { return std::regex_search(relay.Output(), match, listening); }))
        << relay.Output();
    UdpClients c;
    c.Add("a", uint16_t(std::stoi(match[1])));
    c.Add("b", uint16_t(std::stoi(match[1])));
    ASSERT_TRUE(c.Until([&] { return c.net(0).isConnected() && c.net(1).isConnected(); }));
    c.net(0).CreateRoom("r1");
    ASSERT_TRUE(c.Until([&] { return c.net(0).inRoom(); }));
    c.net(1).CreateRoom("r2");
    // The flag must give the same refusal, word for word, as the limit set in code in the test
    // before.
    EXPECT_EQ(c.NextLine(1), kLimitOne);
    EXPECT_NE(relay.Output().find("UDP buffers: receive "), std::string::npos) << relay.Output();
}

} // namespace
