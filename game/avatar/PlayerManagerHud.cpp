// The avatar HUD: the per-frame routine that every avatar copy runs, the HUD calls of the referee at round
// start and round end, the team of the avatar, and the minor room messages of the arena.

#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/ParticleSystem.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/voice/Recorder.h"
#include "game/avatar/AvatarSupport.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/avatar/SpeakerTalking.h"
#include "game/common/MatchReferee.h"
#include "game/common/Names.h"

namespace game {

using namespace avatar;

namespace {

using engine::RpcTarget;

constexpr int32_t kLowHealth = 7; // below it the low-health sound plays
// The hold is counted from the start of the fade-in, so the sign is fully opaque for about 1 s,
// and the whole sequence lasts 2 s.
constexpr float kRoundSignIn = 0.5f, kRoundSignHold = 1.5f, kRoundSignOut = 0.5f;
constexpr double kTitleTime = 6;
constexpr float kRoundEndTimeScale = 0.5f;
constexpr int kRoundWinMarkers = 2;

void SetAlpha(engine::Graphic& graphic, float alpha) {
    graphic.color.a = alpha;
}

// The tweens move a carrier object, and its local x from 0 to 1 serves as an alpha value. A
// missing carrier gives 0, so its graphic turns transparent.
float LocalX(const engine::Ref<engine::GameObject>& carrier) {
    return carrier ? carrier->transform().localPosition().x : 0.0f;
}

} // namespace

// ---------------------------------------------------------------- per-frame loop

void PlayerManager::Update() {
    // Every copy of every avatar runs this, so each block tests its own references and a missing
    // HUD part skips only that block. Work that belongs to the owner is guarded separately.
    engine::World& w = world();
    // Read again each frame because the master can change during a match; Kill relies on it to
    // decide who sends the respawn answer.
    isLeaderMe = net().isMasterClient();
    if (IsOwned())
        KeepPoseFinite();

    const float healAlpha = LocalX(SmoothHealB);
    for (const engine::Ref<engine::Image>& image : HealBar)
        if (image)
            SetAlpha(*image, healAlpha);

    if (realheal)
        realheal->SetValue(Fraction(health, maxHealth));

    // Shown only while countdore is above zero and the room holds at least as many players as the
    // referee asks for. Outside a room the count is 0, and without a referee the display stays
    // hidden.
    if (coundownui) {
        bool show = false;
        if (countdore > 0) {
            const MatchReferee* referee = MatchReferee::Of(w);
            const int players = net().room() ? net().room()->playerCount() : 0;
            show = referee && players >= referee->Readyness();
        }
        coundownui->gameObject().SetActive(show);
    }

    // The isPlaying tests keep the sound from being restarted every frame. Health 6 starts it,
    // health 7 stops it.
    if (LowSound) {
        if (health < kLowHealth) {
            if (!LowSound->isPlaying())
                LowSound->Play();
        } else if (LowSound->isPlaying()) {
            LowSound->Stop();
        }
    }

    // The dirt effect plays only while the boosted avatar runs: Run set and Walk not set. Once
    // fastb is false this block no longer touches the effect, which is why EndSpeedNet stops it
    // itself.
    if (fastb && effectspeeddirt) {
        if (MainAnim && !MainAnim->GetBool("Walk") && MainAnim->GetBool("Run")) {
            if (!effectspeeddirt->isPlaying())
                effectspeeddirt->Play();
        } else if (effectspeeddirt->isPlaying()) {
            effectspeeddirt->Stop();
        }
    }

    // The cast cuts off the fraction, so a countdown from 15 shows 14 after the first frame and 0
    // during its last second. When the value is no longer positive, the next frame hides the text.
    if (countdownb > 0) {
        SetShown(countdowntext, true);
        countdownb -= w.time.deltaTime;
        if (countdowntext)
            countdowntext->text = std::to_string(int(countdownb));
    } else {
        SetShown(countdowntext, false);
    }

    // Looks along the camera for a possible duel partner. Only a tagged player struck during an
    // active round counts, and this avatar itself or one already in a duel is never taken as the
    // partner.
    bool aimed = false;
    if (mCamera) {
        const engine::Transform& eye = mCamera->transform();
        const std::optional<engine::RaycastHit> hit = w.Service<engine::Physics>().Raycast(
            eye.position(), eye.forward(), distanceRay, engine::LayerMask(raylayer));
        engine::GameObject* struck = hit ? hit->gameObject() : nullptr;
        if (struck && struck->CompareTag(Tags::Player)) {
            const MatchReferee* referee = MatchReferee::Of(w);
            if (referee && referee->IsRoundActive()) {
                aimed = true;
                PlayerManager* partner = struck->GetComponent<PlayerManager>();
                if (partner && partner != this && !partner->fight) {
                    SetShown(AimRed, true);
                    // Records the pair for a duel, with this avatar first as the challenger. The
                    // two references are not cleared when the aim moves away; the end of a duel
                    // does that.
                    player1v1F = this;
                    player1v1S = partner;
                    player1v1acti = true;
                }
            }
        }
    }
    if (!aimed)
        SetShown(AimRed, false);

    if (Skull)
        SetAlpha(*Skull, LocalX(skullg));

    UpdateHealthUI();

    if (IsOwned() && recorder)
        SendTransmitting();

    if (RoundT)
        SetAlpha(*RoundT, LocalX(roundg));
}

// The state is sent as text, and transmitsound compares it with exactly "True"; any other text
// means not talking.
void PlayerManager::SendTransmitting() {
    ph->RPC("transmitsound", RpcTarget::All, recorder->IsTransmitting ? "True" : "False");
}

void PlayerManager::transmitsound(const engine::RpcInfo& info, std::string type) {
    if (!SentByOwner(info, "transmitsound"))
        return;
    if (spok)
        spok->speakok = type == "True";
}

// ---------------------------------------------------------------- HUD calls of the referee

void PlayerManager::ShowRound(int32_t round) {
    // Round 2 reads "2/3"; the total is fixed text and does not come from the referee.
    if (uiTextRound)
        uiTextRound->text = std::to_string(round) + "/3";
}

// RoundT is switched on first, and its alpha follows roundg through Update. The second wait lets
// the fade-out finish before the object is hidden; without it the sign would vanish at once.
engine::Routine PlayerManager::RoundSign() {
    SetShown(RoundT, true);
    engine::TweenService& tweens = world().Service<engine::TweenService>();
    if (roundg)
        tweens.LocalMoveX(roundg->transform(), 1, kRoundSignIn);
    co_await engine::Wait(kRoundSignHold);
    if (roundg)
        tweens.LocalMoveX(roundg->transform(), 0, kRoundSignOut);
    co_await engine::Wait(kRoundSignOut);
    SetShown(RoundT, false);
}

void PlayerManager::Defeat() {
    ShowTitle("ShowDefeat", &PlayerManager::DefeatTitle);
}

void PlayerManager::Victory() {
    ShowTitle("ShowVictory", &PlayerManager::VictoryTitle);
}

// Shared by victory and defeat, and does nothing on copies that are not owned. The title routines
// later hide only the title itself: the buttons, the lock, the disabled movement and the halved
// time scale stay as set here.
void PlayerManager::ShowTitle(std::string routineName, engine::Routine (PlayerManager::*title)()) {
    if (!IsOwned())
        return;
    StartRoutine(std::move(routineName), title);
    SetShown(btns, false);
    SetShown(lockg, true);
    SetOn(playerm, false);
    world().time.timeScale = kRoundEndTimeScale;
}

engine::Routine PlayerManager::DefeatTitle() {
    SetShown(DefeatVG, true);
    co_await engine::Wait(kTitleTime);
    SetShown(DefeatVG, false);
}

engine::Routine PlayerManager::VictoryTitle() {
    SetShown(VictoryVG, true);
    co_await engine::Wait(kTitleTime);
    SetShown(VictoryVG, false);
}

// Marks one round win for the team. The first win lights marker 0; at the next call marker 0 is
// active, so marker 1 is lit. An unknown team or a list with fewer than two markers changes
// nothing.
void PlayerManager::ChooseCircle(std::string team) {
    const std::vector<engine::Ref<engine::GameObject>>* markers = nullptr;
    if (team == Teams::Blue)
        markers = &cbblue;
    else if (team == Teams::Red)
        markers = &cbred;
    if (!markers || markers->size() < kRoundWinMarkers)
        return;
    // activeInHierarchy is also false when a parent is hidden, so the first marker counts as lit
    // only while it is really visible in the scene.
    const engine::Ref<engine::GameObject>& first = (*markers)[0];
    SetShown((first && first->activeInHierarchy()) ? (*markers)[1] : first, true);
}

// ---------------------------------------------------------------- team

void PlayerManager::RPC_SetRole(std::string team, int32_t actorNumber) {
    // The message names an actor, and avatars of other actors ignore it.
    if (actorNumber != OwnerActor())
        return;
    Role = team;
    if (TeamColor) {
        engine::Transform& marker = TeamColor->transform();
        // Child 0 is the red marker and child 1 the blue one, so the order of TeamColor's children
        // matters. Any other team gives -1 and lights nothing, though Role is still stored.
        const int child = team == Teams::Red ? 0 : (team == Teams::Blue ? 1 : -1);
        if (child >= 0 && child < marker.childCount())
            marker.GetChild(child)->gameObject().SetActive(true);
    }
    log().Info("🔰 Role assigned: " + team);
}

// The team split is the master's: as a room message it counts only from the current master.
void PlayerManager::RPC_SetRoleMessage(const engine::RpcInfo& info, std::string team, int32_t actorNumber) {
    // Only the networked path checks the sender; RPC_SetRole itself can be called directly without
    // message information.
    if (FromMaster(info, "RPC_SetRole"))
        RPC_SetRole(std::move(team), actorNumber);
}

// ---------------------------------------------------------------- minor messages of the arena

void PlayerManager::ArenaChe() {
    // RPC_SetSpawn sends this after placing the victim on its own client, so each client's referee
    // hears of it. Without a referee in the scene the message has no effect.
    if (MatchReferee* referee = MatchReferee::Of(world()))
        referee->SetReadynessv();
}

void PlayerManager::Placer() {
    placed = true;
}

} // namespace game
