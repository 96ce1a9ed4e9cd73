#pragma once
// Helpers of the spells' multi-client tests: players placed where a test wants them, the teams a kill's
// respawn answer needs, and counting the client-local effects each world holds.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "game/avatar/CameraTouchControl.h"
#include "game/avatar/PlayerMovement.h"
#include "game/spells/ExplosionFireball.h"
#include "tests/avatar/ArenaHarness.h"

namespace game::testing {

struct Link {
    double latency; // one way, seconds
    const char* name;
};

inline void PrintTo(const Link& link, std::ostream* out) {
    *out << link.name;
}

inline const Link kLinks[] = {{0, "0ms"}, {0.03, "30ms"}};

inline std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
    return info.param.name;
}

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, const std::string& what,
                       float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Live objects of that name in the world (the client-local effects are plain objects).
inline int CountObjects(engine::World& world, std::string_view name) {
    int n = 0;
    for (auto* t : world.FindObjectsOfType<engine::Transform>())
        if (t->gameObject().name == name && !t->gameObject().destroyRequested())
            ++n;
    return n;
}

// Moves a player's own avatar there, facing north (+z) with a level look, as its owner would.
inline void Stand(ArenaHarness& a, size_t who, engine::Vector3 at) {
    PlayerManager& own = *a.Owned(who);
    own.playerm->controller->SetEnabled(false);
    own.transform().SetPositionAndRotation(at, engine::Quaternion::identity());
    if (own.camt)
        own.camt->rotationX = 0;
    own.playerm->controller->SetEnabled(true);
}

inline ExplosionFireball& Mana(PlayerManager& avatar) {
    return *avatar.GetComponent<ExplosionFireball>();
}

// Every player on the red team on every client, in join order on the master's roster, so that the master
// answers each kill with a respawn point.
inline void RedTeam(ArenaHarness& a, size_t master = 0) {
    RoundManager& referee = a.Referee(master);
    referee.playersredsynced.clear();
    for (size_t j = 0; j < a.h.clientCount(); ++j) {
        referee.playersredsynced.push_back(a.Actor(j));
        for (size_t i = 0; i < a.h.clientCount(); ++i)
            a.Copy(i, j).Role = std::string(Teams::Red);
    }
}

// Where the master sends player `who` of the red team after a kill.
inline engine::Vector3 RedRespawnPoint(ArenaHarness& a, size_t who, size_t master = 0) {
    return a.Referee(master).redSpawns.at(who)->position();
}

} // namespace game::testing
