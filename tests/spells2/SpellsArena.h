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

namespace game::testing {

struct Link {
    double latency; // one way, seconds
    const char* name;
};

inline void PrintTo(const Link& link, std::ostream* out) {
    *out << link.name << " one way";
}

inline const Link kLinks[] = {{0, "0ms"}, {0.12, "120ms"}};

inline std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
    return info.param.name;
}

inline void Choose(ArenaHarness& a, size_t i, std::string_view character) {
    a.Owned(i)->ChooseCharacter(std::string(character));
}

// Waits long enough for a message and its answers to cross the link.
inline void Deliver(ArenaHarness& a, double latency) {
    a.Run(latency * 2 + 0.3);
}

// Turns the avatar's body to the yaw and its eyes to the pitch (degrees; a negative pitch looks up), as
// the look control would.
inline void Look(PlayerManager& avatar, float yaw, float pitch) {
    CameraTouchControl& look = *avatar.camt;
    look.rotationX = yaw;
    look.rotationY = pitch;
    look.player->SetRotation(engine::Quaternion::Euler(0, yaw, 0));
    look.cameraPivot->SetLocalRotation(engine::Quaternion::Euler(pitch, 0, 0));
}

inline float Horizontal(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace game::testing
