#pragma once
// What the character spell and wall tests share: a link with a one-way latency as the test parameter, and
// small steps of play on the arena harness (choosing a character, turning the look, waiting for the room's
// messages to arrive).

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/Transform.h"
#include "game/avatar/CameraTouchControl.h"
#include "game/avatar/PlayerManager.h"
#include "tests/avatar/ArenaHarness.h"
#include "tests/avatar/ArenaSteps.h"

namespace game::testing {

inline const Link kLinks[] = {{0, "0ms"}, {0.12, "120ms"}};

inline void Choose(ArenaHarness& a, size_t i, std::string_view character) {
    a.Owned(i)->ChooseCharacter(std::string(character));
}

// Waits long enough for a message and its answers to cross the link.
inline void Deliver(ArenaHarness& a, double latency) {
    a.Run(latency * 2 + 0.3);
}

} // namespace game::testing
