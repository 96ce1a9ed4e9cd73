#include "game/content/BallTemplates.h"

#include <memory>
#include <string>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Material.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/avatar/PlayerManager.h"
#include "game/content/EffectParts.h"
#include "game/content/Layers.h"
#include "game/spells/BlackHoleDirection.h"
#include "game/spells/BlackHoleScript.h"
#include "game/spells/BlackHoleUp.h"
#include "game/spells/BlackHoleZone.h"
#include "game/spells/DamageSpells.h"
#include "game/spells/ExplosionFireball.h"
#include "game/spells/FlameBallScript.h"
#include "game/spells/FlameLava.h"

namespace game {

namespace {

using engine::GameObject;
using engine::World;

// The balls: a solid core that strikes the ground, in a slightly larger trigger shell that meets avatars,
// props and walls before the core would bounce off them (as the fireball).
constexpr float kBallCore = 0.25f;
constexpr float kBallShell = 0.4f;
// The black hole: a core an avatar dies touching, in a pull zone that reaches well beyond it.
constexpr float kCoreRadius = 1;
constexpr float kPullRadius = 10;
// The pool: a flat area around the impact, high enough to hold an avatar standing on the floor.
constexpr engine::Vector3 kPoolSize = {6, 4, 6};
constexpr engine::Vector3 kPoolLookSize = {6, 0.1f, 6};
// Sounds: silent clips of these lengths until the sound assets come.
constexpr float kDeathSoundSeconds = 1.0f, kEndSoundSeconds = 1.5f;

engine::SphereCollider& Sphere(GameObject& object, float radius, bool trigger) {
    engine::SphereCollider& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.radius = radius;
    sphere.isTrigger = trigger;
    return sphere;
}

GameObject& Look(World& world, std::string name, GameObject& parent, std::shared_ptr<engine::Material> glow) {
    GameObject& look = world.CreateObject(std::move(name), &parent.transform());
    Shape(look, std::move(glow));
    look.SetActive(false);
    return look;
}

// The flight body every ball shares; no aim or Flash stops at a ball.
GameObject& Ball(World& world, const char* name) {
    GameObject& root = world.CreateObject(name);
    root.layer = Layers::IgnoreRaycast;
    Sphere(root, kBallCore, false);
    Sphere(root, kBallShell, true);
    root.AddComponent<engine::Rigidbody>().useGravity = false;
    root.AddComponent<engine::ParticleSystem>().playOnAwake = true;
    return root;
}

GameObject& BuildBlackBall(World& world) {
    GameObject& root = Ball(world, BallTemplates::BlackBall);
    Shape(root, Glow("BlackBall", {0.15f, 0.05f, 0.25f, 1}));
    root.AddComponent<BlackHoleScript>();
    return root;
}

GameObject& BuildCore(World& world) {
    GameObject& root = world.CreateObject(BallTemplates::Core);
    root.layer = Layers::IgnoreRaycast;
    Shape(root, Glow("BlackHole", {0.05f, 0, 0.1f, 1}));
    Sphere(root, kCoreRadius, true);
    // Kinematic, so that the core feels the floor it climbs out of.
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    root.AddComponent<engine::ParticleSystem>().playOnAwake = true;
    BlackHoleUp& core = root.AddComponent<BlackHoleUp>();
    core.deathSound = Sound(root, "BlackHoleDeath", kDeathSoundSeconds);
    core.endSound = Sound(root, "BlackHoleEnd", kEndSoundSeconds);
    return root;
}

GameObject& BuildPullZone(World& world) {
    GameObject& root = world.CreateObject(BallTemplates::PullZone);
    root.layer = Layers::IgnoreRaycast;
    Sphere(root, kPullRadius, true);
    root.AddComponent<BlackHoleZone>();
    return root;
}

GameObject& BuildFlameBall(World& world) {
    GameObject& root = Ball(world, BallTemplates::FlameBall);
    FlameBallScript& ball = root.AddComponent<FlameBallScript>();
    ball.GreenB = Look(world, "GreenB", root, Glow("HealingBall", {0.2f, 1, 0.4f, 1}));
    ball.RedB = Look(world, "RedB", root, Glow("FlameBall", {1, 0.3f, 0.05f, 1}));
    return root;
}

GameObject& BuildPool(World& world) {
    GameObject& root = world.CreateObject(BallTemplates::Pool);
    root.layer = Layers::IgnoreRaycast;
    engine::BoxCollider& area = root.AddComponent<engine::BoxCollider>();
    area.size = kPoolSize;
    area.isTrigger = true;
    FlameLava& pool = root.AddComponent<FlameLava>();
    GameObject& lava = Look(world, "lava", root, Glow("Lava", {1, 0.25f, 0, 0.9f}));
    GameObject& heal = Look(world, "heal", root, Glow("Heal", {0.3f, 1, 0.5f, 0.6f}));
    lava.transform().SetLocalScale(kPoolLookSize);
    heal.transform().SetLocalScale(kPoolLookSize);
    pool.lava = lava;
    pool.heal = heal;
    return root;
}

} // namespace

void AddBallTemplates(engine::Content& content) {
    content.AddTemplate(BallTemplates::BlackBall, BuildBlackBall);
    content.AddTemplate(BallTemplates::Core, BuildCore);
    content.AddTemplate(BallTemplates::PullZone, BuildPullZone);
    content.AddTemplate(BallTemplates::FlameBall, BuildFlameBall);
    content.AddTemplate(BallTemplates::Pool, BuildPool);
}

void BuildAvatarBalls(World&, GameObject& root, PlayerManager& avatar) {
    DamageSpells& spells = root.AddComponent<DamageSpells>();
    spells.expf = root.GetComponent<ExplosionFireball>();
    spells.blackhol = BallTemplates::Core;
    spells.centerprefab = BallTemplates::PullZone;
    spells.BlackBall = BallTemplates::BlackBall;
    spells.FlameBall = BallTemplates::FlameBall;
    spells.flamlava = BallTemplates::Pool;
    spells.playerm = avatar;
    root.AddComponent<BlackHoleDirection>();
}

} // namespace game
