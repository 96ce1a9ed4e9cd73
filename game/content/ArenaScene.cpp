#include "game/content/ArenaScene.h"

#include <string>

#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/Camera.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/avatar/PlayerSpawner.h"
#include "game/common/Names.h"
#include "game/content/Layers.h"
#include "game/referee/RoundManager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::World;

// The play area: a floor whose top is at height 0, walled in.
constexpr Vector3 kFloorSize = {180, 1, 300};
constexpr float kWallHeight = 12;
constexpr float kWallThickness = 1;
// The referee's scene values.
constexpr int32_t kPlayersNeeded = 2;
constexpr float kStartCountdown = 30;
// Join-slot and respawn points: red at the north end facing south, blue at the south end facing north.
constexpr float kSpawnHeight = 2.38f;
constexpr float kSpawnRows[3] = {-10, 0, 10};
constexpr float kRedSpawnZ = 120, kBlueSpawnZ = -120;
// The result camera looks over the arena while the players wait.
constexpr Vector3 kResultCamera = {0, 30, -60};

GameObject& Solid(World& world, std::string name, std::string tag, Vector3 center, Vector3 size) {
    GameObject& object = world.CreateObject(std::move(name));
    object.tag = std::move(tag);
    object.layer = Layers::Default;
    object.transform().SetPosition(center);
    object.AddComponent<engine::BoxCollider>().size = size;
    return object;
}

void BuildGround(World& world) {
    Solid(world, "Ground", std::string(Tags::Ground), {0, -kFloorSize.y / 2, 0}, kFloorSize);
    const float halfX = kFloorSize.x / 2, halfZ = kFloorSize.z / 2, y = kWallHeight / 2;
    const Vector3 alongX = {kFloorSize.x, kWallHeight, kWallThickness};
    const Vector3 alongZ = {kWallThickness, kWallHeight, kFloorSize.z};
    const std::string wall(Tags::Wall);
    Solid(world, "WallNorth", wall, {0, y, halfZ}, alongX);
    Solid(world, "WallSouth", wall, {0, y, -halfZ}, alongX);
    Solid(world, "WallEast", wall, {halfX, y, 0}, alongZ);
    Solid(world, "WallWest", wall, {-halfX, y, 0}, alongZ);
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

    world.CreateObject("PlayerSpawner").AddComponent<PlayerSpawner>();
}

} // namespace game
