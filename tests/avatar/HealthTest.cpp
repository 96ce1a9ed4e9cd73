// Health, death, respawn and kill credit across clients.

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/media/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Image.h"
#include "game/avatar/CameraTouchControl.h"
#include "game/avatar/PlayerMovement.h"
#include "tests/avatar/ArenaHarness.h"

namespace game::testing {
namespace {

using engine::Vector3;

// A death with no respawn pose set by the test is expected to end here, so tests place Bo well
// away from this point before killing him.
constexpr Vector3 kFirstSpawn = {5.197056f, 2.38f, -5.93f}; // where the template respawns an avatar

// Compares axis by axis, so the tolerance is a thousandth of a unit per coordinate and not for the
// distance as a whole. A NaN coordinate fails too, because its difference does not compare as
// within the tolerance.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// Goes through the transforms and compares the names of their objects. An object whose destruction
// has been requested is left out, so one that is on its way out does not count as present.
int CountObjects(engine::World& world, const std::string& name) {
    int n = 0;
    for (auto* t : world.FindObjectsOfType<engine::Transform>())
        if (t->gameObject().name == name && !t->gameObject().destroyRequested())
            ++n;
    return n;
}

// Two clients share one room: index 0 is Ann and index 1 is Bo. `Copy(i, j)` is client i's copy of
// player j's avatar and `Owned(j)` is player j's avatar on his own client, so a rule about owners
// is tested by comparing `Owned(1)` with `Copy(0, 1)`.
class AvatarHealth : public ::testing::Test {
protected:
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
    }
    // Bo's avatar on every client.
    void SetBoHealth(int health) {
        // Writes the field directly and sends no message, so the copies agree at once and the logs
        // stay free of requests the test did not make.
        for (size_t i = 0; i < a.h.clientCount(); ++i)
            a.Copy(i, 1).health = health;
    }
    // Moves the owner's avatar with its character controller switched off around the write. Only
    // the owner's copy is placed; the others learn the pose over the network, so run some frames
    // before reading them.
    void Place(size_t owner, Vector3 at) {
        PlayerManager& own = *a.Owned(owner);
        own.playerm->controller->SetEnabled(false);
        own.transform().SetPosition(at);
        own.playerm->controller->SetEnabled(true);
    }
    ArenaHarness a;
};

// One hit and its result. The two expected values differ only for a death: the owner refills its
// health while the other clients stay at zero.
struct DamageCase {
    int before, damage, ownerAfter, othersAfter;
    bool dies;
};

// Death needs the health to land on 0 exactly. 5 - 5 = 0 kills, while 3 - 5 = -2 does not, and a
// further hit of 5 takes -2 to -7. A change to "zero or less" would break the second and third
// rows.
TEST_F(AvatarHealth, DamageIsAppliedOnEveryClientAndKillsOnlyAtExactlyZero) {
    const DamageCase cases[] = {
        {5, 5, 20, 0, true},    // dies, and the owner respawns it at full health
        {3, 5, -2, -2, false},  // passes below zero without dying
        {-2, 5, -7, -7, false}, // and keeps going down
        {20, 5, 15, 15, false},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.before) + " damaged by " + std::to_string(c.damage));
        // Far from the first spawn point, so the place of the death effect and the place of the
        // respawn cannot be mistaken for each other.
        const Vector3 standing = {20, 2.38f, 20};
        Place(1, standing);
        a.Run(0.3); // the pose reaches the other client
        // The health is set again for each row, so a row does not depend on what the row before it
        // left behind.
        SetBoHealth(c.before);
        for (size_t i = 0; i < 2; ++i)
            a.world(i).log.ClearCapture();
        // The rows share one arena, and an effect from an earlier death may still be there.
        // Counting from this baseline makes each row check only what its own hit adds.
        const int effectsBefore = CountObjects(a.world(0), "DeathEffect");

        a.Owned(1)->Damage(a.Actor(1), c.damage);
        a.Run(0.2);

        EXPECT_EQ(a.Owned(1)->health, c.ownerAfter);
        EXPECT_EQ(a.Copy(0, 1).health, c.othersAfter);
        // Only the owner's client asks for the damage, and it asks once per hit.
        EXPECT_EQ(a.world(1).log.Count("Send Damage"), 1);
        for (size_t i = 0; i < 2; ++i) {
            // The line "Damage Bo" stands for a hit that was survived: a hit that kills must not
            // log it on either client.
            EXPECT_EQ(a.world(i).log.Contains("Damage Bo"), !c.dies) << "client " << i;
            EXPECT_EQ(CountObjects(a.world(i), "DeathEffect"), effectsBefore + (c.dies ? 1 : 0));
        }
        if (c.dies) {
            ExpectNear(a.Owned(1)->transform().position(), kFirstSpawn, "respawned at the template's pose");
            EXPECT_TRUE(a.Owned(1)->playerm->enabled());
            EXPECT_TRUE(a.Owned(1)->playerm->controller->enabled());
            // Read on Ann's client, where Bo's position is known only from the network. The effect
            // has to stand where he died and not where he respawned, so it must take its position
            // from before the move.
            for (auto* t : a.world(0).FindObjectsOfType<engine::Transform>())
                if (t->gameObject().name == "DeathEffect")
                    ExpectNear(t->position(), standing, "the death effect");
        }
    }
}

// Calls `Death` directly, without damage, and checks what it resets on the owner. The respawn pose
// set here differs from the first spawn point, which shows that the avatar's own `SpawnPos` and
// `SpawnRot` are used.
TEST_F(AvatarHealth, DeathRespawnsOnTheOwnerAndLeavesZeroElsewhere) {
    PlayerManager& bo = *a.Owned(1);
    // Gives Bo a duel, a sideways pull and the black hole flag, all of which the death has to
    // clear, or he would carry them into his next life.
    bo.fight = true;
    bo.playerm->velocity = {3, -2, 4};
    bo.playerm->blackholed = true;
    bo.SpawnPos = {1, 2.38f, 2};
    bo.SpawnRot = engine::Quaternion::Euler(0, 90, 0);

    bo.Death();
    a.Run(0.2);

    EXPECT_EQ(bo.health, 20);
    // The refill to 20 happens on the owner alone and is not sent, so Ann's copy still shows 0.
    EXPECT_EQ(a.Copy(0, 1).health, 0);
    ExpectNear(bo.transform().position(), {1, 2.38f, 2}, "the avatar's respawn pose");
    EXPECT_NEAR(bo.transform().rotation().eulerAngles().y, 90, 1e-2f);
    EXPECT_FALSE(bo.fight);
    EXPECT_EQ(bo.playerm->velocity.x, 0);
    EXPECT_EQ(bo.playerm->velocity.z, 0);
    // The vertical speed is kept: the reset covers x and z, so the -2 set above must still be
    // there.
    EXPECT_EQ(bo.playerm->velocity.y, -2);
    EXPECT_FALSE(bo.playerm->blackholed);
    // One request leaves Bo's client, and both clients then act on it once, each making one effect
    // of its own.
    EXPECT_EQ(a.world(1).log.Count("Send Death"), 1);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a.world(i).log.Count("Death Bo"), 1);
        EXPECT_EQ(CountObjects(a.world(i), "DeathEffect"), 1);
    }
}

// 19 + 3 gives 22, above the 20 that a respawn restores, and both clients must agree on the 22.
TEST_F(AvatarHealth, HealingHasNoCap) {
    SetBoHealth(19);
    a.Owned(1)->Heal(3);
    a.Run(0.2);
    EXPECT_EQ(a.Owned(1)->health, 22);
    EXPECT_EQ(a.Copy(0, 1).health, 22);
    EXPECT_EQ(a.world(1).log.Count("Send Heal"), 1);
}

// Two separate reasons for a refusal. The shield is raised on Bo's own copy alone, so his three
// requests fail because of it, while the three calls on Ann's copy fail because she does not own
// that avatar.
TEST_F(AvatarHealth, RequestsAreIgnoredUnderTheShieldAndOnCopiesOfOthers) {
    SetBoHealth(10);
    a.Owned(1)->shield = true;
    a.Owned(1)->Damage(a.Actor(1), 5);
    a.Owned(1)->Heal(5);
    a.Owned(1)->Death();
    a.Copy(0, 1).Damage(a.Actor(1), 5); // Ann's copy of Bo's avatar: not hers to damage
    a.Copy(0, 1).Heal(5);
    a.Copy(0, 1).Death();
    // Leaves time for a wrongly sent message to arrive; without it the health checks could pass
    // too early.
    a.Run(0.3);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a.Copy(i, 1).health, 10) << "client " << i;
        // No request may be logged on either client, which shows that the refusal comes before
        // anything is sent and not when it is received.
        for (const char* request : {"Send Damage", "Send Heal", "Send Death"})
            EXPECT_FALSE(a.world(i).log.Contains(request)) << request;
        EXPECT_EQ(CountObjects(a.world(i), "DeathEffect"), 0);
    }
}

// The sum has to stop at the ends of the int range instead of wrapping. 10 damaged by INT_MIN
// would be 2147483658, one more than fits by far, so it stays at INT_MAX. INT_MIN healed by
// INT_MAX is -1, which fits and must come out exact.
TEST_F(AvatarHealth, HealthStopsAtTheLimitsOfA32BitInt) {
    enum class Kind { Heal, Damage };
    struct Case {
        int before;
        Kind kind;
        int amount, after;
    };
    const Case cases[] = {
        {10, Kind::Heal, INT_MAX, INT_MAX},   {INT_MAX, Kind::Heal, 1, INT_MAX},
        {-10, Kind::Heal, INT_MIN, INT_MIN},  {-10, Kind::Damage, INT_MAX, INT_MIN},
        {10, Kind::Damage, INT_MIN, INT_MAX}, {INT_MIN, Kind::Damage, 1, INT_MIN},
        {INT_MIN, Kind::Heal, INT_MAX, -1},   {5, Kind::Damage, 3, 2},
    };
    // No row may end at exactly 0, because that would kill Bo, and the owner's refill to 20 would
    // hide the result of the sum.
    for (const Case& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.before) +
                     (c.kind == Kind::Heal ? " healed by " : " damaged by ") + std::to_string(c.amount));
        SetBoHealth(c.before);
        if (c.kind == Kind::Heal)
            a.Owned(1)->Heal(c.amount);
        else
            a.Owned(1)->Damage(a.Actor(1), c.amount);
        a.Run(0.2);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(a.Copy(i, 1).health, c.after) << "client " << i;
    }
}

// A position that is NaN or infinite must be repaired on the owner's client before it is sent. Bo
// has to end up at his respawn pose on both clients, still in the room.
TEST_F(AvatarHealth, TheOwnAvatarNeverSendsAPoseThatIsNotFinite) {
    struct Case {
        const char* what;
        engine::Vector3 position;
        bool diesAtOnce; // its death effect would be made where it stands
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"a NaN position", {kNaN, 2.38f, 3}, false},
        {"an infinite height", {1, std::numeric_limits<float>::infinity(), 3}, false},
        {"a NaN position, dying at once", {kNaN, kNaN, kNaN}, true},
    };
    // Taken once before the loop and not per case, so a single malformed message in any case makes
    // the checks that follow it fail as well.
    const uint64_t malformed = a.h.hub.relay().stats.malformed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerManager& bo = *a.Owned(1);
        bo.playerm->controller->SetEnabled(false);
        bo.transform().SetPosition(c.position);
        bo.playerm->controller->SetEnabled(true);
        // Dies before another frame has run, so a check made once per frame has had no chance to
        // repair the position first. `Death` itself has to cope with it.
        if (c.diesAtOnce)
            bo.Death();
        a.Run(1.0);
        // An ASSERT, because the pose checks below mean nothing once Bo has left the room.
        ASSERT_TRUE(a.net(1).inRoom()) << "the relay dropped Bo";
        EXPECT_EQ(a.h.hub.relay().stats.malformed, malformed) << "the relay saw no pose that is not finite";
        ExpectNear(bo.transform().position(), kFirstSpawn, "back at its respawn pose");
        ExpectNear(a.Copy(0, 1).transform().position(), kFirstSpawn, "and so on the other client");
        // Also holds for the case that dies: no effect is left standing on Ann's client for a
        // death at a place that is not finite.
        EXPECT_EQ(CountObjects(a.world(0), "DeathEffect"), 0);
    }
}

// The local x of `SmoothHealB` carries the opacity of the bar's images. A hit of 1 takes it from 0
// to nearly 1 and back to 0 within the 100 frames, and Bo survives it with 19.
TEST_F(AvatarHealth, TheHealthBarFlashesOnEveryClient) {
    a.Owned(1)->Damage(a.Actor(1), 1);
    float peak[2] = {0, 0}, alphaPeak = 0;
    for (int frame = 0; frame < 100; ++frame) { // 1.67 s
        a.Step();
        // The flash ends where it began, so the highest value has to be gathered frame by frame; a
        // look at the end alone could not tell a flash from none.
        for (size_t i = 0; i < 2; ++i)
            peak[i] = std::max(peak[i], a.Copy(i, 1).SmoothHealB->transform().localPosition().x);
        alphaPeak = std::max(alphaPeak, a.Owned(1)->HealBar[0]->color.a);
    }
    for (size_t i = 0; i < 2; ++i) {
        PlayerManager& bo = a.Copy(i, 1);
        EXPECT_GT(peak[i], 0.95f) << "client " << i;
        EXPECT_NEAR(bo.SmoothHealB->transform().localPosition().x, 0, 1e-4f);
        for (auto& image : bo.HealBar)
            EXPECT_NEAR(image->color.a, 0, 1e-4f);
    }
    EXPECT_GT(alphaPeak, 0.9f);
    EXPECT_EQ(a.Copy(0, 0).SmoothHealB->transform().localPosition().x, 0); // only the damaged avatar flashes
}

// The places are not fixed in advance, so each box is checked against the rules: whole numbers for
// x and z, the borders of the arena, one height and one tilt.
TEST_F(AvatarHealth, HealBoxesAppearOnEveryClientInsideTheArena) {
    for (int n = 0; n < 5; ++n)
        a.Owned(0)->HealBoxEf();
    a.Run(0.2);
    for (size_t i = 0; i < 2; ++i) {
        int boxes = 0;
        for (auto* t : a.world(i).FindObjectsOfType<engine::Transform>()) {
            if (t->gameObject().name != "HealBox")
                continue;
            ++boxes;
            const Vector3 p = t->position();
            EXPECT_EQ(p.x, std::round(p.x));
            EXPECT_EQ(p.z, std::round(p.z));
            EXPECT_GE(p.x, -84);
            EXPECT_LE(p.x, 83);
            EXPECT_GE(p.z, -142);
            EXPECT_LE(p.z, 141);
            EXPECT_NEAR(p.y, 2.359f, 1e-4f);
            // Compares the angle between the two rotations, because at a pitch of -90 degrees
            // several sets of Euler angles describe the same rotation.
            EXPECT_NEAR(engine::Quaternion::Angle(t->rotation(), engine::Quaternion::Euler(-90, 0, 0)), 0,
                        0.1f);
        }
        // Without this count the checks in the loop would pass for a client that had no boxes at
        // all.
        EXPECT_EQ(boxes, 5) << "client " << i;
    }
}

// Three players with latency, so that every client's own kill reaches it before the master's respawn point.
class AvatarKills : public ::testing::Test {
protected:
    AvatarKills() : a({.latency = 0.03}) {}
    // The order of joining fixes the indices used below: 0 is the master, 1 the victim and 2 the
    // killer.
    void SetUp() override {
        a.Join("Ann"); // master
        a.Join("Bo");  // victim
        a.Join("Cy");  // killer
        a.Settle();
    }
    // Runs the kill on each client between that client's own copies, as when every client sees the
    // hit for itself. The credit is therefore counted locally; what travels afterwards is the
    // master's respawn point.
    void KillEverywhere(size_t killer, size_t victim) {
        for (size_t i = 0; i < a.h.clientCount(); ++i)
            a.Copy(i, killer).Kill(a.Copy(i, victim));
    }
    // Sets the team on the copies directly, without a message, so it holds at once despite the
    // latency.
    void SetRole(size_t who, std::string_view team) {
        for (size_t i = 0; i < a.h.clientCount(); ++i)
            a.Copy(i, who).Role = std::string(team);
    }
    // Adds up the matches of all clients, for lines that are expected on some clients and not on
    // others.
    int Count(const char* text) {
        int n = 0;
        for (size_t i = 0; i < a.h.clientCount(); ++i)
            n += a.world(i).log.Count(text);
        return n;
    }
    ArenaHarness a;
};

TEST_F(AvatarKills, EveryClientCreditsTheKillAndTheMasterSendsOneRespawnPoint) {
    SetRole(1, Teams::Red);
    RoundManager& referee = a.Referee(0);
    // The place in the roster picks the point: Ann takes index 0, so Bo at index 1 belongs to
    // `redSpawns[1]`. Were he alone in the list, a choice that ignored the roster could pass
    // unnoticed.
    referee.playersredsynced = {a.Actor(0), a.Actor(1)}; // Bo is second on the red roster
    const Vector3 point = referee.redSpawns[1]->position();

    KillEverywhere(2, 1);
    // No frame has run since the kill, so the credit must come from the call itself and not from a
    // message.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, 2).kills, 1) << "client " << i;
    EXPECT_EQ(a.Owned(2)->skullg->transform().localPosition().x, 1); // the killer's skull flashes
    EXPECT_EQ(a.Copy(0, 2).skullg->transform().localPosition().x, 0);
    a.Run(1.5);

    EXPECT_EQ(a.world(1).log.Count("Me Spawn"), 1);
    // With three clients, one says "Me Spawn" for the victim and the other two say that it was not
    // them.
    EXPECT_EQ(Count("Not Me Spawn"), 2);
    PlayerManager& bo = *a.Owned(1);
    ExpectNear(bo.transform().position(), point, "the victim at its red respawn point");
    EXPECT_NEAR(bo.transform().rotation().eulerAngles().y, 180, 1e-2f);
    // The look keeps a yaw of its own, so the respawn has to turn it together with the body.
    EXPECT_NEAR(bo.camt->rotationX, 180, 1e-2f);
    ExpectNear(bo.SpawnPos, point, "the victim keeps its respawn pose");
    ExpectNear(a.Copy(1, 2).SpawnPos, point, "and so does the killer's copy on the victim's client");
    EXPECT_TRUE(bo.playerm->enabled());
    EXPECT_TRUE(bo.playerm->controller->enabled());
    EXPECT_EQ(a.Copy(1, 2).GateSo->playCount(), 1);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(a.Referee(i).readynessv) << "client " << i;
        ExpectNear(a.Copy(i, 1).transform().position(), point,
                   "client " + std::to_string(i) + "'s copy of the victim");
        // Checked again after the respawn point has arrived: handling it must not count the kill a
        // second time.
        EXPECT_EQ(a.Copy(i, 2).kills, 1);
    }
    EXPECT_EQ(a.Owned(2)->skullg->transform().localPosition().x, 0);
}

// Two kills half a second apart give two credits and two respawn messages; the second is not
// swallowed because the first was recent. Bo is the only entry on the blue roster, so both
// messages name `blueSpawns[0]`.
TEST_F(AvatarKills, BlueVictimsFaceNorthAndEachKillSendsItsOwnPoint) {
    SetRole(1, Teams::Blue);
    a.Referee(0).playersbluesynced = {a.Actor(1)};
    KillEverywhere(2, 1);
    a.Run(0.5);
    KillEverywhere(2, 1);
    a.Run(1.5);
    EXPECT_EQ(a.world(1).log.Count("Me Spawn"), 2);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, 2).kills, 2);
    PlayerManager& bo = *a.Owned(1);
    ExpectNear(bo.transform().position(), a.Referee(1).blueSpawns[0]->position(), "the first blue point");
    EXPECT_NEAR(engine::Quaternion::Angle(bo.transform().rotation(), engine::Quaternion::identity()), 0,
                0.1f);
}

TEST_F(AvatarKills, AVictimWithoutATeamGetsNoRespawnPointAndWaitsUnderTheArena) {
    SetRole(1, "");
    // Bo stands on the red roster although his role is empty. He still gets no point, so it is the
    // role that decides and not the roster.
    a.Referee(0).playersredsynced = {a.Actor(1)};
    KillEverywhere(2, 1);
    a.Run(1.0);
    EXPECT_EQ(Count("Me Spawn"), 0);
    EXPECT_EQ(Count("No respawn point"), 0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(a.Copy(i, 1).transform().position().y, -1000, 1e-3f) << "client " << i;
}

// Here the sender of the respawn point is also the one it moves: the master has to handle its own
// message once and must not be left under the arena.
TEST_F(AvatarKills, TheMastersOwnAvatarStaysAtTheRespawnPointItSent) {
    SetRole(0, Teams::Blue);
    a.Referee(0).playersbluesynced = {a.Actor(0)};
    KillEverywhere(2, 0);
    a.Run(1.5);
    EXPECT_EQ(a.world(0).log.Count("Me Spawn"), 1);
    ExpectNear(a.Owned(0)->transform().position(), a.Referee(0).blueSpawns[0]->position(),
               "the master's avatar");
    for (size_t i = 1; i < 3; ++i)
        ExpectNear(a.Copy(i, 0).transform().position(), a.Referee(0).blueSpawns[0]->position(), "its copies");
}

// `Kill` ends a duel only on avatars this client owns. On Cy's client the killer's duel is cleared
// and the copy of Bo keeps `fight`; on Bo's client the same kill clears Bo's. No frame runs, so
// the effect has to be immediate.
TEST_F(AvatarKills, DuelsEndForTheKillerAndTheVictimOnTheirOwnClients) {
    PlayerManager& killer = *a.Owned(2);
    killer.fight = true;
    killer.player1v1F = killer;
    killer.player1v1S = a.Copy(2, 1);
    PlayerManager& victimHere = a.Copy(2, 1); // not owned here: untouched
    victimHere.fight = true;
    killer.Kill(victimHere);
    EXPECT_FALSE(killer.fight);
    EXPECT_FALSE(killer.player1v1F);
    EXPECT_FALSE(killer.player1v1S);
    EXPECT_TRUE(victimHere.fight);

    PlayerManager& victim = *a.Owned(1);
    victim.fight = true;
    victim.player1v1S = a.Copy(1, 2);
    a.Copy(1, 2).Kill(victim);
    EXPECT_FALSE(victim.fight);
    EXPECT_FALSE(victim.player1v1S);
}

// The credit goes to the `shooter` recorded on the avatar the message names, here Ann, and not to
// that avatar. The message must also go through the named avatar: sent through Bo's while naming
// Cy, it credits nobody.
TEST_F(AvatarKills, ShooterKillCreditsTheRecordedShooter) {
    // Cy's avatar was last hit by Ann's blast; the message names Cy and the dead Bo.
    for (size_t i = 0; i < 3; ++i)
        a.Copy(i, 2).shooter = a.Copy(i, 0);
    a.Owned(1)->ShooterKillLocal(a.Actor(2), a.Actor(1)); // sent through any avatar: names the wrong owner
    a.Run(0.3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, 0).kills, 0);

    a.Owned(2)->ShooterKillLocal(a.Actor(2), a.Actor(1));
    a.Run(0.3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, 0).kills, 1) << "client " << i;

    // From here on nothing may be added, so the count stays at the 1 earned above.
    a.Owned(2)->ShooterKillLocal(a.Actor(2), 9999); // no such dead player
    for (size_t i = 0; i < 3; ++i)
        a.Copy(i, 2).shooter = nullptr;
    a.Owned(2)->ShooterKillLocal(a.Actor(2), a.Actor(1)); // no shooter recorded
    a.Run(0.3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.Copy(i, 0).kills, 1);
}

TEST_F(AvatarKills, ARespawnPointForNobodyMovesNothing) {
    std::vector<Vector3> before;
    for (size_t i = 0; i < 3; ++i)
        for (PlayerManager* pm : a.Copies(i))
            before.push_back(pm->transform().position());
    // The arguments are the actor, a position and a rotation as x, y, z, w; this rotation is the
    // identity. No player has actor 9999, so no copy may move.
    a.Owned(0)->ph->RPC("RPC_SetSpawn", engine::RpcTarget::All, 9999, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f,
                        1.0f);
    a.Run(0.3);
    // Runs through the earlier positions in the same nested order in which they were stored;
    // change both loops together.
    size_t k = 0;
    for (size_t i = 0; i < 3; ++i)
        for (PlayerManager* pm : a.Copies(i))
            ExpectNear(pm->transform().position(), before[k++], "unchanged");
    EXPECT_EQ(Count("Spawn"), 0);
}

TEST_F(AvatarKills, LocalSpawnPlacementMovesTheTargetOnThisClientOnly) {
    const engine::Quaternion facing = engine::Quaternion::Euler(0, 270, 0);
    // Called as a plain method and not as a message, so it acts on Ann's client alone, and no
    // frame runs that could carry the move further.
    a.Owned(0)->RPC_SetSpawnL(a.Actor(1), 7, 2.38f, 9, facing.x, facing.y, facing.z, facing.w);
    EXPECT_EQ(a.world(0).log.Count("Spawn"), 3); // once per avatar looked at
    PlayerManager& boHere = a.Copy(0, 1);
    ExpectNear(boHere.transform().position(), {7, 2.38f, 9}, "Bo's copy on Ann's client");
    ExpectNear(boHere.SpawnPos, {7, 2.38f, 9}, "its respawn pose");
    EXPECT_NEAR(boHere.camt->rotationX, 270, 1e-2f);
    EXPECT_TRUE(boHere.playerm->enabled()); // switched on again after the move, like every teleport
    ExpectNear(a.Owned(1)->SpawnPos, kFirstSpawn, "Bo's own avatar keeps its pose");
}

} // namespace
} // namespace game::testing
