#pragma once
// The air-drawn wall's look and the avatar's drawing parts: the wall material, the preview line's
// material, and the avatar's AirLineDraw with its preview line and camera.

#include <memory>

namespace engine {
class GameObject;
class Material;
class World;
} // namespace engine

namespace game {

class PlayerManager;

// The solid wall's surface: flat green.
std::shared_ptr<engine::Material> MakeWallMaterial();
// The preview line of a stroke being drawn: pale green, half see-through.
std::shared_ptr<engine::Material> MakeStrokeMaterial();
// Gives the avatar template its air drawing (adding the component when the template has none yet) and the
// preview line it draws with; called once the avatar's camera exists.
void BuildAirDrawing(engine::World& world, engine::GameObject& root, PlayerManager& avatar);

} // namespace game
