#pragma once
// The arena scene (build index 1).

namespace engine {
class World;
}

namespace game {

void BuildArenaScene(engine::World& world);

} // namespace game
