// A relay of several workers: where new rooms go, rooms on two workers playing side by side over UDP, and a
// client whose room is on another worker ending where a client of the first worker does, with the same
// callbacks (the move between workers never shows).
#include "UdpClients.h"
#include "engine/net/relay/EnetRelayCluster.h"

using namespace nettest;

namespace {

// The steps run in order on one directory and each depends on the claims before it. Room a stays
// on worker 0, so b goes to worker 1, and c then finds one room on each. With c the three rooms of
// the limit are used up, and d is refused.
TEST(NetRelayDirectory, NewRoomsGoToTheWorkerWithFewestRoomsThatIsNotFull) {
    struct Step {
        const char* what;
        std::string name;
        int askedOn;
        RoomClaim claim;
        int worker;
    };
    RelayDirectory directory(2, 3);
    const std::vector<Step> steps = {
        {"first room stays where it was asked", "a", 0, RoomClaim::Open, 0},
        {"second goes to the emptier worker", "b", 0, RoomClaim::Elsewhere, 1},
        {"a name held for a creator is taken", "b", 0, RoomClaim::Exists, 1},
        {"the creator arrives there", "b", 1, RoomClaim::Open, 1},
        {"an open room's name is taken", "a", 1, RoomClaim::Exists, 0},
        {"a tie stays where asked", "c", 1, RoomClaim::Open, 1},
        {"the room limit holds over all workers", "d", 0, RoomClaim::Limit, 0},
    };
    for (const Step& s : steps) {
        const RoomClaimResult r = directory.Claim(s.name, s.askedOn);
        EXPECT_EQ(r.claim, s.claim) << s.what;
        EXPECT_EQ(r.worker, s.worker) << s.what;
    }
    EXPECT_EQ(directory.Locate("b"), 1);
    EXPECT_EQ(directory.Locate("nowhere"), -1);

    // A full worker gets no new rooms; with every worker full, none opens.
    RelayDirectory loaded(2);
    // Worker 0 has no rooms, yet x is sent elsewhere: load rules a worker out before room counts
    // matter.
    loaded.SetWorkerLoad(0, RelayLoadLevel::Full);
    EXPECT_EQ(loaded.Claim("x", 0).claim, RoomClaim::Elsewhere);
    // ShedPoses is enough to close a worker to new rooms, so with worker 0 Full no place is left
    // and y gets Busy.
    loaded.SetWorkerLoad(1, RelayLoadLevel::ShedPoses);
    EXPECT_EQ(loaded.Claim("y", 0).claim, RoomClaim::Busy);
    // Rooms that are closed leave the listing and free their name.
    directory.Remove("a");
    // Removing a also makes room under the limit: b and c still count, so this is the third of
    // three.
    EXPECT_EQ(directory.Claim("a", 0).claim, RoomClaim::Open);
}

class NetRelayWorkers : public ::testing::Test {
protected:
    EnetRelayCluster relay{{}, 2};
    std::unique_ptr<RelayThreadOf<EnetRelayCluster>> running;
    UdpClients c;

    void SetUp() override {
        for (int i = 0; i < relay.workerCount(); ++i) {
            relay.worker(i).core().log.SetEcho(std::getenv("VOCANTIS_LOG") != nullptr);
            relay.worker(i).core().log.StartCapture();
        }
        // Port 0 lets the system choose a free port, which the tests then read from relay.port().
        // The relay is started before its thread is made.
        ASSERT_TRUE(relay.Start({.port = 0, .bindAddress = "127.0.0.1"}));
        running = std::make_unique<RelayThreadOf<EnetRelayCluster>>(relay);
    }
    void TearDown() override {
        // Clients go first, while the relay thread still runs, then the thread.
        c.worlds.clear();
        running.reset();
    }
    // The client creates (first) or joins the room and waits until it is in.
    void Enter(size_t i, const std::string& room, bool create) {
        ASSERT_TRUE(c.Until([&] { return c.net(i).isConnected(); })) << i;
        create ? c.net(i).CreateRoom(room, {.maxPlayers = 6}) : c.net(i).JoinRoom(room);
        ASSERT_TRUE(c.Until([&] { return c.net(i).inRoom(); })) << i << " " << room;
    }
    RpcProbe* BoxOn(size_t client, int viewId) {
        // The view is null until the object has arrived on that client, so callers can poll this
        // inside Until.
        NetworkView* v = c.net(client).FindView(viewId);
        return v ? v->GetComponent<RpcProbe>() : nullptr;
    }
};

TEST_F(NetRelayWorkers, RoomsOnTwoWorkersPlaySideBySide) {
    for (const char* n : {"a", "b", "c", "d"})
        c.Add(n, relay.port());
    // The order decides the placement: r1 opens on worker 0 and r2, coming second, on the emptier
    // worker 1. Both must be open before clients 1 and 3 join.
    Enter(0, "r1", true);
    Enter(2, "r2", true);
    Enter(1, "r1", false);
    Enter(3, "r2", false);
    ASSERT_NE(relay.worker(0).core().FindRoom("r1"), nullptr);
    ASSERT_NE(relay.worker(1).core().FindRoom("r2"), nullptr);
    EXPECT_EQ(relay.worker(1).core().FindRoom("r2")->members.size(), 2u);

    // Each room's calls and poses stay in it.
    struct RoomCase {
        size_t sender, receiver, outsider;
        std::string text;
    };
    for (const RoomCase& r : {RoomCase{0, 1, 2, "one"}, RoomCase{2, 3, 0, "two"}}) {
        GameObject* box = c.net(r.sender).Instantiate("Box", {}, {});
        const int id = box->GetComponent<NetworkView>()->viewId();
        box->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, r.text);
        GameObject* avatar = c.net(r.sender).Instantiate("Avatar", {}, {});
        const int avatarId = avatar->GetComponent<NetworkView>()->viewId();
        avatar->transform().SetPosition({3, 0, 1});
        ASSERT_TRUE(c.Until([&] {
            RpcProbe* p = BoxOn(r.receiver, id);
            NetworkView* a = c.net(r.receiver).FindView(avatarId);
            return p && p->calls.size() == 1 && a &&
                   Vector3::Distance(a->transform().position(), {3, 0, 1}) < 1e-3f;
        })) << r.text;
        EXPECT_EQ(BoxOn(r.receiver, id)->texts(), (std::vector<std::string>{r.text}));
        // Actor numbers are counted per room, so client 2, the creator of r2, is sender 1 there
        // just as client 0 is in r1.
        EXPECT_EQ(BoxOn(r.receiver, id)->calls[0].sender, 1);
        // Waits a little longer so that a stray message to the other room would have time to
        // arrive.
        c.For(0.1);
        // View ids can repeat between rooms, since both creators are actor 1. In the second case
        // client 0 may therefore have a view with this id, and that is accepted only when the view
        // is its own.
        EXPECT_EQ(c.net(r.outsider).FindView(avatarId) == nullptr ||
                      c.net(r.outsider).FindView(avatarId)->isMine(),
                  true)
            << r.text;
    }
    // Both rooms are listed to a client in the lobby, whichever worker holds them.
    c.Add("e", relay.port());
    ASSERT_TRUE(c.Until([&] { return c.net(4).isConnected(); }));
    c.net(4).JoinLobby();
    ASSERT_TRUE(c.Until([&] { return c.net(4).roomList().size() == 2; }));
    EXPECT_EQ(c.net(4).roomList()[1].name, "r2");
    EXPECT_EQ(c.net(4).roomList()[1].playerCount, 2);
}

TEST_F(NetRelayWorkers, AClientWhoseRoomIsOnAnotherWorkerEndsInTheSameRoomStateAsOneOnTheFirst) {
    // r0 opens on worker 0, r1 on worker 1; each creator leaves a box with a buffered call behind.
    c.Add("host0", relay.port());
    c.Add("host1", relay.port());
    Enter(0, "r0", true);
    Enter(1, "r1", true);
    ASSERT_NE(relay.worker(1).core().FindRoom("r1"), nullptr);
    std::vector<int> boxes;
    for (size_t host : {0u, 1u}) {
        GameObject* box = c.net(host).Instantiate("Box", {1, 2, 3}, {});
        boxes.push_back(box->GetComponent<NetworkView>()->viewId());
        box->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "kept");
    }
    // Gives the boxes and their buffered calls time to reach the relay before the late players
    // join.
    c.For(0.2);

    // One late player for each room, entering from the lobby; then leaving again.
    for (size_t room : {0u, 1u}) {
        // Read before Add, this is the index the new client will get: 2 for the first room and 3
        // for the second.
        const size_t late = c.worlds.size();
        c.Add("late" + std::to_string(room), relay.port());
        ASSERT_TRUE(c.Until([&] { return c.net(late).isConnected(); }));
        c.net(late).JoinLobby();
        ASSERT_TRUE(c.Until([&] { return c.net(late).inLobby() && c.net(late).roomList().size() == 2; }));
        c.net(late).JoinRoom("r" + std::to_string(room));
        // Being in the room is not enough: the buffered call may arrive later, so the wait covers
        // the box and its one call as well.
        ASSERT_TRUE(c.Until([&] {
            RpcProbe* p = BoxOn(late, boxes[room]);
            return c.net(late).inRoom() && p && p->calls.size() == 1;
        })) << room;
        NetClient& n = c.net(late);
        EXPECT_EQ(n.room()->name, "r" + std::to_string(room));
        EXPECT_EQ(n.room()->maxPlayers, 6);
        EXPECT_EQ(n.localActorNumber(), 2);
        EXPECT_EQ(n.masterClientActor(), 1);
        ASSERT_EQ(n.playerList().size(), 2u);
        EXPECT_EQ(n.FindPlayer(1)->nickName, "host" + std::to_string(room));
        EXPECT_EQ(BoxOn(late, boxes[room])->texts(), (std::vector<std::string>{"kept"}));
        EXPECT_EQ(n.FindView(boxes[room])->transform().position(), (Vector3{1, 2, 3}));
        ASSERT_TRUE(c.Until([&] { return c.net(room).playerList().size() == 2; }));
        // The player is on the worker that holds the room.
        EXPECT_EQ(relay.worker(int(room)).core().FindRoom("r" + std::to_string(room))->members.size(), 2u);
        n.LeaveRoom();
        ASSERT_TRUE(c.Until([&] { return n.state() == NetState::ConnectedToMaster; }));
    }
    // The game saw the same story in both: no extra connection, lobby or disconnection callbacks.
    const std::vector<std::string> story = {"ConnectedToMaster",
                                            "JoinedLobby",
                                            "RoomList 2",
                                            "JoinedRoom",
                                            "Awake " + std::to_string(kViewIdsPerActor + 1),
                                            "Note kept",
                                            "LeftRoom",
                                            "ConnectedToMaster"};
    for (size_t late : {2u, 3u}) {
        std::vector<std::string> lines;
        // Drops a line only when it repeats the one before and is RoomList 2, because a listing
        // can come more than once. RoomList 2, RoomList 2, JoinedRoom becomes RoomList 2,
        // JoinedRoom, while a second ConnectedToMaster in a row stays and fails the comparison.
        for (const std::string& l : c.probe(late).lines)
            if (lines.empty() || l != lines.back() || l != "RoomList 2")
                lines.push_back(l);
        EXPECT_EQ(lines, story) << "late player " << late - 2;
    }
    EXPECT_TRUE(relay.worker(1).core().log.Contains("room opened: r1"));
}

TEST_F(NetRelayWorkers, TheRoomLimitCountsTheRoomsOfEveryWorker) {
    EnetRelayCluster limited({.maxRooms = 1}, 2);
    limited.worker(0).core().log.SetEcho(false);
    limited.worker(1).core().log.SetEcho(false);
    ASSERT_TRUE(limited.Start({.port = 0, .bindAddress = "127.0.0.1"}));
    // Declared after limited, so the thread ends before the cluster it runs is destroyed.
    RelayThreadOf<EnetRelayCluster> run(limited);
    c.Add("a", limited.port());
    c.Add("b", limited.port());
    Enter(0, "r1", true);
    ASSERT_TRUE(c.Until([&] { return c.net(1).isConnected(); }));
    // Worker 1 has no rooms of its own, so only a count over both workers can refuse this one.
    c.net(1).CreateRoom("r2");
    EXPECT_EQ(c.NextLine(1), "CreateRoomFailed 8 The relay is full (room limit 1). Try again later.");
    // Done here and not left to TearDown, because run and limited are gone by then.
    c.worlds.clear();
}

} // namespace
