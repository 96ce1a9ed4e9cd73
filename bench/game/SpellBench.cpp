// Frame cost of the fireball on one client of a full room: six players in the arena on the in-process hub,
// client 0 holding 12 fireballs in flight and 6 explosions (the visible bursts and their blast zones). The
// steady case measures client 0's whole frame (projectile flight by its per-frame step and the rigid-body
// physics, the effects' timers) and counts its heap allocations per frame; the impact case measures six
// impacts (explosion, blast overlap and the damage requests) with the frame after them, which creates
// objects and may allocate. The hub and the other five clients step outside the measurement.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ArenaBenchRoom.h"
#include "bench/physics/CountingAllocator.h"
#include "engine/net/HubHarness.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "game/account/GooglePlayManager.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/content/GameContent.h"
#include "game/content/SpellTemplates.h"
#include "game/spells/ExplosionDamageZone.h"
#include "game/spells/ExplosionFireball.h"
#include "game/spells/FireBallScript.h"

namespace {

using engine::Vector3;
using game::ExplosionFireball;
using game::PlayerManager;

constexpr int kPlayers = 6;
constexpr int kInFlight = 12;
constexpr int kExplosions = 6;
constexpr float kFrame = 1.0f / 60.0f;
constexpr char kRoom[] = "spells";

// Bullet's own allocations are counted too; this runs before any physics world exists.
const bool kBulletCounted = (bench::CountBulletAllocations(), true);

class SpellRoom : public bench::ArenaBenchRoom {
public:
    SpellRoom() : ArenaBenchRoom(kRoom) {
        // The six stand in a row in the south half, out of the way of the effects below.
        for (int i = 0; i < kPlayers; ++i)
            Place(size_t(i), {-20 + 8.0f * float(i), 1, -60});
        h.Run(0.5);
        for (engine::GameObject* o : world().FindGameObjectsWithTag(game::Tags::Player))
            if (auto* pm = o->GetComponent<PlayerManager>())
                launchers.push_back(pm->GetComponent<ExplosionFireball>());
    }

    // A fireball thrown from high above the north half, climbing: it meets nothing (not even another
    // fireball: each starts from a point of its own on a grid) for its 7 s.
    void ThrowUpwards() {
        const int k = launched_++;
        const Vector3 at = {-80 + 10.0f * float(k % 17), 60, 40 + 8.0f * float((k / 17) % 11)};
        ThrowFrom(k, at, {0, 1, 0.2f});
    }
    // Tops client 0 up to 12 fireballs in flight and 6 explosions.
    void TopUp() {
        for (int n = Live(game::SpellTemplates::Fireball); n < kInFlight; ++n)
            ThrowUpwards();
        for (int n = Live(game::SpellTemplates::Explosion); n < kExplosions; ++n)
            launchers[size_t(n) % launchers.size()]->Explode({60.0f - 10.0f * float(n), 0.5f, 130}, nullptr);
    }
    // Removes every explosion and blast zone at once.
    void ClearImpacts() {
        std::vector<engine::GameObject*> doomed;
        for (auto* zone : world().FindObjectsOfType<game::ExplosionDamageZone>())
            doomed.push_back(&zone->gameObject());
        for (auto* t : world().FindObjectsOfType<engine::Transform>())
            if (t->gameObject().name == game::SpellTemplates::Explosion)
                doomed.push_back(&t->gameObject());
        for (engine::GameObject* o : doomed)
            world().DestroyImmediate(o);
    }
    std::vector<ExplosionFireball*> launchers;

private:
    int launched_ = 0;

    void ThrowFrom(int who, Vector3 at, Vector3 direction) {
        ExplosionFireball& launcher = *launchers[size_t(who) % launchers.size()];
        const Vector3 forward = direction.normalized();
        engine::GameObject* ball = world().Instantiate(game::SpellTemplates::Fireball, at,
                                                       engine::Quaternion::LookRotation(forward));
        engine::Rigidbody* body = ball->GetComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->velocity = forward * launcher.fireballSpeed;
        ball->GetComponent<game::FireBallScript>()->Setup(launcher, launcher.playerm);
    }
};

// Client 0's frame with 12 fireballs in flight and 6 explosions, topped up between frames; the allocations
// are counted in the frames in which no effect was created (before it) or removed (in it).
void RunSteadyFrames(benchmark::State& state, bool effects) {
    SpellRoom room;
    long steadyFrames = 0, steadyAllocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        room.StepOthers();
        const int before = int(room.world().objectCount());
        if (effects)
            room.TopUp();
        const long allocationsBefore = bench::AllocationCount();
        state.ResumeTiming();
        room.world().Step(kFrame);
        state.PauseTiming();
        const long allocated = bench::AllocationCount() - allocationsBefore;
        if (int(room.world().objectCount()) == before) {
            ++steadyFrames;
            steadyAllocations += allocated;
        }
        state.ResumeTiming();
    }
    state.counters["fireballs"] = room.Live(game::SpellTemplates::Fireball);
    state.counters["explosions"] = room.Live(game::SpellTemplates::Explosion);
    state.counters["allocs/frame"] = steadyFrames ? double(steadyAllocations) / double(steadyFrames) : -1;
    state.counters["steady frames"] = double(steadyFrames);
}

void BM_ClientFrameSixPlayersNoEffects(benchmark::State& state) {
    RunSteadyFrames(state, false);
}
void BM_ClientFrame12FireballsAnd6Explosions(benchmark::State& state) {
    RunSteadyFrames(state, true);
}

// Six fireball impacts on client 0 (each an explosion, a blast zone testing the six avatars with its overlap
// push, and, for the blast beside client 0's own avatar, a damage request to the room) and the frame that
// follows them, beside the other effects in flight. Creating effects may allocate; the count is reported.
void BM_SixImpactsAndTheirFrame(benchmark::State& state) {
    SpellRoom room;
    PlayerManager& own = *room.Owned(0);
    std::vector<Vector3> avatars;
    for (engine::GameObject* o : room.world().FindGameObjectsWithTag(game::Tags::Player))
        avatars.push_back(o->transform().position());
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        room.StepOthers();
        room.TopUp();
        own.health = 20; // 5 damage a frame never ends its life here
        const long before = bench::AllocationCount();
        state.ResumeTiming();
        for (size_t i = 0; i < avatars.size(); ++i)
            room.launchers[i]->Explode(avatars[i] + Vector3{4, 0, 0}, room.launchers[i]->playerm);
        room.world().Step(kFrame);
        state.PauseTiming();
        allocations += bench::AllocationCount() - before;
        room.ClearImpacts(); // the next impacts meet a world like this one's, not a pile of old blasts
        state.ResumeTiming();
    }
    state.counters["allocs/impact frame"] =
        state.iterations() ? double(allocations) / double(state.iterations()) : 0;
}

BENCHMARK(BM_ClientFrameSixPlayersNoEffects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClientFrame12FireballsAnd6Explosions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SixImpactsAndTheirFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace
