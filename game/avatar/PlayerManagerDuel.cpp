// The duel "better" (the challenger goes to the duel spot for 15 s and comes back to where it stood), the
// spell-book prop that opens and closes on every client, and MakeItem, the networked prop of one equipped
// spell.

#include <string>

#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CharacterController.h"
#include "engine/tween/TweenService.h"
#include "game/avatar/AvatarSupport.h"
#include "game/avatar/CameraTouchControl.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/MatchReferee.h"

namespace game {

using namespace avatar;

namespace {

using engine::RpcTarget;

// The same value feeds both the wait that ends the duel and countdownb, the number shown on the
// HUD, so the two run down together.
constexpr float kDuelSeconds = 15;
constexpr float kDuelYaw = 180; // the challenger faces south at the duel spot
constexpr int32_t kHealthAfterDuel = 20;
constexpr char kDuelMark[] = "better"; // the networked mark left where the challenger stood
// Must stay longer than kBookAnimation: bookopen changes only after that wait, and a message let
// through earlier would read the old state. With these values a close takes 0.5 s of waiting plus
// 0.5 s of turning, which is exactly the lockout.
constexpr float kBookLockout = 1;
constexpr float kBookAnimation = 0.5f;
constexpr engine::Vector3 kBookOpen = {-180, 0, -90}, kBookClosed = {-180, 0, 90};

// Stops sideways motion only; velocity.y keeps its value.
void ClearDrift(PlayerMovement& movement) {
    movement.velocity.x = 0;
    movement.velocity.z = 0;
    movement.blackholed = false;
}

} // namespace

void PlayerManager::BindDuelMethods() {
    // The bound strings are the names that the RPC calls below send, so a method and its string
    // have to be renamed together.
    BindMethod("FightMe", &PlayerManager::FightMe);
    BindMethod("BookInNet", &PlayerManager::BookInNet);
}

// ---------------------------------------------------------------- duel

void PlayerManager::FightMeLocal(int32_t nplayer1v1F, int32_t nplayer1v1S) {
    if (ph)
        ph->RPC("FightMe", RpcTarget::All, nplayer1v1F, nplayer1v1S);
}

// Runs on every client, but only the owner's copy goes past the second check; the other clients do
// not move the avatar here.
void PlayerManager::FightMe(const engine::RpcInfo& info, int32_t id1v1F, int32_t /*id1v1S*/) {
    // Only the challenger names itself: through anyone else's avatar it would send that player away.
    if (!FromOwner(info, "FightMe", id1v1F))
        return;
    // The fight test also protects locationtemp. A repeated request during a duel would otherwise
    // store the duel spot as the place to come back to.
    if (!IsOwned() || GetPlayerByID(id1v1F) != this || fight)
        return;
    const MatchReferee* referee = MatchReferee::Of(world());
    // A missing referee and a referee without a spot both end as an empty optional. This is
    // settled before anything is changed, so a refused duel leaves no mark, no disabled controller
    // and no timer.
    const std::optional<engine::Vector3> spot = referee ? referee->DuelSpot() : std::nullopt;
    if (!spot || !spot->IsFinite()) {
        log().Warning("No duel: the arena has no duel spot");
        return;
    }
    engine::CharacterController* controller = playerm ? playerm->controller.Get() : nullptr;
    // The controller is off while the pose is written directly and comes back on afterwards, the
    // same order that PlaceAt and ReturnToSpawnFrom1v1 keep.
    if (controller)
        controller->SetEnabled(false);
    engine::Transform& body = transform();
    // Has to be read before the move below; both the mark and the way back use it.
    locationtemp = body.position();
    net().Instantiate(kDuelMark, locationtemp, engine::Quaternion::identity());
    body.SetPositionAndRotation(*spot, engine::Quaternion::Euler(0, kDuelYaw, 0));
    // The look control holds its own yaw, so it is set to match the body's new facing.
    if (camt)
        camt->rotationX = kDuelYaw;
    if (controller)
        controller->SetEnabled(true);
    StartRoutine("Counter1v1", &PlayerManager::Counter1v1);
    fight = true;
}

engine::Routine PlayerManager::Counter1v1() {
    // Only the owner's countdown starts. Update counts it down and shows it, while the wait below
    // is what really ends the duel.
    if (IsOwned())
        countdownb = kDuelSeconds;
    co_await engine::Wait(kDuelSeconds);
    // Ownership and fight are tested again because both may have changed during the wait.
    // LocalDeath, for example, clears fight without stopping this routine, and the avatar must
    // then stay at its respawn point.
    if (IsOwned() && fight) {
        player1v1F = nullptr;
        player1v1S = nullptr;
        ReturnToSpawnFrom1v1();
        fight = false;
    }
}

// Ends a duel for the owner, called by the timer or by Kill. The position is the one saved by
// FightMe, but the rotation is SpawnRot, not the facing before the duel, and health is set to 20
// whatever was left of it. A missing movement component skips only the movement steps; the avatar
// still returns.
void PlayerManager::ReturnToSpawnFrom1v1() {
    if (!IsOwned())
        return;
    PlayerMovement* movement = playerm.Get();
    if (movement) {
        ClearDrift(*movement);
        SetOn(movement->controller, false);
        movement->SetEnabled(false);
    }
    transform().SetPositionAndRotation(locationtemp, SpawnRot);
    fight = false;
    health = kHealthAfterDuel;
    if (movement) {
        movement->SetEnabled(true);
        ClearDrift(*movement);
        SetOn(movement->controller, true);
    }
}

// ---------------------------------------------------------------- spell book

void PlayerManager::SendBookIn() {
    if (ph)
        ph->RPC("BookInNet", RpcTarget::All, OwnerActor());
}

// Every client toggles from its own bookopen, so the message carries no target state. While
// delaybookb is set, further messages are dropped, not queued.
void PlayerManager::BookInNet(const engine::RpcInfo& info, int32_t owneractornr) {
    if (!FromOwner(info, "BookInNet", owneractornr) || delaybookb)
        return;
    log().Info("Book Func");
    if (bookopen) {
        log().Info("book anim close");
        StartRoutine("BookAnimationClose", &PlayerManager::BookAnimationClose);
    } else {
        log().Info("book anim open");
        StartRoutine("BookAnimationOpen", &PlayerManager::BookAnimationOpen);
    }
    StartRoutine("delaybook", &PlayerManager::delaybook);
}

engine::Routine PlayerManager::delaybook() {
    delaybookb = true;
    co_await engine::Wait(kBookLockout);
    delaybookb = false;
}

// The animator flags start the change at once; half a second later the rotation is snapped to its
// end value with a zero-length tween. BookConnect is tested again after the wait because it may
// have gone meanwhile, and bookopen is set even without a book object.
engine::Routine PlayerManager::BookAnimationOpen() {
    if (BookConnect)
        if (auto* animator = BookConnect->GetComponent<engine::Animator>()) {
            animator->SetBool("Close", false);
            animator->SetBool("Open", true);
        }
    co_await engine::Wait(kBookAnimation);
    if (BookConnect)
        world().Service<engine::TweenService>().LocalRotate(BookConnect->transform(), kBookOpen, 0);
    bookopen = true;
}

// Mirrors the opening, except that the final turn takes another 0.5 s. bookopen is already false
// when that turn begins, and the lockout covers the rest.
engine::Routine PlayerManager::BookAnimationClose() {
    if (BookConnect)
        if (auto* animator = BookConnect->GetComponent<engine::Animator>()) {
            animator->SetBool("Open", false);
            animator->SetBool("Close", true);
        }
    co_await engine::Wait(kBookAnimation);
    if (BookConnect)
        world().Service<engine::TweenService>().LocalRotate(BookConnect->transform(), kBookClosed,
                                                            kBookAnimation);
    bookopen = false;
}

// ---------------------------------------------------------------- spell props

void PlayerManager::MakeItem(int32_t i, std::string namev,
                             std::vector<engine::Ref<engine::GameObject>> locationsitems,
                             engine::Ref<engine::GameObject> ExternSp) {
    // An index outside the list or an empty slot creates nothing. The sign is tested first,
    // because a negative index cast to size_t would become a huge number.
    if (i < 0 || size_t(i) >= locationsitems.size() || !locationsitems[size_t(i)])
        return;
    const engine::Transform& slot = locationsitems[size_t(i)]->transform();
    const engine::Vector3 at = slot.localPosition();
    const engine::Quaternion turn = slot.localRotation();
    engine::GameObject* prop = net().Instantiate(namev, at, turn);
    if (!prop || !ExternSp)
        return;
    // Attaching with the world pose kept changes the local values, so the slot's local position
    // and rotation are written again afterwards. Without ExternSp the prop stays unattached at the
    // pose it was created with.
    prop->transform().SetParent(&ExternSp->transform(), true);
    prop->transform().SetLocalPosition(at);
    prop->transform().SetLocalRotation(turn);
}

} // namespace game
