// Bad input reaching the relay: dropped with a log line, a persistent offender disconnected, the rest of
// its room unaffected.
#include "NetTestSupport.h"

using namespace nettest;

namespace {

// Puts three clients in room r1, where client 2 (actor 3) sends raw packets that skip the client's
// own checks. Each test then looks for the relay's log line and, where the room matters, calls
// RoomStillWorks to see that clients 0 and 1 are still connected through the relay. Client 0
// enters first and is actor 1, the master.
struct NetBadInput : ::testing::Test {
    HubHarness h{{}, MakeContent()};
    int boxId = 0;
    void SetUp() override {
        for (const char* n : {"good", "other", "bad"})
            Probe(h.AddClient(n));
        EnterRoom(h, "r1");
        // As actor 1's first object it gets view id 1 * 100000 + 1 = 100001, a number the tests
        // below write out. Creating another object before it would break them.
        GameObject* box = h.net(0).Instantiate("Avatar", {}, {});
        boxId = box->GetComponent<NetworkView>()->viewId();
        h.Run(0.1);
        // Cleared last, so lines logged while the room was set up cannot satisfy a test.
        h.hub.relay().log.ClearCapture();
    }
    Log& relayLog() { return h.hub.relay().log; }
    // The good players still reach each other through the relay.
    bool RoomStillWorks() {
        std::vector<int> got;
        // An event goes to the others by default, so client 1 must hear it exactly once, from
        // actor 1. A lost, doubled or stray event makes the lists differ.
        const int handler = h.net(1).AddEventHandler([&got](const NetEvent& e) { got.push_back(e.sender); });
        h.net(0).RaiseEvent(9, {std::string("still here")});
        h.Run(0.1);
        // The handler holds a reference to the local list, so it has to go before the function
        // returns.
        h.net(1).RemoveEventHandler(handler);
        return got == std::vector<int>{1};
    }
};

TEST_F(NetBadInput, MalformedMessagesAreDroppedWithALogLine) {
    // Losing two bytes at the end leaves the version and type intact, so the decoder itself must
    // notice the missing tail.
    Bytes truncated = Encode(WireRpc{.viewId = boxId, .method = "Note", .args = {std::string("x")}});
    truncated.resize(truncated.size() - 2);
    // One byte over the limit, with a valid version and type in front, so that its size is what
    // gets it refused.
    Bytes oversized(kMaxMessageBytes + 1, 0);
    oversized[0] = kWireVersion;
    oversized[1] = uint8_t(WireType::Rpc);
    Bytes welcome = Encode(WireWelcome{}); // a message only the relay sends
    struct Case {
        const char* name;
        Bytes packet;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"garbage", Bytes{1, 2, 3}, "dropped malformed packet"},
        {"truncated", truncated, "dropped malformed packet"},
        {"oversized", oversized, "oversized"},
        {"relay-only type", welcome, "not a message a client sends"},
    };
    for (const Case& c : cases) {
        h.net(2).SendRaw(NetChannel::Reliable, c.packet);
        h.Run(0.05);
        EXPECT_TRUE(relayLog().Contains(c.logged)) << c.name;
    }
    EXPECT_TRUE(h.net(2).inRoom()); // a few bad messages do not cost the connection
    EXPECT_TRUE(RoomStillWorks());
}

TEST_F(NetBadInput, RefusedMessagesAreDroppedWithALogLine) {
    struct Case {
        const char* name;
        Bytes packet;
        NetChannel channel;
        const char* logged;
    };
    // These packets decode properly and are refused for what they ask. With 100000 ids per actor,
    // 3 * 100000 + 50 = 300050 lies in the sender's own range but was never created, while 100001
    // and 100005 belong to actor 1's range. View 1 is a scene view, which goes with the master.
    const std::vector<Case> cases = {
        {"rpc through an unknown view",
         Encode(WireRpc{.viewId = 3 * kViewIdsPerActor + 50, .method = "Note", .args = {std::string("x")}}),
         NetChannel::Reliable, "\"Note\" through unknown view 300050"},
        {"pose for a view the sender does not own", Encode(WirePose{.viewId = 100001, .position = {9, 9, 9}}),
         NetChannel::Pose, "view 100001 is not the sender's"},
        {"pose through the referee view from a non-master", Encode(WirePose{.viewId = 1}), NetChannel::Pose,
         "view 1 is not the sender's"},
        {"object in another actor's id range",
         Encode(WireInstantiate{.viewId = 100005, .templateName = "Box"}), NetChannel::Reliable,
         "view id 100005 is not in the sender's range"},
        {"create with a 65-byte name", Encode(WireCreateRoom{.name = std::string(65, 'n')}),
         NetChannel::Reliable, "room name is empty, longer than 64 bytes or not UTF-8 text"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the expected line must come from this packet.
        relayLog().ClearCapture();
        h.net(2).SendRaw(c.channel, c.packet);
        h.Run(0.05);
        EXPECT_TRUE(relayLog().Contains(c.logged)) << c.name;
    }
    // The forged pose moved nothing.
    EXPECT_EQ(h.net(1).FindView(100001)->transform().position(), (Vector3{0, 0, 0}));
    EXPECT_TRUE(RoomStillWorks());
}

TEST_F(NetBadInput, RoomNamesThatAreTooLongOrNotUtf8AreRefused) {
    // A hub of its own, without rooms, lets the last check show that no refused name created one.
    HubHarness fresh;
    auto& probe = Probe(fresh.AddClient());
    ASSERT_TRUE(fresh.RunUntil([&] { return fresh.net(0).isConnected(); }));
    // One byte over the limit, a broken sequence (0xC3 opens a two-byte character, but 0x28 cannot
    // continue it), and the empty name.
    for (const std::string& name : {std::string(65, 'x'), std::string("\xC3\x28"), std::string()}) {
        probe.lines.clear();
        fresh.hub.relay().log.ClearCapture();
        // Around the client's own check, straight to the relay.
        fresh.net(0).SendRaw(NetChannel::Reliable, Encode(WireJoinRoom{name}));
        ASSERT_TRUE(fresh.RunUntil([&] { return !probe.lines.empty(); }));
        EXPECT_EQ(probe.lines.back(), "JoinRoomFailed 5 Invalid room name.");
        EXPECT_TRUE(fresh.hub.relay().log.Contains("longer than 64 bytes or not UTF-8"));
        // The client refuses it itself too, with the same callback.
        probe.lines.clear();
        // No step runs before the next check, so the callback has to come from inside JoinRoom.
        EXPECT_FALSE(fresh.net(0).JoinRoom(name));
        EXPECT_EQ(probe.lines.back(), "JoinRoomFailed 5 Invalid room name.");
    }
    EXPECT_EQ(fresh.hub.relay().roomCount(), 0u);
}

TEST_F(NetBadInput, APeerThatKeepsSendingGarbageIsDisconnectedAndTheRoomGoesOn) {
    // The first byte, in the version's place, runs from 0 to 19; the second, in the type's place,
    // stays 0xFF.
    for (int i = 0; i < 20; ++i)
        h.net(2).SendRaw(NetChannel::Reliable, Bytes{uint8_t(i), 0xFF});
    ASSERT_TRUE(h.RunUntil([&] { return !h.net(2).isConnected(); }, 2));
    EXPECT_TRUE(Probe(h.client(2)).Saw("Disconnected closed by the relay"));
    EXPECT_TRUE(relayLog().Contains("keeps sending malformed messages"));
    // The others learn of it a little later, when the list shrinks from three players to two.
    ASSERT_TRUE(h.RunUntil([&] { return h.net(0).playerList().size() == 2; }));
    EXPECT_TRUE(Probe(h.client(0)).Saw("PlayerLeft 3"));
    EXPECT_TRUE(RoomStillWorks());
    // The well-behaved players keep calling each other.
    h.net(1).FindView(boxId)->RPC("Note", RpcTarget::All, "x");
    h.Run(0.1);
    // The Avatar has no component that takes "Note", so this warning is the proof that the call
    // arrived.
    EXPECT_TRUE(h.client(0).log.Contains("RPC \"Note\" on Avatar: no component has this method"));
}

TEST_F(NetBadInput, MessagesBeforeTheHelloAreMalformed) {
    HubHarness fresh;
    // A bare transport has no client on top that would send the hello on connecting.
    HubTransport raw(fresh.hub);
    raw.Connect();
    fresh.Run(0.05);
    raw.Send(NetChannel::Reliable, MakePacket(WireJoinLobby{}));
    fresh.Run(0.05);
    EXPECT_TRUE(fresh.hub.relay().log.Contains("sent before the hello"));
}

} // namespace

namespace {

TEST_F(NetBadInput, TheClientKeepsBackWhatTheRelayWouldRefuse) {
    NetworkView* view = h.net(0).FindView(boxId);
    // Taken before the calls, so an unchanged count at the end shows that none of them reached the
    // relay as a malformed message.
    const uint64_t malformedBefore = h.hub.relay().stats.malformed;
    // Each call breaks one limit: 70000 bytes against 65536, a name of 65 bytes against 64, and 65
    // arguments against 64.
    view->RPC("Note", RpcTarget::Others, Bytes(70000, 1));
    view->RPC(std::string(65, 'm'), RpcTarget::Others);
    view->RpcArgs("Note", RpcTarget::Others, Args(65, Value(int32_t(1))));
    h.Run(0.1);
    EXPECT_TRUE(h.client(0).log.Contains("Rpc not sent: "));
    EXPECT_TRUE(h.client(0).log.Contains("bytes is over the 64 KiB limit"));
    EXPECT_TRUE(h.client(0).log.Contains("RPC not sent: the name must be 1 to 64 bytes"));
    EXPECT_TRUE(h.client(0).log.Contains("RPC \"Note\" not sent: more than 64 arguments"));
    EXPECT_EQ(h.hub.relay().stats.malformed, malformedBefore);
    EXPECT_TRUE(h.net(0).inRoom());
}

} // namespace
