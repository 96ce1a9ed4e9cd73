// Frame cost of the avatars on one client of a full room: six players on the in-process hub, and the
// per-frame loop of client 0's six avatar copies (aim ray included), idle and in the worst case (a round
// on, the pre-game countdown up and every ray striking an avatar, so the referee is looked up twice).
// The whole frame of that client is measured beside it. The locomotion cases run client 0's avatar in
// circles (running, strafing, turning the look with the mouse) and measure the six copies' locomotion and
// look components, and the whole client frame, while it does.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ArenaBenchRoom.h"
#include "engine/media/Animator.h"
#include "engine/net/HubHarness.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CharacterController.h"
#include "game/account/GooglePlayManager.h"
#include "game/avatar/CameraTouchControl.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/content/GameContent.h"
#include "game/referee/RoundManager.h"

namespace {

using engine::Vector3;
using game::PlayerManager;

constexpr int kPlayers = 6;
constexpr float kFrame = 1.0f / 60.0f;

// A room of six players in the arena, every avatar past its start-up.
class Room : public bench::ArenaBenchRoom {
public:
    Room() : ArenaBenchRoom("bench") {}

    // Each player stands on a line facing north, 4 units behind the next one, so every ray strikes the
    // avatar in front of it (the last one looks at the empty arena).
    void LineUp() {
        for (size_t i = 0; i < kPlayers; ++i)
            Place(i, {0, 2.38f, -20 + 4.0f * float(i)});
        h.Run(0.5);
    }
    game::RoundManager& Referee(size_t client) {
        return *h.client(client).Find("RoundManager")->GetComponent<game::RoundManager>();
    }
};

void RunAvatarLoops(benchmark::State& state, bool worstCase) {
    Room room;
    if (worstCase) {
        room.LineUp();
        room.Referee(0).isRoundActive = true;
        room.Owned(0)->countdore = 3;
    }
    const std::vector<PlayerManager*> copies = room.Copies(0);
    if (copies.size() != kPlayers) {
        state.SkipWithError("client 0 does not hold six avatar copies");
        return;
    }
    int sinceDrain = 0;
    for (auto _ : state) {
        for (PlayerManager* pm : copies)
            pm->Update();
        if (++sinceDrain == 256) { // let the hub carry the owner's reports away
            state.PauseTiming();
            room.h.Step(kFrame);
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    if (worstCase && !copies.empty()) {
        int aiming = 0;
        for (PlayerManager* pm : copies)
            aiming += pm->player1v1acti ? 1 : 0;
        state.counters["aiming copies"] = aiming;
    }
}

void BM_SixAvatarCopiesPerFrame(benchmark::State& state) {
    RunAvatarLoops(state, false);
}
void BM_SixAvatarCopiesPerFrameAiming(benchmark::State& state) {
    RunAvatarLoops(state, true);
}

// Client 0's whole frame (network, physics, pose sync, every component); the hub and the other five
// clients step outside the measurement.
void BM_ClientFrameSixPlayers(benchmark::State& state) {
    Room room;
    room.LineUp();
    room.Referee(0).isRoundActive = true;
    for (auto _ : state) {
        state.PauseTiming();
        room.StepOthers();
        state.ResumeTiming();
        room.h.client(0).Step(kFrame);
    }
}

// Client 0's own avatar has a character and runs in circles: forward at full deflection, strafing a little,
// the look turning with the mouse button held.
void StartRunningInCircles(Room& room) {
    PlayerManager& own = *room.Owned(0);
    own.character = std::string(game::Characters::MrFrog);
    if (!own.MainAnim)
        own.MainAnim = own.gameObject().AddComponent<engine::Animator>();
    engine::Input& input = room.h.client(0).input;
    input.SetAxis("Vertical", 1);
    input.SetAxis("Horizontal", 0.3f);
    input.SetAxis("Mouse X", 1);
    input.SetKey(game::CameraTouchControl::kPrimaryMouseButton, true);
    room.h.Run(0.5);
}

// The locomotion and look of client 0's six avatar copies in one frame: the owned one moves its controller
// (input, gravity, the floor probe) and turns; the other five return at once.
void BM_LocomotionSixCopiesPerFrame(benchmark::State& state) {
    Room room;
    StartRunningInCircles(room);
    const std::vector<PlayerManager*> copies = room.Copies(0);
    if (copies.size() != kPlayers) {
        state.SkipWithError("client 0 does not hold six avatar copies");
        return;
    }
    int sinceDrain = 0;
    for (auto _ : state) {
        for (PlayerManager* pm : copies) {
            pm->playerm->Update();
            if (pm->camt && pm->camt->gameObject().activeInHierarchy())
                pm->camt->Update();
        }
        if (++sinceDrain == 256) { // let the hub carry the footstep and pose messages away
            state.PauseTiming();
            room.h.Step(kFrame);
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    state.counters["height"] = copies.empty() ? 0 : room.Owned(0)->transform().position().y;
}

// Client 0's whole frame while its avatar runs in circles; the hub and the other five clients step outside
// the measurement.
void BM_ClientFrameSixPlayersRunning(benchmark::State& state) {
    Room room;
    StartRunningInCircles(room);
    for (auto _ : state) {
        state.PauseTiming();
        room.StepOthers();
        state.ResumeTiming();
        room.h.client(0).Step(kFrame);
    }
    PlayerManager* own = room.Owned(0);
    state.counters["running"] = own && own->playerm->run ? 1 : 0;
}

} // namespace

BENCHMARK(BM_SixAvatarCopiesPerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SixAvatarCopiesPerFrameAiming)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClientFrameSixPlayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocomotionSixCopiesPerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClientFrameSixPlayersRunning)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
