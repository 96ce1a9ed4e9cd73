// Frame cost of a busy world, the cost of resuming a waiting routine, heap allocations per frame, and the
// cost of finding objects by tag in a fresh world and in one that has churned through many short-lived
// objects.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace engine;

namespace {

struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += world().time.deltaTime * 90.0f;
        transform().SetLocalRotation(Quaternion::Euler(0, angle, 0));
    }
};

struct Pulser : Component {
    int beats = 0;
    Routine Pulse(double every) {
        while (true) {
            ++beats;
            co_await Wait(every);
        }
    }
};

struct BusyWorld {
    World world{WorldOptions{.name = "bench", .echoLog = false}};
    BusyWorld() {
        for (int i = 0; i < 2000; ++i) {
            GameObject& o = world.CreateObject("obj" + std::to_string(i));
            o.transform().SetPosition({float(i % 50), 0, float(i / 50)});
            if (i < 300)
                o.AddComponent<Spinner>();
            if (i >= 300 && i < 500) {
                auto& p = o.AddComponent<Pulser>();
                // Staggered periods: a few wake every frame, most keep waiting.
                p.StartRoutine("Pulse", &Pulser::Pulse, 0.016 * (1 + i % 7));
            }
        }
        for (int i = 0; i < 130; ++i)
            world.Step(1.0f / 60.0f); // warm up: lists pruned, vectors grown
    }
};

void BM_FrameOf2000Objects(benchmark::State& state) {
    BusyWorld b;
    long allocs = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        b.world.Step(1.0f / 60.0f);
        allocs += gAllocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
}
BENCHMARK(BM_FrameOf2000Objects)->Unit(benchmark::kMicrosecond);

struct Looper : Component {
    long n = 0;
    Routine Loop() {
        while (true) {
            ++n;
            co_await NextFrame();
        }
    }
};

// 1,000 routines waiting one frame each: the resume pass, per routine.
void BM_ResumeWaitingRoutine(benchmark::State& state) {
    World w{WorldOptions{.name = "bench", .echoLog = false}};
    GameObject& o = w.CreateObject("o");
    auto& l = o.AddComponent<Looper>();
    for (int i = 0; i < 1000; ++i)
        l.StartRoutine(l.Loop());
    for (int i = 0; i < 3; ++i)
        w.Step(0.01f);
    for (auto _ : state) {
        ++w.time.frameCount;
        w.routines().ResumeReady();
    }
    // items_per_second is resumes per second: its inverse is the cost of one resume.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ResumeWaitingRoutine)->Unit(benchmark::kMicrosecond);

// A scene of 500 objects, one in ten tagged "Player", as a fresh arena has.
constexpr int kSceneObjects = 500;
constexpr int kChurnCycles = 100000;
constexpr int kChurnPerFrame = 100;

void BuildTaggedScene(World& w) {
    for (int i = 0; i < kSceneObjects; ++i) {
        GameObject& o = w.CreateObject("obj" + std::to_string(i));
        if (i % 10 == 0)
            o.tag = "Player";
    }
}

// Spells come and go: each frame casts kChurnPerFrame short-lived objects and the next frame's end takes
// them away, until kChurnCycles have lived and died. Half of them carry the searched tag.
void Churn(World& w) {
    std::vector<GameObject*> cast;
    for (int made = 0; made < kChurnCycles; made += kChurnPerFrame) {
        cast.clear();
        for (int i = 0; i < kChurnPerFrame; ++i) {
            GameObject& o = w.CreateObject("spell");
            if (i % 2 == 0)
                o.tag = "Player";
            cast.push_back(&o);
        }
        for (GameObject* o : cast)
            w.Destroy(o);
        w.Step(1.0f / 60.0f);
    }
}

void FindAllTagged(benchmark::State& state, World& w) {
    size_t found = 0;
    for (auto _ : state) {
        auto players = w.FindGameObjectsWithTag("Player");
        found = players.size();
        benchmark::DoNotOptimize(players.data());
    }
    state.counters["found"] = double(found);
}

void BM_FindGameObjectsWithTagFresh(benchmark::State& state) {
    World w{WorldOptions{.name = "bench", .echoLog = false}};
    BuildTaggedScene(w);
    FindAllTagged(state, w);
}
BENCHMARK(BM_FindGameObjectsWithTagFresh)->Unit(benchmark::kMicrosecond);

// The same scene after kChurnCycles objects were made and destroyed: the goal is to stay within twice the
// fresh figure.
void BM_FindGameObjectsWithTagAfterChurn(benchmark::State& state) {
    World w{WorldOptions{.name = "bench", .echoLog = false}};
    BuildTaggedScene(w);
    Churn(w);
    FindAllTagged(state, w);
}
BENCHMARK(BM_FindGameObjectsWithTagAfterChurn)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
