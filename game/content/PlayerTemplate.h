#pragma once
// The networked avatar template "Player".

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace game {

engine::GameObject& BuildPlayer(engine::World& world);

} // namespace game
