// The black hole: one room message, then a ball, a core and a pull zone on every client; the pull drags
// only each client's own avatar, through its movement, and an avatar touching a core dies on its own
// client while the kill goes to the caster on every client that saw the contact.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/net/NetworkView.h"
#include "tests/spells3/BallsArena.h"

namespace game::testing {
namespace {

using engine::Vector3;

constexpr size_t kAnn = 0, kBo = 1, kCy = 2;

int Cores(engine::World& world) {
    return CountObjects(world, BallTemplates::Core);
}
int Zones(engine::World& world) {
    return CountObjects(world, BallTemplates::PullZone);
}
int Balls(engine::World& world) {
    return CountObjects(world, BallTemplates::BlackBall);
}

// ---------------------------------------------------------------- the pull vector

struct PullCase {
    const char* name;
    Vector3 avatar;
    Vector3 core;
    BlackHolePull pull;
};

void PrintTo(const PullCase& c, std::ostream* out) {
    *out << c.name;
}

class PullVector : public ::testing::TestWithParam<PullCase> {};

TEST_P(PullVector, FourUnitsASecondTowardTheCoreOnEachAxisAndNoneWhereLevel) {
    const PullCase& c = GetParam();
    engine::World world;
    engine::GameObject& core = world.CreateObject("core");
    core.transform().SetPosition(c.core);
    engine::GameObject& avatar = world.CreateObject("avatar");
    avatar.transform().SetPosition(c.avatar);
    BlackHoleDirection& direction = avatar.AddComponent<BlackHoleDirection>();
    direction.direction = {7, 7}; // a stale value the step must replace

    EXPECT_EQ(direction.GetRelativeDirection(c.core), c.pull);
    direction.target = core.transform();
    direction.Update();
    EXPECT_EQ(direction.direction, c.pull);

    direction.target = nullptr;
    avatar.transform().SetPosition(c.core + Vector3{3, 0, 3});
    direction.Update();
    EXPECT_EQ(direction.direction, c.pull) << "without a target the pull keeps its last value";
}

const PullCase kPullCases[] = {
    {"NorthEastOfTheCore", {5, 1, 7}, {0, 0, 0}, {-4, -4}},
    {"SouthWestOfTheCore", {-2, 1, -9}, {1, 3, 1}, {4, 4}},
    {"LevelOnX", {2, 1, 5}, {2, 0, -5}, {0, -4}},
    {"LevelOnZ", {-6, 1, 3}, {4, 0, 3}, {4, 0}},
    {"OnTheCore", {1, 1, 1}, {1, -3, 1}, {0, 0}},
    {"AHairAway", {0.001f, 0, -0.001f}, {0, 0, 0}, {-4, 4}},
};
INSTANTIATE_TEST_SUITE_P(Cases, PullVector, ::testing::ValuesIn(kPullCases),
                         [](const ::testing::TestParamInfo<PullCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- a cast across three clients

class BlackHoleRoom : public ::testing::TestWithParam<Link> {
protected:
    BlackHoleRoom() : a({.latency = GetParam().latency}) {}
    void SetUp() override {
        JoinAnnBoAndCy(a);
        RedTeam(a);
        for (size_t i = 0; i < 3; ++i)
            Choose(a, i);
        Deliver(a, GetParam().latency);
    }
    ArenaHarness a;
};

TEST_P(BlackHoleRoom, ACastOpensABlackHoleEverywhereAndItsPullDragsOnlyTheLocalAvatarIntoTheCore) {
    // Ann looks a little down the field; Bo and Cy stand well away from where her ball will land.
    Stand(a, kAnn, {0, 1, 0});
    Look(*a.Owned(kAnn), 0, 10);
    Stand(a, kBo, {30, 1, -30});
    Stand(a, kCy, {-20, 1, -20});
    a.Run(1.0);
    ClearLogs(a);

    Spells(*a.Owned(kAnn)).BlackHoleLocal();
    EXPECT_EQ(Balls(a.world(kAnn)), 1) << "the caster's own ball, at once";
    ASSERT_TRUE(a.h.RunUntil(
        [&] {
            for (size_t i = 0; i < 3; ++i)
                if (Cores(a.world(i)) != 1 || Zones(a.world(i)) != 1)
                    return false;
            return true;
        },
        3.0));
    Vector3 cores[3];
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(Balls(a.world(i)), 0) << "the ball burst";
        EXPECT_EQ(a.world(i).log.Count("Explode"), 1);
        cores[i] = FindLive<BlackHoleUp>(a.world(i))->transform().position();
        EXPECT_GT(cores[i].z, 5) << "ahead of Ann, down the field";
        EXPECT_NEAR(cores[i].x, 0, 0.1f);
        // Each client's physics steps the ball from its own moment of arrival: the landings agree to about
        // one fixed step of the ball's flight (some 0.8 units).
        EXPECT_NEAR(Horizontal(cores[i], cores[0]), 0, 1.0f) << "every client's ball lands alike";
    }
    a.Run(0.2); // the cores climb out of the floor
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GT(FindLive<BlackHoleUp>(a.world(i))->transform().position().y, 0.5f) << "client " << i;

    // Bo steps into the pull, 5 east and 3 north of his client's core.
    const Vector3 core = cores[kBo];
    Stand(a, kBo, {core.x + 5, 1, core.z + 3});
    a.Run(0.1);
    PlayerManager& bo = *a.Owned(kBo);
    EXPECT_TRUE(Movement(bo).blackholed);
    EXPECT_FLOAT_EQ(Movement(bo).velocity.x, -4);
    EXPECT_FLOAT_EQ(Movement(bo).velocity.z, -4);
    const Vector3 before = bo.transform().position();
    const Vector3 annBefore = a.Owned(kAnn)->transform().position();
    const Vector3 cyBefore = a.Owned(kCy)->transform().position();
    a.Run(0.25);
    const Vector3 after = bo.transform().position();
    EXPECT_NEAR(after.x - before.x, -1, 0.1f) << "4 units a second toward the core on X";
    EXPECT_NEAR(after.z - before.z, -1, 0.1f) << "and on Z";

    // Every other client holds Bo's copy in its zone, but moves only its own avatar, and that one not at
    // all: no core ever aimed it, so its pull is none.
    for (size_t i : {kAnn, kCy}) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_FALSE(Movement(a.Copy(i, kBo)).blackholed) << "a copy is never driven";
        EXPECT_FLOAT_EQ(Movement(a.Copy(i, kBo)).velocity.x, 0);
        EXPECT_TRUE(Movement(*a.Owned(i)).blackholed) << "flagged while anybody is caught";
        EXPECT_FLOAT_EQ(Movement(*a.Owned(i)).velocity.x, 0);
        EXPECT_FLOAT_EQ(Movement(*a.Owned(i)).velocity.z, 0);
    }
    EXPECT_NEAR(Horizontal(a.Owned(kAnn)->transform().position(), annBefore), 0, 1e-3f);
    EXPECT_NEAR(Horizontal(a.Owned(kCy)->transform().position(), cyBefore), 0, 1e-3f);

    // The pull carries Bo into the core: he dies on his own client, and the kill goes to Ann.
    ASSERT_TRUE(a.h.RunUntil([&] { return a.world(kBo).log.Count("Send Death") == 1; }, 3.0));
    Deliver(a, GetParam().latency);
    a.Run(0.5);
    EXPECT_EQ(a.Copy(kBo, kAnn).kills, 1) << "on the victim's client, which saw the contact";
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LE(a.Copy(i, kAnn).kills, 1) << "never twice for one contact, client " << i;
    EXPECT_EQ(a.world(kBo).log.Count("Send Death"), 1);
    EXPECT_GT(Horizontal(bo.transform().position(), core), 10) << "respawned away from the black hole";
    EXPECT_FALSE(Movement(bo).blackholed) << "released at the respawn";
    EXPECT_FLOAT_EQ(Movement(bo).velocity.x, 0);
    EXPECT_FLOAT_EQ(Movement(bo).velocity.z, 0);
    EXPECT_EQ(a.Owned(kBo)->health, 20);

    // The core goes after its 10 s, the zone after its 35 s.
    a.Run(10);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Cores(a.world(i)), 0) << "client " << i;
        EXPECT_EQ(Zones(a.world(i)), 1) << "client " << i;
    }
    a.Run(25);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Zones(a.world(i)), 0) << "client " << i;
}

INSTANTIATE_TEST_SUITE_P(Links, BlackHoleRoom, ::testing::ValuesIn(kLinks), LinkName);

// ---------------------------------------------------------------- touching the core

struct TouchCase {
    const char* name;
    size_t victim;
    bool shielded;
    bool dies;
    int casterKills;
};

void PrintTo(const TouchCase& c, std::ostream* out) {
    *out << c.name;
}

class CoreTouch : public ::testing::TestWithParam<TouchCase> {
protected:
    void SetUp() override {
        JoinAnnBoAndCy(a);
        RedTeam(a);
    }
    ArenaHarness a;
};

// Every client opens the same black hole right where the victim stands, so every client sees the contact.
// Cy steps into the zone during the lock that follows.
TEST_P(CoreTouch, TheAvatarDiesOnItsOwnClientAndTheCasterGetsTheKillOnEveryClient) {
    const TouchCase& c = GetParam();
    const Vector3 spot = {12, 1, 12};
    Stand(a, kAnn, {-30, 1, -30});
    Stand(a, kBo, {30, 1, -30});
    Stand(a, kCy, {-30, 1, 60});
    Stand(a, c.victim, spot);
    a.Run(1.0);
    for (size_t i = 0; i < 3; ++i)
        a.Copy(i, c.victim).shield = c.shielded;
    ClearLogs(a);

    for (size_t i = 0; i < 3; ++i) {
        PlayerManager& caster = a.Copy(i, kAnn);
        Spells(caster).Blackit({spot.x, 0.25f, spot.z}, caster);
    }
    a.Run(0.1);
    Stand(a, kCy, {spot.x + 6, 1, spot.z});
    a.Run(0.2);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(a.Copy(i, kAnn).kills, c.casterKills);
        BlackHoleZone& zone = *FindLive<BlackHoleZone>(a.world(i));
        EXPECT_TRUE(zone.lockt) << "the zone lists nobody new just after the kill";
        EXPECT_FALSE(zone.Lists(a.Copy(i, c.victim).gameObject())) << "taken off the list at the contact";
    }
    EXPECT_FALSE(FindLive<BlackHoleZone>(a.world(kCy))->Lists(a.Owned(kCy)->gameObject()))
        << "Cy stepped in during the lock";
    EXPECT_EQ(a.world(c.victim).log.Count("Send Death"), c.dies ? 1 : 0);
    for (size_t i = 0; i < 3; ++i)
        if (i != c.victim)
            EXPECT_EQ(a.world(i).log.Count("Send Death"), 0) << "a copy's death is its owner's to send";

    a.Run(0.4);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_FALSE(FindLive<BlackHoleZone>(a.world(i))->lockt);
        EXPECT_EQ(a.Copy(i, kAnn).kills, c.casterKills) << "one contact, one kill";
    }
    EXPECT_TRUE(FindLive<BlackHoleZone>(a.world(kCy))->Lists(a.Owned(kCy)->gameObject()))
        << "still inside after the lock: listed";
    EXPECT_TRUE(Movement(*a.Owned(kCy)).blackholed);
    if (!c.dies)
        EXPECT_EQ(a.Owned(c.victim)->health, 20) << "the shield kept the life";
}

const TouchCase kTouchCases[] = {
    {"AnotherPlayer", kBo, false, true, 1},
    {"TheCasterItself", kAnn, false, true, 0},
    {"AShieldedPlayer", kBo, true, false, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, CoreTouch, ::testing::ValuesIn(kTouchCases),
                         [](const ::testing::TestParamInfo<TouchCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- release and the zone's last 25 s

class PullRelease : public ::testing::Test {
protected:
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
        Choose(a, kBo);
        Stand(a, kAnn, {-30, 1, -30});
        Stand(a, kBo, {40, 1, 10});
        a.Run(1.0);
        // Bo's client alone opens a black hole (as its own ball would have).
        PlayerManager& caster = a.Copy(kBo, kAnn);
        Spells(caster).Blackit(kCore, caster);
        opened = a.world(kBo).time.time;
        a.Step();
    }
    PlayerManager& Bo() { return *a.Owned(kBo); }
    static constexpr Vector3 kCore = {10, 0.25f, 10};
    ArenaHarness a;
    double opened = 0;
};

TEST_F(PullRelease, LeavingTheZoneReleasesTheAvatarAndItStaysPut) {
    Stand(a, kBo, {16, 1, kCore.z}); // level with the core on Z
    a.Run(0.1);
    BlackHoleDirection& pull = *Bo().GetComponent<BlackHoleDirection>();
    EXPECT_TRUE(Movement(Bo()).blackholed);
    EXPECT_TRUE(pull.target);
    EXPECT_FLOAT_EQ(Movement(Bo()).velocity.x, -4);
    EXPECT_FLOAT_EQ(Movement(Bo()).velocity.z, 0) << "level on Z: pulled along X only";

    Stand(a, kBo, {40, 1, 10});
    a.Run(0.1);
    EXPECT_FALSE(Movement(Bo()).blackholed);
    EXPECT_FALSE(pull.target);
    EXPECT_FLOAT_EQ(Movement(Bo()).velocity.x, 0);
    const Vector3 out = Bo().transform().position();
    a.Run(1.0);
    EXPECT_NEAR(Horizontal(Bo().transform().position(), out), 0, 1e-3f) << "nothing drags it any more";
}

TEST_F(PullRelease, AfterTheCoresTenSecondsTheZoneFlagsButNothingPulls) {
    a.Run(BlackHoleUp::kLifetime - (a.world(kBo).time.time - opened) + 0.1);
    ASSERT_EQ(Cores(a.world(kBo)), 0);
    ASSERT_EQ(Zones(a.world(kBo)), 1);
    Stand(a, kBo, {16, 1, 12});
    a.Run(0.1);
    const Vector3 in = Bo().transform().position();
    EXPECT_TRUE(Movement(Bo()).blackholed) << "listed and flagged";
    EXPECT_FALSE(Bo().GetComponent<BlackHoleDirection>()->target) << "no core to aim at";
    a.Run(1.0);
    EXPECT_NEAR(Horizontal(Bo().transform().position(), in), 0, 1e-3f) << "not moved";

    a.Run(BlackHoleZone::kLifetime - (a.world(kBo).time.time - opened) + 0.1);
    EXPECT_EQ(Zones(a.world(kBo)), 0);
}

} // namespace
} // namespace game::testing
