#pragma once
// The first-person locomotion of an avatar: the character controller it moves, the speeds, the external
// velocity (gravity, jump, black-hole pull), the movement state flags and the Flash teleport's state. Every
// avatar copy carries one; only the owned copy moves. Other components switch it and its controller off and
// on around every teleport, and clear its velocity at a respawn.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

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
    bool flashb = false;
};

} // namespace game
