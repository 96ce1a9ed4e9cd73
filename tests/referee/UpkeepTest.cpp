// The referee's upkeep: a new master carrying the match on after the old one left or was voted out by
// ping, the heal boxes, and leaving the room for the menu.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/NetworkView.h"
#include "tests/referee/MatchHarness.h"

namespace game::testing {
namespace {

// The networked objects of that name that client i holds, in creation order.
std::vector<engine::NetworkView*> Named(MatchHarness& m, size_t i, std::string_view name) {
    std::vector<engine::NetworkView*> out;
    // An object whose removal was requested can still turn up in the search, so it is filtered out
    // here. The pointers are good for immediate use only: call this again after letting the match
    // run, as objects may have gone by then.
    for (engine::NetworkView* view : m.world(i).FindObjectsOfType<engine::NetworkView>())
        if (view->gameObject().name == name && !view->gameObject().destroyRequested())
            out.push_back(view);
    return out;
}

// The heal boxes that client i holds, by the actor that placed them.
std::vector<int> HealBoxOwners(MatchHarness& m, size_t i) {
    // The owners come in creation order, so boxes placed later stand at the end. The election test
    // relies on that to look at the new ones only.
    std::vector<int> owners;
    for (const engine::NetworkView* view : Named(m, i, "HealBox"))
        owners.push_back(view->ownerActorNumber());
    return owners;
}

// A red player other than the one given, or the given one when red has no other.
size_t RedOtherThan(MatchHarness& m, size_t notThis) {
    for (size_t i : m.Team(Teams::Red))
        if (i != notThis)
            return i;
    // Returning the given player keeps the function total. A caller that needs a different one
    // must compare, as the fixture below does.
    return notThis;
}

// A room of four on the link with the first round running and every player holding a character; the master
// and a red player other than it.
class MasterLeaves : public ::testing::TestWithParam<LinkCase> {
protected:
    MatchHarness m{GetParam()};
    size_t oldMaster = 0;
    size_t holder = 0;

    // A failed ASSERT in here makes GoogleTest skip the test body, so the tests can count on a
    // running round and two distinct clients.
    void SetUp() override {
        m.JoinAll(4, 4, 1);
        ASSERT_TRUE(m.RoundRunning(1, 15));
        m.GiveCharacters();
        oldMaster = m.Master();
        // The holder must not be the master: the master is going to quit, and the player holding
        // the arena has to stay.
        holder = RedOtherThan(m, oldMaster);
        ASSERT_NE(holder, oldMaster) << "red has two players in a room of four";
    }
};

TEST_P(MasterLeaves, MidRoundTheNewMasterEndsTheRoundOnceFromTheMirroredScore) {
    m.EnterArena(holder);
    // The hand-over comes after 50 points have been scored, so a new master that began from zero
    // would be noticed.
    ASSERT_TRUE(m.Until([&] { return m.Arena(oldMaster).rdcounter >= 50; }, 90));
    m.Quit(oldMaster);
    ASSERT_TRUE(m.Until(
        [&] {
            // The size is tested first because the three indexes after it need three clients. The
            // sum of the flags must be exactly 1, which rules out both a room without a master and
            // two clients that each believe they are it.
            return m.Clients().size() == 3 && m.net(m.Clients()[0]).isMasterClient() +
                                                      m.net(m.Clients()[1]).isMasterClient() +
                                                      m.net(m.Clients()[2]).isMasterClient() ==
                                                  1;
        },
        5));
    const size_t newMaster = m.Master();
    // The mirrored score may trail the old master's 50 by up to 2.
    EXPECT_GE(m.Arena(newMaster).rdcounter, 48) << "the new master holds the mirrored score";
    ASSERT_TRUE(m.Until([&] { return m.Referee(newMaster).roundWinners.size() == 1; }, 60))
        << "the round ends under the new master";
    ASSERT_TRUE(m.RoundRunning(2, 60));
    // Two more seconds give a second end or start of the round time to show up in the logs that
    // are counted next.
    m.For(2);
    for (size_t i : m.Clients()) {
        EXPECT_EQ(m.LogCount(i, "⏹ Round ended"), 1) << "client " << i;
        EXPECT_EQ(m.LogCount(i, "🎮 Round 2 started"), 1) << "client " << i;
        EXPECT_EQ(m.Referee(i).roundWinners, std::vector<std::string>{std::string(Teams::Red)});
    }
    EXPECT_EQ(m.LogCount(newMaster, "🕹 You are now the Master Client."), 1);
}

TEST_P(MasterLeaves, BetweenRoundsTheNewMasterStartsTheNextRoundWhenThePauseIsOver) {
    ASSERT_TRUE(m.HoldArena(Teams::Red, 1));
    m.LeaveArena(holder);
    m.For(4); // 8 s of the 20 s pause at half speed
    // The master leaves while the pause is running, so the next round can only come from the
    // client that takes over.
    m.Quit(oldMaster);
    ASSERT_TRUE(m.RoundRunning(2, 60));
    const size_t newMaster = m.Master();
    const RoundManager& referee = m.Referee(newMaster);
    // The pause is measured from the recorded end of the round, not from the hand-over. Starting
    // it again at the hand-over would overshoot by the part already spent, far more than the 0.5 s
    // allowed.
    EXPECT_NEAR(m.world(newMaster).time.time - referee.roundEndedAt, referee.roundEndDelay, 0.5)
        << "the pause keeps its length across the hand-over";
    EXPECT_EQ(referee.roundNumber, 2) << "the next round, not a replay of the one just played";
    // The match goes on to its end under the new master.
    ASSERT_TRUE(m.HoldArena(Teams::Red, 2));
    ASSERT_TRUE(m.Until([&] { return m.Referee(newMaster).resultShown; }, 60));
    // Only the new master's result was waited for, so the other clients get a second to log
    // theirs.
    m.For(1);
    for (size_t i : m.Clients())
        EXPECT_EQ(m.LogCount(i, "📢 Final Result: TeamRed"), 1) << "client " << i;
}

INSTANTIATE_TEST_SUITE_P(Links, MasterLeaves, ::testing::Values(Links().front(), Links().back()), LinkName);

TEST(MasterHandOver, AMasterLeavingBetweenTheSplitAndTheFirstRoundLeavesTheTeamsAndTheStartToTheNext) {
    MatchHarness m;
    m.JoinAll(3, 3, 1);
    ASSERT_TRUE(m.Until(
        [&] {
            // A negative teamsSplitAt means that this client has not seen the split yet. All must
            // have seen it before the master quits, or the successor would have no time to count
            // from.
            for (size_t i : m.Clients())
                if (m.Referee(i).teamsSplitAt < 0)
                    return false;
            return true;
        },
        10));
    const size_t oldMaster = m.Master();
    std::vector<std::string> teams;
    // Filled while all three clients are present, so a position in the list is also the client's
    // number. The lookup by client number after the quit depends on that.
    for (size_t i : m.Clients())
        teams.push_back(m.Owned(i)->Role);
    m.Quit(oldMaster);
    ASSERT_TRUE(m.RoundRunning(1, 5)) << "the first round starts when the 3 s after the split are over";
    const size_t newMaster = m.Master();
    // The 3 s run from the split itself. A wait begun again at the hand-over would end later.
    EXPECT_NEAR(m.world(newMaster).time.time - m.Referee(newMaster).teamsSplitAt, 3, 0.3);
    for (size_t i : m.Clients())
        EXPECT_EQ(m.Owned(i)->Role, teams[i]) << "client " << i << " keeps the team of the one split";
    // The successor carries on from the existing split. Going through the game start again would
    // log this and could draw new teams.
    EXPECT_EQ(m.LogCount(newMaster, "✅ Game started by Master Client."), 0);
}

TEST(MasterHandOver, AFormerMastersPendingRoundStartStartsNothing) {
    MatchHarness m;
    m.JoinAll(3, 3, 1);
    ASSERT_TRUE(m.RoundRunning(1, 15));
    m.GiveCharacters();
    ASSERT_TRUE(m.HoldArena(Teams::Red, 1));
    for (size_t i : m.Team(Teams::Red))
        m.LeaveArena(i);
    const size_t oldMaster = m.Master();
    const size_t next = (oldMaster + 1) % 3;
    // Two seconds into the pause the old master's start of round 2 is still pending.
    m.For(2);
    // The master hands over but stays in the room, unlike in the tests above, so its pending start
    // is still there when the pause ends and has to come to nothing by itself.
    ASSERT_TRUE(m.net(oldMaster).SetMasterClient(m.Actor(next)));
    ASSERT_TRUE(m.RoundRunning(2, 60));
    // Long enough for a late second start to appear in the logs.
    m.For(15);
    for (size_t i : m.Clients())
        EXPECT_EQ(m.LogCount(i, "🎮 Round 2 started"), 1) << "client " << i;
    // Every client logs the round as started, but this entry belongs to the one that did the
    // starting, so it must be found once on the new master and not at all on the old one.
    EXPECT_EQ(m.LogCount(oldMaster, "🏁 Round 2 started."), 0);
    EXPECT_EQ(m.LogCount(next, "🏁 Round 2 started."), 1);
}

TEST(MasterHandOver, ThePingElectionHandsOverToABetterConnectedPlayerMidRound) {
    // A delay of 0.04 s each way makes a round trip of 0.08 s, the 80 ms that the reported 5 ms
    // has to beat.
    MatchHarness m({"Slow", 0.04});
    m.JoinAll(2, 2, 1);
    ASSERT_TRUE(m.RoundRunning(1, 15));
    const size_t oldMaster = m.Master();
    const size_t better = 1 - oldMaster;
    const int32_t betterActor = m.Actor(better);
    // The other player reports 5 ms to the master each frame; the master's own round trip is about 80 ms.
    const auto reportFast = [&] { m.Copy(oldMaster, better).Ping = 5; };
    ASSERT_TRUE(m.Until(
        [&] {
            // The value is written again before each check, so the better ping lasts through the
            // whole election and not for a single moment.
            reportFast();
            return m.net(better).isMasterClient();
        },
        20));
    // The old master must know of the change too, or two clients would go on acting as master.
    EXPECT_EQ(m.net(oldMaster).masterClientActor(), betterActor);
    EXPECT_TRUE(m.Referee(oldMaster).stableCandidates.empty()) << "the counts are cleared at the hand-over";
    EXPECT_GE(m.LogCount(oldMaster, "✅ تم تحويل MasterClient إلى: p"), 1);
    EXPECT_TRUE(m.Referee(better).isRoundActive);

    // From here on only the new master places heal boxes, one every 15 s.
    const size_t before = HealBoxOwners(m, better).size();
    // 31 s cover two intervals of 15 s, so two more boxes are expected. If the former master kept
    // placing its own, there would be more.
    m.For(31);
    std::vector<int> owners = HealBoxOwners(m, better);
    ASSERT_EQ(owners.size(), before + 2);
    // Boxes from before the hand-over may belong to the old master, so the check starts behind
    // them.
    for (size_t k = before; k < owners.size(); ++k)
        EXPECT_EQ(owners[k], betterActor);
}

TEST(MasterHandOver, AOnePlayerRoomHoldsNoElection) {
    MatchHarness m;
    m.JoinAll(1, 6);
    // The ping is as good as can be, so only the rule about a room of one can keep the list of
    // candidates empty.
    m.Copies(0).front()->Ping = 1;
    m.For(20);
    EXPECT_TRUE(m.Referee(0).stableCandidates.empty());
    EXPECT_EQ(m.LogCount(0, "Changed Master Client"), 0);
}

class HealBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        // With two of six players the teams are never split, and the referee places its first box
        // at the split. Any box a test finds is therefore one it placed itself.
        m.JoinAll(2, 6);
        m.Settle();
        master = m.Master();
        taker = 1 - master;
    }
    // The master places a box in the open field.
    void PlaceBox() {
        m.net(master).Instantiate("HealBox", kBox, engine::Quaternion::Euler(-90, 0, 0));
        // The box has to reach the other client before a test moves the taker onto it. A failed
        // ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(m.Until([&] { return HealBoxOwners(m, taker).size() == 1; }, 2));
    }
    void SetHealth(int32_t health) {
        // Each client keeps its own health value for the avatar, so all copies are set to the same
        // start.
        for (size_t i : m.Clients())
            m.Copy(i, taker).health = health;
    }
    static constexpr engine::Vector3 kBox = {20, 1.2f, 30};
    MatchHarness m;
    size_t master = 0, taker = 1;
};

TEST_F(HealBoxes, ABoxHealsExactlyItsTakerUpTo20OnItsOwnCopy) {
    PlaceBox();
    // 18 is chosen so that the heal of 3 crosses the limit: the taker's own copy stops at 20 while
    // the copy on the master goes to 21.
    SetHealth(18);
    m.MoveTo(taker, kBox);
    m.For(1);
    EXPECT_EQ(m.Copy(taker, taker).health, 20);
    EXPECT_EQ(m.Copy(master, taker).health, 21) << "the other copies get the whole heal";
    // The master's own avatar took nothing and keeps its 20.
    EXPECT_EQ(m.Copy(master, master).health, 20);
    EXPECT_TRUE(HealBoxOwners(m, taker).empty()) << "the taker's copy of the box is gone";
    EXPECT_EQ(HealBoxOwners(m, master).size(), 1u) << "everyone else can still take theirs";
    EXPECT_FALSE(Named(m, master, "HealEffect").empty());
    // Walking through the same place again heals nothing more.
    m.MoveTo(taker, {0, 1.2f, 60});
    m.For(0.5);
    m.MoveTo(taker, kBox);
    m.For(1);
    // The master still holds its copy of the box, yet the taker's avatar passing through it there
    // must not add another 3.
    EXPECT_EQ(m.Copy(master, taker).health, 21);
}

TEST_F(HealBoxes, AFullAvatarUsesTheBoxUpWithoutHealing) {
    PlaceBox();
    SetHealth(20);
    m.MoveTo(taker, kBox);
    m.For(1);
    // The master's copy does not cap a heal, as the 21 in the test above shows, so a value of 20
    // here means that no heal was sent at all.
    EXPECT_EQ(m.Copy(master, taker).health, 20);
    EXPECT_TRUE(HealBoxOwners(m, taker).empty());
    EXPECT_FALSE(Named(m, taker, "HealEffect").empty());
}

TEST_F(HealBoxes, ABoxPlacedByANonMasterIsRemovedEverywhere) {
    m.net(taker).Instantiate("HealBox", kBox, engine::Quaternion::Euler(-90, 0, 0));
    m.For(1);
    // The box must go on the client that placed it as well as on the master.
    EXPECT_TRUE(HealBoxOwners(m, master).empty());
    EXPECT_TRUE(HealBoxOwners(m, taker).empty());
    EXPECT_GE(m.LogCount(master, "Removed a heal box placed by actor"), 1);
}

TEST(HealBoxLoop, TheMasterPlacesTheFirstBoxAtTheSplitAndOneEvery15Seconds) {
    MatchHarness m;
    m.JoinAll(2, 2, 1);
    ASSERT_TRUE(m.Until([&] { return !HealBoxOwners(m, 1).empty(); }, 10));
    const std::vector<int> first = HealBoxOwners(m, 1);
    // One interval of 15 s and a little extra for the new box to reach client 1, which makes two
    // boxes with the first one.
    m.For(15.2);
    const std::vector<int> owners = HealBoxOwners(m, 1);
    ASSERT_EQ(owners.size(), 2u);
    for (int owner : owners)
        EXPECT_EQ(owner, m.Actor(m.Master()));
    for (const engine::NetworkView* box : Named(m, 1, "HealBox")) {
        const engine::Vector3 p = box->transform().position();
        EXPECT_GE(p.x, -84);
        EXPECT_LE(p.x, 83);
        EXPECT_GE(p.z, -142);
        EXPECT_LE(p.z, 141);
        EXPECT_EQ(p.x, std::floor(p.x)) << "whole-number places";
    }
}

// Hears what the referee tells the presence notifier, and the client's disconnects.
class NotifierProbe final : public engine::NetBehaviour {
public:
    // Binding registers the method under its name, so a call to "Leave" sent by name reaches this
    // probe.
    NotifierProbe() { BindMethod("Leave", &NotifierProbe::Leave); }
    void Leave(std::string room) { rooms.push_back(std::move(room)); }
    void OnDisconnected(engine::DisconnectCause) override { ++disconnects; }
    std::vector<std::string> rooms;
    int disconnects = 0;
};

// presenceLines is how many times the notifier must be told of the leaving: once for a public room
// and not at all for a private one.
struct LeaveCase {
    const char* name;
    bool privateRoom;
    size_t presenceLines;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LeavingTheRoom : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingTheRoom, TakesThePlayerBackToTheMenu) {
    MatchHarness m;
    m.Join("p1");
    m.Join("p2", {.privateRoom = GetParam().privateRoom});
    m.Settle();
    engine::World& w = m.world(1);
    NotifierProbe* probe = nullptr;
    {
        engine::World::BuildScope scope(w);
        // The probe sits on an object with the name under which the notifier is looked for, so it
        // receives what is meant for that one.
        engine::GameObject& notifier = w.CreateObject("SocketManager");
        // Leaving loads the menu scene. Without this the probe would be destroyed with the arena,
        // and the pointer read below would dangle.
        w.DontDestroyOnLoad(notifier);
        probe = &notifier.AddComponent<NotifierProbe>();
    }
    const engine::Ref<GooglePlayManager> account = GooglePlayManager::Instance(w);
    // The reference is checked while the object is alive, so that its turning false at the end
    // proves the object was destroyed.
    ASSERT_TRUE(account);
    ASSERT_TRUE(m.net(1).LeaveRoom());
    m.For(0.5);
    EXPECT_EQ(probe->rooms.size(), GetParam().presenceLines);
    for (const std::string& room : probe->rooms)
        EXPECT_EQ(room, kRoom);
    EXPECT_GE(probe->disconnects, 1);
    EXPECT_FALSE(m.net(1).inRoom());
    EXPECT_EQ(w.sceneIndex(), Scenes::Menu);
    EXPECT_EQ(w.Find("RoundManager"), nullptr) << "the arena is gone";
    EXPECT_FALSE(account) << "the arena's account object goes; the menu makes a fresh one";
}

INSTANTIATE_TEST_SUITE_P(Rooms, LeavingTheRoom,
                         ::testing::Values(LeaveCase{"Public", false, 1}, LeaveCase{"Private", true, 0}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

} // namespace
} // namespace game::testing
