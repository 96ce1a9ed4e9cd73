// Messages that carry their sender's own actor number, and nicknames, are believed only from that player,
// through that player's own avatar; the master's messages (respawn answers, teams) only from the current
// master; poses that are not finite from nobody.

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/media/AudioSource.h"
#include "tests/avatar/ArenaHarness.h"
#include "tests/avatar/ArenaSteps.h"

namespace game::testing {
namespace {

// Sets up three clients, 0 Ann (the master), 1 Bo and 2 Cy, each holding a copy of all three
// avatars. Copy(i, j) is client i's copy of player j's avatar, and Actor(j) is that player's actor
// number. The forging tests call RPC on a copy's network view directly, which skips the avatar's
// own methods, then let the session run and check the result on all three clients, the sender's
// included.
class AvatarForged : public ::testing::Test {
protected:
    void SetUp() override {
        JoinAnnBoAndCy(a);
        for (size_t i = 0; i < 3; ++i) {
            for (PlayerManager* pm : a.Copies(i)) {
                // Health is written straight into each copy, so all start equal. From 10, a damage
                // of 10 that got through would give 0, and any heal would show as well.
                pm->health = 10;
            }
            // Warnings are counted exactly later, so whatever joining logged must not be among
            // them.
            a.world(i).log.ClearCapture();
        }
    }
    // Every copy of every avatar still has the values of SetUp.
    void ExpectUntouched() {
        for (size_t i = 0; i < 3; ++i)
            for (PlayerManager* pm : a.Copies(i)) {
                EXPECT_EQ(pm->health, 10) << "client " << i << ", avatar of " << pm->ph->ownerActorNumber();
                EXPECT_NE(pm->Ping, 999); // the real reports go on meanwhile
            }
    }
    ArenaHarness a;
};

TEST_F(AvatarForged, ClaimsOfAnotherPlayerAreDroppedWithAWarning) {
    struct Case {
        const char* message;
        size_t through; // whose avatar the message goes through
        size_t claimed; // whose actor number it names
        // The messages take different arguments, so each case brings its own call. The int is the
        // claimed player's actor number, already looked up from the index in claimed.
        std::function<void(engine::NetworkView&, int)> send;
    };
    using engine::RpcTarget;
    // Bo sends all fifteen: five messages in three pairings. A message counts only if sender,
    // avatar owner and named player are the same, and each pairing keeps just two of them equal.
    // In 0, 0 the name fits the avatar, in 1, 0 the sender fits the avatar, and in 2, 1 the sender
    // fits the name. A check that compared only one pair would let one group through.
    const Case cases[] = {
        // Bo speaks through his copy of Ann's avatar, in Ann's name.
        {"DamageNetworkly", 0, 0,
         [](engine::NetworkView& v, int n) { v.RPC("DamageNetworkly", RpcTarget::All, n, 10); }},
        {"HealNet", 0, 0, [](engine::NetworkView& v, int n) { v.RPC("HealNet", RpcTarget::All, n, 50); }},
        {"DeathNetworkly", 0, 0,
         [](engine::NetworkView& v, int n) { v.RPC("DeathNetworkly", RpcTarget::All, n); }},
        {"ReceiveInfo", 0, 0,
         [](engine::NetworkView& v, int n) { v.RPC("ReceiveInfo", RpcTarget::All, n, 1); }},
        {"myping", 0, 0, [](engine::NetworkView& v, int n) { v.RPC("myping", RpcTarget::All, n, 999); }},
        // Bo names Ann through his own avatar.
        {"DamageNetworkly", 1, 0,
         [](engine::NetworkView& v, int n) { v.RPC("DamageNetworkly", RpcTarget::All, n, 10); }},
        {"DeathNetworkly", 1, 0,
         [](engine::NetworkView& v, int n) { v.RPC("DeathNetworkly", RpcTarget::All, n); }},
        {"HealNet", 1, 0, [](engine::NetworkView& v, int n) { v.RPC("HealNet", RpcTarget::All, n, 50); }},
        {"ReceiveInfo", 1, 0,
         [](engine::NetworkView& v, int n) { v.RPC("ReceiveInfo", RpcTarget::All, n, 1); }},
        {"myping", 1, 0, [](engine::NetworkView& v, int n) { v.RPC("myping", RpcTarget::All, n, 999); }},
        // Bo names himself, but through Cy's avatar.
        {"DamageNetworkly", 2, 1,
         [](engine::NetworkView& v, int n) { v.RPC("DamageNetworkly", RpcTarget::All, n, 10); }},
        {"HealNet", 2, 1, [](engine::NetworkView& v, int n) { v.RPC("HealNet", RpcTarget::All, n, 50); }},
        {"DeathNetworkly", 2, 1,
         [](engine::NetworkView& v, int n) { v.RPC("DeathNetworkly", RpcTarget::All, n); }},
        {"ReceiveInfo", 2, 1,
         [](engine::NetworkView& v, int n) { v.RPC("ReceiveInfo", RpcTarget::All, n, 1); }},
        {"myping", 2, 1, [](engine::NetworkView& v, int n) { v.RPC("myping", RpcTarget::All, n, 999); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " through the avatar of client " + std::to_string(c.through) +
                     " naming client " + std::to_string(c.claimed));
        // The first index stays 1 because Bo is the sender throughout; only the avatar and the
        // claimed number vary.
        c.send(*a.Copy(1, c.through).ph, a.Actor(c.claimed));
        a.Run(0.2);
        ExpectUntouched();
        for (size_t i = 0; i < 3; ++i) {
            // RpcTarget::All includes the sender, so Bo's own client must drop the message and
            // warn as well. Clearing the log after each case keeps the expected count at 1.
            EXPECT_EQ(a.world(i).log.Count(std::string("Ignored \"") + c.message + "\""), 1)
                << "client " << i;
            EXPECT_TRUE(a.world(i).log.Contains("was sent by actor " + std::to_string(a.Actor(1))));
            a.world(i).log.ClearCapture();
        }
        EXPECT_EQ(a.world(0).FindObjectsOfType<engine::NetworkView>().size(), 4u) << "no death effect";
    }
}

// The counterpart of the forged cases: a filter that dropped everything would pass those but fail
// here. Ann goes from 10 to 7 and Bo from 10 to 12, on each client.
TEST_F(AvatarForged, TheOwnersOwnMessagesStillCount) {
    a.Owned(0)->Damage(a.Actor(0), 3);
    a.Owned(1)->Heal(2);
    a.Run(0.2);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Copy(i, 0).health, 7);
        EXPECT_EQ(a.Copy(i, 1).health, 12);
        EXPECT_FALSE(a.world(i).log.Contains("Ignored"));
    }
}

TEST_F(AvatarForged, NicknamesComeOnlyFromTheAvatarsOwner) {
    struct Case {
        const char* what;
        size_t through; // whose avatar the message goes through
        size_t claimed; // whose actor number it names
    };
    // Again Bo is the sender. In the last case sender, avatar owner and named player are three
    // different people.
    const Case cases[] = {
        {"Bo renames Ann through his copy of her avatar", 0, 0},
        {"Bo renames Ann through his own avatar", 1, 0},
        {"Bo renames Cy through Ann's avatar", 0, 2},
    };
    // In client order, so nicks[j] is the name that avatar j must keep on each client.
    const std::vector<std::string> nicks = {"Ann", "Bo", "Cy"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.Copy(1, c.through).ph->RPC("SendInfo", engine::RpcTarget::All, a.Actor(c.claimed), "Mallory");
        a.Run(0.2);
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = 0; j < 3; ++j)
                EXPECT_EQ(a.Copy(i, j).Nickname, nicks[j]) << "client " << i << ", avatar of " << j;
    }
}

// A sender, the avatar the message goes through and the pose it carries.
struct SpawnCase {
    const char* what;
    size_t sender;
    // Position, then rotation as a quaternion, in the order of the message's arguments; 0, 0, 0, 1
    // is no rotation.
    float px, py, pz, rx, ry, rz, rw;
    const char* warning; // empty: accepted
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Unlike the messages above, this one names another player than the owner of the avatar it goes
// through: Ann's avatar carries a pose for Cy. What decides is who sent it and whether the pose is
// usable.
TEST_F(AvatarForged, RespawnPointsComeOnlyFromTheMasterAndOnlyFinite) {
    const engine::Vector3 before = a.Owned(2)->transform().position();
    // The second case is wrong in both ways, and the warning expected is the one about the sender,
    // so that takes precedence over the pose. In the last case all numbers are finite, but a
    // quaternion of length 0 describes no rotation, and it is refused with the same warning.
    const SpawnCase cases[] = {
        {"Bo teleports Cy", 1, 30, 2.38f, 30, 0, 0, 0, 1, "not by the master client"},
        {"Bo sends Cy a NaN position", 1, kNaN, 2.38f, 30, 0, 0, 0, 1, "not by the master client"},
        {"the master sends a NaN position", 0, kNaN, 2.38f, 30, 0, 0, 0, 1, "the pose is not finite"},
        {"the master sends an infinite height", 0, 30, kInf, 30, 0, 0, 0, 1, "the pose is not finite"},
        {"the master sends a NaN rotation", 0, 30, 2.38f, 30, 0, kNaN, 0, 1, "the pose is not finite"},
        {"the master sends a rotation of no length", 0, 30, 2.38f, 30, 0, 0, 0, 0, "the pose is not finite"},
    };
    // Taken before the first case and compared after the last, so only what is sent in between
    // matters.
    const uint64_t malformed = a.h.hub.relay().stats.malformed;
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Through the sender's copy of Ann's avatar, as a kill's answer goes through the killer's.
        a.Copy(c.sender, 0)
            .ph->RPC("RPC_SetSpawn", engine::RpcTarget::All, a.Actor(2), c.px, c.py, c.pz, c.rx, c.ry, c.rz,
                     c.rw);
        a.Run(1.0);
        // The checks below need Cy's avatar on each client, so the test stops here if he has lost
        // his place in the room.
        ASSERT_TRUE(a.net(2).inRoom()) << "the relay dropped Cy";
        for (size_t i = 0; i < 3; ++i) {
            const engine::Vector3 at = a.Copy(i, 2).transform().position();
            EXPECT_NEAR(engine::Vector3::Distance(at, before), 0, 1e-3f) << "client " << i;
            // One warning per client holds for the master's bad poses too: Ann's own client
            // refuses what she sent.
            EXPECT_EQ(a.world(i).log.Count("Ignored \"RPC_SetSpawn\""), 1) << "client " << i;
            EXPECT_TRUE(a.world(i).log.Contains(c.warning)) << "client " << i;
            a.world(i).log.ClearCapture();
        }
        EXPECT_EQ(a.Owned(2)->GateSo->playCount(), 0);
    }
    EXPECT_EQ(a.h.hub.relay().stats.malformed, malformed) << "no client sent a pose the relay refuses";

    // The master's own, finite answer still counts.
    a.Owned(0)->ph->RPC("RPC_SetSpawn", engine::RpcTarget::All, a.Actor(2), 30.0f, 2.38f, 30.0f, 0.0f, 0.0f,
                        0.0f, 1.0f);
    // The same position as in Bo's first case, now from the master and with a valid rotation,
    // moves Cy on all three clients.
    a.Run(1.0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(engine::Vector3::Distance(a.Copy(i, 2).transform().position(), {30, 2.38f, 30}), 0, 1e-3f)
            << "client " << i;
}

TEST_F(AvatarForged, TeamsComeOnlyFromTheMaster) {
    a.Copy(1, 0).ph->RPC("RPC_SetRole", engine::RpcTarget::All, std::string(Teams::Red), a.Actor(0));
    // Here Bo names himself through his own avatar, which would be enough for a message such as
    // HealNet. A team is still refused, because he is not the master.
    a.Owned(1)->ph->RPC("RPC_SetRole", engine::RpcTarget::All, std::string(Teams::Blue), a.Actor(1));
    a.Run(0.2);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Copy(i, 0).Role, "") << "client " << i;
        EXPECT_EQ(a.Copy(i, 1).Role, "") << "client " << i;
        EXPECT_FALSE(a.Copy(i, 0).TeamColor->transform().GetChild(0)->gameObject().activeSelf());
        // Two messages were sent, so each client warns twice, Bo's included.
        EXPECT_EQ(a.world(i).log.Count("Ignored \"RPC_SetRole\""), 2) << "client " << i;
        EXPECT_FALSE(a.world(i).log.Contains("Role assigned"));
    }
}

TEST_F(AvatarForged, TheMastersMessagesFollowTheMasterWhenItChanges) {
    ASSERT_TRUE(a.net(0).SetMasterClient(a.Actor(1)));
    // Each client has its own idea of who the master is. The messages may go out only once all
    // three name Bo, or clients could judge the same message differently.
    ASSERT_TRUE(a.h.RunUntil([&] {
        for (size_t i = 0; i < 3; ++i)
            if (a.net(i).masterClientActor() != a.Actor(1))
                return false;
        return true;
    }));
    // Ann is no longer the master: her team split and respawn point count for nothing.
    a.Copy(0, 2).ph->RPC("RPC_SetRole", engine::RpcTarget::All, std::string(Teams::Red), a.Actor(2));
    a.Owned(0)->ph->RPC("RPC_SetSpawn", engine::RpcTarget::All, a.Actor(2), 30.0f, 2.38f, 30.0f, 0.0f, 0.0f,
                        0.0f, 1.0f);
    a.Run(0.5);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Copy(i, 2).Role, "") << "client " << i;
        // Checks only that Cy is more than 1 unit from the point Ann sent, not that he stood
        // still.
        EXPECT_GT(engine::Vector3::Distance(a.Copy(i, 2).transform().position(), {30, 2.38f, 30}), 1)
            << "client " << i;
    }
    // Bo's do.
    a.Copy(1, 2).ph->RPC("RPC_SetRole", engine::RpcTarget::All, std::string(Teams::Blue), a.Actor(2));
    a.Owned(1)->ph->RPC("RPC_SetSpawn", engine::RpcTarget::All, a.Actor(2), 30.0f, 2.38f, 30.0f, 0.0f, 0.0f,
                        0.0f, 1.0f);
    a.Run(0.5);
    for (size_t i = 0; i < 3; ++i) {
        // Ann sent Red and Bo sends Blue, so the value itself shows whose message was accepted.
        EXPECT_EQ(a.Copy(i, 2).Role, Teams::Blue) << "client " << i;
        EXPECT_NEAR(engine::Vector3::Distance(a.Copy(i, 2).transform().position(), {30, 2.38f, 30}), 0, 1e-3f)
            << "client " << i;
    }
}

} // namespace
} // namespace game::testing
