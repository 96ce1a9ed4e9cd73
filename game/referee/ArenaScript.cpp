/*
 * Runs arena control as a chain in Update: the list of avatars gives the dominant team, the
 * dominant team drives the takeover counter, and the resulting RoleControl decides whose score
 * grows. The trigger callbacks, Add and Remove feed that list between frames. Results leave
 * through the referee's RPCs, and a score that reaches the winning mark ends the round there. The
 * zone methods only start tweens on two carrier transforms, whose local X Update copies into the
 * particle colours.
 */
#include "game/referee/ArenaScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/net/NetClient.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenService.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"
#include "game/referee/RoundManager.h"

namespace game {

namespace {

constexpr float kFadeIn = 0.5f;
constexpr size_t kNeutralFloor = 0, kRedFloor = 1, kBlueFloor = 2;

} // namespace

// "None", "Contested" and a cleared string all fail this test, so callers need no separate check
// for each way of saying that no team holds the arena.
bool ArenaScript::IsTeam(std::string_view team) {
    return team == Teams::Red || team == Teams::Blue;
}

// ---------------------------------------------------------------- per frame

void ArenaScript::Update() {
    engine::World& w = world();
    // Only the master decides control and score. The order matters: HandleControlCounter and
    // HandleScoring both read the domteam that DetermineControlTeam has just set.
    if (rb && rb->gameStarted && rb->isRoundActive && w.Service<engine::NetClient>().isMasterClient()) {
        HandleControlCounter(DetermineControlTeam());
        HandleScoring();
    }
    // Outside the master check, so the fades also run on the other clients and between rounds.
    CopyAlpha(redzones, redzoneg);
    CopyAlpha(bluezones, bluezoneg);
}

void ArenaScript::CopyAlpha(const std::vector<engine::Ref<engine::ParticleSystem>>& zones,
                            const engine::Ref<engine::Transform>& carrier) {
    if (!carrier)
        return;
    // The carrier's X is used directly as alpha: a carrier tweened to X 0.4 draws its zones at 40
    // percent opacity.
    const float alpha = carrier->localPosition().x;
    for (const engine::Ref<engine::ParticleSystem>& zone : zones)
        if (zone)
            zone->startColor.a = alpha;
}

std::string ArenaScript::DetermineControlTeam() {
    int red = 0, blue = 0;
    for (const engine::Ref<engine::GameObject>& entry : PlayersArena) {
        if (!entry)
            continue;
        const PlayerManager* avatar = entry->GetComponent<PlayerManager>();
        // An avatar without a character does not count for its team, even though it may be on the
        // list.
        if (!avatar || avatar->character.empty())
            continue;
        if (avatar->Role == Teams::Red)
            ++red;
        else if (avatar->Role == Teams::Blue)
            ++blue;
    }
    std::string_view dominant = Teams::None;
    if (red > 0 && blue > 0)
        dominant = Teams::Contested;
    else if (red > 0)
        dominant = Teams::Red;
    else if (blue > 0)
        dominant = Teams::Blue;
    // The team is sent only when it changes; without this test the RPC would go out every frame.
    if (domteam != dominant) {
        domteam = std::string(dominant);
        if (rb && rb->ph)
            rb->ph->RPC("RPC_UpdateDominantTeam", engine::RpcTarget::All, domteam);
    }
    return std::string(dominant);
}

void ArenaScript::HandleControlCounter(const std::string& dominant) {
    const auto progress = [&](int32_t step) {
        if (rb && rb->ph)
            rb->ph->RPC("RPC_UpdateProgressBar", engine::RpcTarget::All, step, domteam);
    };
    // An empty or contested arena throws away a takeover in progress but leaves RoleControl alone,
    // so the controlling team keeps its hold.
    if (!IsTeam(dominant)) {
        pendingControl = std::string(Teams::None);
        controlCounter = 0;
        progress(0);
        return;
    }
    // A different team starts from zero, and the frame that notices the change adds no time.
    if (pendingControl != dominant) {
        pendingControl = dominant;
        controlCounter = 0;
        progress(0);
        return;
    }
    controlCounter += world().time.deltaTime;
    // The cast drops the fraction, so the bar moves in whole seconds: a counter of 20.9 sends 20,
    // and 22.4 sends the cap of 21.
    progress(std::min(int32_t(controlCounter), kProgressCap));
    // The second test keeps a team that already has control from being announced again each time
    // its counter passes the threshold.
    if (controlCounter >= controlThreshold && RoleControl != pendingControl) {
        RoleControl = pendingControl;
        if (rb && rb->ph)
            rb->ph->RPC("RPC_UpdateRoleControl", engine::RpcTarget::All, RoleControl);
        controlCounter = 0;
    }
}

void ArenaScript::HandleScoring() {
    if (!IsTeam(RoleControl) || !rb)
        return;
    // Copied: a receiver that runs inside the send may change RoleControl.
    const std::string team = RoleControl;
    float& score = team == Teams::Red ? rdcounter : blcounter;
    // The controlling team scores while it stands there alone and also while nobody does. If the
    // other team stands there alone, neither score moves until that team has completed its
    // takeover.
    const bool heldOrEmpty = domteam == team || domteam == Teams::None;
    const bool contested = domteam == Teams::Contested;
    // A contested score grows only while it is below 99. From 98.99, a frame of 0.02 s brings it
    // to 99.01, and the next contested frame stops here.
    if (!heldOrEmpty && !(contested && score < kContestedStop))
        return;
    score += world().time.deltaTime;
    // Read before the send, so the win check uses this frame's value even if the send changes the
    // counter.
    const float reached = score;
    rb->SendLocalScoreArena(int32_t(reached), team, domteam);
    // A contested frame cannot win the round, even if one long frame carries the score past 100.
    if (heldOrEmpty && reached >= kWinningScore)
        rb->EndRound(team);
}

// ---------------------------------------------------------------- looks

void ArenaScript::ShowFloor(size_t material) {
    // Without a floor object or a material at that index, the floor keeps its present look.
    if (!Plan || material >= planmaterials.size())
        return;
    if (auto* renderer = Plan->GetComponent<engine::MeshRenderer>())
        renderer->SetMaterial(planmaterials[material]);
}

void ArenaScript::RedZone() {
    engine::TweenService& tweens = world().Service<engine::TweenService>();
    if (zonewhite)
        zonewhite->SetActive(false);
    ShowFloor(kRedFloor);
    // A duration of 0 drops the other team's colour at once, while this team's fades in over
    // kFadeIn seconds.
    if (bluezoneg)
        tweens.LocalMoveX(*bluezoneg, 0, 0);
    if (redzoneg)
        tweens.LocalMoveX(*redzoneg, 1, kFadeIn);
}

void ArenaScript::BlueZone() {
    engine::TweenService& tweens = world().Service<engine::TweenService>();
    if (zonewhite)
        zonewhite->SetActive(false);
    ShowFloor(kBlueFloor);
    if (redzoneg)
        tweens.LocalMoveX(*redzoneg, 0, 0);
    if (bluezoneg)
        tweens.LocalMoveX(*bluezoneg, 1, kFadeIn);
}

void ArenaScript::WhiteZone() {
    engine::TweenService& tweens = world().Service<engine::TweenService>();
    if (zonewhite)
        zonewhite->SetActive(true);
    ShowFloor(kNeutralFloor);
    if (redzoneg)
        tweens.LocalMoveX(*redzoneg, 0, 0);
    if (bluezoneg)
        tweens.LocalMoveX(*bluezoneg, 0, 0);
}

// ---------------------------------------------------------------- the list

bool ArenaScript::Lists(const engine::GameObject& object) const {
    return std::any_of(PlayersArena.begin(), PlayersArena.end(),
                       [&](const engine::Ref<engine::GameObject>& entry) { return entry.Get() == &object; });
}

void ArenaScript::Add(engine::GameObject& object) {
    if (!Lists(object))
        PlayersArena.emplace_back(object);
}

void ArenaScript::Remove(const engine::GameObject& object) {
    std::erase_if(PlayersArena,
                  [&](const engine::Ref<engine::GameObject>& entry) { return entry.Get() == &object; });
}

void ArenaScript::ResetRound() {
    blcounter = 0;
    rdcounter = 0;
    PlayersArena.clear();
    // Cleared to an empty string rather than "None"; IsTeam rejects both, so scoring stops until a
    // team takes control again.
    RoleControl.clear();
    controlCounter = 0;
}

void ArenaScript::OnTriggerStay(engine::Collider& other) {
    log().Info("Arena staying");
    engine::GameObject& object = other.gameObject();
    // Stay is called repeatedly, so an avatar that gets placed while already inside is still
    // picked up; the Lists test keeps it from being added twice.
    if (!object.CompareTag(Tags::Player) || Lists(object))
        return;
    const PlayerManager* avatar = object.GetComponent<PlayerManager>();
    if (avatar && avatar->placed)
        PlayersArena.emplace_back(object);
}

void ArenaScript::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (!object.CompareTag(Tags::Player) || !Lists(object))
        return;
    const PlayerManager* avatar = object.GetComponent<PlayerManager>();
    if (avatar && avatar->placed)
        Remove(object);
}

} // namespace game
