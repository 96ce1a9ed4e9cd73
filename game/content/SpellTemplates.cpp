#include "game/content/SpellTemplates.h"

#include <memory>
#include <string>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Slider.h"
#include "game/avatar/PlayerManager.h"
#include "game/content/Layers.h"
#include "game/spells/ExplosionDamageZone.h"
#include "game/spells/ExplosionFireball.h"
#include "game/spells/FireBallScript.h"
#include "game/spells/destroyer.h"

namespace game {

namespace {

using engine::GameObject;
using engine::World;

// The mana pool: a cast of 5 out of 20, back at 2 a second, a 3 s pause after the pool ran dry.
constexpr float kStaminaBackStrength = 2;
constexpr float kStaminaDamage = 5;
constexpr float kStaminaReturnDelay = 3;
// The projectile: a solid core that strikes the ground, in a slightly larger trigger shell that meets
// avatars, props and walls before the core would bounce off them.
constexpr float kFireballCore = 0.25f;
constexpr float kFireballShell = 0.4f;
constexpr float kExplosionSeconds = 1.5f;
// Sounds: silent clips of these lengths until the sound assets come.
constexpr int kClipRate = 8000;
constexpr float kEmptyManaSeconds = 0.4f, kExplosionSoundSeconds = 1.0f;

std::shared_ptr<engine::Material> Glow(std::string name, engine::Color color) {
    auto material = std::make_shared<engine::Material>(engine::Material::kUnlitShader);
    material->name = std::move(name);
    material->color = color;
    return material;
}

void Shape(GameObject& object, std::shared_ptr<engine::Material> material) {
    object.AddComponent<engine::MeshFilter>();
    object.AddComponent<engine::MeshRenderer>().SetMaterial(std::move(material));
}

engine::AudioSource& Sound(GameObject& object, std::string clipName, float seconds) {
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    source.clip =
        std::make_shared<engine::AudioClip>(std::move(clipName), int(seconds * kClipRate), 1, kClipRate);
    return source;
}

GameObject& BuildFireball(World& world) {
    GameObject& root = world.CreateObject(SpellTemplates::Fireball);
    root.layer = Layers::IgnoreRaycast; // no aim or Flash stops at a fireball
    Shape(root, Glow("Fireball", {1, 0.45f, 0.1f, 1}));
    engine::SphereCollider& core = root.AddComponent<engine::SphereCollider>();
    core.radius = kFireballCore;
    engine::SphereCollider& shell = root.AddComponent<engine::SphereCollider>();
    shell.radius = kFireballShell;
    shell.isTrigger = true;
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    engine::ParticleSystem& trail = root.AddComponent<engine::ParticleSystem>();
    trail.playOnAwake = true;
    root.AddComponent<FireBallScript>();
    return root;
}

GameObject& BuildExplosion(World& world) {
    GameObject& root = world.CreateObject(SpellTemplates::Explosion);
    Shape(root, Glow("Explosion", {1, 0.7f, 0.2f, 0.8f}));
    engine::ParticleSystem& burst = root.AddComponent<engine::ParticleSystem>();
    burst.loop = false;
    burst.duration = kExplosionSeconds;
    burst.playOnAwake = true;
    Sound(root, "Explosion", kExplosionSoundSeconds).playOnAwake = true;
    root.AddComponent<destroyer>().destroyamount = kExplosionSeconds;
    return root;
}

GameObject& BuildBlast(World& world) {
    GameObject& root = world.CreateObject(SpellTemplates::Blast);
    root.AddComponent<ExplosionDamageZone>();
    return root;
}

} // namespace

void AddSpellTemplates(engine::Content& content) {
    content.AddTemplate(SpellTemplates::Fireball, BuildFireball);
    content.AddTemplate(SpellTemplates::Explosion, BuildExplosion);
    content.AddTemplate(SpellTemplates::Blast, BuildBlast);
}

void BuildAvatarSpells(World& world, GameObject& root, PlayerManager& avatar) {
    ExplosionFireball& fireball = root.AddComponent<ExplosionFireball>();
    fireball.fireballPrefab = SpellTemplates::Fireball;
    fireball.explosionEffect = SpellTemplates::Explosion;
    fireball.explosionCenterPrefab = SpellTemplates::Blast;
    if (avatar.mCamera)
        fireball.CAM = avatar.mCamera->gameObject();
    fireball.playerm = avatar;
    fireball.ph = avatar.ph;
    fireball.staminaBackStrength = kStaminaBackStrength;
    fireball.staminaDamage = kStaminaDamage;
    fireball.staminaReturnDelay = kStaminaReturnDelay;
    fireball.staminasound = Sound(root, "EmptyMana", kEmptyManaSeconds);
    if (avatar.Canvas) {
        GameObject& bar = world.CreateObject("manasta", &avatar.Canvas->transform());
        fireball.manasta = bar.AddComponent<engine::Slider>();
    }
}

} // namespace game
