#pragma once
// The menu scene (build index 0).

#include <span>

#include "game/content/UiLayout.h"

namespace engine {
class World;
}

namespace game {

void BuildMenuScene(engine::World& world);

// Where the menu's elements sit on the screen, by their paths below the menu's canvas.
std::span<const UiPlace> MenuLayout();

} // namespace game
