// Cost of the air-drawn wall on one client: a 300-point stroke arriving as "RPC_EndDrawing" checked and
// turned into the wall object (its mesh, renderer and convex collider in the physics world), and the mesh
// alone. Goal: the whole wall under 2 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/HubHarness.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "game/account/GooglePlayManager.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/content/GameContent.h"
#include "game/spells/AirLineDraw.h"

namespace {

using engine::Vector3;

constexpr size_t kStrokePoints = 300;

// A stroke painted by sweeping the view across and back, 5 units in front of an eye at the origin.
std::vector<Vector3> Stroke() {
    std::vector<Vector3> points;
    const Vector3 eye = {0, 3, 0};
    for (size_t k = 0; k < kStrokePoints; ++k) {
        const float t = float(k) / float(kStrokePoints - 1);
        const float yaw = 1.2f * std::sin(6.2831853f * t), pitch = 0.4f * t;
        points.push_back(eye + Vector3(std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                                       std::cos(yaw) * std::cos(pitch)) *
                                   5.0f);
    }
    return points;
}

// One player in the arena, past the avatar's start-up.
class OnePlayer {
public:
    OnePlayer() : h({}, game::MakeGameContent()) {
        engine::World& world = h.AddClient("Painter");
        game::GameSettings::Of(world).backendBaseUrl = "http://127.0.0.1:9";
        {
            engine::World::BuildScope scope(world);
            world.CreateObject("GooglePlay").AddComponent<game::GooglePlayManager>().skins = {0, 0, 0};
        }
        world.prefs.SetString(game::PrefKeys::Nick, "Painter");
        engine::NetClient& net = h.net(0);
        net.automaticallySyncScene = true;
        h.RunUntil([&] { return net.isConnected(); });
        net.CreateRoom("bench", {.maxPlayers = 6});
        h.RunUntil([&] { return net.inRoom(); });
        net.LoadLevel(game::Scenes::Arena);
        h.RunUntil([&] { return Avatar() != nullptr; });
        h.Run(6.0);
    }
    game::PlayerManager* Avatar() {
        for (engine::GameObject* o : h.client(0).FindGameObjectsWithTag(game::Tags::Player))
            if (auto* pm = o->GetComponent<game::PlayerManager>(); pm && pm->ph && pm->ph->isMine())
                return pm;
        return nullptr;
    }
    engine::HubHarness h;
};

void WallFromStroke(benchmark::State& state) {
    OnePlayer room;
    game::PlayerManager* avatar = room.Avatar();
    game::AirLineDraw* drawing = avatar ? avatar->GetComponent<game::AirLineDraw>() : nullptr;
    if (!drawing) {
        state.SkipWithError("the avatar has no air drawing");
        return;
    }
    engine::World& world = room.h.client(0);
    const engine::Args args = {engine::Value(Stroke())};
    const engine::RpcInfo sender{avatar->ph->ownerActorNumber()};
    for (auto _ : state) {
        drawing->CallMethod("RPC_EndDrawing", args, sender);
        state.PauseTiming();
        for (engine::GameObject* wall : world.FindGameObjectsWithTag(game::Tags::Wall))
            if (wall->name == game::AirLineDraw::kWallName)
                world.DestroyImmediate(wall);
        state.ResumeTiming();
    }
    state.counters["points"] = double(kStrokePoints);
}
BENCHMARK(WallFromStroke)->Unit(benchmark::kMicrosecond);

void WallMeshOnly(benchmark::State& state) {
    const std::vector<Vector3> stroke = Stroke();
    for (auto _ : state)
        benchmark::DoNotOptimize(game::AirLineDraw::GenerateConnectedMesh(stroke, 0.05f, 0.05f));
}
BENCHMARK(WallMeshOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
