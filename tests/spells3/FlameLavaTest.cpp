// The flame and healing balls: one room message with the kind, a ball on every client and, where it
// lands, a 10 s pool that burns ("Hot") or heals ("Cold") only the local player's own avatar, through its
// damage, healing and death requests.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/spells/FlameBallScript.h"
#include "tests/spells3/BallsArena.h"

namespace game::testing {
namespace {

using engine::Vector3;

constexpr size_t kAnn = 0, kBo = 1, kCy = 2;

int Pools(engine::World& world) {
    return CountObjects(world, BallTemplates::Pool);
}

void SetHealthEverywhere(ArenaHarness& a, size_t who, int32_t health) {
    for (size_t i = 0; i < a.h.clientCount(); ++i)
        a.Copy(i, who).health = health;
}

// ---------------------------------------------------------------- a cast across three clients

class PoolRoom : public ::testing::TestWithParam<Link> {
protected:
    PoolRoom() : a({.latency = GetParam().latency}) {}
    void SetUp() override {
        JoinAnnBoAndCy(a);
        // Ann faces Bo, 12 units north; Cy stands far to the side.
        Stand(a, kAnn, {0, 1, 0});
        Look(*a.Owned(kAnn), 0, 0);
        Stand(a, kBo, {0, 1, 12});
        Stand(a, kCy, {-30, 1, -30});
        a.Run(1.0);
        ClearLogs(a);
    }
    // Casts and returns once Bo's client laid its pool, checking the ball's look on the caster's client.
    void Cast(std::string_view kind) {
        Spells(*a.Owned(kAnn)).FlameLocal(std::string(kind));
        FlameBallScript* ball = FindLive<FlameBallScript>(a.world(kAnn));
        ASSERT_NE(ball, nullptr) << "the caster's own ball, at once";
        EXPECT_EQ(ball->RedB->activeSelf(), kind == DamageSpells::kHot);
        EXPECT_EQ(ball->GreenB->activeSelf(), kind == DamageSpells::kCold);
        ASSERT_TRUE(a.h.RunUntil([&] { return Pools(a.world(kBo)) == 1; }, 2.0));
        laid = a.world(kBo).time.time;
        FlameLava& pool = *FindLive<FlameLava>(a.world(kBo));
        EXPECT_EQ(pool.lava->activeSelf(), kind == DamageSpells::kHot);
        EXPECT_EQ(pool.heal->activeSelf(), kind == DamageSpells::kCold);
        EXPECT_EQ(pool.shooter.Get(), &a.Copy(kBo, kAnn)) << "the caster's copy on this client";
    }
    // Runs until that long after the pool was laid on Bo's client.
    void RunTo(double sinceLaid) { a.Run(laid + sinceLaid - a.world(kBo).time.time); }
    int32_t BoHealth() { return a.Owned(kBo)->health; }

    ArenaHarness a;
    double laid = 0;
};

TEST_P(PoolRoom, AHotPoolBurnsTheAvatarInItByThreeEveryOneAndAHalfSecondsForItsTenSeconds) {
    Cast(DamageSpells::kHot);
    RunTo(0.1);
    EXPECT_EQ(BoHealth(), 17) << "burnt at once on entering";
    for (int k = 1; k <= 6; ++k) {
        RunTo(1.5 * k + 0.1);
        EXPECT_EQ(BoHealth(), 17 - 3 * k) << "after " << k << " more steps";
    }
    // The seventh hit left -1 at 9 s; the pool is gone at 10 s, before the step that would end his life.
    RunTo(FlameLava::kLifetime + 0.5);
    EXPECT_EQ(Pools(a.world(kBo)), 0);
    RunTo(13);
    EXPECT_EQ(BoHealth(), -1) << "no burn and no death after the pool's 10 s";
    EXPECT_EQ(a.world(kBo).log.Count("Send Damage"), 7);
    EXPECT_EQ(a.world(kBo).log.Count("Send Death"), 0);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(Pools(a.world(i)), 0);
        EXPECT_EQ(a.Copy(i, kBo).health, -1) << "every client hears the burns";
        EXPECT_EQ(a.Copy(i, kAnn).health, 20) << "nobody else stood in a pool";
        EXPECT_EQ(a.Copy(i, kCy).health, 20);
    }
    EXPECT_EQ(a.world(kAnn).log.Count("Send Damage"), 0);
    EXPECT_EQ(a.world(kCy).log.Count("Send Damage"), 0);
}

TEST_P(PoolRoom, AColdPoolHealsTheAvatarInItUpToTwentyForItsTenSeconds) {
    SetHealthEverywhere(a, kBo, 10);
    Cast(DamageSpells::kCold);
    RunTo(0.1);
    EXPECT_EQ(BoHealth(), 11) << "healed at once on entering";
    RunTo(1.1);
    EXPECT_EQ(BoHealth(), 15) << "and by 1 every 0.25 s";
    RunTo(4);
    EXPECT_EQ(BoHealth(), 20) << "up to 20";
    Deliver(a, GetParam().latency);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, kBo).health, 20) << "every client hears the heals, client " << i;

    SetHealthEverywhere(a, kBo, 25);
    RunTo(6);
    EXPECT_EQ(BoHealth(), 25) << "a health above 20 is never lowered";

    RunTo(FlameLava::kLifetime + 0.3);
    ASSERT_EQ(Pools(a.world(kBo)), 0);
    SetHealthEverywhere(a, kBo, 5);
    RunTo(12);
    EXPECT_EQ(BoHealth(), 5) << "no healing after the pool's 10 s";
    EXPECT_EQ(a.Copy(kAnn, kBo).health, 5);
}

INSTANTIATE_TEST_SUITE_P(Links, PoolRoom, ::testing::ValuesIn(kLinks), LinkName);

// ---------------------------------------------------------------- the steps of one pool

class PoolSteps : public ::testing::Test {
protected:
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
        Stand(a, kAnn, {-30, 1, -30});
        Stand(a, kBo, kSpot);
        a.Run(0.5);
        ClearLogs(a);
    }
    // Bo's client alone lays a pool of Ann's around Bo (as Ann's ball would have).
    void Lay(std::string_view kind) {
        PlayerManager& caster = a.Copy(kBo, kAnn);
        Spells(caster).FlameIt({kSpot.x, 0.3f, kSpot.z}, caster, std::string(kind));
    }
    int32_t BoHealth() { return a.Owned(kBo)->health; }
    int Deaths() { return a.world(kBo).log.Count("Send Death"); }
    static constexpr Vector3 kSpot = {20, 1, 20};
    ArenaHarness a;
};

struct HotStepCase {
    const char* name;
    int32_t health;
    int32_t afterFirst; // just after entering
    int deathsAfterFirst;
    int32_t afterSecond; // 1.5 s later
    int deathsAfterSecond;
};

void PrintTo(const HotStepCase& c, std::ostream* out) {
    *out << c.name << " (health " << c.health << ")";
}

class HotStep : public PoolSteps, public ::testing::WithParamInterface<HotStepCase> {};

TEST_P(HotStep, BurnsAHealthAboveZeroSparesZeroAndEndsALifeBelowZero) {
    const HotStepCase& c = GetParam();
    SetHealthEverywhere(a, kBo, c.health);
    Lay(DamageSpells::kHot);
    a.Run(0.1);
    EXPECT_EQ(BoHealth(), c.afterFirst);
    EXPECT_EQ(Deaths(), c.deathsAfterFirst);
    a.Run(1.5);
    EXPECT_EQ(BoHealth(), c.afterSecond);
    EXPECT_EQ(Deaths(), c.deathsAfterSecond);
}

const HotStepCase kHotSteps[] = {
    {"Full", 20, 17, 0, 14, 0},
    {"ExactlyZero", 0, 0, 0, 0, 0},
    {"Two", 2, -1, 0, 20, 1},        // no death from the burn; the next step ends the life, then the respawn
    {"BelowZero", -1, 20, 1, 20, 1}, // the respawn takes it out of the pool
};
INSTANTIATE_TEST_SUITE_P(Health, HotStep, ::testing::ValuesIn(kHotSteps),
                         [](const ::testing::TestParamInfo<HotStepCase>& info) {
                             return std::string(info.param.name);
                         });

struct LeaveCase {
    const char* name;
    std::string_view kind;
    int32_t health;
    int32_t afterEntry;
};

void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class PoolLeave : public PoolSteps, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PoolLeave, StepsStopOnceTheAvatarIsOut) {
    const LeaveCase& c = GetParam();
    SetHealthEverywhere(a, kBo, c.health);
    Lay(c.kind);
    a.Run(0.1);
    ASSERT_EQ(BoHealth(), c.afterEntry);
    Stand(a, kBo, {kSpot.x + 20, 1, kSpot.z});
    a.Run(3);
    EXPECT_EQ(BoHealth(), c.afterEntry);
    EXPECT_EQ(a.Copy(kAnn, kBo).health, c.afterEntry);
    EXPECT_EQ(Deaths(), 0);
}

const LeaveCase kLeaveCases[] = {
    {"Hot", DamageSpells::kHot, 20, 17},
    {"Cold", DamageSpells::kCold, 10, 11},
};
INSTANTIATE_TEST_SUITE_P(Kinds, PoolLeave, ::testing::ValuesIn(kLeaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PoolSteps, APoolOfAnUnknownKindShowsNoLookAndDoesNothing) {
    Lay("Lukewarm");
    FlameLava& pool = *FindLive<FlameLava>(a.world(kBo));
    EXPECT_FALSE(pool.lava->activeSelf());
    EXPECT_FALSE(pool.heal->activeSelf());
    SetHealthEverywhere(a, kBo, 10);
    a.Run(2);
    EXPECT_EQ(BoHealth(), 10);
}

} // namespace
} // namespace game::testing
