// The avatar's locomotion: the per-frame step of the owned copy, the movement states with their footstep
// messages, gravity and the jump, and the Flash glide.

#include "game/avatar/PlayerMovement.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/ParticleSystem.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"

namespace game {

namespace {

using engine::Vector3;

// The bands of the vertical input that pick the movement state.
constexpr float kRunAbove = 0.5f;
constexpr float kWalkAbove = 0.35f;
// Fast backward motion: units per second at full deflection, whatever the speed.
constexpr float kFastBackAbove = -0.5f;
constexpr float kFastBackSpeed = 2.5f;
// Camera animation playback.
constexpr float kBoostedAnimation = 1.5f;
constexpr float kSlowForwardAnimation = 0.5f;
// The Flash: the controller stays off for the glide, then the avatar settles before the next Flash.
constexpr double kFlashGlide = 0.25;
constexpr double kFlashSettle = 1.0;
constexpr double kFlashbHold = 5.0;
// How far below its feet a standing avatar looks for the ground that a sideways or zero move never touches.
constexpr float kGroundProbe = 2 * engine::CharacterController::kSkinWidth;

float Finite(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

std::string Format(Vector3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", double(v.x), double(v.y), double(v.z));
    return text;
}

} // namespace

PlayerMovement::PlayerMovement() {
    BindMethod("RunPlay", &PlayerMovement::RunPlay);
    BindMethod("RunStop", &PlayerMovement::RunStop);
    BindMethod("WalkPlay", &PlayerMovement::WalkPlay);
    BindMethod("WalkStop", &PlayerMovement::WalkStop);
}

bool PlayerMovement::IsOwned() const {
    return ph && ph->isMine();
}

int32_t PlayerMovement::OwnerActor() const {
    return ph ? ph->ownerActorNumber() : 0;
}

// ---------------------------------------------------------------- per-frame step

void PlayerMovement::Update() {
    if (!IsOwned())
        return;
    engine::Transform& body = transform();
    if (body.position().y < kMovementCeiling) {
        if (!blackholed) {
            velocity.x = 0;
            velocity.z = 0;
        }
        if (Flashb)
            Flashb->interactable = !isFlashing;
        if (playerman && !playerman->character.empty() && canMove) {
            float horizontal = 0, vertical = 0;
            ReadInput(horizontal, vertical);
            if (playerman->MainAnim)
                HandleMovement(horizontal, vertical);
        }
    }
    const Vector3 at = body.position();
    if (at.y < kFallHeight && at.y > kUnderArenaHeight) {
        log().Info("Falling");
        body.SetPosition({at.x, kFallBackHeight, at.z});
    }
}

void PlayerMovement::ReadInput(float& horizontal, float& vertical) const {
    if (isMobile) {
        horizontal = joysi ? joysi->Horizontal() : 0.0f;
        vertical = joysi ? joysi->Vertical() : 0.0f;
    } else {
        const engine::Input& input = world().input;
        horizontal = input.GetAxis("Horizontal");
        vertical = input.GetAxis("Vertical");
    }
    horizontal = Finite(horizontal);
    vertical = Finite(vertical);
}

// ---------------------------------------------------------------- states and motion

void PlayerMovement::HandleMovement(float horizontal, float vertical) {
    const float h = horizontal, v = vertical;
    const float boosted = fasterb ? kBoostedAnimation : 1.0f;
    if (v > kRunAbove) {
        Enter(State::Run);
        SetCamera(false, true, boosted);
        speed = sprintspeed;
    } else if (v > kWalkAbove && v < kRunAbove) {
        Enter(State::WalkForward);
        SetCamera(true, false, boosted);
        speed = normalspeed;
    } else if (v > 0 && v < kWalkAbove) {
        if (camAnim)
            camAnim->speed = kSlowForwardAnimation; // slow forward: the state and its bools stay
    } else if (v == 0) {
        Enter(State::Idle);
        SetCamera(false, false, boosted);
    } else if (v < 0) {
        Enter(State::WalkBack);
        SetCamera(true, false, boosted);
    } else if (h != 0) { // exactly on a band's edge, with sideways input
        Enter(State::WalkSideways);
        SetCamera(true, false, boosted);
    }
    Move(h, v);
}

bool& PlayerMovement::Flag(State state) {
    switch (state) {
    case State::Idle:
        return idle;
    case State::WalkBack:
        return walkb;
    case State::WalkForward:
        return walkf;
    case State::WalkSideways:
        return walkh;
    case State::Run:
        break;
    }
    return run;
}

void PlayerMovement::Enter(State state) {
    if (Flag(state))
        return;
    idle = walkb = walkf = walkh = run = false;
    Flag(state) = true;
    PlayerManager* avatar = playerman.Get();
    switch (state) {
    case State::Run:
        Send("WalkStop");
        Send("RunPlay");
        if (avatar)
            avatar->RunLocal();
        break;
    case State::WalkForward:
        if (avatar)
            avatar->WalkForward();
        Send("RunStop");
        Send("WalkPlay");
        break;
    case State::Idle:
        Send("RunStop");
        Send("WalkStop");
        if (avatar)
            avatar->IdleLocal();
        break;
    case State::WalkBack:
        Send("RunStop");
        Send("WalkPlay");
        if (avatar)
            avatar->WalkBackLocal();
        break;
    case State::WalkSideways:
        Send("RunStop");
        Send("WalkPlay");
        if (avatar)
            avatar->WalkHorLocal();
        break;
    }
}

void PlayerMovement::SetCamera(bool walk, bool running, float animationSpeed) {
    if (!camAnim)
        return;
    camAnim->SetBool("Walk", walk);
    camAnim->SetBool("Run", running);
    camAnim->speed = animationSpeed;
}

void PlayerMovement::Send(std::string_view message) {
    if (ph)
        ph->RPC(message, engine::RpcTarget::All, OwnerActor());
}

void PlayerMovement::Move(float h, float v) {
    engine::CharacterController* mover = controller.Get();
    if (!mover)
        return;
    const float dt = world().time.deltaTime;
    const Vector3 forward = transform().forward(), right = transform().right();
    const float along = v < kFastBackAbove ? v * kFastBackSpeed : v * speed;
    const Vector3 input = forward * along + right * (h * speed);
    if (input.IsFinite())
        mover->Move(input * dt);

    onGround_ = StandsOnGround(*mover);
    if (onGround_)
        velocity.y = 0;
    else
        velocity.y += gravity * dt;
    // A pull or a fall that stopped being a number would carry the avatar into a pose nobody accepts.
    if (!velocity.IsFinite()) {
        log().Warning("PlayerMovement: the external velocity was not finite; it is cleared");
        velocity = Vector3::zero();
    }
    mover->Move(velocity * dt);
}

bool PlayerMovement::StandsOnGround(engine::CharacterController& mover) const {
    if (mover.isGrounded())
        return true;
    // The controller reports the ground only when a move pressed into it; a standing or walking avatar
    // moves along the floor, so it feels a skin's width down for it. Never while rising from a jump.
    if (velocity.y > 0)
        return false;
    engine::Transform& body = transform();
    const Vector3 before = body.position();
    mover.Move(Vector3::down() * kGroundProbe);
    if (mover.isGrounded())
        return true;
    body.SetPosition(before); // in the air the feeling moves nothing; gravity does the falling
    return false;
}

void PlayerMovement::Jump() {
    // The last move of a standing avatar's frame is a move by nothing, which touches nothing: the frame's
    // ground test stands for it.
    if (!controller || !controller->isActiveAndEnabled() || !(controller->isGrounded() || onGround_))
        return;
    velocity.y = std::sqrt(jumpHeight * -2.0f * gravity);
    if (camAnim)
        camAnim->SetTrigger("Jump");
}

// ---------------------------------------------------------------- Flash

void PlayerMovement::Flash() {
    if (transform().position().y >= kMovementCeiling || isFlashing)
        return;
    if (!playerCamera) {
        log().Warning("❗ playerCamera not assigned.");
        return;
    }
    const engine::Transform& eye = playerCamera->transform();
    const std::optional<engine::RaycastHit> hit =
        world().Service<engine::Physics>().Raycast(eye.position(), eye.forward());
    engine::GameObject* struck = hit ? hit->gameObject() : nullptr;
    // The glide must end somewhere that can be sent to the other clients.
    if (!struck || !hit->point.IsFinite()) {
        log().Info("❌ No valid flash target found.");
        return;
    }
    StartRoutine(FlashTo(hit->point, engine::Ref<engine::GameObject>(struck)));
}

engine::Routine PlayerMovement::FlashTo(Vector3 target, engine::Ref<engine::GameObject> C) {
    const std::string tag = C ? C->tag : std::string();
    if (tag == Tags::NotGood)
        co_return;
    isFlashing = true;
    if (controller)
        controller->SetEnabled(false);
    velocity.y = 0;
    log().Info(tag);

    engine::TweenService& tweens = world().Service<engine::TweenService>();
    engine::Transform& body = transform();
    if (tag == Tags::Ground) {
        tweens.MoveX(body, target.x, flashDuration).SetEase(engine::Ease::OutQuad);
        tweens.MoveZ(body, target.z, flashDuration).SetEase(engine::Ease::OutQuad);
    } else {
        tweens.Move(body, target, flashDuration).SetEase(engine::Ease::OutQuad);
    }
    if (FlashEf)
        FlashEf->Play();
    if (playerman)
        playerman->flashdest();
    log().Info("⚡ Flashed to: " + Format(target));

    co_await engine::Wait(kFlashGlide);
    if (controller)
        controller->SetEnabled(true);
    co_await engine::Wait(kFlashSettle);
    isFlashing = false;
}

engine::Routine PlayerMovement::DelayF() {
    flashb = true;
    co_await engine::Wait(kFlashbHold);
    flashb = false;
}

// ---------------------------------------------------------------- footstep messages

bool PlayerMovement::FromOwner(const engine::RpcInfo& info, std::string_view message, int32_t owner) const {
    const int32_t actual = OwnerActor();
    if (owner == actual && info.sender == actual)
        return true;
    log().Warning("Ignored \"" + std::string(message) + "\" on the avatar of actor " +
                  std::to_string(actual) + ": it names actor " + std::to_string(owner) +
                  " and was sent by actor " + std::to_string(info.sender));
    return false;
}

void PlayerMovement::RunPlay(const engine::RpcInfo& info, int32_t owner) {
    if (FromOwner(info, "RunPlay", owner) && RunSound)
        RunSound->Play();
}

void PlayerMovement::RunStop(const engine::RpcInfo& info, int32_t owner) {
    if (FromOwner(info, "RunStop", owner) && RunSound)
        RunSound->Stop();
}

void PlayerMovement::WalkPlay(const engine::RpcInfo& info, int32_t owner) {
    if (FromOwner(info, "WalkPlay", owner) && WalkSound)
        WalkSound->Play();
}

void PlayerMovement::WalkStop(const engine::RpcInfo& info, int32_t owner) {
    if (FromOwner(info, "WalkStop", owner) && WalkSound)
        WalkSound->Stop();
}

} // namespace game
