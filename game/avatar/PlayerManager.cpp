// The avatar's identity, start-up, the nickname, health and ping exchange, and the small operations left
// for on-screen controls.

#include "game/avatar/PlayerManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioListener.h"
#include "engine/media/Camera.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Text.h"
#include "engine/voice/Recorder.h"
#include "game/account/BackendWebService.h"
#include "game/account/GooglePlayManager.h"
#include "game/avatar/AvatarSupport.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/MatchReferee.h"
#include "game/common/Names.h"

namespace game {

using namespace avatar;

namespace {

using engine::RpcTarget;

// Seconds that loadingfirst waits between hiding the view and setting the avatar up.
constexpr double kStartupWait = 5;
constexpr int32_t kStartHealth = 20;

// Finds the account by the name of its object; null when the object or its component is absent,
// which callers test for.
GooglePlayManager* Account(engine::World& world) {
    engine::GameObject* object = world.Find("GooglePlay");
    return object ? object->GetComponent<GooglePlayManager>() : nullptr;
}

} // namespace

// Ties message names to their handlers. A name has to equal the string that the sender passes to
// RPC, as "SendInfo" does in loadingfirst, so renaming a method must leave its string alone;
// "RPC_SetRole" already differs from its method's name.
PlayerManager::PlayerManager() {
    BindMethod("SendInfo", &PlayerManager::SendInfo);
    BindMethod("ReceiveInfo", &PlayerManager::ReceiveInfo);
    BindMethod("myping", &PlayerManager::myping);
    BindMethod("DamageNetworkly", &PlayerManager::DamageNetworkly);
    BindMethod("HealNet", &PlayerManager::HealNet);
    BindMethod("DeathNetworkly", &PlayerManager::DeathNetworkly);
    BindMethod("ShooterKill", &PlayerManager::ShooterKill);
    BindMethod("RPC_SetSpawn", &PlayerManager::RPC_SetSpawn);
    BindMethod("RPC_StayPut", &PlayerManager::RPC_StayPut);
    BindMethod("RPC_SetRole", &PlayerManager::RPC_SetRoleMessage);
    BindMethod("ArenaChe", &PlayerManager::ArenaChe);
    BindMethod("Placer", &PlayerManager::Placer);
    BindMethod("transmitsound", &PlayerManager::transmitsound);
    BindCharacterMethods();
    BindAnimationMethods();
    BindSpellMethods();
    BindDuelMethods();
}

// ---------------------------------------------------------------- identity

bool PlayerManager::IsOwned() const {
    // Without a network view the avatar counts as not owned and takes the remote branch of
    // loadingfirst.
    return ph && ph->isMine();
}

int32_t PlayerManager::OwnerActor() const {
    return ph ? ph->ownerActorNumber() : 0;
}

// Guards messages that only the owner may send. Both comparisons are needed: claimedActor is plain
// message data, while info.sender tells who sent it. On the avatar of actor 3, a message that
// names 3 but was sent by 5 is logged and refused. Handlers must call this before they change any
// state.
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

// Compares the sender with the master this client knows when the message is handled, so a message
// from a former master is refused once the role has moved. Sender 0 is refused even if the
// master's number is 0 too.
bool PlayerManager::FromMaster(const engine::RpcInfo& info, std::string_view message) const {
    const int32_t master = net().masterClientActor();
    if (info.sender != 0 && info.sender == master)
        return true;
    log().Warning("Ignored \"" + std::string(message) + "\" on the avatar of actor " +
                  std::to_string(OwnerActor()) + ": sent by actor " + std::to_string(info.sender) +
                  ", not by the master client " + std::to_string(master));
    return false;
}

// Collects the avatars in the order the tag search finds them and leaves out owned objects that
// carry no PlayerManager, so the result holds no null.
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

// When the actor owns several tagged objects, the last one found decides, and only that one is
// asked for its PlayerManager. The result is null if nothing was found or if that object has no
// such component, so callers have to test it.
PlayerManager* PlayerManager::GetPlayerByID(engine::World& world, int32_t actorNumber) {
    const std::vector<engine::GameObject*> found = ObjectsOwnedBy(world, actorNumber);
    return found.empty() ? nullptr : found.back()->GetComponent<PlayerManager>();
}

// ---------------------------------------------------------------- start-up

void PlayerManager::Awake() {
    increasePlayerUrl = BackendWebService::Url(world(), "/increase_player");
}

void PlayerManager::Start() {
    StartRoutine("loadingfirst", &PlayerManager::loadingfirst);
}

// Start-up in two halves around a wait. The first hides camera and HUD on every copy. The second
// shows and enables them on the owned copy, while on a remote one it switches off camera,
// listener, movement and controller, so that this client's input does not drive another player's
// avatar. Each copy then announces itself through SendInfo.
engine::Routine PlayerManager::loadingfirst() {
    const bool owned = IsOwned();
    SetShown(mCamera, false);
    SetShown(Canvas, false);
    if (!owned)
        SetShown(BackgroundChoose, false);

    co_await engine::Wait(kStartupWait);

    if (owned) {
        const engine::Ref<GooglePlayManager>& account = GooglePlayManager::Instance(world());
        // The room is tested as well, because its name is read next and the client may have left
        // during the wait.
        if (account && account->privateroom && roomidtext && net().room())
            roomidtext->text = "Room Id: " + net().room()->name;
        if (engine::GameObject* rcamera = world().Find("RCamera"))
            if (auto* animator = rcamera->GetComponent<engine::Animator>())
                animator->SetEnabled(false);
        SetShown(Canvas, true);
        SetShown(mCamera, true);
        if (engine::GameObject* waiting = world().Find("CanvasTemp"))
            waiting->SetActive(false);
        // Has to be read before the SendInfo at the end, which carries it to the other clients.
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
                // The shorter list bounds the copy: with 5 stored skins and 3 slots on the avatar,
                // only the first 3 are taken.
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
        StartRoutine("GivingCharacterB", &PlayerManager::GivingCharacterB);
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

    // Remote copies announce too, not just the owned one. Their call reaches the owner, who
    // answers with name and current health, and so the starting health set above gives way to the
    // owner's value on a client that joined late.
    if (ph)
        ph->RPC("SendInfo", RpcTarget::All, OwnerActor(), Nickname);
}

// ---------------------------------------------------------------- nickname, health and ping exchange

void PlayerManager::SendInfo(const engine::RpcInfo& info, int32_t actorNumber, std::string nickname) {
    // Say actor 2's client announces its copy of actor 1's avatar: the message names 1 but comes
    // from 2, so no copy takes the name from it. Actor 1's own copy then sends its name to actor 2
    // alone, and its health to all.
    const int32_t owner = OwnerActor();
    // Every copy announces what it holds, and a copy on a client that came later holds no name yet: only
    // the owner's own announcement names the player.
    const bool fromOwner = actorNumber == owner && info.sender == owner;
    if (fromOwner)
        Nickname = std::move(nickname);
    // Only the owner's copy answers, so one announcement draws one set of replies however many
    // copies receive it. The name sent back to the announcer ends there, because the copy that
    // receives it is not owned and returns here.
    if (!IsOwned())
        return;
    // The copy that announced on another client learns the name from the owner.
    if (!fromOwner)
        if (const engine::NetPlayer* announcer = net().FindPlayer(info.sender))
            ph->RPC("SendInfo", *announcer, owner, Nickname);
    // Sent for the owner's own announcement as well, so the health reaches everyone in either
    // case.
    ph->RPC("ReceiveInfo", RpcTarget::All, owner, health);
}

void PlayerManager::ReceiveInfo(const engine::RpcInfo& info, int32_t actorNumber, int32_t ownerHealth) {
    if (!FromOwner(info, "ReceiveInfo", actorNumber))
        return;
    log().Info("Received Info " + Nickname);
    health = ownerHealth;
}

// Makes one measurement, waits checkInterval and then starts itself anew, so a single start by
// loadingfirst on the owned copy keeps it going. Starting it a second time would add a second
// chain of messages beside the first.
engine::Routine PlayerManager::CheckLag() {
    const int32_t ping = net().GetPing();
    if (ph)
        ph->RPC("myping", RpcTarget::All, OwnerActor(), ping);
    // A ping equal to lagThreshold still counts as good and hides the lag text.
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
    // Stored on each copy that accepts the message, so a client can read the ping of other players
    // from their avatars.
    Ping = ping;
}

// ---------------------------------------------------------------- controls

void PlayerManager::ToggleMute() {
    // Tested before the flip, so that isMuted cannot change without a recorder to follow it.
    if (!recorder) {
        log().Error("Recorder is not assigned!");
        return;
    }
    isMuted = !isMuted;
    // Set from the flag just flipped rather than toggled by itself, so the two cannot drift apart.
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
    // Without a referee in the world the button does nothing.
    if (MatchReferee* referee = MatchReferee::Of(world()))
        referee->StartGame();
}

void PlayerManager::AddPoint(int32_t amount) {
    if (GooglePlayManager* account = Account(world()))
        account->AddPoints(amount);
}

void PlayerManager::IncreasePlayer(std::string roomName) {
    // The name is taken by value and moved into the routine, which may still be running after the
    // caller's string is gone.
    StartRoutine("SendIncreasePlayer", &PlayerManager::SendIncreasePlayer, std::move(roomName));
}

engine::Routine PlayerManager::SendIncreasePlayer(std::string roomName) {
    // There is no co_await here: this is a plain function that passes on the routine
    // PostRoomAndLog returns, so its parameter ends with this call and the name has to be moved
    // along.
    return BackendWebService::PostRoomAndLog(world(), log(), increasePlayerUrl, std::move(roomName),
                                             "IncreasePlayer");
}

} // namespace game
