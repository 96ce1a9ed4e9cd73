// Rounds and results: best-of-3 rounds started and ended by the master, the round screens on every client,
// the final result with its podium, and the last player standing.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/Camera.h"
#include "tests/referee/MatchHarness.h"

namespace game::testing {
namespace {

// Meant to be polled: the client list is read anew on each call, and one client that has not shown
// the result yet makes the answer false.
bool EveryoneShowedTheResult(MatchHarness& m) {
    for (size_t i : m.Clients())
        if (!m.Referee(i).resultShown)
            return false;
    return true;
}

// One scripted match. The number of winners is also the number of rounds that must be played, so a
// match decided 2-0 lists two. The views own no text and rely on the Teams constants they are made
// from.
struct BestOfThree {
    const char* name;
    std::vector<std::string_view> winners; // who holds the arena each round
    std::string_view result;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const BestOfThree& c, std::ostream* os) {
    *os << c.name;
}

class RoundsBestOfThree : public ::testing::TestWithParam<BestOfThree> {};

TEST_P(RoundsBestOfThree, TheMatchEndsAfterTheDecidingRoundWithTheWinnerOfMostRounds) {
    const BestOfThree& c = GetParam();
    MatchHarness m;
    m.JoinAll(2, 2, 1);
    ASSERT_TRUE(m.RoundRunning(1, 10));
    m.GiveCharacters();
    for (size_t round = 0; round < c.winners.size(); ++round) {
        // For the first round this holds at once. Later it has to wait through the pause after the
        // previous round, hence the long limit.
        ASSERT_TRUE(m.RoundRunning(int32_t(round + 1), 60)) << "round " << round + 1;
        if (round > 0) {
            // Each round after the first begins with every avatar back at its join slot.
            for (size_t i : m.Clients()) {
                const PlayerManager& own = *m.Owned(i);
                EXPECT_NEAR(engine::Vector3::Distance(own.transform().position(), own.RealSpawn), 0, 0.5f)
                    << "round " << round + 1 << " client " << i;
                // The previous round's end slowed the clock to 0.5, so the new round must have set
                // it back to normal speed.
                EXPECT_EQ(m.world(i).time.timeScale, 1);
            }
        }
        ASSERT_TRUE(m.HoldArena(c.winners[round], round + 1)) << "round " << round + 1;
        // The round's end is checked on every client and not just on the master, since each one
        // keeps its own winners, round flag and time scale.
        for (size_t i : m.Clients()) {
            EXPECT_EQ(m.Referee(i).roundWinners.back(), c.winners[round]) << "client " << i;
            EXPECT_FALSE(m.Referee(i).isRoundActive);
            EXPECT_EQ(m.world(i).time.timeScale, 0.5f) << "the round-end title slows the game";
        }
        // The holder has to step out before the next round, which may belong to the other team, as
        // in Blue, Red, Blue.
        m.LeaveArena(m.Team(c.winners[round]).front());
    }
    ASSERT_TRUE(m.Until([&] { return EveryoneShowedTheResult(m); }, 60));
    for (size_t i : m.Clients()) {
        RoundManager& referee = m.Referee(i);
        EXPECT_TRUE(referee.gameEnded);
        EXPECT_FALSE(referee.gameStarted);
        EXPECT_EQ(m.LogCount(i, "📢 Final Result: " + std::string(c.result)), 1) << "client " << i;
        // No round may follow the deciding one: after a 2-0 match the log must not contain a start
        // of round 3.
        EXPECT_EQ(m.LogCount(i, "🎮 Round " + std::to_string(c.winners.size() + 1) + " started"), 0);
        EXPECT_EQ(m.LogCount(i, "⏹ Round ended"), int(c.winners.size())) << "client " << i;
    }
    // The room stays full, yet no second match starts.
    m.For(30);
    // gameStarted is false again and both needed players are still present, much as before the
    // first start, so only the count of one shows that the match was not begun anew.
    EXPECT_EQ(m.LogCount(m.Master(), "✅ Game started by Master Client."), 1);
}

// One match ends early at 2-0 and two go to the third round, one for each team, so both the early
// stop and the full length are covered.
INSTANTIATE_TEST_SUITE_P(
    Results, RoundsBestOfThree,
    ::testing::Values(BestOfThree{"RedTwoNil", {Teams::Red, Teams::Red}, Teams::Red},
                      BestOfThree{"BlueTwoOne", {Teams::Blue, Teams::Red, Teams::Blue}, Teams::Blue},
                      BestOfThree{"RedTwoOne", {Teams::Red, Teams::Blue, Teams::Red}, Teams::Red}),
    [](const ::testing::TestParamInfo<BestOfThree>& info) { return info.param.name; });

// A separate fixture from the one above because its parameter is a link and not a scripted match.
class RoundsWholeMatch : public ::testing::TestWithParam<LinkCase> {};

// Six players from the countdown to the final result: the winners stand on the podium by kills, every
// own avatar is frozen and the result camera takes over.
TEST_P(RoundsWholeMatch, SixPlayersFromTheCountdownToThePodium) {
    MatchHarness m(GetParam());
    m.JoinAll(6, 5, 8);
    ASSERT_TRUE(m.RoundRunning(1, 20));
    // This match must have passed through the countdown, unlike the room of six in the match start
    // tests that starts at once.
    EXPECT_GE(m.LogCount(m.Master(), "start countdown"), 1);
    m.GiveCharacters();
    const std::vector<size_t> red = m.Team(Teams::Red);
    // The size is asserted and not just expected because the indexes up to red[2] below rely on
    // it.
    ASSERT_EQ(red.size(), 3u);
    // Kills as every client counted them: the second red player most, then the third, then the first.
    const int32_t kills[3] = {1, 7, 4};
    // Each client ranks from the kills on its own copies, so all copies get the same numbers.
    // Setting them on one client alone would let the podiums disagree.
    for (size_t i : m.Clients())
        for (size_t r = 0; r < 3; ++r)
            m.Copy(i, red[r]).kills = kills[r];

    ASSERT_TRUE(m.HoldArena(Teams::Red, 1));
    ASSERT_TRUE(m.RoundRunning(2, 60));
    ASSERT_TRUE(m.HoldArena(Teams::Red, 2));
    ASSERT_TRUE(m.Until([&] { return EveryoneShowedTheResult(m); }, 60));
    m.For(1); // the podium poses reach every client

    RoundManager& master = m.Referee(m.Master());
    // Sorted by kills, 7, 4 and 1 belong to the second, third and first red player, which gives
    // the indexes 1, 2, 0. The order differs from the roster's, so a podium filled in roster order
    // fails.
    const size_t podiumOrder[3] = {red[1], red[2], red[0]};
    for (size_t i : m.Clients()) {
        RoundManager& referee = m.Referee(i);
        EXPECT_EQ(referee.playersredsynced, master.playersredsynced) << "client " << i;
        EXPECT_EQ(referee.playersbluesynced, master.playersbluesynced) << "client " << i;
        EXPECT_EQ(m.LogCount(i, "📢 Final Result: TeamRed"), 1);
        // Place 0 is the best player and stands at spawns[0], and so on. Every client's copy is
        // measured, not just the owner's.
        for (size_t place = 0; place < 3; ++place)
            EXPECT_NEAR(engine::Vector3::Distance(m.Copy(i, podiumOrder[place]).transform().position(),
                                                  referee.spawns[place]->transform().position()),
                        0, 0.3f)
                << "client " << i << " place " << place;
        const PlayerManager& own = *m.Owned(i);
        EXPECT_FALSE(own.playerm->enabled()) << "client " << i;
        EXPECT_FALSE(own.mCamera->enabled()) << "client " << i;
        EXPECT_NEAR(referee.RCamera->transform().position().x, 1152.9f, 1e-3);
    }
}

// The whole match is long: the clean link and the worst one.
INSTANTIATE_TEST_SUITE_P(Links, RoundsWholeMatch, ::testing::Values(Links().front(), Links().back()),
                         LinkName);

TEST(RoundsLastPlayer, ThePlayerLeftAloneInARoundEndsTheMatchOnItsOwn) {
    MatchHarness m;
    m.JoinAll(2, 2, 1);
    ASSERT_TRUE(m.RoundRunning(1, 10));
    const size_t stays = m.Master();
    // In a room of two, 1 - stays is the other client. The master is the one who stays, so no
    // hand-over mixes into this test.
    m.Quit(1 - stays);
    ASSERT_TRUE(m.Until([&] { return m.Referee(stays).gameEnded; }, 5));
    RoundManager& referee = m.Referee(stays);
    EXPECT_TRUE(referee.resultShown);
    // After such an ending isRoundActive is still true, so code that asks whether the match is
    // over has to look at gameEnded.
    EXPECT_TRUE(referee.isRoundActive) << "the round flag stays as it was";
    EXPECT_FALSE(referee.arena->enabled());
    EXPECT_EQ(m.LogCount(stays, "Ended Game D"), 1);
    // The split is random, so the expected winner is read from the remaining player's own Role.
    EXPECT_EQ(m.LogCount(stays, "📢 Final Result: " + m.Owned(stays)->Role), 1);
    EXPECT_NEAR(engine::Vector3::Distance(m.Owned(stays)->transform().position(),
                                          referee.spawns[0]->transform().position()),
                0, 0.3f);
}

TEST(RoundsLastPlayer, InTestModeTheRoundGoesOn) {
    MatchHarness m;
    m.JoinAll(2, 2, 1);
    ASSERT_TRUE(m.RoundRunning(1, 10));
    const size_t stays = m.Master();
    // The flag must be set before the other player quits, since without it the match ends within 5
    // s. The wait below is just as long.
    m.Referee(stays).testmode = true;
    m.Quit(1 - stays);
    m.For(5);
    EXPECT_FALSE(m.Referee(stays).gameEnded);
    EXPECT_TRUE(m.Referee(stays).isRoundActive);
}

TEST(RoundsForged, ARoundStartOrEndFromANonMasterIsDropped) {
    MatchHarness m;
    m.JoinAll(3, 3, 1);
    ASSERT_TRUE(m.RoundRunning(1, 10));
    const size_t master = m.Master();
    // The next index modulo three is a client other than the master, whichever one that is.
    const size_t forger = (master + 1) % 3;
    // Each call would leave its own trace: an ended round with a recorded winner, a shown result,
    // or round number 3 instead of 1.
    m.Referee(forger).ph->RPC("RPC_OnRoundEnd", engine::RpcTarget::All, std::string(Teams::Red));
    m.Referee(forger).ph->RPC("RPC_ShowFinalResult", engine::RpcTarget::All, std::string(Teams::Red));
    m.Referee(forger).ph->RPC("RPC_OnRoundStart", engine::RpcTarget::All, 3, 60.0f);
    m.For(1);
    for (size_t i : m.Clients()) {
        // The forger's own state is left out, as the test is about what the others accept from it.
        if (i == forger)
            continue;
        EXPECT_TRUE(m.Referee(i).isRoundActive) << "client " << i;
        EXPECT_EQ(m.Referee(i).roundNumber, 1) << "client " << i;
        EXPECT_TRUE(m.Referee(i).roundWinners.empty()) << "client " << i;
        EXPECT_FALSE(m.Referee(i).resultShown) << "client " << i;
        EXPECT_GE(m.LogCount(i, "Ignored \"RPC_OnRoundEnd\""), 1);
    }
}

TEST(RoundsForged, ARoundStartWithADurationThatIsNoNumberIsRefused) {
    MatchHarness m;
    m.JoinAll(2, 6);
    m.Settle();
    const size_t master = m.Master();
    // The master sends these, so the sender check cannot be what refuses them and only the
    // duration can. Not-a-number compares false with everything, so a plain range check could let
    // it through.
    m.Referee(master).ph->RPC("RPC_OnRoundStart", engine::RpcTarget::All, 1, std::nanf(""));
    m.Referee(master).ph->RPC("RPC_OnRoundStart", engine::RpcTarget::All, 1,
                              std::numeric_limits<float>::infinity());
    m.For(1);
    for (size_t i : m.Clients()) {
        EXPECT_FALSE(m.Referee(i).isRoundActive) << "client " << i;
        // Two refusals on each client: one for the not-a-number value and one for infinity.
        EXPECT_EQ(m.LogCount(i, "the duration is not a number"), 2) << "client " << i;
    }
}

} // namespace
} // namespace game::testing
