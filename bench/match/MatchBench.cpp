// A whole best-of-3 match of six clients and the relay on the in-process hub, in simulated time at 60
// frames a second, on one core: the red team holds the arena in rounds 1 and 2 and wins 2-0 (21 s to take
// control and 100 s of scoring a round, 20 s of game time between rounds). Reported:
//   x_realtime            simulated seconds per second of the benchmark's own time (goal: at least 100)
//   allocs_per_client_frame  heap allocations of one client's steady frame in a round (hub and relay
//                         included, shared out among the clients; goal: at most 5)
//   sent_Bps, recv_Bps    bytes a client sends to and receives from the relay per second of a round
//                         (every message: poses, the avatars' per-frame calls, the arena's per-frame
//                         progress and score, voice when someone talks)
// The steady window is 10 s of round 2 after red has taken control, so every per-frame message is on.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/physics/CountingAllocator.h"
#include "engine/core/World.h"
#include "engine/net/Hub.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CharacterController.h"
#include "game/account/GooglePlayManager.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/content/GameContent.h"
#include "game/referee/ArenaScript.h"
#include "game/referee/RoundManager.h"

namespace {

using game::PlayerManager;
using game::RoundManager;

constexpr int kPlayers = 6;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kSteadySeconds = 10;

// Six client worlds and the relay on one hub, their logs neither echoed nor kept.
class Match {
public:
    explicit Match(uint64_t seed) : hub({.seed = seed}) {
        for (int i = 0; i < kPlayers; ++i)
            Join(i, seed);
    }
    ~Match() { worlds.clear(); }

    engine::Hub hub;
    std::vector<std::unique_ptr<engine::World>> worlds;
    double simulated = 0;

    engine::NetClient& Net(size_t i) { return worlds[i]->Service<engine::NetClient>(); }
    RoundManager& Referee(size_t i) { return *worlds[i]->Find("RoundManager")->GetComponent<RoundManager>(); }
    PlayerManager* Owned(size_t i) {
        for (engine::GameObject* o : worlds[i]->FindGameObjectsWithTag(game::Tags::Player))
            if (auto* pm = o->GetComponent<PlayerManager>(); pm && pm->ph && pm->ph->isMine())
                return pm;
        return nullptr;
    }

    void Step() {
        hub.Step(kFrame);
        for (auto& w : worlds)
            w->Step(kFrame);
        simulated += kFrame;
    }
    template <class Done> bool Until(Done done, double maxSeconds) {
        for (double t = 0; t <= maxSeconds; t += kFrame) {
            if (done())
                return true;
            Step();
        }
        return done();
    }

    bool AllSee(bool (*what)(RoundManager&)) {
        for (size_t i = 0; i < worlds.size(); ++i)
            if (!what(Referee(i)))
                return false;
        return true;
    }

    // The red players stand in the arena; every avatar has its character, so it counts there.
    void RedHolds(bool hold) {
        float offset = 0;
        for (size_t i = 0; i < worlds.size(); ++i) {
            for (engine::GameObject* o : worlds[i]->FindGameObjectsWithTag(game::Tags::Player))
                if (auto* pm = o->GetComponent<PlayerManager>(); pm && pm->character.empty())
                    pm->character = std::string(game::Characters::MrFrog);
            PlayerManager* own = Owned(i);
            if (!own || own->Role != game::Teams::Red)
                continue;
            engine::CharacterController* controller = own->playerm ? own->playerm->controller.Get() : nullptr;
            if (controller)
                controller->SetEnabled(false);
            own->transform().SetPosition(hold ? engine::Vector3{offset, 1.2f, 0}
                                              : engine::Vector3{offset, 1.2f, 60});
            if (controller)
                controller->SetEnabled(true);
            offset += 2;
        }
    }

    uint64_t BytesUp() const {
        uint64_t total = 0;
        for (const engine::Hub::LinkTraffic& t : hub.Traffic())
            total += t.up;
        return total;
    }
    uint64_t BytesDown() const {
        uint64_t total = 0;
        for (const engine::Hub::LinkTraffic& t : hub.Traffic())
            total += t.down;
        return total;
    }

private:
    void Join(int index, uint64_t seed) {
        auto world = std::make_unique<engine::World>(engine::WorldOptions{
            .content = game::MakeGameContent(), .name = "p" + std::to_string(index + 1), .echoLog = false});
        world->random.Seed(seed + uint64_t(index));
        game::GameSettings::Of(*world).backendBaseUrl = "http://127.0.0.1:9";
        {
            engine::World::BuildScope scope(*world);
            world->CreateObject("GooglePlay").AddComponent<game::GooglePlayManager>().skins = {0, 0, 0};
        }
        const std::string nickname = "p" + std::to_string(index + 1);
        world->prefs.SetString(game::PrefKeys::Nick, nickname);
        engine::NetClient& net = world->Service<engine::NetClient>();
        net.settings.hub = &hub;
        net.settings.nickname = nickname;
        net.automaticallySyncScene = true;
        net.ConnectUsingSettings();
        worlds.push_back(std::move(world));
        const size_t i = worlds.size() - 1;
        Until([&] { return Net(i).isConnected(); }, 5);
        if (i == 0) {
            Net(i).CreateRoom("arena", {.maxPlayers = kPlayers});
            Until([&] { return Net(i).inRoom(); }, 5);
            Net(i).LoadLevel(game::Scenes::Arena);
        } else {
            Net(i).JoinRoom("arena");
        }
        Until([&] { return Owned(i) != nullptr; }, 5);
        Referee(i).readyness = kPlayers; // six of six start at once
    }
};

struct Figures {
    double simulated = 0;
    long steadyAllocations = 0;
    long steadyFrames = 0;
    uint64_t steadyUp = 0, steadyDown = 0;
    bool finished = false;
};

Figures PlayMatch(uint64_t seed) {
    Figures f;
    Match m(seed);
    const auto roundOn = [](RoundManager& r) { return r.isRoundActive; };
    const auto roundOff = [](RoundManager& r) { return !r.isRoundActive; };
    for (int round = 1; round <= 2; ++round) {
        if (!m.Until([&] { return m.AllSee(roundOn); }, 60))
            return f;
        m.RedHolds(true);
        if (round == 2) {
            // Steady: red in control and scoring, every per-frame message on.
            m.Until([&] { return game::ArenaScript::IsTeam(m.Referee(0).arena->RoleControl); }, 30);
            const long allocations = bench::AllocationCount();
            const uint64_t up = m.BytesUp(), down = m.BytesDown();
            const long frames = long(kSteadySeconds / kFrame);
            for (long k = 0; k < frames; ++k)
                m.Step();
            f.steadyAllocations = bench::AllocationCount() - allocations;
            f.steadyFrames = frames;
            f.steadyUp = m.BytesUp() - up;
            f.steadyDown = m.BytesDown() - down;
        }
        if (!m.Until([&] { return m.AllSee(roundOff); }, 200))
            return f;
        m.RedHolds(false);
    }
    f.finished = m.Until([&] { return m.AllSee([](RoundManager& r) { return r.resultShown; }); }, 60);
    f.simulated = m.simulated;
    return f;
}

void BM_WholeMatch(benchmark::State& state) {
    Figures last;
    double simulated = 0, wall = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        last = PlayMatch(seed++);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += last.simulated;
        if (!last.finished) {
            state.SkipWithError("the match did not reach its final result");
            return;
        }
    }
    state.counters["x_realtime"] = simulated / wall;
    state.counters["sim_s_per_match"] = last.simulated;
    state.counters["allocs_per_client_frame"] =
        double(last.steadyAllocations) / double(last.steadyFrames * kPlayers);
    state.counters["sent_Bps"] = double(last.steadyUp) / kSteadySeconds / kPlayers;
    state.counters["recv_Bps"] = double(last.steadyDown) / kSteadySeconds / kPlayers;
}

BENCHMARK(BM_WholeMatch)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    bench::CountBulletAllocations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
