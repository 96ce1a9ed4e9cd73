#pragma once
// The networked avatar template "Player".

namespace engine {
class GameObject;
class World;
} // namespace engine

#include <span>

#include "game/content/UiLayout.h"

namespace game {

engine::GameObject& BuildPlayer(engine::World& world);

// Where the avatar HUD's elements sit on the screen, by their paths below the HUD's canvas.
std::span<const UiPlace> HudLayout();

} // namespace game
