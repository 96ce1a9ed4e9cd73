// The mana pool and its gate on the caster's client, and the fireball: one room message, then a projectile,
// an explosion and a blast on every client, whose kills and damage go through the victims' own clients.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "game/content/SpellTemplates.h"
#include "game/spells/ExplosionDamageZone.h"
#include "game/spells/FireBallScript.h"
#include "tests/spells/SpellsHarness.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Follows a fireball from the mana gate through flight to the blast, with each simulated client
// holding a world of its own. The pool tests set stamina and call ShootFireball(); the obstacle
// and room tests let the projectile fly; the blast tests skip the flight and call Explode() at one
// point on every client's copy of the caster. Avatars are placed first and given time to settle.
// Logs are cleared before a cast whose bursts are counted, since the counts cover everything
// captured so far.
constexpr size_t kAnn = 0, kBo = 1, kCy = 2;

// Counts by template name in one client's world, so a projectile that another client has thrown
// does not show up here.
int Projectiles(engine::World& world) {
    return CountObjects(world, SpellTemplates::Fireball);
}

// ---------------------------------------------------------------- the mana pool

class ManaPool : public ::testing::Test {
protected:
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
    }
    // The pool on the player's own client, the one that regenerates; copies elsewhere have to be
    // reached through a.Copy().
    ExplosionFireball& Own(size_t who = kAnn) { return Mana(*a.Owned(who)); }
    ArenaHarness a;
};

// One state of the pool before a cast and what the cast must do. A row may have neither casts nor
// sound, but none has both.
struct GateCase {
    const char* name;
    float stamina;
    bool blocked;
    bool casts;
    bool sound;
    float after; // the pool right after the call
};

void PrintTo(const GateCase& c, std::ostream* out) {
    *out << c.name;
}

// The parameter comes in through WithParamInterface because ManaPool already derives from Test;
// TestWithParam would add a second Test base.
class ManaGate : public ManaPool, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ManaGate, CastsAboveZeroSoundsAtExactlyZeroAndIsSilentBelowOrWhilePaused) {
    const GateCase& c = GetParam();
    ExplosionFireball& pool = Own();
    // The expected values in the table are worked out with this cost, for example 20 - 5 = 15, so
    // a changed cost should stop the test here.
    ASSERT_EQ(pool.staminaDamage, 5);
    pool.stamina = c.stamina;
    pool.staminablock = c.blocked;
    // Makes sure that a sound heard after the call was started by it.
    ASSERT_FALSE(pool.staminasound->isPlaying());

    pool.ShootFireball();

    // Read before any frame runs, so an overdrawn pool still shows its negative value; the next
    // frame would clamp it to 0.
    EXPECT_FLOAT_EQ(pool.stamina, c.after);
    EXPECT_EQ(pool.staminasound->isPlaying(), c.sound);
    EXPECT_EQ(Projectiles(a.world(kAnn)), c.casts ? 1 : 0) << "the caster's own projectile, at once";
    a.Run(0.1);
    EXPECT_EQ(Projectiles(a.world(kBo)), c.casts ? 1 : 0) << "the other client's projectile";
}

// The gate compares the pool with zero, not with the cost: 3 mana is enough to cast and leaves 3 -
// 5 = -2. The pause wins over both other outcomes, so zero sounds when the pool is free and stays
// silent when it is paused.
const GateCase kGateCases[] = {
    {"Full", 20, false, true, false, 15},
    {"BelowTheCost", 3, false, true, false, -2},
    {"JustAboveZero", 0.001f, false, true, false, 0.001f - 5},
    {"ExactlyZero", 0, false, false, true, 0},
    {"BelowZero", -1, false, false, false, -1},
    {"PausedWithMana", 20, true, false, false, 20},
    {"PausedAtZero", 0, true, false, false, 0},
};
INSTANTIATE_TEST_SUITE_P(Stamina, ManaGate, ::testing::ValuesIn(kGateCases),
                         [](const ::testing::TestParamInfo<GateCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ManaPool, StartsAtTwentyAndRegeneratesOnlyOnTheOwnersClient) {
    EXPECT_FLOAT_EQ(Own().stamina, 20);
    Own().stamina = 10;
    // Set to 10 as well, away from the starting 20, so that an unchanged 10 proves the copy
    // neither regenerates nor follows the owner's pool.
    Mana(a.Copy(kBo, kAnn)).stamina = 10;
    a.Run(1.0);
    EXPECT_NEAR(Own().stamina, 12, 0.05f) << "2 mana a second";
    // The slider shows the pool as a fraction of 20, here 12 / 20 = 0.6.
    EXPECT_NEAR(Own().manasta->value(), 12.0f / 20, 0.01f);
    EXPECT_FLOAT_EQ(Mana(a.Copy(kBo, kAnn)).stamina, 10) << "another client's copy keeps no pool";
}

TEST_F(ManaPool, RegenerationStopsJustAboveTheTop) {
    Own().stamina = 19.99f;
    a.Run(0.5);
    EXPECT_GT(Own().stamina, 20);
    // A frame adds its full share without clamping to 20, so the pool may end above the top by
    // less than one frame's worth. The 1e-4 allows for float rounding.
    EXPECT_LT(Own().stamina, 20 + 2 * engine::HubHarness::kFrame + 1e-4f);
    const float top = Own().stamina;
    a.Run(0.5);
    EXPECT_FLOAT_EQ(Own().stamina, top);
}

TEST_F(ManaPool, APoolOverdrawnPausesEverythingForTheReturnDelay) {
    ExplosionFireball& pool = Own();
    // The cast takes 3 to -2, and the next frame turns that into 0 and starts the pause.
    pool.stamina = 3;
    pool.ShootFireball();
    EXPECT_FLOAT_EQ(pool.stamina, -2);
    a.Step();
    EXPECT_FLOAT_EQ(pool.stamina, 0) << "clamped, and this frame adds nothing";
    EXPECT_TRUE(pool.staminablock);

    // This and the next run stop 0.1 s before the pause ends, and the later 0.4 s go 0.3 s past
    // it. The checks therefore sit on both sides of the end without depending on the exact frame.
    a.Run(pool.staminaReturnDelay - 0.2);
    EXPECT_FLOAT_EQ(pool.stamina, 0);
    a.Run(0.1); // the projectile of the first cast is long gone by the ground or the walls
    // Compared with the count before the call instead of zero, so only a new projectile can fail
    // the check.
    const int before = Projectiles(a.world(kAnn));
    pool.ShootFireball();
    EXPECT_FALSE(pool.staminasound->isPlaying()) << "not even the empty-mana sound while paused";
    EXPECT_EQ(Projectiles(a.world(kAnn)), before);

    a.Run(0.4);
    EXPECT_FALSE(pool.staminablock);
    EXPECT_GT(pool.stamina, 0);
}

// Both values would upset a plain gate: comparisons with NaN are false, so it is neither above nor
// at zero, and infinity less 5 is still infinity, a pool that never runs out.
TEST_F(ManaPool, APoolThatIsNoNumberCountsAsEmptyAndRegenerates) {
    for (float broken : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(broken);
        ExplosionFireball& pool = Own();
        pool.stamina = broken;
        a.Step();
        EXPECT_FLOAT_EQ(pool.stamina, 2 * engine::HubHarness::kFrame)
            << "emptied, then one frame of regeneration";
        a.Run(1.0);
        EXPECT_GT(pool.stamina, 2);
        // The pool holds a little over 2 by now, so the cost of 5 must take it below zero. A pool
        // still broken would fail here.
        pool.ShootFireball();
        EXPECT_LT(pool.stamina, 0) << "the gate works again";
        // Waits out the pause that this cast causes, so that the next value starts with an
        // unblocked pool.
        a.Run(pool.staminaReturnDelay + 0.5);
    }
}

// ---------------------------------------------------------------- what a projectile bursts on

struct ObstacleCase {
    const char* name;
    const char* tag;
    bool trigger;   // the obstacle is a trigger volume
    float distance; // from the caster's eyes
    bool bursts;
};

void PrintTo(const ObstacleCase& c, std::ostream* out) {
    *out << c.name;
}

class ProjectileObstacle : public ::testing::TestWithParam<ObstacleCase> {
protected:
    void SetUp() override {
        a.Join("Ann");
        a.Settle();
        Stand(a, kAnn, {0, 1, -100});
        a.Run(0.5);
    }
    ArenaHarness a;
};

TEST_P(ProjectileObstacle, BurstsOnAvatarsPropsWallsAndTheGroundAfterItsGrace) {
    const ObstacleCase& c = GetParam();
    engine::World& w = a.world(kAnn);
    // Distances are measured from the camera, and the obstacle goes along +z from there, into the
    // line of fire.
    const Vector3 eyes = a.Owned(kAnn)->mCamera->transform().position();
    engine::GameObject& obstacle = w.CreateObject("Obstacle");
    obstacle.tag = c.tag;
    obstacle.transform().SetPosition(eyes + Vector3{0, 0, c.distance});
    engine::BoxCollider& box = obstacle.AddComponent<engine::BoxCollider>();
    // Broad and tall enough that the hit needs no exact aim, yet thin, so that the place of the
    // burst can be checked along z.
    box.size = {6, 6, 0.5f};
    box.isTrigger = c.trigger;
    w.log.ClearCapture();
    Mana(*a.Owned(kAnn)).ShootFireball();
    // Long enough to cover the 10 units of the farthest rows.
    a.Run(1.0);
    EXPECT_EQ(w.log.Count("Explode"), c.bursts ? 1 : 0);
    EXPECT_EQ(CountObjects(w, SpellTemplates::Explosion), c.bursts ? 1 : 0);
    if (c.bursts) {
        for (auto* t : w.FindObjectsOfType<engine::Transform>())
            if (t->gameObject().name == SpellTemplates::Explosion)
                EXPECT_NEAR(t->position().z, eyes.z + c.distance, 1.2f) << "where it struck";
    }
}

// The tag decides, not the kind of collider: walls burst the projectile both as solid boxes and as
// triggers, and untagged objects do neither way. The last row puts a wall only 1.6 units away,
// where the projectile meets it before its grace is over; it must not burst there later either.
const ObstacleCase kObstacles[] = {
    {"Wall", "Wall", false, 10, true},
    {"WallVolume", "Wall", true, 10, true},
    {"Prop", "Object", false, 10, true},
    {"GroundSlab", "Ground", false, 10, true},
    {"Untagged", "Untagged", false, 10, false},
    {"UntaggedVolume", "Untagged", true, 10, false},
    {"WallWithinTheGrace", "Wall", true, 1.6f, false},
};
INSTANTIATE_TEST_SUITE_P(Obstacles, ProjectileObstacle, ::testing::ValuesIn(kObstacles),
                         [](const ::testing::TestParamInfo<ObstacleCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ManaPool, AnImpactPushesTheRigidBodiesWithinItsRadius) {
    engine::World& w = a.world(kAnn);
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // near and far would not be the crates' own bodies. Gravity is off because falling alone would
    // give the far crate a speed, and it must stay at exactly zero.
    auto body = [&](Vector3 at) -> engine::Rigidbody& {
        engine::GameObject& crate = w.CreateObject("Crate");
        crate.transform().SetPosition(at);
        crate.AddComponent<engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        engine::Rigidbody& rb = crate.AddComponent<engine::Rigidbody>();
        rb.useGravity = false;
        return rb;
    };
    const Vector3 at = {60, 3, 60};
    engine::Rigidbody& near = body(at + Vector3{2, 0, 0});
    engine::Rigidbody& far = body(at + Vector3{0, 0, 8});
    // No caster is passed, as only the push is tested here. The crates lie 2 and 8 units from the
    // impact, on either side of the radius of 5.
    Mana(a.Copy(kAnn, kAnn)).Explode(at, nullptr);
    a.Run(0.1);
    EXPECT_GT(near.velocity.x, 0) << "pushed away from the impact";
    EXPECT_EQ(far.velocity.magnitude(), 0) << "outside the radius of 5";
}

// ---------------------------------------------------------------- the fireball across clients

class FireballRoom : public ::testing::TestWithParam<Link> {
protected:
    FireballRoom() : a({.latency = GetParam().latency}) {}
    void SetUp() override {
        JoinAnnBoAndCy(a);
        RedTeam(a);
        // Points live in each client's preferences; starting them at zero lets the tests compare
        // totals exactly.
        for (size_t i = 0; i < 3; ++i)
            a.world(i).prefs.SetInt(PrefKeys::Points, 0);
    }
    void ClearLogs() {
        for (size_t i = 0; i < 3; ++i)
            a.world(i).log.ClearCapture();
    }
    ArenaHarness a;
};

TEST_P(FireballRoom, AFireballFliesOnEveryClientAndItsBlastKillsAndCredits) {
    // Ann faces north at Bo, 12 units away, who is low on health; Cy stands 4 units to Bo's side, inside
    // the damage ring. Bo is the room's master, so his own client's blast is the one that answers the kill
    // with his respawn point (an answer from another client may move him before his own fireball comes).
    ASSERT_TRUE(a.net(kAnn).SetMasterClient(a.Actor(kBo)));
    // The handover takes time to arrive, so the test waits until Bo's client knows it is master
    // and his avatar is marked as leader too.
    ASSERT_TRUE(a.h.RunUntil([&] { return a.net(kBo).isMasterClient() && a.Owned(kBo)->isLeaderMe; }));
    RedTeam(a, kBo);
    Stand(a, kAnn, {0, 1, 0});
    Stand(a, kBo, {0, 1, 12});
    Stand(a, kCy, {4, 1, 12});
    a.Run(1.0);
    for (size_t i = 0; i < 3; ++i)
        a.Copy(i, kBo).health = 3;
    // Taken before the cast, so that the expected place is fixed before the kill moves him.
    const Vector3 point = RedRespawnPoint(a, kBo, kBo);
    ClearLogs();

    Mana(*a.Owned(kAnn)).ShootFireball();
    // No frame has run yet, so the caster's projectile comes from the call itself and not from the
    // room message.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Projectiles(a.world(i)), i == kAnn ? 1 : 0) << "client " << i << " before the message";
    a.Run(2 * GetParam().latency + 0.05);
    // The count is one on Ann's client as well: her own message must not give her a second
    // projectile.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Projectiles(a.world(i)), 1) << "client " << i << " throws its own";
    a.Run(1.5);

    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(a.world(i).log.Count("Explode"), 1);
        EXPECT_EQ(Projectiles(a.world(i)), 0);
        EXPECT_EQ(CountObjects(a.world(i), SpellTemplates::Explosion), 1);
        EXPECT_EQ(a.Copy(i, kAnn).kills, 1) << "the kill is credited on every client";
        // Three clients each burst a fireball beside Cy, but the damage counts once: 20 - 5 = 15,
        // where adding up all three would leave 5.
        EXPECT_EQ(a.Copy(i, kCy).health, 15) << "5 damage inside the ring";
        ExpectNear(a.Copy(i, kBo).transform().position(), point, "the victim at its respawn point", 0.05f);
    }
    EXPECT_EQ(a.Owned(kBo)->health, 20) << "respawned at full health";
    EXPECT_EQ(a.Copy(kAnn, kBo).health, 0) << "the others hold the death until another health message";
    // One death although every client's blast reached Bo, because only his own client may carry it
    // out.
    EXPECT_EQ(a.world(kBo).log.Count("Send Death"), 1);
    EXPECT_EQ(a.world(kBo).log.Count("Me Spawn"), 1);
    EXPECT_EQ(a.world(kAnn).prefs.GetInt(PrefKeys::Points), 10) << "the caster's device only";
    EXPECT_EQ(a.world(kBo).prefs.GetInt(PrefKeys::Points), 0);
    EXPECT_EQ(a.world(kCy).prefs.GetInt(PrefKeys::Points), 0);
}

TEST_P(FireballRoom, AFireballBurstsOnAWall) {
    // Ann faces the north wall with nobody in between.
    Stand(a, kBo, {40, 1, -40});
    Stand(a, kCy, {-40, 1, -40});
    Stand(a, kAnn, {0, 1, 0});
    a.Run(1.0);
    ClearLogs();
    Mana(*a.Owned(kAnn)).ShootFireball();
    // The wall is much farther than the targets of the other tests, hence the long flight.
    a.Run(7.5);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.world(i).log.Count("Explode"), 1) << "client " << i;
        EXPECT_EQ(a.Copy(i, kAnn).kills, 0);
    }
}

TEST_P(FireballRoom, AFireballSentThroughAnotherPlayersAvatarIsDropped) {
    Stand(a, kAnn, {0, 1, 0});
    Stand(a, kBo, {0, 1, 12});
    a.Run(1.0);
    ClearLogs();
    a.Copy(kCy, kAnn).ph->RPC("Fireball", engine::RpcTarget::All); // Cy forges a cast in Ann's name
    // In the test above a real cast covers the same 12 units in this time, so a missing burst
    // means that no projectile was thrown, not that it is still in the air.
    a.Run(2.0);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(a.world(i).log.Count("Explode"), 0);
        EXPECT_TRUE(a.world(i).log.Contains("Ignored \"Fireball\""));
        EXPECT_EQ(a.Copy(i, kAnn).kills, 0);
        EXPECT_EQ(a.Copy(i, kBo).health, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Latency, FireballRoom, ::testing::ValuesIn(kLinks), LinkName);

// ---------------------------------------------------------------- the blast ring

struct BlastCase {
    // A blast either kills, damages or does nothing, so dies and damaged are never both set.
    const char* name;
    Vector3 offset; // from the victim to the blast
    bool dies;
    bool damaged;
};

void PrintTo(const BlastCase& c, std::ostream* out) {
    *out << c.name;
}

class BlastRing : public ::testing::TestWithParam<BlastCase> {
protected:
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
        RedTeam(a);
    }
    ArenaHarness a;
};

// Each client's blast at the same point, as each client's own projectile would burst there.
TEST_P(BlastRing, KillsWithinTwoDamagesWithinSixByHorizontalDistance) {
    const BlastCase& c = GetParam();
    // Ann stands far off, so that the blast concerns Bo alone.
    const Vector3 victim = {20, 1, 20};
    Stand(a, kAnn, {-40, 1, -40});
    Stand(a, kBo, victim);
    a.Run(1.0);
    // Measured from where Bo has settled rather than from where he was placed; the rows at exactly
    // 2 and 6 would not hold with a small shift.
    const Vector3 at = a.Owned(kBo)->transform().position() + c.offset;
    for (size_t i = 0; i < 2; ++i)
        Mana(a.Copy(i, kAnn)).Explode(at, engine::Ref<PlayerManager>(a.Copy(i, kAnn)));
    a.Run(0.5);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(a.Copy(i, kAnn).kills, c.dies ? 1 : 0);
        // Both a kill and mere damage record the caster, and each client points to the copy of Ann
        // in its own world.
        EXPECT_EQ(a.Copy(i, kBo).shooter.Get(), (c.dies || c.damaged) ? &a.Copy(i, kAnn) : nullptr);
    }
    EXPECT_EQ(a.world(kBo).log.Count("Send Death"), c.dies ? 1 : 0);
    EXPECT_EQ(a.Owned(kBo)->health, c.damaged ? 15 : 20) << "a death respawns at 20";
    // After a death Bo's own client has him back at 20 while Ann's copy still shows 0; damage
    // reads 15 on both.
    EXPECT_EQ(a.Copy(kAnn, kBo).health, c.dies ? 0 : c.damaged ? 15 : 20);
    EXPECT_EQ(a.world(kAnn).prefs.GetInt(PrefKeys::Points), c.dies ? 10 : 0);
}

// Both limits are exclusive: at exactly 2 the blast only damages, and at exactly 6 it does
// nothing. Height is left out, so a blast 30 units up still kills at a horizontal distance of 1.
// The diagonal offset of 3 and 4 is 5 units away and so inside the ring, although its parts add up
// to 7.
const BlastCase kBlastCases[] = {
    {"Inside", {1.5f, 0, 0}, true, false},   {"FarAboveButHorizontallyInside", {0, 30, 1}, true, false},
    {"ExactlyTwo", {2, 0, 0}, false, true},  {"Diagonal", {3, 0, 4}, false, true},
    {"ExactlySix", {6, 0, 0}, false, false}, {"Outside", {0, 0, 9}, false, false},
};
INSTANTIATE_TEST_SUITE_P(Distances, BlastRing, ::testing::ValuesIn(kBlastCases),
                         [](const ::testing::TestParamInfo<BlastCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BlastOwnCaster, TheCasterInItsOwnBlastDiesWithoutCreditAndAShieldStillCredits) {
    ArenaHarness a;
    a.Join("Ann");
    a.Join("Bo");
    a.Settle();
    RedTeam(a);
    Stand(a, kAnn, {0, 1, 0});
    Stand(a, kBo, {1, 1, 0});
    a.Run(1.0);
    // The shield is raised on both clients because each blast works with the avatars of its own
    // world.
    a.Owned(kBo)->shield = true;
    a.Copy(kAnn, kBo).shield = true;
    const Vector3 at = a.Owned(kAnn)->transform().position();
    for (size_t i = 0; i < 2; ++i)
        Mana(a.Copy(i, kAnn)).Explode(at, engine::Ref<PlayerManager>(a.Copy(i, kAnn)));
    a.Run(0.5);
    EXPECT_EQ(a.world(kAnn).log.Count("Send Death"), 1) << "the caster dies in its own blast";
    EXPECT_EQ(a.world(kBo).log.Count("Send Death"), 0) << "the shield holds";
    // Ann and Bo are both within 2 units of the blast, so the single kill must be Bo's; counting
    // her own death would make it two, and the points 20.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(a.Copy(i, kAnn).kills, 1) << "the shielded avatar is credited all the same, client " << i;
    EXPECT_EQ(a.world(kAnn).prefs.GetInt(PrefKeys::Points), 10);
}

TEST(BlastTwoVictims, TwoAvatarsWithinTwoBothDieForTwoKillsAndTwentyPoints) {
    ArenaHarness a;
    JoinAnnBoAndCy(a);
    RedTeam(a);
    a.world(kAnn).prefs.SetInt(PrefKeys::Points, 0);
    Stand(a, kAnn, {-40, 1, -40});
    Stand(a, kBo, {20, 1, 20});
    Stand(a, kCy, {21, 1, 20});
    a.Run(1.0);
    // The midpoint lies 0.5 from each victim, well inside the killing distance.
    const Vector3 at = {20.5f, 1, 20};
    for (size_t i = 0; i < 3; ++i)
        Mana(a.Copy(i, kAnn)).Explode(at, engine::Ref<PlayerManager>(a.Copy(i, kAnn)));
    a.Run(1.0);
    // Every client counts both victims from its own blast, and the three blasts together must
    // still not add up beyond two.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, kAnn).kills, 2) << "client " << i;
    EXPECT_EQ(a.world(kBo).log.Count("Send Death"), 1);
    EXPECT_EQ(a.world(kCy).log.Count("Send Death"), 1);
    EXPECT_EQ(a.world(kAnn).prefs.GetInt(PrefKeys::Points), 20);
}

} // namespace
} // namespace game::testing
