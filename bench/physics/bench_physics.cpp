// Cost of the world's physics in an arena like the game's: 300 static boxes, 20 trigger volumes, 6 walking
// character controllers and 60 flying projectiles. Reports the time of one fixed step, of a whole frame, of
// the controllers' moves, of a ray and of an overlap query, and the heap allocations per step once warm.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

// ---------------------------------------------------------------- the arena

struct Random {
    uint32_t state;
    float Next() { // [0, 1)
        // Unsigned arithmetic wraps modulo 2^32, which the recurrence relies on.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves a 24-bit integer, which a float holds exactly; the
        // largest result is (2^24 - 1) / 2^24, so 1 is never returned.
        return float(state >> 8) / float(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// One step length shared by the walkers, the flyers' ages and the scene step, so all three advance
// by the same 0.02 s.
constexpr float kDt = 0.02f;
// Half extents of the floor, which is therefore 168 by 284; the flyers use the same limits to
// decide when they have left.
constexpr float kHalfX = 84, kHalfZ = 142;

// Walks straight, turning away from what it runs into; gravity as the game applies it.
struct Walker : Component {
    CharacterController* cc = nullptr;
    Vector3 heading{1, 0, 0};
    float vy = 0;
    float turn = 0.7f;
    void Update() override { Walk(); }
    void Walk() {
        // At speed 6 a step covers 6 * 0.02 = 0.12 units. The flags of this horizontal move alone
        // decide the turn; those of the vertical move below are ignored.
        const CollisionFlags side = cc->Move(heading * (6 * kDt));
        if (HasFlag(side, CollisionFlags::Sides))
            heading = Quaternion::Euler(0, 100 * turn, 0) * heading;
        // Grounded state is read after the horizontal move and before the vertical one. The
        // updated speed is used at once: the first airborne step gives vy = -0.1962 and a drop of
        // about 0.0039.
        vy = cc->isGrounded() ? 0 : vy - 9.81f * kDt;
        cc->Move({0, vy * kDt, 0});
    }
};

// Flies until it leaves the arena or its time is up, then is launched again from a spawn point.
struct Flyer : Component {
    Rigidbody* rb = nullptr;
    Random random{1};
    float age = 0;
    void Update() override {
        age += kDt;
        const Vector3 p = transform().position();
        // Tests the position left by the previous scene step. At speed 20 the 7 seconds allow
        // about 140 units of flight, so many flyers reach a limit first.
        if (age > 7 || std::fabs(p.x) > kHalfX || std::fabs(p.z) > kHalfZ || p.y < 0 || p.y > 20)
            Launch();
    }
    // Needs rb set and the generator seeded beforehand. Spawn points lie well inside the limits
    // tested in Update, so a fresh launch does not trigger another one on the next call.
    void Launch() {
        age = 0;
        transform().SetPosition({random.Range(-60, 60), 1.5f, random.Range(-100, 100)});
        // A full turn in radians; the direction has no vertical part, and with gravity off the
        // flyer stays level until something deflects it.
        const float a = random.Range(0, 6.2832f);
        rb->velocity = Vector3{std::cos(a), 0, std::sin(a)} * 20;
    }
};

// The world owns the objects; physics, walkers and flyers are plain pointers into it and must not
// be used after it is gone.
struct Arena {
    std::unique_ptr<World> world = std::make_unique<World>(WorldOptions{.name = "bench", .echoLog = false});
    Physics* physics = nullptr;
    std::vector<Walker*> walkers;
    std::vector<Flyer*> flyers;

    Arena() {
        World& w = *world;
        Random r{7};
        auto box = [&](const char* name, Vector3 at, Vector3 size, float yaw, bool trigger) {
            GameObject& o = w.CreateObject(name);
            o.tag = trigger ? "Arena" : "Ground";
            o.transform().SetPosition(at);
            o.transform().SetRotation(Quaternion::Euler(0, yaw, 0));
            auto& b = o.AddComponent<BoxCollider>();
            b.size = size;
            b.isTrigger = trigger;
        };
        // Centred half a unit down with a height of 1, so its top is at y = 0, the level
        // everything else is placed against.
        box("floor", {0, -0.5f, 0}, {2 * kHalfX, 1, 2 * kHalfZ}, 0, false);
        box("wallN", {0, 3, kHalfZ}, {2 * kHalfX, 6, 1}, 0, false);
        box("wallS", {0, 3, -kHalfZ}, {2 * kHalfX, 6, 1}, 0, false);
        box("wallE", {kHalfX, 3, 0}, {1, 6, 2 * kHalfZ}, 0, false);
        box("wallW", {-kHalfX, 3, 0}, {1, 6, 2 * kHalfZ}, 0, false);
        // With the floor and four walls these make the 300 static boxes.
        for (int i = 0; i < 295; ++i) {
            const Vector3 size{r.Range(1, 5), r.Range(1, 4), r.Range(1, 5)};
            // Half the height as y rests each block on the floor: a block 3 high is centred at
            // 1.5.
            box("block", {r.Range(-80, 80), size.y / 2, r.Range(-138, 138)}, size, r.Range(0, 90), false);
        }
        for (int i = 0; i < 20; ++i)
            box("zone", {r.Range(-70, 70), 1, r.Range(-120, 120)}, {6, 2, 6}, 0, true);
        for (int i = 0; i < 6; ++i) {
            GameObject& o = w.CreateObject("Player");
            o.tag = "Player";
            // Starts run from x = -20 to x = 20 in steps of 8, just above the floor.
            o.transform().SetPosition({-20.0f + 8 * float(i), 0.02f, 0});
            auto& walker = o.AddComponent<Walker>();
            walker.cc = &o.AddComponent<CharacterController>();
            walker.cc->center = {0, 1, 0};
            walker.heading = Quaternion::Euler(0, 60.0f * float(i), 0) * Vector3::forward();
            // Odd walkers turn by +70 degrees when blocked, even ones by -70.
            walker.turn = i % 2 ? 0.7f : -0.7f;
            walker.SetEnabled(false); // the benchmarks move them when they want to
            walkers.push_back(&walker);
        }
        for (int i = 0; i < 60; ++i) {
            GameObject& o = w.CreateObject("FireBall");
            o.AddComponent<SphereCollider>().radius = 0.2f;
            // A second, larger sphere on the same object: the 0.2 one is solid, this one only
            // senses.
            auto& sense = o.AddComponent<SphereCollider>();
            sense.radius = 0.35f;
            sense.isTrigger = true;
            auto& flyer = o.AddComponent<Flyer>();
            flyer.rb = &o.AddComponent<Rigidbody>();
            flyer.rb->useGravity = false;
            // Seeds 100 to 159 give each flyer its own path. Must come before Launch, which draws
            // from the generator.
            flyer.random.state = uint32_t(100 + i);
            flyer.Launch();
            flyer.SetEnabled(false);
            flyers.push_back(&flyer);
        }
        // Has to be fetched before the warm-up, since Frame steps the scene through this pointer.
        physics = &w.Service<Physics>();
        for (int i = 0; i < 100; ++i)
            Frame(); // warm up: pools and pair caches reach their working size
    }
    void MoveCharacters() {
        for (Walker* w : walkers)
            w->Walk();
    }
    // Calls the components directly instead of updating the world, which is why they can stay
    // disabled. Moves and relaunches come first, so the step sees their results.
    void Frame() {
        MoveCharacters();
        for (Flyer* f : flyers)
            f->Update();
        physics->scene().Step(kDt);
    }
};

// Built on the first call, and each benchmark calls it before its timed loop, so construction and
// warm-up are not measured. The arena is shared: a benchmark continues from the positions the
// previous one left.
Arena& SharedArena() {
    static Arena* arena = new Arena(); // kept for the whole run
    return *arena;
}

void BM_PhysicsFixedStep(benchmark::State& state) {
    Arena& a = SharedArena();
    long steps = 0;
    const long before = bench::AllocationCount();
    for (auto _ : state) {
        // Walkers and flyers still have to move between steps, or the scene would not get the
        // changes of a real frame; the pause keeps their cost out of the step's time.
        state.PauseTiming();
        a.MoveCharacters();
        for (Flyer* f : a.flyers)
            f->Update();
        state.ResumeTiming();
        a.physics->scene().Step(kDt);
        ++steps;
    }
    state.counters["allocs_per_step"] = double(bench::AllocationCount() - before) / double(steps);
}
BENCHMARK(BM_PhysicsFixedStep)->Unit(benchmark::kMicrosecond);

void BM_ArenaFrame(benchmark::State& state) {
    Arena& a = SharedArena();
    long frames = 0;
    const long before = bench::AllocationCount();
    for (auto _ : state) {
        a.Frame(); // 6 controllers walking (12 moves), 60 projectiles, one fixed step with its events
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::AllocationCount() - before) / double(frames);
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMicrosecond);

void BM_CharacterMoves(benchmark::State& state) {
    Arena& a = SharedArena();
    for (auto _ : state)
        a.MoveCharacters();
    state.SetItemsProcessed(state.iterations() * 12); // two moves per controller
}
BENCHMARK(BM_CharacterMoves)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Arena& a = SharedArena();
    // Argument 0 selects unlimited length; any other value selects the fixed 10 units in the loop,
    // so a new Arg value alone would not change the length.
    const bool unlimited = state.range(0) == 0;
    Random r{3};
    struct Ray {
        Vector3 origin, direction;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < 1024; ++i) {
        const float yaw = r.Range(0, 6.2832f), pitch = r.Range(-0.3f, 0.1f);
        // The direction has length 1, as cos²(pitch) * (cos²(yaw) + sin²(yaw)) + sin²(pitch) = 1.
        // Pitch leans downwards, so many unlimited rays end on the floor.
        rays.push_back({{r.Range(-70, 70), 1.6f, r.Range(-120, 120)},
                        {std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch)}});
    }
    size_t i = 0;
    int hits = 0;
    // Taken after the rays are built, so the growth of the vector is not counted.
    const long before = bench::AllocationCount();
    for (auto _ : state) {
        // The mask wraps the index, 1024 back to 0, and works only while the number of rays is a
        // power of two.
        const Ray& ray = rays[i++ & 1023];
        auto hit = a.physics->Raycast(ray.origin, ray.direction, unlimited ? Physics::kInfinity : 10.0f);
        hits += hit.has_value();
        // Keeps the compiler from discarding a query whose result is otherwise barely used.
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
    state.counters["allocs_per_ray"] = double(bench::AllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
    Arena& a = SharedArena();
    Random r{5};
    for (auto _ : state) {
        // The centre is drawn inside the timed loop, so the time includes two cheap random draws;
        // the fixed seed repeats the same centres on every run.
        auto found = a.physics->OverlapSphere({r.Range(-70, 70), 1, r.Range(-120, 120)}, 5);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Comes before the benchmarks run, and so before SharedArena creates the world.
    bench::CountBulletAllocations();
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv; anything left over ends the program with 1
    // before the arena is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
