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
#include "tests/avatar/ArenaSteps.h"

namespace game::testing {

inline const Link kLinks[] = {{0, "0ms"}, {0.03, "30ms"}};

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, const std::string& what,
                       float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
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

// Where the master sends player `who` of the red team after a kill.
inline engine::Vector3 RedRespawnPoint(ArenaHarness& a, size_t who, size_t master = 0) {
    return a.Referee(master).redSpawns.at(who)->position();
}

} // namespace game::testing
