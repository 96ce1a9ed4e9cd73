#include "game/content/ArenaScene.h"

#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/avatar/PlayerSpawner.h"
#include "game/common/Names.h"
#include "game/content/ArenaExits.h"
#include "game/content/ArenaReferee.h"
#include "game/content/Layers.h"
#include "game/content/Shapes.h"
#include "game/referee/RoundManager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::World;

static_assert(Layers::IgnoreRaycast == engine::Physics::kIgnoreRaycastLayer,
              "trigger volumes must sit on the layer that the default ray layers leave out");

// The play area: a floor whose top is at height 0, walled in.
constexpr Vector3 kFloorSize = {180, 1, 300};
constexpr float kWallHeight = 12;
constexpr float kWallThickness = 1;
// Cover in the middle third: two low walls across the field that a Flash can end against.
constexpr Vector3 kCoverSize = {16, 4, 1};
constexpr Vector3 kCoverNorth = {-30, 2, 40}, kCoverSouth = {30, 2, -40};
// The two crystal pillars beside the arena: nobody may Flash onto them (tag "NotGood").
constexpr Vector3 kPillarSize = {3, 20, 3};
constexpr Vector3 kPillarEast = {40, 10, 0}, kPillarWest = {-40, 10, 0};
// The arena that the teams fight to hold: a trigger volume in the middle of the field.
constexpr Vector3 kArenaCenter = {0, 5, 0};
constexpr Vector3 kArenaSize = {30, 10, 30};
// The referee's scene values.
constexpr int32_t kPlayersNeeded = 2;
constexpr float kStartCountdown = 30;
// Join-slot and respawn points: red at the north end facing south, blue at the south end facing north.
constexpr float kSpawnHeight = 2.38f;
constexpr float kSpawnRows[3] = {-10, 0, 10};
constexpr float kRedSpawnZ = 120, kBlueSpawnZ = -120;
// The duel spots at the west end of the field: the challenger of a duel "better" waits at the first for 15 s.
constexpr Vector3 kDuelSpotChallenger = {-70, kSpawnHeight, 0}, kDuelSpotTarget = {-70, kSpawnHeight, -12};
// The result camera looks over the arena while the players wait.
constexpr Vector3 kResultCamera = {0, 30, -60};

GameObject& Box(World& world, std::string name, std::string_view tag, Vector3 center, Vector3 size) {
    GameObject& object = world.CreateObject(std::move(name));
    object.tag = std::string(tag);
    object.transform().SetPosition(center);
    object.AddComponent<engine::BoxCollider>().size = size;
    return object;
}

// The scenery's colours: a grass-grey ground, stone walls and cover, pale crystal pillars.
constexpr engine::Color kGroundColour = {0.42f, 0.5f, 0.38f, 1};
constexpr engine::Color kWallColour = {0.62f, 0.58f, 0.52f, 1};
constexpr engine::Color kPillarColour = {0.8f, 0.72f, 0.92f, 1};

// A solid block of scenery, drawn as the box that it collides as.
GameObject& Solid(World& world, std::string name, std::string_view tag, Vector3 center, Vector3 size,
                  engine::Color colour) {
    GameObject& object = Box(world, std::move(name), tag, center, size);
    object.layer = Layers::Default;
    object.AddComponent<engine::MeshFilter>().mesh = BoxShape(size);
    auto material = std::make_shared<engine::Material>();
    material->name = object.name;
    material->color = colour;
    object.AddComponent<engine::MeshRenderer>().SetMaterial(material);
    return object;
}

// A trigger volume; no ray of the game stops at it.
GameObject& Volume(World& world, std::string name, std::string_view tag, Vector3 center, Vector3 size) {
    GameObject& object = Box(world, std::move(name), tag, center, size);
    object.layer = Layers::IgnoreRaycast;
    object.GetComponent<engine::BoxCollider>()->isTrigger = true;
    return object;
}

void BuildGround(World& world) {
    Solid(world, "Ground", Tags::Ground, {0, -kFloorSize.y / 2, 0}, kFloorSize, kGroundColour);
    const float halfX = kFloorSize.x / 2, halfZ = kFloorSize.z / 2, y = kWallHeight / 2;
    const Vector3 alongX = {kFloorSize.x, kWallHeight, kWallThickness};
    const Vector3 alongZ = {kWallThickness, kWallHeight, kFloorSize.z};
    Solid(world, "WallNorth", Tags::Wall, {0, y, halfZ}, alongX, kWallColour);
    Solid(world, "WallSouth", Tags::Wall, {0, y, -halfZ}, alongX, kWallColour);
    Solid(world, "WallEast", Tags::Wall, {halfX, y, 0}, alongZ, kWallColour);
    Solid(world, "WallWest", Tags::Wall, {-halfX, y, 0}, alongZ, kWallColour);
    Solid(world, "CoverNorth", Tags::Wall, kCoverNorth, kCoverSize, kWallColour);
    Solid(world, "CoverSouth", Tags::Wall, kCoverSouth, kCoverSize, kWallColour);
    Solid(world, "PillarEast", Tags::NotGood, kPillarEast, kPillarSize, kPillarColour);
    Solid(world, "PillarWest", Tags::NotGood, kPillarWest, kPillarSize, kPillarColour);
}

std::vector<engine::Ref<engine::Transform>> SpawnPoints(World& world, const std::string& name, float z) {
    GameObject& group = world.CreateObject(name);
    std::vector<engine::Ref<engine::Transform>> points;
    for (int i = 0; i < 3; ++i) {
        GameObject& point = world.CreateObject(name + std::to_string(i), &group.transform());
        point.transform().SetPosition({kSpawnRows[i], kSpawnHeight, z});
        points.emplace_back(point.transform());
    }
    return points;
}

} // namespace

void BuildArenaScene(World& world) {
    BuildGround(world);
    Volume(world, "Arena", Tags::Arena, kArenaCenter, kArenaSize);

    GameObject& resultCamera = world.CreateObject("RCamera");
    resultCamera.transform().SetPosition(kResultCamera);
    resultCamera.AddComponent<engine::Camera>();
    resultCamera.AddComponent<engine::Animator>();

    GameObject& waiting = world.CreateObject("CanvasTemp");
    waiting.AddComponent<engine::Canvas>();
    world.CreateObject("Text", &waiting.transform()).AddComponent<engine::Text>().text = "Loading...";

    GameObject& refereeObject = world.CreateObject("RoundManager");
    engine::NetworkView& refereeView = refereeObject.AddComponent<engine::NetworkView>();
    refereeView.isSceneView = true;
    RoundManager& referee = refereeObject.AddComponent<RoundManager>();
    referee.ph = refereeView;
    referee.readyness = kPlayersNeeded;
    referee.startcountdown = kStartCountdown;
    referee.RCamera = resultCamera;
    referee.redSpawns = SpawnPoints(world, "RedSpawn", kRedSpawnZ);
    referee.blueSpawns = SpawnPoints(world, "BlueSpawn", kBlueSpawnZ);
    referee.Spawn1v11 = world.CreateObject("Spawn1v11");
    referee.Spawn1v11->transform().SetPosition(kDuelSpotChallenger);
    referee.Spawn1v12 = world.CreateObject("Spawn1v12");
    referee.Spawn1v12->transform().SetPosition(kDuelSpotTarget);
    BuildArenaReferee(world, referee);

    world.CreateObject("PlayerSpawner").AddComponent<PlayerSpawner>();
    BuildArenaExits(world);
}

} // namespace game
