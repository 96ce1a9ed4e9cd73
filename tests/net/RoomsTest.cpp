// Rooms on the in-process hub: connecting, the lobby, creating and joining with their refusals, actor
// numbers, the master client, leaving (also as an inactive member), nicknames and timeouts.
#include "NetTestSupport.h"

using namespace nettest;

namespace {

// Client b only watches the lobby while client a, which never joins it, changes the list by
// creating a room and then hiding it.
TEST(NetRooms, ConnectJoinLobbyAndSeeTheRoomList) {
    HubHarness h;
    World& a = h.AddClient("a");
    World& b = h.AddClient("b");
    auto& pa = Probe(a);
    auto& pb = Probe(b);
    ASSERT_TRUE(h.RunUntil([&] { return h.net(0).isConnected() && h.net(1).isConnected(); }));
    EXPECT_TRUE(pa.Saw("ConnectedToMaster"));
    ASSERT_TRUE(h.net(1).JoinLobby());
    ASSERT_TRUE(h.RunUntil([&] { return h.net(1).inLobby(); }));
    EXPECT_TRUE(pb.Saw("JoinedLobby"));
    // An empty list at this point ties the entry awaited below to the room created next.
    EXPECT_TRUE(h.net(1).roomList().empty());

    h.net(0).CreateRoom("r1", {.maxPlayers = 6});
    ASSERT_TRUE(h.RunUntil([&] { return h.net(1).roomList().size() == 1; }));
    EXPECT_EQ(h.net(1).roomList()[0].name, "r1");
    EXPECT_EQ(h.net(1).roomList()[0].playerCount, 1);
    EXPECT_EQ(h.net(1).roomList()[0].maxPlayers, 6);

    // A hidden room leaves the list.
    h.net(0).SetRoomVisible(false);
    ASSERT_TRUE(h.RunUntil([&] { return h.net(1).roomList().empty(); }));
    // The log is read after the room was hidden; it holds the opening line from the room's
    // creation.
    EXPECT_TRUE(h.hub.relay().log.Contains("room opened: r1"));
}

// Clients enter in index order, so client i becomes actor i + 1: client 0 creates the room as
// actor 1 and is its master, and client 2 ends as actor 3 with the nickname "c". The probes are
// attached before anyone enters, which lets them record the callbacks of creating and joining.
TEST(NetRooms, CreateThenJoinGivesActorNumbersFromOneAndPlayerLists) {
    HubHarness h;
    for (const char* n : {"a", "b", "c"})
        Probe(h.AddClient(n));
    EnterRoom(h, "r1", {.maxPlayers = 6});
    h.Run(0.1);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(h.net(i).localActorNumber(), int(i) + 1);
        ASSERT_EQ(h.net(i).playerList().size(), 3u) << i;
        EXPECT_EQ(h.net(i).room()->name, "r1");
        EXPECT_EQ(h.net(i).room()->maxPlayers, 6);
        EXPECT_EQ(h.net(i).masterClientActor(), 1);
        EXPECT_EQ(h.net(i).FindPlayer(3)->nickName, "c");
        EXPECT_EQ(h.net(i).playerListOthers().size(), 2u);
    }
    EXPECT_TRUE(h.net(0).isMasterClient());
    EXPECT_FALSE(h.net(1).isMasterClient());
    auto& first = Probe(h.client(0));
    EXPECT_TRUE(first.Saw("CreatedRoom"));
    EXPECT_TRUE(first.Saw("JoinedRoom"));
    EXPECT_TRUE(first.Saw("PlayerEntered 2"));
    EXPECT_TRUE(first.Saw("PlayerEntered 3"));
    // Only the client that made the room hears CreatedRoom; a joiner such as client 1 must not.
    EXPECT_FALSE(Probe(h.client(1)).Saw("CreatedRoom"));
}

// Clients 0 and 1 set up a full room and a closed one, then client 2 makes every attempt. It must
// stay connected and outside a room after each refusal, so the next case starts from the same
// state.
TEST(NetRooms, RefusedJoinsCarryACodeAndAMessage) {
    HubHarness h;
    for (int i = 0; i < 4; ++i)
        Probe(h.AddClient());
    ASSERT_TRUE(h.RunUntil([&] { return h.net(3).isConnected(); }));
    h.net(0).CreateRoom("full", {.maxPlayers = 1});
    h.net(1).CreateRoom("closed", {.maxPlayers = 6});
    // Both rooms must exist before the cases run, or a join would be refused as "does not exist"
    // instead of for the reason under test.
    ASSERT_TRUE(h.RunUntil([&] { return h.net(0).inRoom() && h.net(1).inRoom(); }));
    h.net(1).SetRoomOpen(false);
    h.Run(0.1);

    // The expected text is a whole callback line: the callback's name, the code, then the message.
    // The room "full" appears twice because joining it fails on capacity (code 2), while creating
    // it fails on the taken name (code 4).
    struct Case {
        std::string room;
        bool create;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"full", false, "JoinRoomFailed 2 Room is full."},
        {"closed", false, "JoinRoomFailed 3 Room is closed."},
        {"nowhere", false, "JoinRoomFailed 1 Room does not exist."},
        {"full", true, "CreateRoomFailed 4 A room with that name already exists."},
    };
    for (const Case& c : cases) {
        auto& probe = Probe(h.client(2));
        // With the old lines cleared, any line that turns up below answers this attempt and not
        // the one before.
        probe.lines.clear();
        c.create ? h.net(2).CreateRoom(c.room) : h.net(2).JoinRoom(c.room);
        ASSERT_TRUE(h.RunUntil([&] { return !probe.lines.empty(); })) << c.room;
        EXPECT_EQ(probe.lines.back(), c.expected);
        EXPECT_FALSE(h.net(2).inRoom());
        EXPECT_TRUE(h.net(2).isConnected());
    }
    // A refused client may try again at once.
    h.net(2).CreateRoom("fresh");
    EXPECT_TRUE(h.RunUntil([&] { return h.net(2).inRoom(); }));
}

// The room is entered with default options, so no player limit is requested, and client 6 is the
// seventh to enter. The name also takes '#' and '!' through a real create and join.
TEST(NetRooms, RoomWithoutCapacityTakesASeventhPlayer) {
    HubHarness h;
    for (int i = 0; i < 7; ++i)
        h.AddClient();
    EnterRoom(h, "Ab#cd!");
    EXPECT_EQ(h.net(6).room()->playerCount(), 7);
    EXPECT_EQ(h.net(6).localActorNumber(), 7);
}

// Client i is actor i + 1, so the four clients are actors 1 to 4. Taking actor 2 out first leaves
// a gap, which shows that the new master is the lowest actor still present and not simply the old
// master's number plus one.
TEST(NetRooms, MasterPassesToTheLowestActorWhenTheMasterLeaves) {
    HubHarness h;
    for (int i = 0; i < 4; ++i)
        Probe(h.AddClient());
    EnterRoom(h, "r1");
    // Actor 2 leaves first, then the master (1): the lowest remaining is 3.
    h.net(1).LeaveRoom();
    // Waiting for the shorter list proves the first leave was handled, so the next check shows
    // that a departing non-master leaves the master unchanged.
    ASSERT_TRUE(h.RunUntil([&] { return h.net(0).playerList().size() == 3; }));
    EXPECT_EQ(h.net(0).masterClientActor(), 1);
    h.net(0).LeaveRoom();
    ASSERT_TRUE(
        h.RunUntil([&] { return h.net(2).masterClientActor() == 3 && h.net(3).masterClientActor() == 3; }));
    EXPECT_TRUE(h.net(2).isMasterClient());
    // Indexes 2 and 3 are actors 3 and 4, the two who stayed; both must hear of the switch, not
    // just the new master.
    for (size_t i : {2u, 3u}) {
        EXPECT_TRUE(Probe(h.client(i)).Saw("MasterSwitched 3")) << i;
        EXPECT_TRUE(Probe(h.client(i)).Saw("PlayerLeft 1")) << i;
        EXPECT_TRUE(h.net(i).FindPlayer(3)->isMasterClient);
    }
    // The leavers are back at the master server, as the lobby expects.
    const auto& left = Probe(h.client(0)).lines;
    // The size is unsigned, so with fewer than two lines the index size() - 2 below would wrap
    // around; the assert stops the test first.
    ASSERT_GE(left.size(), 2u);
    EXPECT_EQ(left[left.size() - 2], "LeftRoom");
    EXPECT_EQ(left.back(), "ConnectedToMaster");
    EXPECT_TRUE(h.net(0).isConnected());
    EXPECT_FALSE(h.net(0).inRoom());
}

TEST(NetRooms, MasterHandsOverOnRequestAndOnlyTheMasterMay) {
    HubHarness h;
    for (int i = 0; i < 3; ++i)
        Probe(h.AddClient());
    EnterRoom(h, "r1");
    // Client 1 is actor 2. The call is refused locally and returns false, and the reason goes to
    // that client's own log.
    EXPECT_FALSE(h.net(1).SetMasterClient(2)); // not the master
    EXPECT_TRUE(h.client(1).log.Contains("only the master client"));
    ASSERT_TRUE(h.net(0).SetMasterClient(3));
    // Each client learns of the change through its own messages, so the wait goes on until all
    // three agree on actor 3.
    ASSERT_TRUE(h.RunUntil([&] {
        for (size_t i = 0; i < 3; ++i)
            if (h.net(i).masterClientActor() != 3)
                return false;
        return true;
    }));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Probe(h.client(i)).Saw("MasterSwitched 3")) << i;
    EXPECT_TRUE(h.net(2).isMasterClient());
    EXPECT_FALSE(h.net(0).isMasterClient());

    // A forged request from a non-master is refused by the relay too.
    h.client(0).log.ClearCapture();
    // SendRaw skips the check inside SetMasterClient, so the request does reach the relay. Client
    // 0 is actor 1, which has just given the role away and now asks for it back.
    h.net(0).SendRaw(NetChannel::Reliable, Encode(WireSetMaster{1}));
    // The expected outcome is that nothing changes, so there is no condition to wait for and a
    // fixed time is run instead.
    h.Run(0.2);
    EXPECT_EQ(h.net(1).masterClientActor(), 3);
    EXPECT_TRUE(h.hub.relay().log.Contains("only the master client may hand over"));
}

// An inactive member moves from playerList() to the room's separate inactive list, but its actor
// number stays reserved.
TEST(NetRooms, LeavingAsInactiveKeepsTheMemberListedAndItsNumberTaken) {
    HubHarness h;
    for (int i = 0; i < 2; ++i)
        Probe(h.AddClient());
    EnterRoom(h, "r1");
    h.net(1).LeaveRoom(true);
    ASSERT_TRUE(h.RunUntil([&] { return h.net(0).playerList().size() == 1; }));
    EXPECT_TRUE(Probe(h.client(0)).Saw("PlayerLeft 2 inactive"));
    ASSERT_EQ(h.net(0).room()->inactive.size(), 1u);
    EXPECT_EQ(h.net(0).room()->inactive[0].actorNumber, 2);
    EXPECT_TRUE(h.net(0).room()->inactive[0].isInactive);
    // A newcomer gets a fresh number and sees the inactive member.
    h.AddClient();
    EnterRoom(h, "r1", {}, 2);
    // Number 2 still belongs to the inactive member, so the newcomer becomes 3. The player count
    // is then 2, for actors 1 and 3 alone.
    EXPECT_EQ(h.net(2).localActorNumber(), 3);
    ASSERT_EQ(h.net(2).room()->inactive.size(), 1u);
    EXPECT_EQ(h.net(2).room()->playerCount(), 2);
}

// Client 1 renames itself inside the room. The wait looks at client 0's record of actor 2, so the
// name has to travel through the relay; the last check covers the sender's own record.
TEST(NetRooms, NicknameReachesTheOthers) {
    HubHarness h;
    h.AddClient("first");
    h.AddClient("second");
    EnterRoom(h, "r1");
    h.net(1).SetNickname("Guest: 4711");
    ASSERT_TRUE(h.RunUntil([&] { return h.net(0).FindPlayer(2)->nickName == "Guest: 4711"; }));
    EXPECT_EQ(h.net(1).localPlayer().nickName, "Guest: 4711");
}

// A room lasts only as long as it has members: with its single player gone, the relay's count must
// fall to 0 without any explicit close.
TEST(NetRooms, TheLastPlayerLeavingClosesTheRoom) {
    HubHarness h;
    h.AddClient();
    EnterRoom(h, "r1");
    h.net(0).LeaveRoom();
    ASSERT_TRUE(h.RunUntil([&] { return h.hub.relay().roomCount() == 0; }));
    EXPECT_TRUE(h.hub.relay().log.Contains("room closed: r1"));
}

TEST(NetRooms, ALostClientIsDroppedWithinFiveSecondsAndNoticesItself) {
    HubHarness h;
    for (int i = 0; i < 2; ++i)
        Probe(h.AddClient());
    EnterRoom(h, "r1");
    // Cut the second client's cable: nothing flows either way.
    h.hub.Cut(2);
    double waited = 0;
    // The condition doubles as a clock: every evaluation adds one frame, so the value holds as
    // elapsed time only while RunUntil evaluates it once per frame.
    ASSERT_TRUE(h.RunUntil(
        [&] {
            waited += HubHarness::kFrame;
            return h.net(0).playerList().size() == 1;
        },
        8));
    // This leaves 0.6 s beyond the five-second timeout. The 8 s limit of the wait above is wider,
    // so a late drop fails here with the measured time.
    EXPECT_LE(waited, 5.6);
    EXPECT_TRUE(Probe(h.client(0)).Saw("PlayerLeft 2"));
    // No message can tell the cut client that it was dropped; it has to conclude so from the
    // silence, and reports "timeout" as the reason.
    ASSERT_TRUE(h.RunUntil([&] { return !h.net(1).isConnected(); }, 2));
    EXPECT_TRUE(Probe(h.client(1)).Saw("Disconnected timeout"));
}

TEST(NetRooms, DisconnectLeavesTheRoomAndReportsTheRequest) {
    HubHarness h;
    for (int i = 0; i < 2; ++i)
        Probe(h.AddClient());
    EnterRoom(h, "r1");
    h.net(0).Disconnect();
    // No frame runs between Disconnect() and these checks, so the callback and the state change
    // must both happen inside the call.
    EXPECT_TRUE(Probe(h.client(0)).Saw("Disconnected client request"));
    EXPECT_FALSE(h.net(0).isConnected());
    // Client 1 becoming master shows that the relay removed actor 1 from the room, not merely that
    // the leaver forgot about it.
    ASSERT_TRUE(h.RunUntil([&] { return h.net(1).isMasterClient(); }));
    // And it can connect again.
    ASSERT_TRUE(h.net(0).ConnectUsingSettings());
    EXPECT_TRUE(h.RunUntil([&] { return h.net(0).isConnected(); }));
}

TEST(NetRooms, PingFollowsTheLinkLatency) {
    HubHarness h({.latency = 0.04});
    h.AddClient();
    ASSERT_TRUE(h.RunUntil([&] { return h.net(0).GetPing() > 0; }));
    // The latency applies in each direction, so 40 ms there and 40 ms back give at least 80. The
    // upper bound is 80 + 2 * 17 = 114 ms.
    EXPECT_GE(h.net(0).GetPing(), 80);
    EXPECT_LE(h.net(0).GetPing(), 80 + 2 * 17); // plus up to a frame on each side
}

} // namespace
