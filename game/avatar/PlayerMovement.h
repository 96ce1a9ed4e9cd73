#pragma once
// The first-person locomotion of an avatar: the character controller it moves, the speeds, the external
// velocity (gravity, jump, black-hole pull), the movement state flags and the Flash teleport. Every avatar
// copy carries one; only the owned copy moves. Other components switch it and its controller off and on
// around every teleport, and clear its velocity at a respawn.
//
// Each frame below the movement ceiling the owned copy reads the joystick (mobile) or the axes
// "Horizontal" and "Vertical" (desktop), picks its movement state, tells every client to start or stop the
// footstep sounds through owner-stamped messages, and moves the controller by the input and by the
// external velocity. Flash glides the avatar to the point its camera looks at and leaves a flash mark where
// it started.

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

namespace engine {
class Animator;
class AudioSource;
class Button;
class Camera;
class CharacterController;
class Joystick;
class NetworkView;
class ParticleSystem;
} // namespace engine

namespace game {

class PlayerManager;

class PlayerMovement : public engine::Component {
public:
    // At or above this height the avatar takes no input, no gravity and no Flash.
    static constexpr float kMovementCeiling = 52.04f;
    // Below this height the avatar has fallen out of the arena and is put back at kFallBackHeight.
    static constexpr float kFallHeight = 1;
    static constexpr float kFallBackHeight = 3;
    // A killed avatar waits for its respawn point this far under the arena (the drop of a kill); the fall
    // guard leaves it there. No fall reaches it: the guard catches a falling avatar just below kFallHeight.
    static constexpr float kUnderArenaHeight = -1000;

    PlayerMovement();

    engine::Ref<engine::CharacterController> controller;
    float normalspeed = 0;
    float sprintspeed = 0;
    float speed = 0;
    engine::Vector3 velocity; // y: gravity and jump; x and z: the black-hole pull
    engine::Ref<engine::Animator> camAnim;
    float gravity = -9.81f;
    engine::Ref<engine::Joystick> joysi;
    float jumpHeight = 0;
    engine::Ref<PlayerManager> playerman;
    engine::Ref<engine::Camera> playerCamera;
    float flashDuration = 0.25f;
    bool isFlashing = false;
    bool canMove = true;
    bool isMobile = false;
    engine::Ref<engine::Button> Flashb;
    bool blackholed = false;
    bool idle = false, walkb = false, walkf = false, walkh = false, run = false;
    engine::Ref<engine::ParticleSystem> FlashEf;
    bool fasterb = false;
    engine::Ref<engine::AudioSource> WalkSound, RunSound;
    engine::Ref<engine::NetworkView> ph;
    bool flashb = false; // raised for 5 s by DelayF

    void Update() override;

    // The state step and the motion of one frame.
    void HandleMovement(float horizontal, float vertical);
    // Starts a jump when the controller stands on the ground.
    void Jump();
    // Glides to the point the camera looks at, unless a Flash runs or the avatar is at the ceiling.
    void Flash();
    engine::Routine FlashTo(engine::Vector3 target, engine::Ref<engine::GameObject> C);
    engine::Routine DelayF();

    // Owner-stamped footstep messages.
    void RunPlay(const engine::RpcInfo& info, int32_t owner);
    void RunStop(const engine::RpcInfo& info, int32_t owner);
    void WalkPlay(const engine::RpcInfo& info, int32_t owner);
    void WalkStop(const engine::RpcInfo& info, int32_t owner);

private:
    enum class State { Idle, WalkBack, WalkForward, WalkSideways, Run };

    bool IsOwned() const;
    int32_t OwnerActor() const;
    // This frame's input: the joystick on mobile, the axes on desktop; values that are not finite read 0.
    void ReadInput(float& horizontal, float& vertical) const;
    // Enters a state unless it is the current one: its flag alone true, then its messages and body call.
    void Enter(State state);
    bool& Flag(State state);
    void SetCamera(bool walk, bool run, float animationSpeed);
    void Send(std::string_view message);
    void Move(float horizontal, float vertical);
    // Whether the avatar stands on walkable ground after this frame's input move.
    bool StandsOnGround(engine::CharacterController& mover) const;
    bool onGround_ = false; // the ground test of the latest frame's motion
    // A footstep message counts only when it names the receiving copy's owner and the relay stamped that
    // same player as its sender; anything else is dropped with a warning.
    bool FromOwner(const engine::RpcInfo& info, std::string_view message, int32_t owner) const;
};

} // namespace game
