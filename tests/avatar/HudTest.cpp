// The avatar HUD and the per-frame loop that every copy runs, and the HUD calls of the referee.

#include <gtest/gtest.h>

#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/voice/Recorder.h"
#include "game/avatar/PlayerMovement.h"
#include "game/avatar/SpeakerTalking.h"
#include "tests/avatar/ArenaHarness.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Ann joins first and is the master. Tests that set a field on one copy and then step once check
// that copy's own per-frame work; a value meant for both clients has to be set on both copies.
class AvatarHud : public ::testing::Test {
protected:
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
    }
    // Puts a player's own avatar at a point, facing along the yaw (degrees).
    void Stand(size_t who, Vector3 at, float yaw) {
        // The controller is off while position and rotation are written in one call, then on
        // again. The other client sees the new pose only after some frames.
        PlayerManager& own = *a.Owned(who);
        own.playerm->controller->SetEnabled(false);
        own.transform().SetPositionAndRotation(at, engine::Quaternion::Euler(0, yaw, 0));
        own.playerm->controller->SetEnabled(true);
    }
    ArenaHarness a;
};

// The flag tells whether this client is the master, not whether the avatar's owner is: on Ann's
// client Bo's copy is true as well, and on Bo's client Ann's copy is false.
TEST_F(AvatarHud, EveryCopyRefreshesTheMasterFlag) {
    a.Step();
    for (PlayerManager* pm : a.Copies(0))
        EXPECT_TRUE(pm->isLeaderMe);
    for (PlayerManager* pm : a.Copies(1))
        EXPECT_FALSE(pm->isLeaderMe);
}

// The maximum is 20, so 15 gives 15 / 20 = 0.75, and 22 would give 1.1 but is shown as 1. Health
// may exceed the maximum through healing, so this case does occur.
TEST_F(AvatarHud, HealthBarsShowTheFractionOfMaximum) {
    PlayerManager& ann = *a.Owned(0);
    ann.health = 15;
    a.Step();
    EXPECT_FLOAT_EQ(ann.realheal->value(), 0.75f);
    EXPECT_FLOAT_EQ(ann.healthSlider->value(), 0.75f);
    ann.health = 22; // above the maximum the bars stay full
    a.Step();
    EXPECT_FLOAT_EQ(ann.realheal->value(), 1.0f);
}

// 6 is low and 7 is not. The sound follows the health of the copy it belongs to, so Ann's avatar
// sounds on both clients while Bo's stays silent.
TEST_F(AvatarHud, LowHealthSoundPlaysBelowSevenOnEveryCopy) {
    for (size_t i = 0; i < 2; ++i)
        a.Copy(i, 0).health = 6;
    a.Step();
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(a.Copy(i, 0).LowSound->isPlaying()) << "client " << i;
    EXPECT_FALSE(a.Copy(1, 1).LowSound->isPlaying());
    // The start count shows whether the sound is left running. Starting it anew in each frame
    // would also look like playing, yet the count would rise.
    const int started = a.Owned(0)->LowSound->playCount();
    a.Run(2); // it keeps playing without being started again
    EXPECT_TRUE(a.Owned(0)->LowSound->isPlaying());
    EXPECT_EQ(a.Owned(0)->LowSound->playCount(), started);

    // 6 + 1 = 7 reaches the limit through a real message, so the sound has to stop on both clients
    // and not just on the owner's.
    a.Owned(0)->Heal(1);
    a.Run(0.1);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a.Copy(i, 0).health, 7);
        EXPECT_FALSE(a.Copy(i, 0).LowSound->isPlaying()) << "client " << i;
    }
}

// The dust needs three things at once: Run set, `fastb` set and Walk not set. The steps add them
// one by one, and setting Walk ends the dust although the other two still hold.
TEST_F(AvatarHud, RunningDustFollowsTheBodyAnimatorWhileFast) {
    PlayerManager& ann = *a.Owned(0);
    engine::Animator& body = ann.gameObject().AddComponent<engine::Animator>();
    ann.MainAnim = body;
    body.SetBool("Run", true);
    a.Step();
    EXPECT_FALSE(ann.effectspeeddirt->isPlaying()); // not fast
    ann.fastb = true;
    a.Step();
    EXPECT_TRUE(ann.effectspeeddirt->isPlaying());
    body.SetBool("Walk", true);
    a.Step();
    EXPECT_FALSE(ann.effectspeeddirt->isPlaying());
}

// One frame takes 15 to just under 15, and the display drops the fraction, so it reads "14" at
// once. "0" is shown during the last second, before the text is hidden.
TEST_F(AvatarHud, DuelCountdownShowsWholeSecondsDownToZero) {
    PlayerManager& ann = *a.Owned(0);
    ann.countdownb = 15;
    a.Step();
    EXPECT_TRUE(ann.countdowntext->gameObject().activeSelf());
    EXPECT_EQ(ann.countdowntext->text, "14");
    bool sawZero = false;
    // Ends when the countdown hides its own text, so a countdown that failed to hide it would keep
    // the test running.
    while (ann.countdowntext->gameObject().activeSelf()) {
        sawZero = sawZero || ann.countdowntext->text == "0";
        a.Step();
    }
    EXPECT_TRUE(sawZero);
    EXPECT_EQ(ann.countdowntext->text, "0");
    EXPECT_LE(ann.countdownb, 0);
}

// The opacity is read from the local x of a helper object, so an animation that moves the helper
// fades the image. Only alpha may change: 0.25 on the helper gives alpha 0.25.
TEST_F(AvatarHud, AlphaCarriersDriveTheSkullAndTheRoundBanner) {
    PlayerManager& ann = *a.Owned(0);
    ann.skullg->transform().SetLocalPosition({0.25f, 0, 0});
    ann.roundg->transform().SetLocalPosition({0.5f, 0, 0});
    a.Step();
    EXPECT_FLOAT_EQ(ann.Skull->color.a, 0.25f);
    EXPECT_FLOAT_EQ(ann.RoundT->color.a, 0.5f);
    EXPECT_EQ(ann.Skull->color.r, 1); // the colour itself stays
}

// With `readyness` at 3, two players are too few although the countdown has time left. The third
// player makes it appear, and a countdown of 0 hides it even with enough players.
TEST_F(AvatarHud, PregameCountdownShowsOnlyWhenTheRoomHoldsEnoughPlayers) {
    for (size_t i = 0; i < 2; ++i)
        a.Referee(i).readyness = 3;
    PlayerManager& ann = *a.Owned(0);
    ann.countdore = 3;
    a.Step();
    EXPECT_FALSE(ann.coundownui->gameObject().activeSelf());
    a.Join("Cy");
    a.Referee(2).readyness = 3;
    a.Step();
    EXPECT_TRUE(ann.coundownui->gameObject().activeSelf());
    ann.countdore = 0;
    a.Step();
    EXPECT_FALSE(ann.coundownui->gameObject().activeSelf());
}

TEST_F(AvatarHud, AimingAtAnotherAvatarDuringARoundPicksTheDuelPartner) {
    // Ann looks north at Bo 5 units away, with her eyes at his body's height.
    Stand(0, {0, 2.38f, 0}, 0);
    // Ann's eyes are 0.7 above her centre, at 3.08. Bo is raised by the same 0.7, so her level
    // look meets the middle of his body.
    Stand(1, {0, 2.38f + 0.7f, 5}, 180);
    a.Run(0.5); // Bo's pose reaches Ann's client
    PlayerManager& ann = *a.Owned(0);
    PlayerManager& boThere = a.Copy(0, 1);

    a.Step();
    EXPECT_FALSE(ann.AimRed->activeSelf()) << "outside an active round the aim never shows";
    EXPECT_FALSE(ann.player1v1acti);

    // Set on Ann's referee alone, because aiming is decided on the client of the player who aims.
    a.Referee(0).isRoundActive = true;
    a.Step();
    EXPECT_TRUE(ann.AimRed->activeSelf());
    // Ann herself is the first of the pair, and the second is her client's copy of Bo, not the
    // avatar Bo owns on his client.
    EXPECT_EQ(ann.player1v1F.Get(), &ann);
    EXPECT_EQ(ann.player1v1S.Get(), &boThere);
    EXPECT_TRUE(ann.player1v1acti);

    Stand(0, {0, 2.38f, 0}, 90); // turned away: the marker goes, the partner stays
    a.Run(0.1);
    EXPECT_FALSE(ann.AimRed->activeSelf());
    EXPECT_EQ(ann.player1v1S.Get(), &boThere);

    // A partner already in a duel changes nothing, not even the marker.
    ann.player1v1S = nullptr;
    // The pair is cleared by hand, since turning away leaves it in place; otherwise the checks
    // below would find the old partner.
    ann.player1v1acti = false;
    boThere.fight = true;
    Stand(0, {0, 2.38f, 0}, 0);
    a.Run(0.1);
    EXPECT_FALSE(ann.AimRed->activeSelf());
    EXPECT_FALSE(ann.player1v1S);
    EXPECT_FALSE(ann.player1v1acti);
}

TEST_F(AvatarHud, AimingIsBlockedByAWall) {
    Stand(0, {0, 2.38f, 0}, 0);
    Stand(1, {0, 2.38f + 0.7f, 8}, 180);
    engine::World& w = a.world(0);
    engine::GameObject& wall = w.CreateObject("Wall");
    // Halfway to Bo. The box is 4 high around y = 3, so it covers 1 to 5 and blocks the look at
    // 3.08.
    wall.transform().SetPosition({0, 3, 4});
    wall.AddComponent<engine::BoxCollider>().size = {4, 4, 0.5f};
    a.Referee(0).isRoundActive = true;
    a.Run(0.5);
    EXPECT_FALSE(a.Owned(0)->AimRed->activeSelf());
    EXPECT_FALSE(a.Owned(0)->player1v1acti);
}

// The banner fades in to full opacity by 1 s, is still there at 1.75 s and is gone by 2.1 s, with
// its alpha carrier back at 0 for the next round.
TEST_F(AvatarHud, RoundBannerAndCounter) {
    PlayerManager& ann = *a.Owned(0);
    ann.ShowRound(2);
    EXPECT_EQ(ann.uiTextRound->text, "2/3");

    ann.StartRoutine("RoundSign", &PlayerManager::RoundSign);
    EXPECT_TRUE(ann.RoundT->gameObject().activeSelf());
    a.Run(1.0);
    EXPECT_NEAR(ann.roundg->transform().localPosition().x, 1, 1e-4f);
    EXPECT_NEAR(ann.RoundT->color.a, 1, 1e-4f);
    a.Run(0.75);
    EXPECT_TRUE(ann.RoundT->gameObject().activeSelf());
    a.Run(0.35); // 2.1 s in all
    EXPECT_FALSE(ann.RoundT->gameObject().activeSelf());
    EXPECT_NEAR(ann.roundg->transform().localPosition().x, 0, 1e-4f);
}

TEST_F(AvatarHud, DefeatAndVictoryTitlesLastSixSecondsOfGameTime) {
    // Pointers to members let both titles go through the same checks, so Defeat and Victory cannot
    // drift apart unnoticed.
    struct Case {
        void (PlayerManager::*call)();
        engine::Ref<engine::GameObject> PlayerManager::*title;
        engine::Ref<engine::VideoPlayer> PlayerManager::*video;
    };
    for (const Case c :
         {Case{&PlayerManager::Defeat, &PlayerManager::DefeatVG, &PlayerManager::VGPDefeat},
          Case{&PlayerManager::Victory, &PlayerManager::VictoryVG, &PlayerManager::VGPVictory}}) {
        engine::World& w = a.world(0);
        PlayerManager& ann = *a.Owned(0);
        // Each title carries its video.
        ASSERT_TRUE(ann.*c.video);
        EXPECT_EQ(&(ann.*c.video)->gameObject(), (ann.*c.title).Get());
        // Puts back what the previous title left behind: hidden buttons, the lock, movement
        // switched off and half speed. Without this the second title would pass without doing
        // anything.
        ann.btns->SetActive(true);
        ann.lockg->SetActive(false);
        ann.playerm->SetEnabled(true);
        w.time.timeScale = 1;

        (ann.*c.call)();
        EXPECT_TRUE((ann.*c.title)->activeSelf());
        EXPECT_FALSE(ann.btns->activeSelf());
        EXPECT_TRUE(ann.lockg->activeSelf());
        EXPECT_FALSE(ann.playerm->enabled());
        EXPECT_EQ(w.time.timeScale, 0.5f);
        // The title halves the time scale and waits in game time, so six seconds take twelve real
        // ones. 11.5 s is just before the end, and 0.6 s more makes 12.1 s, or 6.05 s of game
        // time.
        a.Run(11.5); // 5.75 s of game time
        EXPECT_TRUE((ann.*c.title)->activeSelf());
        a.Run(0.6);
        EXPECT_FALSE((ann.*c.title)->activeSelf());
        EXPECT_EQ(w.time.timeScale, 0.5f); // until the next round start sets it back

        // Called on a copy of another player's avatar: nothing.
        PlayerManager& bo = a.Copy(0, 1);
        (bo.*c.call)();
        EXPECT_FALSE((bo.*c.title)->activeSelf());
        EXPECT_TRUE(bo.btns->activeSelf());
    }
}

// Each call lights the next marker of the team it names, so the second red win leaves the first
// one lit. A draw names neither team and lights nothing.
TEST_F(AvatarHud, RoundWinMarkers) {
    PlayerManager& ann = *a.Owned(0);
    ann.ChooseCircle("Draw");
    for (auto* list : {&ann.cbred, &ann.cbblue})
        for (auto& marker : *list)
            EXPECT_FALSE(marker->activeSelf());
    ann.ChooseCircle(std::string(Teams::Red));
    EXPECT_TRUE(ann.cbred[0]->activeSelf());
    EXPECT_FALSE(ann.cbred[1]->activeSelf());
    ann.ChooseCircle(std::string(Teams::Red));
    EXPECT_TRUE(ann.cbred[1]->activeSelf());
    ann.ChooseCircle(std::string(Teams::Blue));
    EXPECT_TRUE(ann.cbblue[0]->activeSelf());
    EXPECT_FALSE(ann.cbblue[1]->activeSelf());
}

TEST_F(AvatarHud, RoleIsSetOnlyOnTheAvatarOfThatActor) {
    PlayerManager& bo = a.Copy(0, 1);
    // The actor is Ann's but the avatar is Bo's, so the call has to be ignored: a role message
    // that reaches the wrong avatar must not change it.
    bo.RPC_SetRole(std::string(Teams::Red), a.Actor(0));
    EXPECT_EQ(bo.Role, "");
    EXPECT_FALSE(bo.TeamColor->transform().GetChild(0)->gameObject().activeSelf());

    bo.RPC_SetRole(std::string(Teams::Red), a.Actor(1));
    EXPECT_EQ(bo.Role, Teams::Red);
    // The first child shows red and the second blue, and just one of them may be active.
    EXPECT_TRUE(bo.TeamColor->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(bo.TeamColor->transform().GetChild(1)->gameObject().activeSelf());
    EXPECT_TRUE(a.world(0).log.Contains("🔰 Role assigned: TeamRed"));

    // As a room message it reaches every client.
    a.Owned(0)->ph->RPC("RPC_SetRole", engine::RpcTarget::All, std::string(Teams::Blue), a.Actor(0));
    a.Run(0.1);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a.Copy(i, 0).Role, Teams::Blue);
        EXPECT_TRUE(a.Copy(i, 0).TeamColor->transform().GetChild(1)->gameObject().activeSelf());
    }
}

TEST_F(AvatarHud, TheOwnerReportsTransmissionEveryFrame) {
    PlayerManager& ann = *a.Owned(0);
    ann.recorder->IsTransmitting = true;
    a.Run(0.1);
    EXPECT_TRUE(a.Copy(1, 0).spok->speakok);
    EXPECT_TRUE(ann.spok->speakok);
    EXPECT_FALSE(a.Copy(1, 1).spok->speakok);
    ann.recorder->IsTransmitting = false;
    a.Run(0.1);
    EXPECT_FALSE(a.Copy(1, 0).spok->speakok);

    // Frees the flag from its writer. A report sent each frame would set it back to false, so a
    // true written by hand that survives shows that the reports have stopped.
    ann.recorder = nullptr; // no recorder, no report
    a.Run(0.1);             // the reports already under way arrive
    a.Copy(1, 0).spok->speakok = true;
    a.Run(0.1);
    EXPECT_TRUE(a.Copy(1, 0).spok->speakok);
}

// "ArenaChe" goes through Bo's avatar but changes the referee of each client. "Placer" is sent by
// Bo's client through his copy of Ann's avatar, and marks her copies and not his.
TEST_F(AvatarHud, MessagesOfTheArena) {
    a.Owned(1)->ph->RPC("ArenaChe", engine::RpcTarget::All);
    a.Copy(1, 0).ph->RPC("Placer", engine::RpcTarget::All);
    a.Run(0.1);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(a.Referee(i).readynessv);
        EXPECT_TRUE(a.Copy(i, 0).placed);
        EXPECT_FALSE(a.Copy(i, 1).placed);
    }
}

} // namespace
} // namespace game::testing
