// The road from the menu to the arena: a player whose menu shows Play presses it, and the clock runs until
// the arena scene is loaded for the room, on the in-process hub with the room registry and the presence
// server on loopback. The lobby's own 2 s wait before /join runs on the simulated clock, so what is
// measured is the real cost of the road: the frames stepped meanwhile, the /join exchange, the join, the
// presence connect and the scene load. The wall time of each road is reported (manual time).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "tests/lobby/LobbyTestSupport.h"

namespace {

using game::test::Lobby;
using game::test::Servers;
using game::test::Services;

void MenuToArena(benchmark::State& state, bool secondPlayer) {
    Services services;
    const Servers servers{services.BackendUrl(), services.presencePort};
    int64_t frames = 0;
    for (auto _ : state) {
        Lobby lobby;
        size_t host = 0;
        if (secondPlayer) {
            host = lobby.AddPlayer("host", servers);
            if (!lobby.PlayToArena(host)) {
                state.SkipWithError("the first player did not reach the arena");
                break;
            }
        }
        const size_t p = lobby.AddPlayer("p", servers);
        if (!lobby.RunUntil([&] { return lobby.PlayShown(p); })) {
            state.SkipWithError("Play never showed");
            break;
        }
        const uint64_t firstFrame = lobby.world(p).time.frameCount;
        const auto start = std::chrono::steady_clock::now();
        lobby.Press(p, "Play");
        while (!lobby.InArena(p) && lobby.world(p).time.frameCount - firstFrame < 60 * 20)
            lobby.h.Step();
        const auto end = std::chrono::steady_clock::now();
        if (!lobby.InArena(p)) {
            state.SkipWithError("the player did not reach the arena");
            break;
        }
        frames += int64_t(lobby.world(p).time.frameCount - firstFrame);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // The room is over: it leaves the registry, as the match end reports it.
        services.backend->Rooms().Remove(lobby.RoomOf(p));
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}

void BM_MenuToArenaNewRoom(benchmark::State& state) {
    MenuToArena(state, false);
}
void BM_MenuToArenaJoinRoom(benchmark::State& state) {
    MenuToArena(state, true);
}

BENCHMARK(BM_MenuToArenaNewRoom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MenuToArenaJoinRoom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
