// The casts of the black hole and of the flame and healing balls: only the avatar's owner casts through
// it, "FlameLava" only with the kinds "Hot" and "Cold", and no ball leaves a caster whose pose on this
// client is not finite.

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/net/NetworkView.h"
#include "game/spells/SpellBall.h"
#include "tests/spells3/BallsArena.h"

namespace game::testing {
namespace {

using engine::RpcTarget;
using engine::Vector3;

constexpr size_t kAnn = 0, kBo = 1, kCy = 2;

int BallsIn(engine::World& world) {
    return CountObjects(world, BallTemplates::BlackBall) + CountObjects(world, BallTemplates::FlameBall);
}

class BallCasts : public ::testing::Test {
protected:
    void SetUp() override {
        JoinAnnBoAndCy(a);
        // Ann looks up into the sky, so a ball that does fly lives its whole 7 s in the air.
        Stand(a, kAnn, {0, 1, 0});
        Look(*a.Owned(kAnn), 0, -80);
        a.Run(0.5);
        ClearLogs(a);
    }
    ArenaHarness a;
};

struct CastCase {
    const char* name;
    size_t sender;  // whose client sends
    size_t through; // whose avatar the message goes through
    const char* message;
    const char* kind; // "FlameLava" only
    bool flies;
    const char* warning; // on every client when refused
};

void PrintTo(const CastCase& c, std::ostream* out) {
    *out << c.name;
}

class CastFrom : public BallCasts, public ::testing::WithParamInterface<CastCase> {};

TEST_P(CastFrom, OnlyTheOwnersCastWithAKnownKindThrowsABallOnEveryClient) {
    const CastCase& c = GetParam();
    engine::NetworkView& view = *a.Copy(c.sender, c.through).ph;
    if (c.kind)
        view.RPC(c.message, RpcTarget::All, std::string(c.kind));
    else
        view.RPC(c.message, RpcTarget::All);
    a.Run(0.2);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(BallsIn(a.world(i)), c.flies ? 1 : 0);
        if (c.flies) {
            EXPECT_FALSE(a.world(i).log.Contains("Ignored"));
        } else {
            EXPECT_EQ(a.world(i).log.Count(std::string("Ignored \"") + c.message + "\""), 1);
            EXPECT_TRUE(a.world(i).log.Contains(c.warning));
        }
    }
}

const CastCase kCastCases[] = {
    {"BlackHoleFromTheOwner", kAnn, kAnn, "BlackHole", nullptr, true, ""},
    {"HotFromTheOwner", kAnn, kAnn, "FlameLava", "Hot", true, ""},
    {"ColdFromTheOwner", kAnn, kAnn, "FlameLava", "Cold", true, ""},
    {"BlackHoleThroughAnotherAvatar", kCy, kAnn, "BlackHole", nullptr, false, "sent by actor 3"},
    {"FlameLavaThroughAnotherAvatar", kCy, kAnn, "FlameLava", "Hot", false, "sent by actor 3"},
    {"UnknownKind", kAnn, kAnn, "FlameLava", "Lava", false, "neither \"Hot\" nor \"Cold\""},
    {"EmptyKind", kAnn, kAnn, "FlameLava", "", false, "neither \"Hot\" nor \"Cold\""},
    {"KindInTheWrongCase", kAnn, kAnn, "FlameLava", "hot", false, "neither \"Hot\" nor \"Cold\""},
};
INSTANTIATE_TEST_SUITE_P(Casts, CastFrom, ::testing::ValuesIn(kCastCases),
                         [](const ::testing::TestParamInfo<CastCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BallCasts, TheLocalCastsSendTheirMessagesThroughTheCastersOwnAvatar) {
    DamageSpells& own = Spells(*a.Owned(kAnn));
    own.BlackHoleLocal();
    own.FlameLocal("Cold");
    EXPECT_EQ(CountObjects(a.world(kAnn), BallTemplates::BlackBall), 1) << "the sender's own, at once";
    EXPECT_EQ(CountObjects(a.world(kAnn), BallTemplates::FlameBall), 1);
    a.Run(0.2);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(CountObjects(a.world(i), BallTemplates::BlackBall), 1) << "client " << i;
        EXPECT_EQ(CountObjects(a.world(i), BallTemplates::FlameBall), 1) << "client " << i;
    }
    a.Run(SpellBall::kLifetime);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(BallsIn(a.world(i)), 0) << "gone after 7 s in the air, client " << i;
}

// ---------------------------------------------------------------- a caster pose that is not a number

struct PoseCase {
    const char* name;
    Vector3 position;         // of Bo's copy of Ann's avatar
    engine::Quaternion pivot; // the local rotation of its eyes
};

void PrintTo(const PoseCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class BrokenPose : public BallCasts, public ::testing::WithParamInterface<PoseCase> {};

// The receivers are called as the network delivers the owner's casts, right after the pose broke.
TEST_P(BrokenPose, ThrowsNothingAndSaysWhy) {
    const PoseCase& c = GetParam();
    PlayerManager& caster = a.Copy(kBo, kAnn);
    engine::Transform& pivot = *caster.camt->cameraPivot;
    const engine::Quaternion look = pivot.localRotation();
    caster.transform().SetPosition(c.position);
    pivot.SetLocalRotation(c.pivot);
    const engine::RpcInfo fromAnn{.sender = a.Actor(kAnn)};

    Spells(caster).BlackHole(fromAnn);
    Spells(caster).FlameLava(fromAnn, "Hot");
    EXPECT_EQ(BallsIn(a.world(kBo)), 0);
    EXPECT_EQ(a.world(kBo).log.Count("No spell ball: the caster's pose is not finite"), 2);

    caster.transform().SetPosition({0, 1, 0});
    pivot.SetLocalRotation(look);
    Spells(caster).BlackHole(fromAnn);
    EXPECT_EQ(BallsIn(a.world(kBo)), 1) << "a sound pose throws again";
}

const PoseCase kPoseCases[] = {
    {"PositionNaN", {kNaN, 1, 0}, engine::Quaternion::identity()},
    {"PositionInfinite", {0, kInf, 0}, engine::Quaternion::identity()},
    {"LookNaN", {0, 1, 0}, {kNaN, 0, 0, 1}},
    {"LookInfinite", {0, 1, 0}, {0, 0, -kInf, 1}},
};
INSTANTIATE_TEST_SUITE_P(Poses, BrokenPose, ::testing::ValuesIn(kPoseCases),
                         [](const ::testing::TestParamInfo<PoseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BallCasts, AnImpactThatIsNotANumberOpensNothing) {
    PlayerManager& caster = a.Copy(kBo, kAnn);
    for (const Vector3 at : {Vector3{kNaN, 0, 0}, Vector3{0, kInf, 0}, Vector3{0, 0, -kInf}}) {
        Spells(caster).Blackit(at, caster);
        Spells(caster).FlameIt(at, caster, "Hot");
    }
    a.Step();
    EXPECT_EQ(CountObjects(a.world(kBo), BallTemplates::Core), 0);
    EXPECT_EQ(CountObjects(a.world(kBo), BallTemplates::PullZone), 0);
    EXPECT_EQ(CountObjects(a.world(kBo), BallTemplates::Pool), 0);
}

} // namespace
} // namespace game::testing
