#pragma once
// The menu scene (build index 0).

namespace engine {
class World;
}

namespace game {

void BuildMenuScene(engine::World& world);

} // namespace game
