#pragma once
// An exit back to the menu, at once, from a scene that holds no room. It leaves no room and disconnects
// nothing.

#include "engine/core/Component.h"

namespace game {

class ExitMode : public engine::Component {
public:
    void ExitModeV();
};

} // namespace game
