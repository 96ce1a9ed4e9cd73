#pragma once
// Marks a decoy body of a "Switch" player with that player's actor number. The client that creates a decoy
// adds it; the switch looks the decoys up by it. It does nothing on its own.

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class FakeBody : public engine::Component {
public:
    int32_t PlayerOwner = 0;
};

} // namespace game
