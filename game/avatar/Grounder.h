#pragma once
// A marker component kept on the avatar's feet; its one field is not used by anything.

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class Grounder final : public engine::Component {
public:
    int32_t yaxis = 0;
};

} // namespace game
