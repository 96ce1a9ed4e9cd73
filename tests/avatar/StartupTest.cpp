// Start-up of the avatar copies: the 5 s wait, what the owned copy and the other copies show, and the
// nickname and health exchange.

#include <gtest/gtest.h>

#include "engine/media/Animator.h"
#include "engine/media/AudioListener.h"
#include "engine/media/Camera.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Text.h"
#include "game/avatar/PlayerMovement.h"
#include "tests/avatar/ArenaHarness.h"

namespace game::testing {
namespace {

// Tests the handle before reaching through it, so an empty or destroyed target counts as not
// shown. A passing EXPECT_FALSE(Shown(x)) therefore does not prove that x still exists.
bool Shown(const engine::Ref<engine::GameObject>& o) {
    return o && o->activeSelf();
}
// Looks at the component's object, not at the component's own enabled flag, which is why the tests
// below check enabled() separately. A Ref to a GameObject still picks the plain overload above,
// since a non-template wins an equal match.
template <class C> bool Shown(const engine::Ref<C>& c) {
    return c && c->gameObject().activeSelf();
}

TEST(AvatarStartup, FourClientsEachOwnOneOfFourCopies) {
    ArenaHarness a;
    for (const char* nick : {"Ann", "Bo", "Cy", "Di"})
        a.Join(nick);
    // Owned() and Copy() below are used without a null check, so the test stops here if the copies
    // never arrive.
    ASSERT_TRUE(a.h.RunUntil([&] { return a.EveryoneHolds(4); }));
    for (size_t i = 0; i < 4; ++i) {
        int owned = 0;
        // Exactly one copy per client may answer isMine(). Counting catches both a client with no
        // avatar and one that thinks it owns two.
        for (PlayerManager* pm : a.Copies(i))
            owned += pm->ph->isMine() ? 1 : 0;
        EXPECT_EQ(owned, 1) << "client " << i;
        EXPECT_EQ(a.Owned(i)->ph->ownerActorNumber(), a.Actor(i));
        // Copy(i, j) is client i's copy of client j's avatar, so the owner must follow j whichever
        // client is asked.
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ(a.Copy(i, j).ph->ownerActorNumber(), a.Actor(j));
    }
}

TEST(AvatarStartup, WaitsFiveSecondsThenShowsTheOwnedCopyAndQuietsTheOthers) {
    ArenaHarness a;
    a.Join("Ann");
    a.Join("Bo");
    ASSERT_TRUE(a.h.RunUntil([&] { return a.EveryoneHolds(2); }));

    // During the wait: every camera and HUD is hidden, the scene's waiting camera and canvas stay.
    for (size_t i = 0; i < 2; ++i) {
        for (PlayerManager* pm : a.Copies(i)) {
            EXPECT_FALSE(Shown(pm->mCamera));
            EXPECT_FALSE(Shown(pm->Canvas));
            // Health stays 0 until the wait ends, so a zero here means "not started yet" and not a
            // dead player.
            EXPECT_EQ(pm->health, 0);
            EXPECT_EQ(pm->maxHealth, 0);
            // The one thing that already differs by owner during the wait: BackgroundChoose shows
            // on the client's own copy and is hidden on the others.
            EXPECT_EQ(Shown(pm->BackgroundChoose), pm->ph->isMine());
        }
        EXPECT_TRUE(a.world(i).Find("RCamera")->GetComponent<engine::Animator>()->enabled());
        EXPECT_NE(a.world(i).Find("CanvasTemp"), nullptr);
    }

    // Bo's own copy is still waiting just before 5 s have passed since its start-up began, and done after.
    PlayerManager& bo = *a.Owned(1);
    // The clock starts when Bo's routine is seen running, not at Join, because the time spent
    // until both clients hold both copies varies. From here the checks fall 0.1 s before and 0.1 s
    // after kStartup, that is at about 4.9 s and 5.1 s.
    ASSERT_TRUE(a.h.RunUntil([&] { return bo.IsRoutineRunning("loadingfirst"); }));
    a.Run(kStartup - 0.1);
    EXPECT_FALSE(Shown(bo.Canvas));
    EXPECT_EQ(bo.maxHealth, 0);
    a.Run(0.2);
    EXPECT_TRUE(Shown(bo.Canvas));
    EXPECT_EQ(bo.maxHealth, 20);

    // So far only Bo's own copy is known to be done. The loop below looks at both copies on both
    // clients, so the rest must finish first.
    a.Settle();
    for (size_t i = 0; i < 2; ++i) {
        PlayerManager& own = *a.Owned(i);
        EXPECT_TRUE(Shown(own.mCamera));
        EXPECT_TRUE(own.mCamera->enabled());
        EXPECT_TRUE(own.CamAn->enabled());
        EXPECT_TRUE(Shown(own.Canvas));
        EXPECT_TRUE(own.playerm->enabled());
        // The owned capsule is solid while the other client's copy is a trigger. TeamColor is
        // split the opposite way: hidden on the owned copy, shown on the other.
        EXPECT_FALSE(own.col->isTrigger);
        EXPECT_FALSE(Shown(own.TeamColor));
        EXPECT_TRUE(own.IsRoutineRunning("CheckLag"));
        EXPECT_FALSE(a.world(i).Find("RCamera")->GetComponent<engine::Animator>()->enabled());
        EXPECT_EQ(a.world(i).Find("CanvasTemp"), nullptr);
        // Each world holds two copies that both run the start-up, yet the line is logged once.
        EXPECT_EQ(a.world(i).log.Count("Gonna Send"), 1);

        // With two clients, 1 - i is the other one: 0 gives 1 and 1 gives 0.
        PlayerManager& other = a.Copy(i, 1 - i);
        EXPECT_FALSE(Shown(other.mCamera));
        EXPECT_FALSE(other.mCamera->enabled());
        EXPECT_FALSE(other.mCamera->GetComponent<engine::AudioListener>()->enabled());
        EXPECT_FALSE(other.CamAn->enabled());
        EXPECT_FALSE(Shown(other.Canvas));
        EXPECT_FALSE(Shown(other.BackgroundChoose));
        EXPECT_FALSE(other.playerm->enabled());
        EXPECT_FALSE(other.playerm->controller->enabled());
        EXPECT_TRUE(other.col->isTrigger);
        EXPECT_TRUE(Shown(other.TeamColor));
        EXPECT_FALSE(other.IsRoutineRunning("CheckLag"));

        // Health is filled on both copies, including the one whose camera and canvas stay hidden.
        for (PlayerManager* pm : a.Copies(i)) {
            EXPECT_EQ(pm->health, 20);
            EXPECT_EQ(pm->maxHealth, 20);
        }
    }
}

TEST(AvatarStartup, RoomIdShowsOnlyInAPrivateRoom) {
    ArenaHarness a;
    a.Join("Ann", {.privateRoom = true});
    a.Join("Bo");
    // Written before the wait ends, so that finding it unchanged afterwards shows that start-up
    // left the text alone and did not just write an empty one.
    a.Owned(1)->roomidtext->text = "as the template left it";
    a.Settle();
    EXPECT_EQ(a.Owned(0)->roomidtext->text, std::string("Room Id: ") + kRoom);
    EXPECT_EQ(a.Owned(1)->roomidtext->text, "as the template left it");
}

// Three skin slots start at 0. The mobile account's {2, 1} fills the first two and leaves the last
// at 0, giving {2, 1, 0}. The desktop account has three skins to offer, but its slots stay {0, 0,
// 0}.
TEST(AvatarStartup, MobileTakesTheAccountSkinsDesktopKeepsTheTemplate) {
    ArenaHarness a;
    a.Join("Mobile", {.accountSkins = {2, 1}});
    a.Join("Desktop", {.accountSkins = {2, 1, 3}});
    // Must be set before Settle, because start-up picks the source of the skins by this flag.
    a.Owned(0)->playerm->isMobile = true;
    a.Copy(1, 0).playerm->isMobile = true; // only the owned copy copies the account's list
    a.Settle();
    EXPECT_EQ(a.Owned(0)->skins, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(a.Copy(1, 0).skins, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(a.Owned(1)->skins, (std::vector<int32_t>{0, 0, 0}));
}

TEST(AvatarStartup, AccountWithMoreSkinsThanSlotsFillsOnlyTheSlots) {
    ArenaHarness a;
    // Five skins for three slots: 4, 5 and 6 are taken in order, 7 and 8 are dropped, and the slot
    // list does not grow.
    a.Join("Mobile", {.accountSkins = {4, 5, 6, 7, 8}});
    a.Owned(0)->playerm->isMobile = true;
    a.Settle();
    EXPECT_EQ(a.Owned(0)->skins, (std::vector<int32_t>{4, 5, 6}));
}

TEST(AvatarIdentity, NicknamesAndHealthAreExchanged) {
    ArenaHarness a;
    for (const char* nick : {"Ann", "Bo", "Cy"})
        a.Join(nick);
    a.Settle();
    const std::vector<std::string> nicks = {"Ann", "Bo", "Cy"};
    for (size_t i = 0; i < 3; ++i) {
        for (size_t j = 0; j < 3; ++j) {
            EXPECT_EQ(a.Copy(i, j).Nickname, nicks[j]) << "client " << i << ", avatar of " << j;
            EXPECT_EQ(a.Copy(i, j).health, 20);
        }
        // Ann's own client is included (i is 0), so her info must be logged there as well as on
        // the other two.
        EXPECT_TRUE(a.world(i).log.Contains("Received Info Ann"));
    }
}

TEST(AvatarIdentity, ALateJoinerKeepsEveryNicknameAndLearnsTheOwnersHealth) {
    ArenaHarness a;
    a.Join("Ann");
    a.Join("Bo");
    a.Settle();
    // The damage moves Ann off the starting 20, to 20 - 5 = 15. Without it the newcomer's health
    // check could not tell the owner's answer from the start-up value.
    a.Owned(0)->Damage(a.Actor(0), 5); // Ann now has 15 everywhere
    a.Run(0.2);
    // A precondition for the rest: the 15 must have reached Bo's client before Cy joins.
    ASSERT_EQ(a.Copy(1, 0).health, 15);

    a.Join("Cy");
    ASSERT_TRUE(a.h.RunUntil([&] { return a.EveryoneHolds(3); }));
    // Before the newcomer's copies end their wait, they hold no nickname; the others keep theirs.
    EXPECT_EQ(a.Copy(2, 0).Nickname, "");
    EXPECT_EQ(a.Copy(1, 0).Nickname, "Ann");

    // The newcomer's copies announce the blank they hold; only an owner names its player, and each owner
    // tells the newcomer its name.
    a.Run(kStartup + 0.5);
    const std::vector<std::string> nicks = {"Ann", "Bo", "Cy"};
    // Clients 0 and 1 matter as much as the newcomer here: a blank announced by one of Cy's copies
    // must not overwrite a name they already hold.
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            EXPECT_EQ(a.Copy(i, j).Nickname, nicks[j]) << "client " << i << ", avatar of " << j;
    EXPECT_EQ(a.Copy(2, 0).health, 15); // the owner's answer, not the 20 of the start-up
    EXPECT_EQ(a.Copy(2, 1).health, 20);
    EXPECT_TRUE(a.world(2).log.Contains("Received Info Ann"));
}

TEST(AvatarIdentity, GetPlayerByIdFindsTheLastAvatarOfAnActor) {
    ArenaHarness a;
    a.Join("Ann");
    a.Join("Bo");
    a.Settle();
    // An actor number that no avatar has gives null, so callers must check the result.
    EXPECT_EQ(a.Owned(0)->GetPlayerByID(9999), nullptr);
    EXPECT_EQ(a.Owned(0)->GetPlayerByID(a.Actor(1)), &a.Copy(0, 1));

    // Bo's client makes a second avatar, so one actor number now matches two copies in each world.
    // The short run afterwards lets it reach Ann's client too.
    engine::GameObject* second = a.net(1).Instantiate("Player", {0, 5, 0}, {});
    ASSERT_NE(second, nullptr);
    a.Run(0.2);
    for (size_t i = 0; i < 2; ++i) {
        // Gathers Bo's avatars in the order Copies() lists them. The lookup must return the last
        // of them, both when asked through a player and through the referee.
        std::vector<PlayerManager*> bos;
        for (PlayerManager* pm : a.Copies(i))
            if (pm->ph->ownerActorNumber() == a.Actor(1))
                bos.push_back(pm);
        ASSERT_EQ(bos.size(), 2u);
        EXPECT_EQ(a.Owned(i)->GetPlayerByID(a.Actor(1)), bos.back()) << "client " << i;
        EXPECT_EQ(a.Referee(i).GetPlayerByID(a.Actor(1)), bos.back());
    }
}

} // namespace
} // namespace game::testing
