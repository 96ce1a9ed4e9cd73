#pragma once
// The small networked effect templates of the avatar: "DeathEffect" (where an avatar died) and "HealBox".

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace game {

engine::GameObject& BuildDeathEffect(engine::World& world);
engine::GameObject& BuildHealBox(engine::World& world);

} // namespace game
