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
#include "tests/avatar/ArenaSteps.h"

namespace game::testing {

inline const Link kLinks[] = {{0, "0ms"}, {0.03, "30ms"}};

// Long enough for a message and its answers to cross the link.
inline void Deliver(ArenaHarness& a, double latency) {
    a.Run(latency * 2 + 0.2);
}

// Moves a player's own avatar there, as its owner would, keeping its facing.
inline void Stand(ArenaHarness& a, size_t who, engine::Vector3 at) {
    PlayerManager& own = *a.Owned(who);
    own.playerm->controller->SetEnabled(false);
    own.transform().SetPosition(at);
    own.playerm->controller->SetEnabled(true);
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

template <class T> T* FindLive(engine::World& world) {
    for (T* c : world.FindObjectsOfType<T>())
        if (!c->gameObject().destroyRequested())
            return c;
    return nullptr;
}

inline void ClearLogs(ArenaHarness& a) {
    for (size_t i = 0; i < a.h.clientCount(); ++i)
        a.world(i).log.ClearCapture();
}

} // namespace game::testing
