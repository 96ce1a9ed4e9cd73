// A busy frame on one client of a full room: six players in the arena on the in-process hub, and on
// client 0 two black holes (each pull zone holding two avatar copies just out of reach of its core, so
// client 0's own avatar is flagged by the pull every frame), four pools (client 0's own avatar standing in
// a cold one, another avatar's copy in a hot one) and 12 projectiles climbing into the sky (six fireballs,
// three black-hole balls, three flame balls). Every effect is client-local, so client 0 alone holds them.
// The effects are topped up between frames; the hub and the other five clients step outside the
// measurement.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "ArenaBenchRoom.h"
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
#include "game/content/BallTemplates.h"
#include "game/content/GameContent.h"
#include "game/content/SpellTemplates.h"
#include "game/spells/BlackHoleScript.h"
#include "game/spells/BlackHoleZone.h"
#include "game/spells/DamageSpells.h"
#include "game/spells/ExplosionFireball.h"
#include "game/spells/FireBallScript.h"
#include "game/spells/FlameBallScript.h"

namespace {

using engine::Vector3;
using game::DamageSpells;
using game::PlayerManager;

constexpr int kPlayers = 6;
constexpr float kFrame = 1.0f / 60.0f;
constexpr char kRoom[] = "busy";

// Where each player stands: 0 in a cold pool, 1 to 4 in the two pull zones (5 units from a core), 5 in a
// hot pool.
const Vector3 kStands[kPlayers] = {{0, 1, -60}, {-35, 1, 60}, {-25, 1, 60},
                                   {25, 1, 60}, {35, 1, 60},  {40, 1, -60}};
const Vector3 kCores[] = {{-30, 0.25f, 60}, {30, 0.25f, 60}};
struct PoolSpot {
    Vector3 at;
    std::string_view kind;
};
const PoolSpot kPools[] = {{{0, 0.3f, -60}, DamageSpells::kCold},
                           {{40, 0.3f, -60}, DamageSpells::kHot},
                           {{-40, 0.3f, -60}, DamageSpells::kHot},
                           {{-20, 0.3f, -100}, DamageSpells::kCold}};
constexpr int kFireballs = 6, kBlackBalls = 3, kFlameBalls = 3;

class BusyRoom : public bench::ArenaBenchRoom {
public:
    BusyRoom() : ArenaBenchRoom(kRoom) {
        for (int i = 0; i < kPlayers; ++i)
            Place(size_t(i), kStands[i]);
        h.Run(1.0);
        for (engine::GameObject* o : world().FindGameObjectsWithTag(game::Tags::Player))
            if (auto* pm = o->GetComponent<PlayerManager>())
                casters.push_back(pm);
    }

    // Tops client 0 up to two black holes, four pools and 12 projectiles.
    void TopUp() {
        if (Live(game::BallTemplates::Core) < 2) {
            // A zone outlives its core by 25 s; a fresh pair replaces both.
            for (auto* zone : world().FindObjectsOfType<game::BlackHoleZone>())
                world().Destroy(&zone->gameObject());
            for (size_t k = 0; k < std::size(kCores); ++k)
                Spells(k).Blackit(kCores[k], casters[k]);
        }
        for (size_t k = 0; k < std::size(kPools); ++k)
            if (!pools_[k] || pools_[k]->destroyRequested()) {
                Spells(k).FlameIt(kPools[k].at, casters[k], std::string(kPools[k].kind));
                pools_[k] = LastPool();
            }
        for (int n = Live(game::SpellTemplates::Fireball); n < kFireballs; ++n)
            ThrowFireball();
        for (int n = Live(game::BallTemplates::BlackBall); n < kBlackBalls; ++n)
            ThrowBall(game::BallTemplates::BlackBall, {});
        for (int n = Live(game::BallTemplates::FlameBall); n < kFlameBalls; ++n)
            ThrowBall(game::BallTemplates::FlameBall, DamageSpells::kHot);
    }
    std::vector<PlayerManager*> casters;

private:
    engine::Ref<engine::GameObject> pools_[std::size(kPools)];
    int launched_ = 0;

    DamageSpells& Spells(size_t k) { return *casters[k % casters.size()]->GetComponent<DamageSpells>(); }

    engine::GameObject* LastPool() {
        engine::GameObject* last = nullptr;
        for (auto* t : world().FindObjectsOfType<engine::Transform>())
            if (t->gameObject().name == game::BallTemplates::Pool)
                last = &t->gameObject();
        return last;
    }

    // Each projectile climbs from a point of its own high above the north half: it meets nothing for its 7 s.
    engine::GameObject* Throw(const char* templateName, float speed) {
        const int k = launched_++;
        const Vector3 at = {-80 + 10.0f * float(k % 17), 60, 40 + 8.0f * float((k / 17) % 11)};
        const Vector3 forward = Vector3{0, 1, 0.2f}.normalized();
        engine::GameObject* ball =
            world().Instantiate(templateName, at, engine::Quaternion::LookRotation(forward));
        engine::Rigidbody* body = ball->GetComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->velocity = forward * speed;
        return ball;
    }
    void ThrowFireball() {
        PlayerManager& caster = *casters[size_t(launched_) % casters.size()];
        game::ExplosionFireball& launcher = *caster.GetComponent<game::ExplosionFireball>();
        Throw(game::SpellTemplates::Fireball, launcher.fireballSpeed)
            ->GetComponent<game::FireBallScript>()
            ->Setup(launcher, launcher.playerm);
    }
    void ThrowBall(const char* templateName, std::string_view kind) {
        const size_t k = size_t(launched_);
        DamageSpells& launcher = Spells(k);
        engine::GameObject* ball = Throw(templateName, launcher.expf->fireballSpeed);
        if (auto* hole = ball->GetComponent<game::BlackHoleScript>())
            hole->Setup(launcher, launcher.playerm);
        if (auto* flame = ball->GetComponent<game::FlameBallScript>())
            flame->Setup(launcher, launcher.playerm, std::string(kind));
    }
};

// Client 0's whole frame among the effects, in µs per client frame.
void BM_BusyClientFrame(benchmark::State& state) {
    BusyRoom room;
    PlayerManager& own = *room.Owned(0);
    room.TopUp();
    room.h.Run(0.2); // the zones list their avatars
    for (auto _ : state) {
        state.PauseTiming();
        room.StepOthers();
        room.TopUp();
        state.ResumeTiming();
        room.world().Step(kFrame);
    }
    int listed = 0;
    for (auto* zone : room.world().FindObjectsOfType<game::BlackHoleZone>())
        listed += int(zone->players.size());
    state.counters["cores"] = room.Live(game::BallTemplates::Core);
    state.counters["pools"] = room.Live(game::BallTemplates::Pool);
    state.counters["projectiles"] = room.Live(game::SpellTemplates::Fireball) +
                                    room.Live(game::BallTemplates::BlackBall) +
                                    room.Live(game::BallTemplates::FlameBall);
    state.counters["listed in zones"] = listed;
    state.counters["own avatar pulled"] = own.playerm->blackholed ? 1 : 0;
}

BENCHMARK(BM_BusyClientFrame)->Unit(benchmark::kMicrosecond);

} // namespace
