#pragma once
// The game's scenes and object templates, registered in one engine::Content that every world of the game
// shares.

#include <memory>

namespace engine {
class Content;
}

namespace game {

std::shared_ptr<const engine::Content> MakeGameContent();

} // namespace game
