#pragma once
// The arena's ways out: the in-game settings panel with its exit, and the leave handler that takes the
// player back to the menu once the room is left.

namespace engine {
class World;
}

namespace game {

void BuildArenaExits(engine::World& world);

} // namespace game
