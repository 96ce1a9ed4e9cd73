// Arena control on the master: control after 21 s alone, the capture score to 100, a contested arena, and
// the state that every other client mirrors.

#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/referee/MatchHarness.h"

namespace game::testing {
namespace {

// Two connected clients in a running round, one player per team. Players are moved on their own
// client, while the rules are read from the master's arena, so each check also depends on poses
// and messages crossing the link.
class ArenaControl : public ::testing::Test {
protected:
    void SetUp() override {
        m.JoinAll(2, 2, 1);
        ASSERT_TRUE(m.RoundRunning(1, 10));
        // Avatars without a character are not counted in the arena. This reaches the copies that
        // exist at the time of the call, so it comes after everyone has joined.
        m.GiveCharacters();
        master = m.Master();
        // Works only because there are exactly two clients, with indices 0 and 1.
        other = 1 - master;
        red = m.Team(Teams::Red).front();
        blue = m.Team(Teams::Blue).front();
    }
    ArenaScript& MasterArena() { return m.Arena(master); }
    // Steps until the master's arena holds that dominant team.
    bool Dominant(std::string_view team, double maxSeconds = 3) {
        return m.Until([&] { return MasterArena().domteam == team; }, maxSeconds);
    }

    MatchHarness m;
    size_t master = 0, other = 1, red = 0, blue = 1;
};

TEST_F(ArenaControl, ATeamAloneFor21SecondsTakesControlAndWinsAt100) {
    m.EnterArena(red);
    ASSERT_TRUE(Dominant(Teams::Red));
    // Taken once the master has noticed the player, so the times below leave out the delay of the
    // link.
    const double entered = m.world(master).time.time;
    m.For(0.2); // the caption's message reaches the red player
    EXPECT_EQ(m.Owned(red)->textcapture->text, "TEAM RED IS IN THE ARENA");
    m.For(20.3);
    EXPECT_NE(MasterArena().RoleControl, Teams::Red) << "20.5 s alone is not yet control";
    ASSERT_TRUE(m.Until([&] { return MasterArena().RoleControl == Teams::Red; }, 1));
    EXPECT_NEAR(m.world(master).time.time - entered, 21, 0.2);
    m.For(0.5);
    for (size_t i : m.Clients()) {
        EXPECT_EQ(m.Arena(i).RoleControl, Teams::Red) << "client " << i;
        EXPECT_EQ(m.Owned(i)->textcapture->text, "TEAM RED CONTROLLED THE ARENA") << "client " << i;
    }
    // Control is worth about one point a second, so the score is near 50 here and the round is
    // still open.
    m.For(50);
    EXPECT_NEAR(m.Arena(other).rdcounter, MasterArena().rdcounter, 1.5)
        << "the other client mirrors the score";
    // The label drops the fraction: a score of 50.7 reads "50".
    EXPECT_EQ(m.Owned(other)->redcounter->text, std::to_string(int(m.Arena(other).rdcounter)));
    // With the arena empty the controlling team's score keeps rising.
    m.LeaveArena(red);
    ASSERT_TRUE(m.RoundsEnded(master, 1, 60));
    // 21 s to gain control plus 100 s of scoring.
    EXPECT_NEAR(m.world(master).time.time - entered, 121, 0.5);
    EXPECT_EQ(m.Referee(master).roundWinners.front(), Teams::Red);
}

TEST_F(ArenaControl, AContestedArenaGivesNoControl) {
    m.EnterArena(red);
    ASSERT_TRUE(Dominant(Teams::Red));
    // Half a second short of control, so the reset below is seen at its latest moment.
    m.For(20.5);
    m.EnterArena(blue, 2);
    ASSERT_TRUE(Dominant(Teams::Contested));
    EXPECT_EQ(MasterArena().controlCounter, 0);
    EXPECT_EQ(MasterArena().pendingControl, Teams::None);
    // Nearly twice the time control takes, to show that the count does not resume while both teams
    // are inside.
    m.For(40);
    EXPECT_FALSE(ArenaScript::IsTeam(MasterArena().RoleControl));
    EXPECT_EQ(m.Owned(red)->textcapture->text, "CONSISTED");
    EXPECT_TRUE(m.Referee(master).isRoundActive);
}

TEST_F(ArenaControl, ContestedScoreStopsAt99AndTheRoundEndsWhenTheOtherTeamLeaves) {
    m.EnterArena(red);
    // Expected after about 21 + 90 = 111 s.
    ASSERT_TRUE(m.Until([&] { return MasterArena().rdcounter >= 90; }, 120));
    m.EnterArena(blue, 2);
    ASSERT_TRUE(Dominant(Teams::Contested));
    // Unopposed, 20 s would lift 90 beyond 100 and end the round; the cap holds it just above 99
    // instead.
    m.For(20);
    EXPECT_GE(MasterArena().rdcounter, 99);
    EXPECT_LT(MasterArena().rdcounter, 99.1f);
    EXPECT_TRUE(m.Referee(master).isRoundActive);
    m.LeaveArena(blue);
    // One more point is missing, which takes about a second once red is alone again.
    ASSERT_TRUE(m.RoundsEnded(master, 1, 3));
    EXPECT_EQ(m.Referee(master).roundWinners.front(), Teams::Red);
}

TEST_F(ArenaControl, TheOtherTeamAloneTakesControlOverAndEachKeepsItsOwnScore) {
    m.EnterArena(red);
    ASSERT_TRUE(m.Until([&] { return MasterArena().rdcounter >= 10; }, 40));
    m.LeaveArena(red);
    m.EnterArena(blue);
    ASSERT_TRUE(Dominant(Teams::Blue));
    // Read after blue is dominant, because red's score still rises while the arena is empty.
    const float redScore = MasterArena().rdcounter;
    // Blue has to serve the full 21 s as well; red's earlier control does not shorten it.
    ASSERT_TRUE(m.Until([&] { return MasterArena().RoleControl == Teams::Blue; }, 22));
    EXPECT_EQ(MasterArena().rdcounter, redScore) << "red's score holds while blue stands alone";
    m.For(5);
    EXPECT_GT(MasterArena().blcounter, 4);
    EXPECT_EQ(MasterArena().rdcounter, redScore);
}

TEST_F(ArenaControl, AvatarsWithoutACharacterOrATeamDoNotCount) {
    // Only the master's copies are cleared, as the master alone decides who counts.
    for (PlayerManager* copy : m.Copies(master))
        copy->character.clear();
    m.EnterArena(red);
    m.For(3);
    EXPECT_EQ(MasterArena().domteam, Teams::None);
    EXPECT_EQ(MasterArena().PlayersArena.size(), 1u) << "listed, yet not counted";
    // The player is already listed, so changing the copy is enough; no new entry into the arena is
    // needed.
    m.Copy(master, red).character = std::string(Characters::Mask);
    ASSERT_TRUE(Dominant(Teams::Red));
    m.Copy(master, red).Role = std::string(Teams::Spectator);
    ASSERT_TRUE(Dominant(Teams::None));
}

TEST_F(ArenaControl, TheProgressStepNeverPassesTwentyOne) {
    // With the threshold at 40, the count runs on past 21 without control being gained, which
    // exposes the limit on the step that is sent.
    MasterArena().controlThreshold = 40;
    std::vector<int32_t> steps;
    // Binds the same method name as the progress message and records each step it hears. It keeps
    // a bare pointer, so the vector must stay alive for as long as the match is stepped.
    class ProgressProbe final : public engine::Component {
    public:
        explicit ProgressProbe(std::vector<int32_t>* into) : into_(into) {
            BindMethod("RPC_UpdateProgressBar", &ProgressProbe::Heard);
        }
        void Heard(int32_t step, std::string) { into_->push_back(step); }

    private:
        std::vector<int32_t>* into_;
    };
    // Sits on the other client's referee object, so it records what arrives over the network and
    // not what the master computes.
    m.Referee(other).gameObject().AddComponent<ProgressProbe>(&steps);
    m.EnterArena(red);
    m.For(35);
    // Must stop the test when empty, since the maximum below is dereferenced.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(*std::max_element(steps.begin(), steps.end()), 21);
    EXPECT_FALSE(ArenaScript::IsTeam(MasterArena().RoleControl));
}

TEST_F(ArenaControl, AScoreFromANonMasterIsDropped) {
    m.Referee(other).ph->RPC("SendScoreArena", engine::RpcTarget::All, 99, std::string(Teams::Blue),
                             std::string(Teams::Blue));
    m.Referee(other).ph->RPC("RPC_UpdateRoleControl", engine::RpcTarget::All, std::string(Teams::Blue));
    // Time for both messages to arrive, so that the unchanged state below means refusal and not
    // delay.
    m.For(1);
    EXPECT_EQ(MasterArena().blcounter, 0);
    EXPECT_FALSE(ArenaScript::IsTeam(MasterArena().RoleControl));
    EXPECT_NE(m.Owned(master)->bluecounter->text, "99");
    EXPECT_GE(m.LogCount(master, "Ignored \"SendScoreArena\""), 1);
    EXPECT_GE(m.LogCount(master, "Ignored \"RPC_UpdateRoleControl\""), 1);
}

} // namespace
} // namespace game::testing
