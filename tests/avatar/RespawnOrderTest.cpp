// After a kill the victim is dropped under the arena on every client, and the master answers with its
// respawn point (or, lacking one, lets it stay where it stood). On the victim's own client the drop and the
// answer arrive in either order; the victim must end in play whatever the order, with and without latency.

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/CharacterController.h"
#include "game/avatar/PlayerMovement.h"
#include "tests/avatar/ArenaHarness.h"
#include "tests/avatar/ArenaSteps.h"

namespace game::testing {
namespace {

using engine::Vector3;

// A kill that travels as a room message through the killer's avatar and is credited on every client when
// it arrives, as a beam launch is.
class KillOnArrival final : public engine::Component {
public:
    KillOnArrival() { BindMethod("KillOnArrival", &KillOnArrival::Arrived); }
    void Arrived(int32_t victimActor) {
        PlayerManager* killer = GetComponent<PlayerManager>();
        if (PlayerManager* victim = PlayerManager::GetPlayerByID(world(), victimActor))
            killer->Kill(*victim);
    }
};

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

constexpr size_t kAnn = 0; // the master
constexpr size_t kBo = 1;  // the victim
constexpr size_t kCy = 2;  // the killer

class AvatarRespawnOrder : public ::testing::TestWithParam<Link> {
protected:
    AvatarRespawnOrder() : a({.latency = GetParam().latency}) {}
    void SetUp() override {
        JoinAnnBoAndCy(a);
        for (size_t i = 0; i < 3; ++i)
            a.Copy(i, kBo).Role = std::string(Teams::Red);
        RoundManager& referee = a.Referee(kAnn);
        referee.playersredsynced = {a.Actor(kAnn), a.Actor(kBo)}; // Bo is second on the red roster
        point = referee.redSpawns[1]->position();
        Stand(kBo, standing);
    }
    void Stand(size_t who, Vector3 at) {
        PlayerManager& own = *a.Owned(who);
        own.playerm->controller->SetEnabled(false);
        own.transform().SetPosition(at);
        own.playerm->controller->SetEnabled(true);
        a.Run(0.3); // the pose reaches the other clients
    }
    // Client i's copy of the killer credits the kill of its copy of the victim.
    void KillOn(size_t i, size_t killer = kCy, size_t victim = kBo) {
        a.Copy(i, killer).Kill(a.Copy(i, victim));
    }
    // Every client's copy of the victim stands at that place, none under the arena.
    void ExpectEveryCopyAt(Vector3 place, const std::string& what, size_t victim = kBo) {
        for (size_t i = 0; i < 3; ++i)
            ExpectNear(a.Copy(i, victim).transform().position(), place,
                       what + " on client " + std::to_string(i));
        EXPECT_TRUE(a.Owned(victim)->playerm->enabled());
        EXPECT_TRUE(a.Owned(victim)->playerm->controller->enabled());
    }
    bool BoHasHisAnswer() { return a.world(kBo).log.Contains("Me Spawn"); }

    ArenaHarness a;
    Vector3 point;
    const Vector3 standing = {20, 2.38f, 20};
};

TEST_P(AvatarRespawnOrder, AKillByARoomMessageFromTheMasterEndsOnTheRespawnPoint) {
    // On the victim's client the kill message and the respawn point arrive in the same frame, the point
    // before the drop has landed.
    for (size_t i = 0; i < 3; ++i)
        a.Copy(i, kAnn).gameObject().AddComponent<KillOnArrival>();
    a.Owned(kAnn)->ph->RPC("KillOnArrival", engine::RpcTarget::All, a.Actor(kBo));
    a.Run(1.5);

    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, kAnn).kills, 1) << "client " << i;
    EXPECT_EQ(a.world(kBo).log.Count("Me Spawn"), 1);
    ExpectNear(a.Owned(kBo)->SpawnPos, point, "the victim keeps its new respawn pose");
    EXPECT_NEAR(a.Owned(kBo)->transform().rotation().eulerAngles().y, 180, 1e-2f);
    ExpectEveryCopyAt(point, "the victim");
}

TEST_P(AvatarRespawnOrder, TheVictimsOwnKillAfterTheRespawnPointEndsOnThePoint) {
    KillOn(kAnn);
    KillOn(kCy);
    ASSERT_TRUE(a.h.RunUntil([&] { return BoHasHisAnswer(); }));
    a.Run(0.2);
    ExpectNear(a.Owned(kBo)->transform().position(), point, "placed by the point");

    KillOn(kBo); // the victim's own blast lands late
    a.Step();
    a.Run(1.5);

    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, kCy).kills, 1) << "client " << i;
    EXPECT_EQ(a.world(kBo).log.Count("Me Spawn"), 1);
    ExpectEveryCopyAt(point, "the victim");
}

TEST_P(AvatarRespawnOrder, TheVictimsOwnKillBeforeTheRespawnPointEndsOnThePoint) {
    KillOn(kBo);
    a.Step();
    EXPECT_NEAR(a.Owned(kBo)->transform().position().y, -1000, 1e-3f) << "dropped while it waits";
    KillOn(kCy);
    KillOn(kAnn);
    a.Run(1.5);
    ExpectEveryCopyAt(point, "the victim");
}

TEST_P(AvatarRespawnOrder, TwoKillsInARowEachWaitForTheirOwnPoint) {
    for (size_t i = 0; i < 3; ++i)
        KillOn(i);
    a.Run(1.0);
    ExpectEveryCopyAt(point, "after the first kill");

    // The second kill's drop must not be undone by the first kill's point: it waits for its own.
    a.Referee(kAnn).playersredsynced = {a.Actor(kBo)};
    const Vector3 second = a.Referee(kAnn).redSpawns[0]->position();
    KillOn(kBo);
    a.Step();
    EXPECT_NEAR(a.Owned(kBo)->transform().position().y, -1000, 1e-3f);
    KillOn(kCy);
    KillOn(kAnn);
    a.Run(1.5);
    EXPECT_EQ(a.world(kBo).log.Count("Me Spawn"), 2);
    ExpectEveryCopyAt(second, "after the second kill");
}

TEST_P(AvatarRespawnOrder, WithoutARespawnPointTheVictimStaysWhereItStood) {
    enum class Order { Together, VictimLast };
    struct Case {
        const char* what;
        size_t victim;
        std::vector<size_t> redRoster; // clients, in roster order
        size_t redPoints;              // how many of the scene's red points the master's referee keeps
        Order order;
    };
    const Case cases[] = {
        {"not on the roster", kBo, {kAnn}, 3, Order::Together},
        {"not on the roster, its own kill last", kBo, {kAnn}, 3, Order::VictimLast},
        {"beyond the spawn list", kBo, {kAnn, kBo}, 1, Order::Together},
        {"beyond the spawn list, its own kill last", kBo, {kAnn, kBo}, 1, Order::VictimLast},
        {"the master's own avatar, not on the roster", kAnn, {kBo}, 3, Order::Together},
    };
    RoundManager& referee = a.Referee(kAnn);
    const std::vector<engine::Ref<engine::Transform>> scenePoints = referee.redSpawns;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < 3; ++i) {
            a.Copy(i, c.victim).Role = std::string(Teams::Red);
            a.world(i).log.ClearCapture();
        }
        referee.playersredsynced.clear();
        for (size_t who : c.redRoster)
            referee.playersredsynced.push_back(a.Actor(who));
        referee.redSpawns.assign(scenePoints.begin(), scenePoints.begin() + c.redPoints);
        Stand(c.victim, standing);

        for (size_t i = 0; i < 3; ++i)
            if (c.order == Order::Together || i != c.victim)
                KillOn(i, kCy, c.victim);
        if (c.order == Order::VictimLast) {
            a.Run(0.3); // the master's answer reaches the victim first
            KillOn(c.victim, kCy, c.victim);
        }
        a.Run(1.0);

        EXPECT_TRUE(
            a.world(kAnn).log.Contains("No respawn point for actor " + std::to_string(a.Actor(c.victim))));
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FALSE(a.world(i).log.Contains("Me Spawn")) << "client " << i;
        ExpectEveryCopyAt(standing, "the victim", c.victim);
        ExpectNear(a.Owned(c.victim)->SpawnPos, {5.197056f, 2.38f, -5.93f}, "its respawn pose is unchanged");
    }
}

const Link kLinks[] = {{0, "0ms"}, {0.03, "30ms"}};
INSTANTIATE_TEST_SUITE_P(Latency, AvatarRespawnOrder, ::testing::ValuesIn(kLinks), LinkName);

} // namespace
} // namespace game::testing
