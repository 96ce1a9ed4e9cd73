// Messages that carry their sender's own actor number are believed only from that player, through that
// player's own avatar.

#include <functional>

#include <gtest/gtest.h>

#include "tests/avatar/ArenaHarness.h"

namespace game::testing {
namespace {

class AvatarForged : public ::testing::Test {
protected:
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Join("Cy");
        a.Settle();
        for (size_t i = 0; i < 3; ++i) {
            for (PlayerManager* pm : a.Copies(i)) {
                pm->health = 10;
            }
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
        std::function<void(engine::NetworkView&, int)> send;
    };
    using engine::RpcTarget;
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
        c.send(*a.Copy(1, c.through).ph, a.Actor(c.claimed));
        a.Run(0.2);
        ExpectUntouched();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(a.world(i).log.Count(std::string("Ignored \"") + c.message + "\""), 1)
                << "client " << i;
            EXPECT_TRUE(a.world(i).log.Contains("was sent by actor " + std::to_string(a.Actor(1))));
            a.world(i).log.ClearCapture();
        }
        EXPECT_EQ(a.world(0).FindObjectsOfType<engine::NetworkView>().size(), 4u) << "no death effect";
    }
}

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

} // namespace
} // namespace game::testing
