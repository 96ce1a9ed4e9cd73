// The match start: join slots, the countdown, the start and the random team split with its rosters.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/referee/MatchHarness.h"

namespace game::testing {
namespace {

// The team of every player by nickname, as one client holds them.
std::map<std::string, std::string> TeamsSeenBy(MatchHarness& m, size_t i) {
    // Each entry is client i's own copy of player j's avatar, so two of these maps are equal only
    // when both clients agree on every player's team. The nickname is the key, so players need
    // distinct nicknames: a repeated one would overwrite the earlier entry.
    std::map<std::string, std::string> teams;
    for (size_t j = 0; j < m.h.clientCount(); ++j)
        teams[m.net(j).nickname()] = m.Copy(i, j).Role;
    return teams;
}

class MatchStart : public ::testing::TestWithParam<LinkCase> {};

TEST_P(MatchStart, SixPlayersStartAtOnceAndSplitIntoEqualRostersOnEveryClient) {
    MatchHarness m(GetParam());
    // The 10 s limit on the next check is shorter than the 30 given for the countdown, so a start
    // that waited the count out would fail there.
    m.JoinAll(6, 6, 30);
    ASSERT_TRUE(m.Until([&] { return m.Referee(0).isRoundActive; }, 10))
        << "six players with six needed start without the countdown";

    // The master's rosters are the reference that the other clients' lists are compared with
    // further down.
    RoundManager& master = m.Referee(m.Master());
    EXPECT_EQ(master.playersredsynced.size(), 3u);
    EXPECT_EQ(master.playersbluesynced.size(), 3u);
    ASSERT_TRUE(m.RoundRunning(1, 5));
    const std::map<std::string, std::string> teams = TeamsSeenBy(m, 0);
    for (size_t i = 0; i < 6; ++i) {
        RoundManager& referee = m.Referee(i);
        EXPECT_TRUE(referee.gameStarted) << "client " << i;
        EXPECT_EQ(referee.playersredsynced, master.playersredsynced) << "client " << i;
        EXPECT_EQ(referee.playersbluesynced, master.playersbluesynced) << "client " << i;
        EXPECT_EQ(TeamsSeenBy(m, i), teams) << "client " << i;
        // An entry can be present and still refer to no avatar, which the roster comparison above
        // would not show.
        for (const engine::Ref<engine::GameObject>& avatar : referee.redTeam)
            EXPECT_TRUE(avatar) << "client " << i << " lists a red player without its avatar";
        EXPECT_FALSE(m.net(i).room()->isOpen);
        EXPECT_FALSE(m.net(i).room()->isVisible);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, MatchStart, ::testing::ValuesIn(Links()), LinkName);

TEST(MatchStartSplit, TheSameSeedSplitsTheSameTeamsAndAnotherSeedMayNot) {
    // Each call builds its own harness, so nothing but the seed can make two splits differ. The
    // wait uses EXPECT because an ASSERT returns nothing and will not compile in a lambda that
    // returns a value.
    const auto split = [](uint64_t seed) {
        MatchHarness m({"Lan"}, seed);
        m.JoinAll(6, 6);
        EXPECT_TRUE(m.RoundRunning(1, 10));
        return TeamsSeenBy(m, 0);
    };
    const std::map<std::string, std::string> first = split(11);
    EXPECT_EQ(split(11), first);
    bool differs = false;
    // Six players can be cut into two teams of three in 20 ways, so a single other seed could
    // repeat the first split by chance. Seeds 12 to 15 are tried in turn and the loop ends at the
    // first that differs.
    for (uint64_t seed = 12; seed < 16 && !differs; ++seed)
        differs = split(seed) != first;
    EXPECT_TRUE(differs) << "five seeds gave the very same split";
}

TEST(MatchStartSplit, OddRoomsGiveRedTheExtraPlayer) {
    struct Case {
        size_t players;
        size_t red, blue;
    };
    for (const Case c : {Case{3, 2, 1}, Case{4, 2, 2}, Case{5, 3, 2}}) {
        MatchHarness m;
        // The room needs exactly as many players as join. Red then holds half of them rounded up:
        // 3 give 2 and 1, 5 give 3 and 2.
        m.JoinAll(c.players, int32_t(c.players), 1);
        ASSERT_TRUE(m.RoundRunning(1, 15)) << c.players << " players";
        EXPECT_EQ(m.Team(Teams::Red).size(), c.red) << c.players << " players";
        EXPECT_EQ(m.Team(Teams::Blue).size(), c.blue) << c.players << " players";
    }
}

TEST(MatchStartSlots, JoinSlotsAlternateRedAndBlueInArrivalOrder) {
    MatchHarness m;
    // Four of the six needed players join, so the match does not start and the join slots can be
    // read as they were handed out.
    m.JoinAll(4, 6);
    m.Settle();
    RoundManager& referee = m.Referee(0);
    const struct {
        bool red;
        size_t index;
    } expected[] = {{true, 0}, {false, 0}, {true, 1}, {false, 1}};
    for (size_t i = 0; i < 4; ++i) {
        const PlayerManager& own = *m.Owned(i);
        const std::vector<engine::Ref<engine::Transform>>& points =
            expected[i].red ? referee.redSpawns : referee.blueSpawns;
        const engine::Vector3 slot = points[expected[i].index]->position();
        EXPECT_NEAR(own.RealSpawn.x, slot.x, 1e-4) << "player " << i;
        EXPECT_NEAR(own.RealSpawn.z, slot.z, 1e-4) << "player " << i;
        const float yaw = own.RealSpawnRot.eulerAngles().y;
        // Adding a full turn before the remainder brings a negative yaw into the range from 0 to
        // 360: -180 becomes 180, as does 180 itself.
        EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), expected[i].red ? 180.0f : 0.0f, 0.01f)
            << "player " << i;
    }
    EXPECT_EQ(referee.redassign, 2);
    EXPECT_EQ(referee.blueassign, 2);
    // After red, blue, red, blue this is the side of the last slot given, not of the next one.
    EXPECT_EQ(referee.assign, "Blue");
}

TEST(MatchStartCountdown, TheLonePlayerCountsFrom120AndTheSecondArrivalShows119) {
    MatchHarness m;
    m.Join("p1");
    m.Referee(0).readyness = 2;
    m.For(1);
    EXPECT_EQ(m.Referee(0).startcountdown, 120);
    m.Join("p2");
    // The count reaches the second client over the network, so the test waits for its first
    // non-zero value before comparing.
    ASSERT_TRUE(m.Until([&] { return m.Owned(1)->countdore > 0; }, 3));
    EXPECT_EQ(m.Owned(0)->countdore, 119);
    EXPECT_EQ(m.Owned(1)->countdore, 119);
    EXPECT_EQ(m.Owned(1)->coundownui->text, "119");
    // Two players with two needed still wait the count out: nothing may start in the first 100 s,
    // and the start must follow within 25 s more.
    m.For(100);
    EXPECT_FALSE(m.Referee(0).gameStarted);
    ASSERT_TRUE(m.Until([&] { return m.Referee(0).gameStarted; }, 25));
    EXPECT_NEAR(m.Referee(1).startcountdown, 0, 1.01) << "the other client keeps the master's count";
}

TEST(MatchStartCountdown, APlayerWhoLeavesDuringTheCountdownDoesNotStopIt) {
    MatchHarness m;
    m.JoinAll(3, 3, 5);
    ASSERT_TRUE(m.Until([&] { return m.Referee(0).countdowned; }, 2));
    m.Quit(2);
    // 6 s outlast the count of 5, so it runs to its end with one player too few.
    m.For(6);
    EXPECT_FALSE(m.Referee(0).gameStarted) << "two players are fewer than the three needed";
    EXPECT_LE(m.Referee(0).startcountdown, 0);
    const size_t again = m.Join("p3again");
    // The newcomer's referee has to ask for three players like the others. The count has already
    // run out, so the start must come within 2 s and not after another count.
    m.Referee(again).readyness = 3;
    EXPECT_TRUE(m.Until([&] { return m.Referee(0).gameStarted; }, 2))
        << "starts in the frame the room is full";
}

TEST(MatchStartForged, ARoleOrJoinSlotFromANonMasterIsDropped) {
    MatchHarness m;
    // With three of six players no team split has happened, so any Role found below could only
    // come from the forged call.
    m.JoinAll(3, 6);
    m.Settle();
    RoundManager& forger = m.Referee(2);
    forger.ph->RPC("RPC_SetPlayerRole", engine::RpcTarget::All, m.Actor(1), std::string(Teams::Blue));
    forger.ph->RPC("ReceivedJoin", engine::RpcTarget::All, m.Actor(1));
    m.For(1);
    EXPECT_TRUE(m.Copy(0, 1).Role.empty());
    EXPECT_TRUE(m.Copy(1, 1).Role.empty());
    EXPECT_TRUE(m.Referee(0).playersbluesynced.empty());
    // Three arrivals take three slots, two red and one blue. A forged join that got through would
    // make the sum 4.
    EXPECT_EQ(m.Referee(0).redassign + m.Referee(0).blueassign, 3) << "no fourth slot was given";
    // The log entry shows that the call arrived and was refused, which the unchanged state alone
    // cannot tell from a call that was lost.
    EXPECT_GE(m.LogCount(0, "Ignored \"RPC_SetPlayerRole\""), 1);
}

} // namespace
} // namespace game::testing
