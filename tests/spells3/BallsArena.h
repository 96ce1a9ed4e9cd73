#pragma once
// What the black-hole and pool tests share: a link with a one-way latency as the test parameter, and small
// steps of play on the arena harness (placing an avatar, aiming its look, opening a black hole or laying a
// pool on chosen clients, counting the client-local effects).

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "game/avatar/CameraTouchControl.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/Names.h"
#include "game/content/BallTemplates.h"
#include "game/spells/BlackHoleDirection.h"
#include "game/spells/BlackHoleUp.h"
#include "game/spells/BlackHoleZone.h"
#include "game/spells/DamageSpells.h"
#include "game/spells/FlameLava.h"
#include "tests/avatar/ArenaHarness.h"

namespace game::testing {

struct Link {
    double latency; // one way, seconds
    const char* name;
};

inline void PrintTo(const Link& link, std::ostream* out) {
    *out << link.name << " one way";
}

inline const Link kLinks[] = {{0, "0ms"}, {0.03, "30ms"}};

inline std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
    return info.param.name;
}

// Long enough for a message and its answers to cross the link.
inline void Deliver(ArenaHarness& a, double latency) {
    a.Run(latency * 2 + 0.2);
}

inline float Horizontal(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Moves a player's own avatar there, as its owner would, keeping its facing.
inline void Stand(ArenaHarness& a, size_t who, engine::Vector3 at) {
    PlayerManager& own = *a.Owned(who);
    own.playerm->controller->SetEnabled(false);
    own.transform().SetPosition(at);
    own.playerm->controller->SetEnabled(true);
}

// Turns the avatar's body to the yaw and its eyes to the pitch (degrees; a positive pitch looks down).
inline void Look(PlayerManager& avatar, float yaw, float pitch) {
    CameraTouchControl& look = *avatar.camt;
    look.rotationX = yaw;
    look.rotationY = pitch;
    look.player->SetRotation(engine::Quaternion::Euler(0, yaw, 0));
    look.cameraPivot->SetLocalRotation(engine::Quaternion::Euler(pitch, 0, 0));
}

// The avatar walks only once it has a character.
inline void Choose(ArenaHarness& a, size_t who) {
    a.Owned(who)->ChooseCharacter(std::string(Characters::MrFrog));
}

inline DamageSpells& Spells(PlayerManager& avatar) {
    return *avatar.GetComponent<DamageSpells>();
}
inline PlayerMovement& Movement(PlayerManager& avatar) {
    return *avatar.playerm;
}

// Live objects of that name in the world (the client-local effects are plain objects).
inline int CountObjects(engine::World& world, std::string_view name) {
    int n = 0;
    for (auto* t : world.FindObjectsOfType<engine::Transform>())
        if (t->gameObject().name == name && !t->gameObject().destroyRequested())
            ++n;
    return n;
}

template <class T> T* FindLive(engine::World& world) {
    for (T* c : world.FindObjectsOfType<T>())
        if (!c->gameObject().destroyRequested())
            return c;
    return nullptr;
}

// Every player on the red team on every client, so that the master answers each kill with a respawn point.
inline void RedTeam(ArenaHarness& a, size_t master = 0) {
    RoundManager& referee = a.Referee(master);
    referee.playersredsynced.clear();
    for (size_t j = 0; j < a.h.clientCount(); ++j) {
        referee.playersredsynced.push_back(a.Actor(j));
        for (size_t i = 0; i < a.h.clientCount(); ++i)
            a.Copy(i, j).Role = std::string(Teams::Red);
    }
}

inline void ClearLogs(ArenaHarness& a) {
    for (size_t i = 0; i < a.h.clientCount(); ++i)
        a.world(i).log.ClearCapture();
}

} // namespace game::testing
