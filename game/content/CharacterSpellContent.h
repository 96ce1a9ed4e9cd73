#pragma once
// The scene values of the avatar's character spells: the leap's aim, the x-ray material and the mask's
// sounds.

#include <memory>

namespace engine {
class GameObject;
class Material;
} // namespace engine

namespace game {

class PlayerManager;
class SpecialSpells;

// Bodies seen through walls, tinted cyan.
std::shared_ptr<engine::Material> MakeXRayMaterial();
// Wires the avatar's SpecialSpells; called once the avatar's camera exists.
void DressCharacterSpells(engine::GameObject& root, PlayerManager& avatar, SpecialSpells& spells);

} // namespace game
