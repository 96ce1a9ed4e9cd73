#pragma once
// The speech test scene (build index 2).

namespace engine {
class World;
}

namespace game {

void BuildSpeechTestScene(engine::World& world);

} // namespace game
