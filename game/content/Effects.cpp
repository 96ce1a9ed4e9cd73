/*
 * Builds two networked objects in the given world: a particle burst that plays once by itself, and
 * an invisible box volume that detects overlap. Each builder returns the finished root, with its
 * settings already applied.
 */
#include "game/content/Effects.h"

#include "engine/core/World.h"
#include "engine/media/ParticleSystem.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "game/content/Layers.h"

namespace game {

namespace {

constexpr float kDeathBurstSeconds = 2;
constexpr engine::Vector3 kHealBoxSize = {1.5f, 1.5f, 1.5f};

} // namespace

engine::GameObject& BuildDeathEffect(engine::World& world) {
    engine::GameObject& root = world.CreateObject("DeathEffect");
    root.AddComponent<engine::NetworkView>();
    engine::ParticleSystem& burst = root.AddComponent<engine::ParticleSystem>();
    // With looping off, the burst emits for its 2 seconds and then stops.
    burst.loop = false;
    burst.duration = kDeathBurstSeconds;
    burst.playOnAwake = true;
    return root;
}

engine::GameObject& BuildHealBox(engine::World& world) {
    engine::GameObject& root = world.CreateObject("HealBox");
    root.layer = Layers::IgnoreRaycast; // a Flash or an aim passes through it
    root.AddComponent<engine::NetworkView>();
    engine::BoxCollider& volume = root.AddComponent<engine::BoxCollider>();
    volume.size = kHealBoxSize;
    // As a trigger the box reports what enters it without blocking movement.
    volume.isTrigger = true;
    return root;
}

} // namespace game
