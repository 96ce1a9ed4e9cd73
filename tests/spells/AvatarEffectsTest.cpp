// The spell effects on the caster's own avatar, seen on every client: the speed boost, the shield, the beam
// that catches and then kills, and the flamethrower; and their messages refused when somebody other than the
// avatar's owner sends them.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/net/NetworkView.h"
#include "engine/ui/Button.h"
#include "tests/spells/SpellsHarness.h"

namespace game::testing {
namespace {

using engine::Vector3;

// These index both the players and the clients: Copy(i, kBo) is Bo's avatar as client i sees it,
// and Owned(kBo) is the one on Bo's own client.
constexpr size_t kAnn = 0, kBo = 1, kCy = 2;

// Each test here runs once per link, so every wait has to allow for that link's latency.
class AvatarEffects : public ::testing::TestWithParam<Link> {
protected:
    AvatarEffects() : a({.latency = GetParam().latency}) {}
    void SetUp() override {
        JoinAnnBoAndCy(a);
        RedTeam(a);
    }
    // Long enough for a message to reach every client and its answers to come back.
    void Arrive() { a.Run(4 * GetParam().latency + 0.1); }
    // Sets off a blast of Ann's on every client separately, 3 units from where that client sees
    // the victim. Each client's health value is therefore tested against its own copy of the
    // shield.
    void BlastAt(size_t victim) {
        for (size_t i = 0; i < 3; ++i) {
            const Vector3 at = a.Copy(i, victim).transform().position();
            Mana(a.Copy(i, kAnn)).Explode(at + Vector3{3, 0, 0}, engine::Ref<PlayerManager>(a.Copy(i, kAnn)));
        }
        Arrive();
    }
    ArenaHarness a;
};

TEST_P(AvatarEffects, TheSpeedBoostShowsOnEveryClientForSixSecondsAndEndsAtTheUsualSpeeds) {
    PlayerManager& ann = *a.Owned(kAnn);
    // Values unlike the usual ones show that the boost sets fixed speeds at its end and does not
    // restore what it found.
    ann.playerm->normalspeed = 9; // whatever it was, the boost ends at 5 and 7
    ann.playerm->sprintspeed = 11;
    ann.FasterLocal();
    EXPECT_TRUE(ann.playerm->fasterb);
    EXPECT_EQ(ann.playerm->normalspeed, 20);
    EXPECT_EQ(ann.playerm->sprintspeed, 24);
    EXPECT_TRUE(ann.effectspeed->isPlaying());
    Arrive();
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        PlayerManager& copy = a.Copy(i, kAnn);
        EXPECT_TRUE(copy.fastb);
        EXPECT_TRUE(copy.SpeedSound->isPlaying());
        EXPECT_EQ(copy.Faster->playCount(), 1);
        EXPECT_EQ(copy.effectspeed->isPlaying(), i == kAnn) << "the boost effect is the caster's own";
    }

    a.Run(3);
    ann.FasterLocal(); // does not extend the boost, and sends nothing
    // Together with the first Arrive and the 3 s run, this brings the clock to 6.1 s after the
    // start whatever the latency: (4L + 0.1) + 3 + (3.0 - 4L). A boost extended by the second call
    // would still be running then. The Arrive below lets the end show on the other clients.
    a.Run(3.1 - 4 * GetParam().latency - 0.1);
    Arrive();
    EXPECT_FALSE(ann.playerm->fasterb);
    EXPECT_EQ(ann.playerm->normalspeed, 5);
    EXPECT_EQ(ann.playerm->sprintspeed, 7);
    EXPECT_FALSE(ann.effectspeed->isPlaying());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        PlayerManager& copy = a.Copy(i, kAnn);
        EXPECT_FALSE(copy.fastb);
        EXPECT_FALSE(copy.SpeedSound->isPlaying());
        EXPECT_FALSE(copy.effectspeeddirt->isPlaying());
        EXPECT_EQ(copy.Faster->playCount(), 1) << "the second request was ignored";
    }
}

TEST_P(AvatarEffects, TheShieldBlocksABlastOnEveryClientsViewOfHealthForOneSecond) {
    Stand(a, kBo, {20, 1, 20});
    a.Run(0.5);
    PlayerManager& bo = *a.Owned(kBo);
    bo.BtnShield();
    // Gives the shield time to show on every client while leaving most of its second for the
    // blast.
    a.Run(0.3);
    bo.BtnShield(); // within the second: one shield
    EXPECT_FALSE(bo.shieldb->interactable);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(a.Copy(i, kBo).Shieldb->activeSelf()) << "client " << i;
        EXPECT_TRUE(a.Copy(i, kBo).shielddelay) << "client " << i;
    }
    EXPECT_TRUE(bo.shield);
    BlastAt(kBo);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, kBo).health, 20) << "blocked, client " << i;

    // Counted from the first press, at least 1.4 s have now passed, so the shield's second is
    // over.
    a.Run(1.0);
    EXPECT_FALSE(bo.shield);
    EXPECT_TRUE(bo.shieldb->interactable);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(a.Copy(i, kBo).Shieldb->activeSelf()) << "client " << i;
        EXPECT_FALSE(a.Copy(i, kBo).shield) << "client " << i;
    }
    // The same blast as before now costs 5 of the 20 health points, which shows that the shield
    // was what stopped it.
    BlastAt(kBo);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, kBo).health, 15) << "the shield is down, client " << i;

    bo.BtnShield(); // just after the end: a new shield
    EXPECT_TRUE(bo.shield);
}

// Counts the "ShieldOnline" messages that reach the avatar it sits on, beside the avatar's own receiver.
class ShieldOnlineCount final : public engine::Component {
public:
    // Registers under the same message name as the avatar's own receiver, so the messages are
    // counted without taking that receiver's place.
    ShieldOnlineCount() { BindMethod("ShieldOnline", &ShieldOnlineCount::Arrived); }
    void Arrived(const engine::RpcInfo& info, int32_t, bool up) { (up ? ups : downs).push_back(info.sender); }
    std::vector<int32_t> ups, downs; // senders
};

TEST_P(AvatarEffects, EveryClientsShieldRunSendsItsPairAndTheOwnersShieldEndsWithItsOwnRun) {
    // Sits on Bo's own client only, and so sees what the owner receives from all three runs.
    ShieldOnlineCount& count = a.Owned(kBo)->gameObject().AddComponent<ShieldOnlineCount>();
    a.Owned(kBo)->BtnShield();
    // Long enough for all three raising messages to arrive, yet short of the 1 s at which the
    // first run ends.
    a.Run(0.9);
    EXPECT_EQ(count.ups.size(), 3u) << "one true from each client's run";
    EXPECT_TRUE(a.Owned(kBo)->shield);
    // Stops at the first lowering message, before the later ones from the other clients could hide
    // whose message ended the shield.
    ASSERT_TRUE(a.h.RunUntil([&] { return !count.downs.empty(); }));
    EXPECT_EQ(count.downs.front(), a.Actor(kBo)) << "the owner's own run ends first, at 1 s";
    EXPECT_FALSE(a.Owned(kBo)->shield);
    a.Run(4 * GetParam().latency + 0.1);
    EXPECT_EQ(count.downs.size(), 3u) << "and one false from each";
    std::vector<int32_t> senders = count.downs;
    // The runs of the two other clients may end in either order, so the senders are sorted before
    // the comparison.
    std::sort(senders.begin(), senders.end());
    EXPECT_EQ(senders, (std::vector<int32_t>{a.Actor(kAnn), a.Actor(kBo), a.Actor(kCy)}));
    EXPECT_FALSE(a.Owned(kBo)->shield);
}

TEST_P(AvatarEffects, TheBeamCatchesTheOthersInsideAndItsLaunchKillsThemCreditedToTheCaster) {
    // Ann faces north; Bo and Cy stand in her beam, Ann in her own.
    Stand(a, kAnn, {0, 1, 0});
    Stand(a, kBo, {0, 1, 6});
    Stand(a, kCy, {0.5f, 1, 14});
    a.Run(1.0);
    // Taken before the launch, while both still stand in the beam, to be compared with where they
    // are after it.
    const Vector3 boPoint = RedRespawnPoint(a, kBo), cyPoint = RedRespawnPoint(a, kCy);
    PlayerManager& ann = *a.Owned(kAnn);
    ann.BeamLocal();
    EXPECT_TRUE(ann.beamon);
    Arrive();
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        PlayerManager& copy = a.Copy(i, kAnn);
        EXPECT_EQ(copy.beamon, i == kAnn) << "the launch guard is the caster's";
        for (const engine::Ref<engine::GameObject>& beam : copy.Beams)
            EXPECT_TRUE(beam->activeSelf());
        // Two entries and not three: the caster stands in the beam's path too but must not catch
        // herself. The order is Bo, then Cy, on every client.
        ASSERT_EQ(copy.playersbeams.size(), 2u);
        EXPECT_EQ(copy.playersbeams[0].Get(), &a.Copy(i, kBo));
        EXPECT_EQ(copy.playersbeams[1].Get(), &a.Copy(i, kCy));
    }

    ann.LaunchLocal();
    // Covers the launch message, the two deaths and the moves to the respawn points on all
    // clients.
    a.Run(1.5);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        PlayerManager& copy = a.Copy(i, kAnn);
        // Every copy of Ann's avatar must reach the same count, with one kill sound for each
        // victim.
        EXPECT_EQ(copy.kills, 2);
        EXPECT_EQ(copy.KillBeam->playCount(), 2);
        EXPECT_TRUE(copy.playersbeams.empty());
        EXPECT_FALSE(copy.beamon);
        for (const engine::Ref<engine::GameObject>& beam : copy.Beams)
            EXPECT_FALSE(beam->activeSelf());
        ExpectNear(a.Copy(i, kBo).transform().position(), boPoint, "Bo at his respawn point", 0.05f);
        ExpectNear(a.Copy(i, kCy).transform().position(), cyPoint, "Cy at her respawn point", 0.05f);
    }

    // Raised again with nobody inside: the new launch credits nothing.
    ann.BeamLocal();
    Arrive();
    ann.LaunchLocal();
    Arrive();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, kAnn).kills, 2) << "client " << i;
}

TEST_P(AvatarEffects, AnAvatarThatLeavesTheBeamIsNoLongerCaught) {
    Stand(a, kAnn, {0, 1, 0});
    Stand(a, kBo, {0, 1, 6});
    // Cy is put far outside, so that Bo alone decides the size of the list.
    Stand(a, kCy, {30, 1, 30});
    a.Run(1.0);
    a.Owned(kAnn)->BeamLocal();
    Arrive();
    for (size_t i = 0; i < 3; ++i)
        ASSERT_EQ(a.Copy(i, kAnn).playersbeams.size(), 1u) << "client " << i;
    // Bo steps 10 units sideways at the same distance from Ann, which takes him out of the beam
    // while it stays on.
    Stand(a, kBo, {10, 1, 6});
    a.Run(1.0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(a.Copy(i, kAnn).playersbeams.empty()) << "client " << i;
    // Coming back must add him again, and once only.
    Stand(a, kBo, {0, 1, 8});
    a.Run(1.0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, kAnn).playersbeams.size(), 1u) << "caught once again, client " << i;
}

TEST_P(AvatarEffects, TheFlamethrowerBurnsOnEveryClientForFiveSecondsAndEmptiesTheCatchList) {
    Stand(a, kAnn, {0, 1, 0});
    Stand(a, kBo, {0, 1, 6});
    a.Run(1.0);
    PlayerManager& ann = *a.Owned(kAnn);
    // The beam goes out first so that Bo is on the catch list while the flame burns.
    ann.BeamLocal();
    ann.FlamLocal();
    Arrive();
    ann.FlamLocal(); // already burning: ignored
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_TRUE(a.Copy(i, kAnn).flam);
        EXPECT_TRUE(a.Copy(i, kAnn).flamthrower->activeSelf());
        EXPECT_EQ(a.Copy(i, kAnn).playersbeams.size(), 1u);
    }
    // Takes off the time already spent in Arrive, so the clock stands at 4.8 s after the flame
    // started for every latency.
    a.Run(5.0 - 4 * GetParam().latency - 0.1 - 0.2);
    EXPECT_TRUE(ann.flam) << "still burning just before 5 s";
    // Reaches 5.0 s on the caster's clock; the Arrive that follows leaves time for the other
    // clients to see the end.
    a.Run(0.2);
    Arrive();
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_FALSE(a.Copy(i, kAnn).flam);
        EXPECT_FALSE(a.Copy(i, kAnn).flamthrower->activeSelf());
        // Emptied by the flame's end, then caught again by the beam that is still out.
        EXPECT_EQ(a.Copy(i, kAnn).playersbeams.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Latency, AvatarEffects, ::testing::ValuesIn(kLinks), LinkName);

// ---------------------------------------------------------------- forged messages

struct ForgedCase {
    // Serves as the message to send, the text looked for in the log and the name of the test, so
    // it must contain letters, digits or underscores only.
    const char* message;
    std::function<bool(PlayerManager&)> applied; // the effect shows on this copy of the victim's avatar
};

// GoogleTest finds this by its name and prints the message instead of the raw bytes of the struct.
void PrintTo(const ForgedCase& c, std::ostream* out) {
    *out << c.message;
}

// Uses a fresh arena for each message, so one case cannot leave an effect behind for the next.
class ForgedEffect : public ::testing::TestWithParam<ForgedCase> {
protected:
    void SetUp() override { JoinAnnBoAndCy(a); }
    ArenaHarness a;
};

TEST_P(ForgedEffect, AMessageInTheOwnersNameFromAnotherPlayerIsDropped) {
    const ForgedCase& c = GetParam();
    // Cy sends it through his copy of Ann's avatar, naming Ann.
    a.Copy(kCy, kAnn).ph->RPC(c.message, engine::RpcTarget::All, a.Actor(kAnn));
    // The message goes to all clients, the sender included, and each of them has to refuse it on
    // its own.
    a.Run(0.5);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_FALSE(c.applied(a.Copy(i, kAnn)));
        // Without the log entry the test would also pass if the message had not arrived at all.
        EXPECT_TRUE(a.world(i).log.Contains("Ignored \"" + std::string(c.message) + "\""));
    }
}

// Each check reads the state that the genuine message sets in the tests above. All four messages
// are sent with the owner's actor number as their one argument, so a message with other parameters
// would not fit here.
const ForgedCase kForged[] = {
    {"FasterNet", [](PlayerManager& pm) { return pm.fastb; }},
    {"SendShield", [](PlayerManager& pm) { return pm.shielddelay || pm.shield; }},
    {"BeamNet", [](PlayerManager& pm) { return pm.Beams[0]->activeSelf(); }},
    {"FlamNet", [](PlayerManager& pm) { return pm.flam; }},
};
INSTANTIATE_TEST_SUITE_P(Messages, ForgedEffect, ::testing::ValuesIn(kForged),
                         [](const ::testing::TestParamInfo<ForgedCase>& info) {
                             return std::string(info.param.message);
                         });

// The launch needs a test of its own because it has an effect only on avatars already caught, so a
// real beam has to be out first.
TEST(ForgedLaunch, ALaunchInTheCastersNameFromAnotherPlayerKillsNobody) {
    ArenaHarness a;
    JoinAnnBoAndCy(a);
    Stand(a, kAnn, {0, 1, 0});
    Stand(a, kBo, {0, 1, 6});
    a.Run(1.0);
    a.Owned(kAnn)->BeamLocal();
    // Bo must be on the catch lists before the forged launch, or zero kills would prove nothing.
    a.Run(0.5);
    a.Copy(kCy, kAnn).ph->RPC("LaunchBeam", engine::RpcTarget::All, a.Actor(kAnn));
    a.Copy(kCy, kAnn).ph->RPC("StopFlamNet", engine::RpcTarget::All, a.Actor(kAnn));
    a.Run(0.5);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(a.Copy(i, kAnn).kills, 0);
        EXPECT_EQ(a.Copy(i, kAnn).playersbeams.size(), 1u) << "the beam is still out and holds Bo";
    }
    // A genuine launch clears this guard on the caster's avatar, so it must still be set after a
    // refused one.
    EXPECT_TRUE(a.Owned(kAnn)->beamon);
}

} // namespace
} // namespace game::testing
