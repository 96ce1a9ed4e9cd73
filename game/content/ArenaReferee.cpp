/*
 * Assembles the referee's side of the arena from code and wires it into the RoundManager it is
 * given. Arena control comes first, on the arena volume, then the gates, the podium and the
 * placing volume. The referee receives references to the control script, the gates and the podium
 * places, while the placing volume stands alone. The two object templates are registered
 * separately, as builder functions that need no referee.
 */
#include "game/content/ArenaReferee.h"

#include <memory>
#include <string>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/media/Material.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "game/common/Names.h"
#include "game/content/Effects.h"
#include "game/content/Layers.h"
#include "game/content/Shapes.h"
#include "game/referee/ArenaScript.h"
#include "game/referee/HealScript.h"
#include "game/referee/PlacerSc.h"
#include "game/referee/RoundManager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::World;

// The arena volume, when the scene has not made one.
constexpr Vector3 kArenaCenter = {0, 5, 0};
// Centred on kArenaCenter this spans -15 to 15 in x and z and 0 to 10 in height. The floor plate
// takes its x and z from it, and kMarkerInset must stay below 15 to keep the markers inside.
constexpr Vector3 kArenaSize = {30, 10, 30};
// The placing volume is the ground around the arena that every avatar crosses on its way in; kept small,
// so that the avatars elsewhere on the field make no trigger pairs with it.
constexpr Vector3 kPlacerCenter = {0, 5, 0};
// Reaches 30 from the centre in x and z, 15 beyond the arena's edge on each side.
constexpr Vector3 kPlacerSize = {60, 10, 60};
// Two gates across the field, one before each team's end, resting half lowered before the first round.
constexpr float kGateRest = 10.67f;
constexpr Vector3 kGateSize = {40, 20, 1};
constexpr float kGateRedZ = 100, kGateBlueZ = -100;
// The podium stands in front of the result camera, first place in the middle and highest.
constexpr Vector3 kPodium[3] = {{1152.9f, 3.4f, -121}, {1150.9f, 2.9f, -121}, {1154.9f, 2.4f, -121}};
constexpr Vector3 kPodiumBaseCenter = {1152.9f, 1, -121};
// With the centre at height 1, the base's top lies at height 2, below the lowest place at 2.4.
constexpr Vector3 kPodiumBaseSize = {10, 2, 6};
constexpr int kMarkersPerTeam = 2;
constexpr float kMarkerInset = 12;
constexpr float kHealEffectSeconds = 1.5f;

std::shared_ptr<engine::Material> FloorMaterial(std::string name, engine::Color color) {
    auto material = std::make_shared<engine::Material>();
    material->name = std::move(name);
    material->color = color;
    return material;
}

// An object already named "Arena" is used as it is: its tag, layer, place and collider are left
// alone, and the sizes above do not reach it.
GameObject& ArenaVolume(World& world) {
    if (GameObject* existing = world.Find("Arena"))
        return *existing;
    GameObject& arena = world.CreateObject("Arena");
    arena.tag = std::string(Tags::Arena);
    arena.layer = Layers::IgnoreRaycast;
    arena.transform().SetPosition(kArenaCenter);
    engine::BoxCollider& volume = arena.AddComponent<engine::BoxCollider>();
    volume.size = kArenaSize;
    volume.isTrigger = true;
    return arena;
}

// Makes one team's markers as children of the arena, on the side of the x axis that side selects.
// For side 1 they stand at local (12, -4, -12) and (12, -4, 12), which is height 1 in the world
// when the arena's centre is at 5.
std::vector<engine::Ref<engine::ParticleSystem>> Markers(World& world, GameObject& arena,
                                                         const std::string& name, float side) {
    std::vector<engine::Ref<engine::ParticleSystem>> markers;
    for (int i = 0; i < kMarkersPerTeam; ++i) {
        GameObject& marker = world.CreateObject(name + std::to_string(i), &arena.transform());
        marker.transform().SetLocalPosition(
            {side * kMarkerInset, -4, (i == 0 ? -1.0f : 1.0f) * kMarkerInset});
        engine::ParticleSystem& particles = marker.AddComponent<engine::ParticleSystem>();
        // Fully transparent start colour, so the particles cannot be seen until something raises
        // the alpha.
        particles.startColor.a = 0;
        markers.emplace_back(particles);
    }
    return markers;
}

void BuildArenaControl(World& world, RoundManager& referee) {
    GameObject& arena = ArenaVolume(world);
    ArenaScript& script = arena.AddComponent<ArenaScript>();
    // The link goes both ways: the script reaches the referee through rb, and the referee reaches
    // the script through arena.
    script.rb = referee;
    referee.arena = script;

    GameObject& floor = world.CreateObject("Plan", &arena.transform());
    floor.transform().SetLocalPosition({0, -4.95f, 0});
    // The arena's floor: a thin plate just over the ground, across the arena.
    floor.AddComponent<engine::MeshFilter>().mesh = BoxShape({kArenaSize.x, 0.02f, kArenaSize.z});
    engine::MeshRenderer& floorRenderer = floor.AddComponent<engine::MeshRenderer>();
    // The order is neutral, red, blue; index 0 is the one the floor wears at the start, so a new
    // material must not be put in front of it.
    script.planmaterials = {FloorMaterial("ArenaNeutral", engine::Color::white()),
                            FloorMaterial("ArenaRed", {0.85f, 0.15f, 0.15f, 1}),
                            FloorMaterial("ArenaBlue", {0.15f, 0.3f, 0.9f, 1})};
    floorRenderer.SetMaterial(script.planmaterials[0]);
    script.Plan = floor;

    script.zonewhite = world.CreateObject("ZoneWhite", &arena.transform());
    script.redzoneg = world.CreateObject("RedZoneAlpha", &arena.transform()).transform();
    script.bluezoneg = world.CreateObject("BlueZoneAlpha", &arena.transform()).transform();
    script.redzones = Markers(world, arena, "RedZone", 1);
    script.bluezones = Markers(world, arena, "BlueZone", -1);
}

void BuildGates(World& world, RoundManager& referee) {
    // The red gate is appended first, so in a list that was empty it has index 0 and the blue one
    // index 1.
    for (const auto& [name, z] : {std::pair{"GateRed", kGateRedZ}, std::pair{"GateBlue", kGateBlueZ}}) {
        GameObject& gate = world.CreateObject(name);
        gate.transform().SetPosition({0, kGateRest, z});
        gate.transform().SetLocalScale(kGateSize);
        gate.AddComponent<engine::MeshFilter>();
        gate.AddComponent<engine::MeshRenderer>();
        referee.gates.emplace_back(gate);
    }
}

// Places are appended in the order of kPodium, so the first one added is first place.
void BuildPodium(World& world, RoundManager& referee) {
    GameObject& base = world.CreateObject("PodiumBase");
    base.layer = Layers::Default;
    base.transform().SetPosition(kPodiumBaseCenter);
    // The size goes on the collider and not on the transform's scale, so the places parented to
    // the base are not stretched with it.
    base.AddComponent<engine::BoxCollider>().size = kPodiumBaseSize;
    for (size_t i = 0; i < std::size(kPodium); ++i) {
        GameObject& place = world.CreateObject("Podium" + std::to_string(i), &base.transform());
        // Sets the world position, since kPodium holds world coordinates although the place is a
        // child of the base; the first place ends up at local (0, 2.4, 0).
        place.transform().SetPosition(kPodium[i]);
        referee.spawns.emplace_back(place);
    }
}

void BuildPlacer(World& world) {
    GameObject& placer = world.CreateObject("Placer");
    placer.layer = Layers::IgnoreRaycast;
    placer.transform().SetPosition(kPlacerCenter);
    engine::BoxCollider& volume = placer.AddComponent<engine::BoxCollider>();
    volume.size = kPlacerSize;
    volume.isTrigger = true;
    placer.AddComponent<PlacerSc>();
}

// Adds the pickup component to the box that BuildHealBox makes, so the "HealBox" template carries
// both.
GameObject& BuildRefereeHealBox(World& world) {
    GameObject& box = BuildHealBox(world);
    box.AddComponent<HealScript>();
    return box;
}

// One constant sets both the burst's length and the delay before the object is destroyed, so a
// change to it keeps the two in step.
GameObject& BuildHealEffect(World& world) {
    GameObject& root = world.CreateObject("HealEffect");
    root.AddComponent<engine::NetworkView>();
    engine::ParticleSystem& burst = root.AddComponent<engine::ParticleSystem>();
    burst.loop = false;
    burst.duration = kHealEffectSeconds;
    burst.playOnAwake = true;
    burst.startColor = {0.3f, 1, 0.4f, 1};
    world.Destroy(&root, kHealEffectSeconds); // every client clears its own copy once the burst is over
    return root;
}

} // namespace

// Meant to run once per referee: a second call would append two more gates and three more podium
// places to its lists, and put another ArenaScript on the same arena object.
void BuildArenaReferee(World& world, RoundManager& referee) {
    BuildArenaControl(world, referee);
    BuildGates(world, referee);
    BuildPodium(world, referee);
    BuildPlacer(world);
}

// Hands over the builder functions, not finished objects, so nothing is created in a world here.
void AddRefereeTemplates(engine::Content& content) {
    content.AddTemplate("HealBox", BuildRefereeHealBox);
    content.AddTemplate("HealEffect", BuildHealEffect);
}

} // namespace game
