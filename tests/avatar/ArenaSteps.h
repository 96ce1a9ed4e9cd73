#pragma once
// Small steps of play on the arena harness that the spell tests share: a link with a one-way latency as
// the test parameter (each suite keeps its own list of links), turning an avatar's look, distances on the
// floor, counting the client-local effects and putting everyone on one team.

#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/avatar/CameraTouchControl.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"
#include "game/referee/RoundManager.h"
#include "tests/avatar/ArenaHarness.h"

namespace game::testing {

struct Link {
    double latency; // one way, seconds
    const char* name;
};

inline void PrintTo(const Link& link, std::ostream* out) {
    *out << link.name << " one way";
}

inline std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
    return info.param.name;
}

// The three players most spell tests play with (Ann on client 0, Bo on 1, Cy on 2), joined and settled
// in the arena.
inline void JoinAnnBoAndCy(ArenaHarness& a) {
    a.Join("Ann");
    a.Join("Bo");
    a.Join("Cy");
    a.Settle();
}

// Turns the avatar's body to the yaw and its eyes to the pitch (degrees; a positive pitch looks down), as
// the look control would.
inline void Look(PlayerManager& avatar, float yaw, float pitch) {
    CameraTouchControl& look = *avatar.camt;
    look.rotationX = yaw;
    look.rotationY = pitch;
    look.player->SetRotation(engine::Quaternion::Euler(0, yaw, 0));
    look.cameraPivot->SetLocalRotation(engine::Quaternion::Euler(pitch, 0, 0));
}

// The distance on the floor, height left out.
inline float Horizontal(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Live objects of that name in the world (the client-local effects are plain objects).
inline int CountObjects(engine::World& world, std::string_view name) {
    int n = 0;
    for (auto* t : world.FindObjectsOfType<engine::Transform>())
        if (t->gameObject().name == name && !t->gameObject().destroyRequested())
            ++n;
    return n;
}

// Every object of that name in the world, those on their way out too.
inline std::vector<engine::GameObject*> ObjectsNamed(engine::World& world, std::string_view name) {
    std::vector<engine::GameObject*> found;
    for (auto* t : world.FindObjectsOfType<engine::Transform>())
        if (t->gameObject().name == name)
            found.push_back(&t->gameObject());
    return found;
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

} // namespace game::testing
