#include "game/avatar/PlayerManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioListener.h"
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
#include "game/account/BackendWebService.h"
#include "game/account/GooglePlayManager.h"
#include "game/avatar/CameraTouchControl.h"
#include "game/avatar/PlayerMovement.h"
#include "game/avatar/SpeakerTalking.h"
#include "game/common/Names.h"
#include "game/referee/RoundManager.h"

namespace game {

namespace {

using engine::RpcTarget;

constexpr double kStartupWait = 5;
constexpr int32_t kStartHealth = 20;
constexpr int32_t kLowHealth = 7; // below it the low-health sound plays
constexpr float kRedRespawnYaw = -180;
constexpr float kBlueRespawnYaw = 0;
constexpr float kDropHeight = -1000; // where a killed avatar waits for its respawn point
// Heal boxes appear at whole-number points of this area.
constexpr int kHealBoxMinX = -84, kHealBoxMaxX = 83;
constexpr int kHealBoxMinZ = -142, kHealBoxMaxZ = 141;
constexpr float kHealBoxHeight = 2.359f;
constexpr float kHealBoxPitch = -90;
constexpr float kFlashIn = 0.5f, kFlashHold = 0.5f, kFlashOut = 0.5f; // health bar and skull flashes
constexpr float kRoundSignIn = 0.5f, kRoundSignHold = 1.5f, kRoundSignOut = 0.5f;
constexpr double kTitleTime = 6;
constexpr float kRoundEndTimeScale = 0.5f;
constexpr int kRoundWinMarkers = 2;

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

template <class C> void SetShown(const engine::Ref<C>& component, bool shown) {
    if (component)
        component->gameObject().SetActive(shown);
}

template <class C> void SetOn(const engine::Ref<C>& component, bool on) {
    if (component)
        component->SetEnabled(on);
}

void SetAlpha(engine::Graphic& graphic, float alpha) {
    graphic.color.a = alpha;
}

float LocalX(const engine::Ref<engine::GameObject>& carrier) {
    return carrier ? carrier->transform().localPosition().x : 0.0f;
}

// Before the start-up both are 0; the bars ignore the 0/0 and keep what they showed.
float Fraction(int32_t value, int32_t maximum) {
    return float(value) / float(maximum);
}

// The objects tagged "Player" whose network view that actor owns, in the order the tag finds them.
std::vector<engine::GameObject*> ObjectsOwnedBy(engine::World& world, int32_t actorNumber) {
    std::vector<engine::GameObject*> found;
    for (engine::GameObject* object : world.FindGameObjectsWithTag(Tags::Player)) {
        const engine::NetworkView* view = object->GetComponent<engine::NetworkView>();
        if (view && view->ownerActorNumber() == actorNumber)
            found.push_back(object);
    }
    return found;
}

bool IsMine(const engine::GameObject& object) {
    const engine::NetworkView* view = object.GetComponent<engine::NetworkView>();
    return view && view->isMine();
}

RoundManager* Referee(engine::World& world) {
    engine::GameObject* object = world.Find("RoundManager");
    return object ? object->GetComponent<RoundManager>() : nullptr;
}

GooglePlayManager* Account(engine::World& world) {
    engine::GameObject* object = world.Find("GooglePlay");
    return object ? object->GetComponent<GooglePlayManager>() : nullptr;
}

// Moves an avatar with its locomotion and controller switched off around the move, as every teleport does.
void Teleport(PlayerMovement& movement, engine::Transform& body, engine::Vector3 position,
              engine::Quaternion rotation) {
    SetOn(movement.controller, false);
    movement.SetEnabled(false);
    body.SetPositionAndRotation(position, rotation);
}

void EndTeleport(PlayerMovement& movement) {
    SetOn(movement.controller, true);
    movement.SetEnabled(true);
}

// The look control continues from the new facing.
void FaceLook(PlayerManager& avatar, engine::Quaternion rotation) {
    if (avatar.camt)
        avatar.camt->rotationX = rotation.eulerAngles().y;
}

} // namespace

PlayerManager::PlayerManager() : random_(std::random_device{}()) {
    BindMethod("SendInfo", &PlayerManager::SendInfo);
    BindMethod("ReceiveInfo", &PlayerManager::ReceiveInfo);
    BindMethod("myping", &PlayerManager::myping);
    BindMethod("DamageNetworkly", &PlayerManager::DamageNetworkly);
    BindMethod("HealNet", &PlayerManager::HealNet);
    BindMethod("DeathNetworkly", &PlayerManager::DeathNetworkly);
    BindMethod("ShooterKill", &PlayerManager::ShooterKill);
    BindMethod("RPC_SetSpawn", &PlayerManager::RPC_SetSpawn);
    BindMethod("RPC_SetRole", &PlayerManager::RPC_SetRole);
    BindMethod("ArenaChe", &PlayerManager::ArenaChe);
    BindMethod("Placer", &PlayerManager::Placer);
    BindMethod("transmitsound", &PlayerManager::transmitsound);
}

// ---------------------------------------------------------------- identity

bool PlayerManager::IsOwned() const {
    return ph && ph->isMine();
}

int32_t PlayerManager::OwnerActor() const {
    return ph ? ph->ownerActorNumber() : 0;
}

bool PlayerManager::FromOwner(const engine::RpcInfo& info, std::string_view message,
                              int32_t claimedActor) const {
    const int32_t owner = OwnerActor();
    const int32_t sender = info.sender;
    if (claimedActor == owner && claimedActor == sender)
        return true;
    log().Warning("Ignored \"" + std::string(message) + "\" on the avatar of actor " + std::to_string(owner) +
                  ": it names actor " + std::to_string(claimedActor) + " but was sent by actor " +
                  std::to_string(sender));
    return false;
}

std::vector<PlayerManager*> PlayerManager::AvatarsOf(int32_t actorNumber) const {
    std::vector<PlayerManager*> avatars;
    for (engine::GameObject* object : ObjectsOwnedBy(world(), actorNumber))
        if (PlayerManager* avatar = object->GetComponent<PlayerManager>())
            avatars.push_back(avatar);
    return avatars;
}

PlayerManager* PlayerManager::GetPlayerByID(int32_t actorNumber) const {
    return GetPlayerByID(world(), actorNumber);
}

PlayerManager* PlayerManager::GetPlayerByID(engine::World& world, int32_t actorNumber) {
    const std::vector<engine::GameObject*> found = ObjectsOwnedBy(world, actorNumber);
    return found.empty() ? nullptr : found.back()->GetComponent<PlayerManager>();
}

void PlayerManager::Awake() {
    increasePlayerUrl = BackendWebService::Url(world(), "/increase_player");
}

void PlayerManager::Start() {
    StartRoutine("loadingfirst", &PlayerManager::loadingfirst);
}

engine::Routine PlayerManager::loadingfirst() {
    const bool owned = IsOwned();
    SetShown(mCamera, false);
    SetShown(Canvas, false);
    if (!owned)
        SetShown(BackgroundChoose, false);

    co_await engine::Wait(kStartupWait);

    if (owned) {
        const engine::Ref<GooglePlayManager>& account = GooglePlayManager::Instance(world());
        if (account && account->privateroom && roomidtext && net().room())
            roomidtext->text = "Room Id: " + net().room()->name;
        if (engine::GameObject* rcamera = world().Find("RCamera"))
            if (auto* animator = rcamera->GetComponent<engine::Animator>())
                animator->SetEnabled(false);
        SetShown(Canvas, true);
        SetShown(mCamera, true);
        if (engine::GameObject* waiting = world().Find("CanvasTemp"))
            waiting->SetActive(false);
        Nickname = world().prefs.GetString(PrefKeys::Nick);
    } else {
        SetShown(BackgroundChoose, false);
    }

    maxHealth = kStartHealth;
    health = kStartHealth;

    if (owned) {
        StartRoutine("CheckLag", &PlayerManager::CheckLag);
        if (playerm && playerm->isMobile) {
            // The account's skin of each slot that this avatar has a slot for.
            if (const GooglePlayManager* account = Account(world())) {
                const size_t slots = std::min(account->skins.size(), skins.size());
                for (size_t i = 0; i < slots; ++i)
                    skins[i] = account->skins[i];
            }
        }
        SetOn(CamAn, true);
        SetOn(mCamera, true);
        SetShown(Canvas, true);
        SetOn(playerm, true);
        log().Info("Gonna Send");
    } else {
        SetOn(CamAn, false);
        if (mCamera)
            if (auto* listener = mCamera->GetComponent<engine::AudioListener>())
                listener->SetEnabled(false);
        SetOn(mCamera, false);
        SetShown(Canvas, false);
        if (playerm) {
            playerm->SetEnabled(false);
            SetOn(playerm->controller, false);
        }
        if (col)
            col->isTrigger = true;
        SetShown(TeamColor, true);
    }

    if (ph)
        ph->RPC("SendInfo", RpcTarget::All, OwnerActor(), Nickname);
}

void PlayerManager::SendInfo(int32_t actorNumber, std::string nickname) {
    if (actorNumber == OwnerActor())
        Nickname = std::move(nickname);
    if (IsOwned())
        ph->RPC("ReceiveInfo", RpcTarget::All, OwnerActor(), health);
}

void PlayerManager::ReceiveInfo(const engine::RpcInfo& info, int32_t actorNumber, int32_t ownerHealth) {
    if (!FromOwner(info, "ReceiveInfo", actorNumber))
        return;
    log().Info("Received Info " + Nickname);
    health = ownerHealth;
}

engine::Routine PlayerManager::CheckLag() {
    const int32_t ping = net().GetPing();
    if (ph)
        ph->RPC("myping", RpcTarget::All, OwnerActor(), ping);
    if (ping > lagThreshold) {
        log().Warning("[LagChecker] Player " + net().nickname() + " ملقلق! Ping = " + std::to_string(ping) +
                      " ms");
        SetShown(lagtext, true);
    } else {
        SetShown(lagtext, false);
    }
    co_await engine::Wait(checkInterval);
    StartRoutine("CheckLag", &PlayerManager::CheckLag);
}

void PlayerManager::myping(const engine::RpcInfo& info, int32_t actorNumber, int32_t ping) {
    if (!FromOwner(info, "myping", actorNumber))
        return;
    Ping = ping;
}

void PlayerManager::ToggleMute() {
    if (!recorder) {
        log().Error("Recorder is not assigned!");
        return;
    }
    isMuted = !isMuted;
    recorder->TransmitEnabled = !isMuted;
    const std::string status = isMuted ? "Mute On" : "Mute Off";
    log().Info(status);
    if (statusText)
        statusText->text = status;
}

void PlayerManager::GoLobby() {
    net().LeaveRoom(true);
}

void PlayerManager::StartG() {
    if (RoundManager* referee = Referee(world()))
        referee->StartGame();
}

void PlayerManager::AddPoint(int32_t amount) {
    if (GooglePlayManager* account = Account(world()))
        account->AddPoints(amount);
}

void PlayerManager::IncreasePlayer(std::string roomName) {
    StartRoutine("SendIncreasePlayer", &PlayerManager::SendIncreasePlayer, std::move(roomName));
}

engine::Routine PlayerManager::SendIncreasePlayer(std::string roomName) {
    const engine::HttpResponse reply =
        co_await BackendWebService::PostTo(world(), increasePlayerUrl, BackendWebService::RoomBody(roomName));
    if (reply.success)
        log().Info("IncreasePlayer Response: " + reply.body);
    else
        log().Error("Error: " + reply.error);
}

// ---------------------------------------------------------------- health, death, kills

void PlayerManager::Damage(int32_t actorNumber, int32_t amount) {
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

void PlayerManager::DamageNetworkly(const engine::RpcInfo& info, int32_t actorNumber, int32_t damage) {
    if (!FromOwner(info, "DamageNetworkly", actorNumber))
        return;
    const std::vector<PlayerManager*> targets = AvatarsOf(actorNumber);
    for (PlayerManager* target : targets)
        target->health -= damage;
    StopRoutine("ShowHealthBar");
    StartRoutine("ShowHealthBar", &PlayerManager::ShowHealthBar);
    for (PlayerManager* target : targets) {
        if (target->health != 0)
            log().Info("Damage " + Nickname);
        else
            LocalDeath(*target, false);
    }
}

void PlayerManager::HealNet(const engine::RpcInfo& info, int32_t actorNumber, int32_t amount) {
    if (!FromOwner(info, "HealNet", actorNumber))
        return;
    health += amount;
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
    engine::Transform& body = target.transform();
    net().Instantiate("DeathEffect", body.position(), body.rotation());
    body.SetPositionAndRotation(SpawnPos, SpawnRot);
    fight = false;
    target.health = kStartHealth;
    if (movement) {
        movement->SetEnabled(true);
        if (clearAgain) {
            movement->velocity.x = 0;
            movement->velocity.z = 0;
            movement->blackholed = false;
        }
        SetOn(movement->controller, true);
    }
}

void PlayerManager::Kill(PlayerManager& victim) {
    ++kills;
    if (IsOwned()) {
        if (fight) {
            player1v1F = nullptr;
            player1v1S = nullptr;
            StopRoutine("Counter1v1");
            fight = false;
        }
        StartRoutine("AnimKill", &PlayerManager::AnimKill);
    }
    if (victim.IsOwned() && victim.fight) {
        victim.player1v1F = nullptr;
        victim.player1v1S = nullptr;
        victim.fight = false;
    }

    const bool respawnSent = isLeaderMe && SendRespawnPoint(victim);

    // The master's own avatar already stands at the respawn point it just sent; dropping it now would leave
    // it under the arena, since no later respawn point comes to bring it back.
    if (respawnSent && victim.IsOwned())
        return;
    engine::Transform& body = victim.transform();
    world().Service<engine::TweenService>().MoveY(body, kDropHeight, 0);
}

bool PlayerManager::SendRespawnPoint(PlayerManager& victim) {
    RoundManager* referee = Referee(world());
    if (!referee || !ph)
        return false;
    const std::vector<int32_t>* roster = nullptr;
    const std::vector<engine::Ref<engine::Transform>>* points = nullptr;
    float yaw = 0;
    if (victim.Role == Teams::Red) {
        roster = &referee->playersredsynced;
        points = &referee->redSpawns;
        yaw = kRedRespawnYaw;
    } else if (victim.Role == Teams::Blue) {
        roster = &referee->playersbluesynced;
        points = &referee->blueSpawns;
        yaw = kBlueRespawnYaw;
    } else {
        return false; // no team yet
    }
    const int32_t actor = victim.OwnerActor();
    const auto at = std::find(roster->begin(), roster->end(), actor);
    const size_t index = size_t(at - roster->begin());
    if (at == roster->end() || index >= points->size() || !(*points)[index]) {
        log().Warning("No respawn point for actor " + std::to_string(actor) + " of " + victim.Role);
        return false;
    }
    const engine::Vector3 p = (*points)[index]->position();
    const engine::Quaternion q = engine::Quaternion::Euler(0, yaw, 0);
    ph->RPC("RPC_SetSpawn", RpcTarget::All, actor, p.x, p.y, p.z, q.x, q.y, q.z, q.w);
    return true;
}

void PlayerManager::ShooterKillLocal(int32_t shooterActor, int32_t deadActor) {
    if (ph)
        ph->RPC("ShooterKill", RpcTarget::All, shooterActor, deadActor);
}

void PlayerManager::ShooterKill(int32_t shooterActor, int32_t deadActor) {
    if (shooterActor != OwnerActor() || !shooter)
        return;
    if (PlayerManager* dead = GetPlayerByID(deadActor))
        shooter->Kill(*dead);
}

void PlayerManager::HealBoxEf() {
    std::uniform_int_distribution<int> x(kHealBoxMinX, kHealBoxMaxX), z(kHealBoxMinZ, kHealBoxMaxZ);
    const engine::Vector3 at(float(x(random_)), kHealBoxHeight, float(z(random_)));
    net().Instantiate("HealBox", at, engine::Quaternion::Euler(kHealBoxPitch, 0, 0));
}

void PlayerManager::UpdateHealthUI() {
    if (healthSlider)
        healthSlider->SetValue(Fraction(health, maxHealth));
}

void PlayerManager::RPC_SetSpawn(int32_t target, float px, float py, float pz, float rx, float ry, float rz,
                                 float rw) {
    const engine::Vector3 position(px, py, pz);
    const engine::Quaternion rotation(rx, ry, rz, rw);
    for (engine::GameObject* object : ObjectsOwnedBy(world(), target)) {
        PlayerMovement* movement = object->GetComponent<PlayerMovement>();
        PlayerManager* victim = object->GetComponent<PlayerManager>();
        if (IsMine(*object)) {
            log().Info("Me Spawn");
            if (!movement || !victim)
                continue;
            Teleport(*movement, object->transform(), position, rotation);
            victim->SpawnPos = position;
            victim->SpawnRot = rotation;
            SpawnPos = position;
            SpawnRot = rotation;
            FaceLook(*victim, rotation);
            EndTeleport(*movement);
            if (GateSo)
                GateSo->Play();
            if (ph)
                ph->RPC("ArenaChe", RpcTarget::All);
        } else {
            log().Info("Not Me Spawn");
            if (!movement || !victim)
                continue;
            object->transform().SetPositionAndRotation(position, rotation);
            FaceLook(*victim, rotation);
        }
    }
}

void PlayerManager::RPC_SetSpawnL(int32_t target, float px, float py, float pz, float rx, float ry, float rz,
                                  float rw) {
    const engine::Vector3 position(px, py, pz);
    const engine::Quaternion rotation(rx, ry, rz, rw);
    for (engine::GameObject* object : world().FindGameObjectsWithTag(Tags::Player)) {
        log().Info("Spawn");
        const engine::NetworkView* view = object->GetComponent<engine::NetworkView>();
        PlayerMovement* movement = object->GetComponent<PlayerMovement>();
        PlayerManager* avatar = object->GetComponent<PlayerManager>();
        if (!view || view->ownerActorNumber() != target || !movement || !avatar)
            continue;
        Teleport(*movement, object->transform(), position, rotation);
        avatar->SpawnPos = position;
        avatar->SpawnRot = rotation;
        FaceLook(*avatar, rotation);
        EndTeleport(*movement);
    }
}

engine::Routine PlayerManager::ShowHealthBar() {
    if (!SmoothHealB)
        co_return;
    engine::TweenService& tweens = world().Service<engine::TweenService>();
    tweens.LocalMoveX(SmoothHealB->transform(), 1, kFlashIn);
    co_await engine::Wait(kFlashHold);
    if (SmoothHealB)
        tweens.LocalMoveX(SmoothHealB->transform(), 0, kFlashOut);
}

engine::Routine PlayerManager::AnimKill() {
    if (!skullg)
        co_return;
    skullg->transform().SetLocalPosition({1, 0, 0});
    co_await engine::Wait(kFlashHold);
    if (skullg)
        world().Service<engine::TweenService>().LocalMove(skullg->transform(), {0, 0, 0}, kFlashOut);
}

// ---------------------------------------------------------------- HUD and per-frame loop

void PlayerManager::Update() {
    engine::World& w = world();
    isLeaderMe = net().isMasterClient();

    const float healAlpha = LocalX(SmoothHealB);
    for (const engine::Ref<engine::Image>& image : HealBar)
        if (image)
            SetAlpha(*image, healAlpha);

    if (realheal)
        realheal->SetValue(Fraction(health, maxHealth));

    if (coundownui) {
        bool show = false;
        if (countdore > 0) {
            const RoundManager* referee = Referee(w);
            const int players = net().room() ? net().room()->playerCount() : 0;
            show = referee && players >= referee->readyness;
        }
        coundownui->gameObject().SetActive(show);
    }

    if (LowSound) {
        if (health < kLowHealth) {
            if (!LowSound->isPlaying())
                LowSound->Play();
        } else if (LowSound->isPlaying()) {
            LowSound->Stop();
        }
    }

    if (fastb && effectspeeddirt) {
        if (MainAnim && !MainAnim->GetBool("Walk") && MainAnim->GetBool("Run")) {
            if (!effectspeeddirt->isPlaying())
                effectspeeddirt->Play();
        } else if (effectspeeddirt->isPlaying()) {
            effectspeeddirt->Stop();
        }
    }

    if (countdownb > 0) {
        SetShown(countdowntext, true);
        countdownb -= w.time.deltaTime;
        if (countdowntext)
            countdowntext->text = std::to_string(int(countdownb));
    } else {
        SetShown(countdowntext, false);
    }

    bool aimed = false;
    if (mCamera) {
        const engine::Transform& eye = mCamera->transform();
        const std::optional<engine::RaycastHit> hit = w.Service<engine::Physics>().Raycast(
            eye.position(), eye.forward(), distanceRay, engine::LayerMask(raylayer));
        engine::GameObject* struck = hit ? hit->gameObject() : nullptr;
        if (struck && struck->CompareTag(Tags::Player)) {
            const RoundManager* referee = Referee(w);
            if (referee && referee->isRoundActive) {
                aimed = true;
                PlayerManager* partner = struck->GetComponent<PlayerManager>();
                if (partner && partner != this && !partner->fight) {
                    SetShown(AimRed, true);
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

void PlayerManager::SendTransmitting() {
    ph->RPC("transmitsound", RpcTarget::All, recorder->IsTransmitting ? "True" : "False");
}

void PlayerManager::transmitsound(std::string type) {
    if (spok)
        spok->speakok = type == "True";
}

void PlayerManager::ShowRound(int32_t round) {
    if (uiTextRound)
        uiTextRound->text = std::to_string(round) + "/3";
}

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

void PlayerManager::ChooseCircle(std::string team) {
    const std::vector<engine::Ref<engine::GameObject>>* markers = nullptr;
    if (team == Teams::Blue)
        markers = &cbblue;
    else if (team == Teams::Red)
        markers = &cbred;
    if (!markers || markers->size() < kRoundWinMarkers)
        return;
    const engine::Ref<engine::GameObject>& first = (*markers)[0];
    SetShown((first && first->activeInHierarchy()) ? (*markers)[1] : first, true);
}

void PlayerManager::RPC_SetRole(std::string team, int32_t actorNumber) {
    if (actorNumber != OwnerActor())
        return;
    Role = team;
    if (TeamColor) {
        engine::Transform& marker = TeamColor->transform();
        const int child = team == Teams::Red ? 0 : (team == Teams::Blue ? 1 : -1);
        if (child >= 0 && child < marker.childCount())
            marker.GetChild(child)->gameObject().SetActive(true);
    }
    log().Info("🔰 Role assigned: " + team);
}

void PlayerManager::ArenaChe() {
    if (RoundManager* referee = Referee(world()))
        referee->readynessv = true;
}

void PlayerManager::Placer() {
    placed = true;
}

} // namespace game
