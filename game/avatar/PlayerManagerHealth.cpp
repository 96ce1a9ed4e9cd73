// The avatar's health arithmetic and the room messages that keep every client's copy in step with it:
// damage, healing, death with respawn, kill credit, and the respawn answer of the master after a kill.

#include <string>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CharacterController.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Slider.h"
#include "game/avatar/AvatarSupport.h"
#include "game/avatar/CameraTouchControl.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/MatchReferee.h"
#include "game/common/Names.h"
#include "game/common/Saturating.h"

namespace game {

using namespace avatar;

namespace {

using engine::RpcTarget;

// Health given back by LocalDeath. The duel's kHealthAfterDuel is a separate constant with the
// same value, so changing one does not change the other.
constexpr int32_t kStartHealth = 20;
constexpr float kDropHeight = -1000; // where a killed avatar waits for its respawn answer
// A drop and the master's answer to the same kill reach the victim's client about one trip through the
// relay apart; an unpaired one older than this belongs to no current death.
constexpr double kRespawnPairWindow = 3;
// Heal boxes appear at whole-number points of this area.
constexpr int kHealBoxMinX = -84, kHealBoxMaxX = 83;
constexpr int kHealBoxMinZ = -142, kHealBoxMaxZ = 141;
constexpr float kHealBoxHeight = 2.359f;
constexpr float kHealBoxPitch = -90;
constexpr float kFlashIn = 0.5f, kFlashHold = 0.5f, kFlashOut = 0.5f; // health bar and skull flashes

// An object without a network view counts as not ours.
bool IsMine(const engine::GameObject& object) {
    const engine::NetworkView* view = object.GetComponent<engine::NetworkView>();
    return view && view->isMine();
}

bool HasTeam(const std::string& role) {
    return role == Teams::Red || role == Teams::Blue;
}

// The look control continues from the new facing.
void FaceLook(PlayerManager& avatar, engine::Quaternion rotation) {
    // Only the yaw is taken over; pitch and roll of the rotation are ignored.
    if (avatar.camt)
        avatar.camt->rotationX = rotation.eulerAngles().y;
}

Pose PoseOf(const engine::Transform& body) {
    return {body.position(), body.rotation()};
}

} // namespace

// ---------------------------------------------------------------- requests

void PlayerManager::Damage(int32_t actorNumber, int32_t amount) {
    // The shield is tested here, on the sender's client, and not again by the receivers. A request
    // sent just before the shield rises therefore still counts. Heal and Death follow the same
    // rule, so a shield also holds back healing.
    if (!IsOwned() || shield)
        return;
    log().Info("Send Damage");
    ph->RPC("DamageNetworkly", RpcTarget::All, actorNumber, amount);
}

void PlayerManager::Heal(int32_t amount) {
    if (!IsOwned() || shield)
        return;
    log().Info("Send Heal");
    ph->RPC("HealNet", RpcTarget::All, OwnerActor(), amount);
}

void PlayerManager::Death() {
    if (!IsOwned() || shield)
        return;
    log().Info("Send Death");
    ph->RPC("DeathNetworkly", RpcTarget::All, OwnerActor());
}

// ---------------------------------------------------------------- health messages

void PlayerManager::DamageNetworkly(const engine::RpcInfo& info, int32_t actorNumber, int32_t damage) {
    // The named actor must pass FromOwner, so damage is announced by the client of the avatar that
    // suffers it, not by the one that dealt it.
    if (!FromOwner(info, "DamageNetworkly", actorNumber))
        return;
    // The list is fetched once and used by both loops: all copies lose health first, and only then
    // are deaths handled. With health 5 and damage 5 the result is 0 and LocalDeath follows; with
    // damage 3 it is 2 and only a log line is written.
    const std::vector<PlayerManager*> targets = AvatarsOf(actorNumber);
    for (PlayerManager* target : targets)
        target->health = SaturatingSubtract(target->health, damage);
    // Stopping first lets a second hit restart the flash from its beginning instead of leaving the
    // earlier run to hide the bar too soon.
    StopRoutine("ShowHealthBar");
    StartRoutine("ShowHealthBar", &PlayerManager::ShowHealthBar);
    for (PlayerManager* target : targets) {
        if (target->health != 0)
            log().Info("Damage " + Nickname);
        else
            LocalDeath(*target, false);
    }
}

// Changes only the avatar that received the message, while damage and death go through the list
// from AvatarsOf.
void PlayerManager::HealNet(const engine::RpcInfo& info, int32_t actorNumber, int32_t amount) {
    if (!FromOwner(info, "HealNet", actorNumber))
        return;
    health = SaturatingAdd(health, amount);
}

void PlayerManager::DeathNetworkly(const engine::RpcInfo& info, int32_t actorNumber) {
    if (!FromOwner(info, "DeathNetworkly", actorNumber))
        return;
    for (PlayerManager* target : AvatarsOf(actorNumber)) {
        target->health = 0;
        log().Info("Death " + target->Nickname);
        LocalDeath(*target, true);
    }
}

// Runs on every client, but past the ownership check only on the target's own. There the order
// matters: movement off, effect at the place of death, move to the spawn pose, health back to 20,
// movement on. On other clients this call ends with health at 0.
void PlayerManager::LocalDeath(PlayerManager& target, bool clearAgain) {
    target.health = 0;
    if (!target.IsOwned())
        return;
    PlayerMovement* movement = target.playerm.Get();
    if (movement) {
        movement->velocity.x = 0;
        movement->velocity.z = 0;
        movement->blackholed = false;
        SetOn(movement->controller, false);
        movement->SetEnabled(false);
    }
    // The effect takes the pose before the move below, otherwise it would appear at the spawn
    // point. A pose that is not finite is kept out of the network call.
    engine::Transform& body = target.transform();
    if (IsFinite(PoseOf(body)))
        net().Instantiate("DeathEffect", body.position(), body.rotation());
    else
        log().Warning("No death effect: the avatar's pose is not finite");
    body.SetPositionAndRotation(SpawnPos, SpawnRot);
    fight = false;
    target.health = kStartHealth;
    if (movement) {
        movement->SetEnabled(true);
        // DeathNetworkly asks for this second clearing, done once movement is enabled again; a
        // death through damage passes false and clears only before the move.
        if (clearAgain) {
            movement->velocity.x = 0;
            movement->velocity.z = 0;
            movement->blackholed = false;
        }
        SetOn(movement->controller, true);
    }
}

// ---------------------------------------------------------------- kills

void PlayerManager::Kill(PlayerManager& victim) {
    // Reached through messages that go to all clients, so each client counts the kill on its own
    // copy. The steps after it are split by role: the killer's owner ends the duel and shows the
    // skull, the victim's owner clears its duel state, the master answers, and everybody drops the
    // victim.
    kills = SaturatingAdd(kills, 1);
    if (IsOwned()) {
        if (fight) {
            player1v1F = nullptr;
            player1v1S = nullptr;
            ReturnToSpawnFrom1v1(); // a duel won by a kill ends at once
            // Without this the timer of the finished duel would keep running and could act on a
            // duel started later.
            StopRoutine("Counter1v1");
            fight = false;
        }
        StartRoutine("AnimKill", &PlayerManager::AnimKill);
    }
    // The victim is not sent back to its place before the duel, because the drop and the respawn
    // answer decide where it goes.
    if (victim.IsOwned() && victim.fight) {
        victim.player1v1F = nullptr;
        victim.player1v1S = nullptr;
        victim.fight = false;
    }
    // Restricting this to the master gives one answer per kill although every client runs Kill.
    // isLeaderMe is refreshed by Update each frame.
    if (isLeaderMe)
        SendRespawnAnswer(victim);
    DropUnderArena(victim);
}

// Sends one of two answers for a victim with a team: a respawn pose, or the order to stay where it
// stood when no pose can be found. A missing referee takes the second way too, so the victim is
// not left waiting under the arena.
void PlayerManager::SendRespawnAnswer(PlayerManager& victim) {
    if (!ph || !HasTeam(victim.Role))
        return; // no team yet: no respawn point, the victim waits under the arena
    const int32_t actor = victim.OwnerActor();
    const MatchReferee* referee = MatchReferee::Of(world());
    if (!referee)
        log().Warning("No respawn point for actor " + std::to_string(actor) + ": no referee in this scene");
    const std::optional<Pose> point = referee ? referee->RespawnPointFor(actor, victim.Role) : std::nullopt;
    if (!point) {
        ph->RPC("RPC_StayPut", RpcTarget::All, actor);
        return;
    }
    // The pose travels as seven plain floats, position first and then the quaternion in x, y, z, w
    // order. RPC_SetSpawn rebuilds it from the same order.
    const engine::Vector3 p = point->position;
    const engine::Quaternion q = point->rotation;
    ph->RPC("RPC_SetSpawn", RpcTarget::All, actor, p.x, p.y, p.z, q.x, q.y, q.z, q.w);
}

void PlayerManager::DropUnderArena(PlayerManager& victim) {
    engine::Transform& body = victim.transform();
    engine::TweenHandle drop = world().Service<engine::TweenService>().MoveY(body, kDropHeight, 0);
    if (!victim.IsOwned())
        return; // the owner's client places this copy, and its synchronization brings it along here
    // A second kill of an avatar already waiting under the arena keeps the place it stood before the first.
    if (victim.dropsAwaitingAnswer_.empty() && body.position().y != kDropHeight)
        victim.standBeforeDrop_ = PoseOf(body);
    // The tween may finish after the avatar is gone, hence the Ref and its test instead of a plain
    // pointer. Only the owner's client gets here, so the two pairing queues are used on that
    // client alone.
    drop.OnComplete([landed = engine::Ref<PlayerManager>(victim)] {
        if (landed)
            landed->DropLanded();
    });
}

// One half of the pairing of drops and answers; whichever comes first waits in a queue. If the
// drop lands at 100.0 s, that time is stored and the answer at 100.2 s removes it. If the answer
// came first, it is taken from its queue here and followed now, since the drop has just undone any
// placement it made.
void PlayerManager::DropLanded() {
    ForgetStaleRespawnOrder();
    if (answersBeforeDrop_.empty()) {
        dropsAwaitingAnswer_.push_back(world().time.unscaledTime);
        return;
    }
    const RespawnAnswer answer = answersBeforeDrop_.front();
    answersBeforeDrop_.pop_front();
    Follow(answer);
}

// Three cases. A waiting drop is paired off; with none waiting and the avatar not at the drop
// height, the answer is stored until its drop lands; with none waiting but the avatar already
// down, it is used at once. A stay order is carried out here, while for a point the caller,
// RPC_SetSpawn, does the placing.
void PlayerManager::AnswerArrived(RespawnAnswer answer) {
    ForgetStaleRespawnOrder();
    answer.arrived = world().time.unscaledTime;
    if (!dropsAwaitingAnswer_.empty()) {
        dropsAwaitingAnswer_.pop_front();
    } else if (transform().position().y != kDropHeight) {
        answersBeforeDrop_.push_back(answer); // its drop is still to land
        return;
    }
    // The avatar waits under the arena (also after a trip slower than the pairing allows).
    if (answer.stay)
        Follow(answer); // a point is placed by its receiver
}

// Entries are appended in time order, so the oldest is in front and each loop can stop at the
// first one young enough. At time 100 the limit is 97: an entry from 96.9 goes, one from 97 stays.
// Unscaled time keeps the window the same length while a round end halves the time scale.
void PlayerManager::ForgetStaleRespawnOrder() {
    const double oldest = world().time.unscaledTime - kRespawnPairWindow;
    while (!dropsAwaitingAnswer_.empty() && dropsAwaitingAnswer_.front() < oldest)
        dropsAwaitingAnswer_.pop_front();
    while (!answersBeforeDrop_.empty() && answersBeforeDrop_.front().arrived < oldest)
        answersBeforeDrop_.pop_front();
}

void PlayerManager::Follow(const RespawnAnswer& answer) {
    PlaceAt(answer.stay ? standBeforeDrop_ : answer.point);
}

// The common way to put an avatar somewhere: controller and movement off, pose written, look
// control turned along, both on again. Without a movement component only the pose and the look
// change.
void PlayerManager::PlaceAt(const Pose& pose) {
    PlayerMovement* movement = playerm.Get();
    if (movement) {
        SetOn(movement->controller, false);
        movement->SetEnabled(false);
    }
    transform().SetPositionAndRotation(pose.position, pose.rotation);
    FaceLook(*this, pose.rotation);
    if (movement) {
        SetOn(movement->controller, true);
        movement->SetEnabled(true);
    }
}

void PlayerManager::ShooterKillLocal(int32_t shooterActor, int32_t deadActor) {
    if (ph)
        ph->RPC("ShooterKill", RpcTarget::All, shooterActor, deadActor);
}

// Each client looks up the dead actor among its own avatars; if that player is no longer found, no
// kill is counted there.
void PlayerManager::ShooterKill(int32_t shooterActor, int32_t deadActor) {
    if (shooterActor != OwnerActor() || !shooter)
        return;
    if (PlayerManager* dead = GetPlayerByID(deadActor))
        shooter->Kill(*dead);
}

// ---------------------------------------------------------------- respawn answers

void PlayerManager::RPC_SetSpawn(const engine::RpcInfo& info, int32_t target, float px, float py, float pz,
                                 float rx, float ry, float rz, float rw) {
    if (!FromMaster(info, "RPC_SetSpawn"))
        return;
    // The pose is checked once before any object is touched, so a bad message changes nothing on
    // this client.
    const std::optional<Pose> pose = PoseFromNetwork(px, py, pz, rx, ry, rz, rw);
    if (!pose) {
        log().Warning("Ignored \"RPC_SetSpawn\" for actor " + std::to_string(target) +
                      ": the pose is not finite");
        return;
    }
    // The receiver need not be the victim, as the answer goes out through the killer's view; the
    // victim is found by its owner number. Its own client does the full placement with pairing,
    // and the others only move and turn their copy.
    for (engine::GameObject* object : ObjectsOwnedBy(world(), target)) {
        PlayerMovement* movement = object->GetComponent<PlayerMovement>();
        PlayerManager* victim = object->GetComponent<PlayerManager>();
        if (IsMine(*object)) {
            log().Info("Me Spawn");
            if (!movement || !victim)
                continue;
            victim->AnswerArrived({.stay = false, .point = *pose}); // before the move: is it waiting below?
            victim->PlaceAt(*pose);
            victim->SpawnPos = pose->position;
            victim->SpawnRot = pose->rotation;
            SpawnPos = pose->position;
            SpawnRot = pose->rotation;
            if (GateSo)
                GateSo->Play();
            if (ph)
                ph->RPC("ArenaChe", RpcTarget::All);
        } else {
            log().Info("Not Me Spawn");
            if (!movement || !victim)
                continue;
            object->transform().SetPositionAndRotation(pose->position, pose->rotation);
            FaceLook(*victim, pose->rotation);
        }
    }
}

// Carries no pose, because only the victim's own client knows where it stood before the drop. The
// other clients ignore the message.
void PlayerManager::RPC_StayPut(const engine::RpcInfo& info, int32_t target) {
    if (!FromMaster(info, "RPC_StayPut"))
        return;
    for (engine::GameObject* object : ObjectsOwnedBy(world(), target))
        if (PlayerManager* victim = object->GetComponent<PlayerManager>(); victim && IsMine(*object))
            victim->AnswerArrived({.stay = true});
}

void PlayerManager::RPC_SetSpawnL(int32_t target, float px, float py, float pz, float rx, float ry, float rz,
                                  float rw) {
    const std::optional<Pose> pose = PoseFromNetwork(px, py, pz, rx, ry, rz, rw);
    if (!pose) {
        log().Warning("Ignored the spawn placement of actor " + std::to_string(target) +
                      ": the pose is not finite");
        return;
    }
    for (engine::GameObject* object : world().FindGameObjectsWithTag(Tags::Player)) {
        log().Info("Spawn");
        const engine::NetworkView* view = object->GetComponent<engine::NetworkView>();
        PlayerManager* avatar = object->GetComponent<PlayerManager>();
        // Selects the target's avatars among all objects with the player tag; an object lacking
        // any of the needed components is passed over.
        if (!view || view->ownerActorNumber() != target || !object->GetComponent<PlayerMovement>() || !avatar)
            continue;
        avatar->PlaceAt(*pose);
        avatar->SpawnPos = pose->position;
        avatar->SpawnRot = pose->rotation;
    }
}

// ---------------------------------------------------------------- the owned copy's pose

void PlayerManager::KeepPoseFinite() {
    // Update calls this each frame for the owned avatar, before anything else there uses the pose.
    if (IsFinite(PoseOf(transform())))
        return;
    log().Warning("The avatar's pose was not finite; it is back at its respawn pose");
    // A velocity that is not finite would spoil the restored pose again at the next movement step,
    // so it is zeroed first.
    if (playerm && !playerm->velocity.IsFinite())
        playerm->velocity = engine::Vector3::zero();
    const Pose respawn{SpawnPos, SpawnRot};
    // SpawnPos and SpawnRot may be unusable themselves; then a default Pose takes their place.
    PlaceAt(IsFinite(respawn) ? respawn : Pose{});
}

// ---------------------------------------------------------------- health bar, skull, heal boxes

void PlayerManager::HealBoxEf() {
    engine::Random& random = world().random;
    const float x = float(random.Int(kHealBoxMinX, kHealBoxMaxX));
    const float z = float(random.Int(kHealBoxMinZ, kHealBoxMaxZ));
    const engine::Vector3 at(x, kHealBoxHeight, z);
    net().Instantiate("HealBox", at, engine::Quaternion::Euler(kHealBoxPitch, 0, 0));
}

void PlayerManager::UpdateHealthUI() {
    if (healthSlider)
        healthSlider->SetValue(Fraction(health, maxHealth));
}

// Moves SmoothHealB along local x, which Update copies into the alpha of the bar images: 0 is
// invisible, 1 is opaque. The wait starts together with the 0.5 s fade-in, so the fade-out begins
// as soon as the bar is fully visible and the whole flash lasts about 1 s.
engine::Routine PlayerManager::ShowHealthBar() {
    if (!SmoothHealB)
        co_return;
    engine::TweenService& tweens = world().Service<engine::TweenService>();
    tweens.LocalMoveX(SmoothHealB->transform(), 1, kFlashIn);
    co_await engine::Wait(kFlashHold);
    if (SmoothHealB)
        tweens.LocalMoveX(SmoothHealB->transform(), 0, kFlashOut);
}

// Uses the same carrier trick for the skull, but without a fade-in: x jumps to 1, stays for 0.5 s
// and then returns to 0 over another 0.5 s.
engine::Routine PlayerManager::AnimKill() {
    if (!skullg)
        co_return;
    skullg->transform().SetLocalPosition({1, 0, 0});
    co_await engine::Wait(kFlashHold);
    if (skullg)
        world().Service<engine::TweenService>().LocalMove(skullg->transform(), {0, 0, 0}, kFlashOut);
}

} // namespace game
