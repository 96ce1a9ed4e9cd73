// The duel "better" and the spell-book prop: the challenger's own client takes it to the duel spot for 15 s
// and brings it back (at once when it kills meanwhile, not at all when it died), and every client opens and
// closes the book of the player who said "book", with a 1-s lockout.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/Animator.h"
#include "engine/net/NetworkView.h"
#include "tests/spells/SpellsHarness.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Plays the duel on three simulated clients and the spell book on two, once for each link in
// kLinks. The duel tests place the avatars, let Challenge() pick the pair by aiming and send the
// challenger off, then advance simulated time and read the result. Avatars are reached in two
// ways: a.Owned(p) is player p's avatar on that player's own client, while a.Copy(i, p) is the
// same avatar as client i's world holds it. Comparing the two shows what travels between clients
// and what stays local.
constexpr size_t kAnn = 0, kBo = 1, kCy = 2;

class Duel : public ::testing::TestWithParam<Link> {
protected:
    Duel() : a({.latency = GetParam().latency}) {}
    void SetUp() override {
        JoinAnnBoAndCy(a);
        RedTeam(a);
        spot = a.world(kAnn).Find("Spawn1v11")->transform().position();
        Stand(a, kAnn, start);
        Stand(a, kBo, {0, 1, 6});
        Stand(a, kCy, {30, 1, 30});
        // This second lets the avatars come to rest. The value {0, 1, 0} serves only to place Ann;
        // the position she settles at replaces it and is what the later checks compare with.
        a.Run(1.0);
        start = a.Owned(kAnn)->transform().position(); // standing on the floor
    }
    // Ann aims at Bo during a round, and says "better".
    void Challenge() {
        // The aim sets the duel fields only while a round is active, so the flag must be up before
        // the single frame of Step(). Bo stands six units ahead of Ann, which makes him the
        // target.
        a.Referee(kAnn).isRoundActive = true;
        a.Step();
        PlayerManager& ann = *a.Owned(kAnn);
        ASSERT_TRUE(ann.player1v1acti);
        ASSERT_EQ(ann.player1v1F.Get(), &ann);
        ASSERT_EQ(ann.player1v1S.Get(), &a.Copy(kAnn, kBo));
        // The pair goes in as owner actor numbers, challenger first. The target is the copy of Bo
        // in Ann's world, the one her aim can find.
        ann.FightMeLocal(ann.player1v1F->ph->ownerActorNumber(), ann.player1v1S->ph->ownerActorNumber());
        a.Referee(kAnn).isRoundActive = false; // no aim afterwards sets the duel fields again
    }
    ArenaHarness a;
    Vector3 spot;
    Vector3 start = {0, 1, 0};
};

TEST_P(Duel, TheChallengerWaitsAtTheDuelSpotForFifteenSecondsAndComesBack) {
    Challenge();
    PlayerManager& ann = *a.Owned(kAnn);
    // No frame runs between the challenge and the checks down to locationtemp, so they show that
    // the challenger's client acts at once, whatever the latency. That is also why the countdown
    // can be compared with exactly 15.
    EXPECT_TRUE(ann.fight);
    ExpectNear(ann.transform().position(), spot, "at the duel spot");
    EXPECT_NEAR(ann.transform().rotation().eulerAngles().y, 180, 1e-2f);
    EXPECT_EQ(ann.countdownb, 15);
    ExpectNear(ann.locationtemp, start, "where the duel began");
    a.Run(1.0);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        ExpectNear(a.Copy(i, kAnn).transform().position(), spot, "the challenger", 0.05f);
        ExpectNear(a.Copy(i, kBo).transform().position(), a.Owned(kBo)->transform().position(),
                   "the target is not moved", 0.05f);
        EXPECT_EQ(CountObjects(a.world(i), "better"), 1) << "the duel's mark";
        EXPECT_FALSE(a.Copy(i, kBo).fight);
    }
    EXPECT_NEAR(ann.countdownb, 14, 0.05f) << "the challenger's countdown runs";
    EXPECT_EQ(a.Copy(kBo, kAnn).countdownb, 0) << "and shows on the challenger's screen only";

    // Any value other than 20 would do: it makes the later check of 20 prove that the return
    // restores health.
    a.Owned(kAnn)->health = 7;
    // With the second already run, this reaches 14.9 s; the next 0.2 s reach 15.1 s, so the two
    // checks of fight bracket the 15-s end.
    a.Run(13.9);
    EXPECT_TRUE(ann.fight) << "still in the duel just before 15 s";
    a.Run(0.2);
    EXPECT_FALSE(ann.fight);
    EXPECT_EQ(ann.player1v1F.Get(), nullptr);
    EXPECT_EQ(ann.player1v1S.Get(), nullptr);
    ExpectNear(ann.transform().position(), start, "back where it stood");
    EXPECT_EQ(ann.health, 20);
    EXPECT_TRUE(ann.playerm->enabled());
    EXPECT_TRUE(ann.playerm->controller->enabled());
}

TEST_P(Duel, AKillDuringTheDuelBringsTheKillerBackAtOnce) {
    Challenge();
    PlayerManager& ann = *a.Owned(kAnn);
    a.Run(2.0);
    ann.health = 4;
    // Called directly with no frame afterwards, so the checks below hold only if Kill() itself
    // ends the duel.
    ann.Kill(a.Copy(kAnn, kBo));
    EXPECT_FALSE(ann.fight);
    ExpectNear(ann.transform().position(), start, "back at once");
    EXPECT_EQ(ann.health, 20);
    // The counter has to stop with the duel, or its end at 15 s could still act on a player who is
    // already back.
    EXPECT_FALSE(ann.IsRoutineRunning("Counter1v1"));
}

TEST_P(Duel, AChallengerKilledDuringTheDuelRespawnsAndIsNotBroughtBack) {
    Challenge();
    PlayerManager& ann = *a.Owned(kAnn);
    a.Run(2.0);
    ann.Death();
    a.Run(0.1);
    EXPECT_FALSE(ann.fight);
    // The place is read rather than predicted, so the test does not depend on which respawn point
    // was taken.
    const Vector3 respawned = ann.transform().position();
    EXPECT_GT((respawned - spot).magnitude(), 1) << "left the duel spot";
    // 2.0 + 0.1 + 14.0 = 16.1 s since the challenge, past the moment at which the counter would
    // have brought her back.
    a.Run(14.0);
    ExpectNear(ann.transform().position(), respawned, "the counter's end leaves it alone", 0.05f);
}

TEST_P(Duel, AChallengeSentThroughAnotherPlayersAvatarIsDropped) {
    // Cy, through his copy of Ann's avatar, names Ann as the challenger to send her away.
    a.Copy(kCy, kAnn).ph->RPC("FightMe", engine::RpcTarget::All, a.Actor(kAnn), a.Actor(kBo));
    a.Run(0.5);
    EXPECT_FALSE(a.Owned(kAnn)->fight);
    ExpectNear(a.Owned(kAnn)->transform().position(), start, "Ann stays");
    // The refusal is looked for in the log of Ann's client, the one that would have moved her.
    EXPECT_TRUE(a.world(kAnn).log.Contains("Ignored \"FightMe\""));
}

INSTANTIATE_TEST_SUITE_P(Latency, Duel, ::testing::ValuesIn(kLinks), LinkName);

// ---------------------------------------------------------------- the spell book

class SpellBook : public ::testing::TestWithParam<Link> {
protected:
    SpellBook() : a({.latency = GetParam().latency}) {}
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
    }
    engine::Animator& Book(size_t i) {
        return *a.Copy(i, kAnn).BookConnect->GetComponent<engine::Animator>();
    }
    ArenaHarness a;
};

TEST_P(SpellBook, TheBookClosesAndOpensOnEveryClientWithAOneSecondLockout) {
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(a.Copy(i, kAnn).bookopen) << "open at first, client " << i;
    PlayerManager& ann = *a.Owned(kAnn);
    ann.SendBookIn(); // closes
    a.Run(0.5);
    ann.SendBookIn(); // within the lockout: ignored
    // Twice the latency gives a message time to go up to the hub and down to the other client.
    a.Run(0.3 + 2 * GetParam().latency);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        PlayerManager& copy = a.Copy(i, kAnn);
        EXPECT_FALSE(copy.bookopen);
        EXPECT_TRUE(Book(i).GetBool("Close"));
        EXPECT_FALSE(Book(i).GetBool("Open"));
        // A count of one for two calls shows that the second was dropped entirely, not run and
        // then undone.
        EXPECT_EQ(a.world(i).log.Count("Book Func"), 1);
        EXPECT_EQ(a.world(i).log.Count("book anim close"), 1);
    }

    a.Run(0.4);       // 1.2 s after the first
    ann.SendBookIn(); // opens again
    a.Run(0.6 + 2 * GetParam().latency);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_TRUE(a.Copy(i, kAnn).bookopen);
        EXPECT_TRUE(Book(i).GetBool("Open"));
        EXPECT_FALSE(Book(i).GetBool("Close"));
        EXPECT_EQ(a.world(i).log.Count("book anim open"), 1);
        // The angle between whole rotations is compared, in degrees, because different Euler
        // triples can describe the same rotation.
        EXPECT_LT(engine::Quaternion::Angle(a.Copy(i, kAnn).BookConnect->transform().localRotation(),
                                            engine::Quaternion::Euler(-180, 0, -90)),
                  0.5f)
            << "turned open";
    }
    EXPECT_FALSE(a.Copy(kAnn, kBo).BookConnect->GetComponent<engine::Animator>()->GetBool("Close"))
        << "only the speaker's book";
}

INSTANTIATE_TEST_SUITE_P(Latency, SpellBook, ::testing::ValuesIn(kLinks), LinkName);

} // namespace
} // namespace game::testing
