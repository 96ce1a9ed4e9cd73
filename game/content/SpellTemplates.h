#pragma once
// The spells' object templates (the fireball's projectile, explosion and blast) and the spell parts of the
// avatar template (the mana pool, its bar and sound).

namespace engine {
class Content;
class GameObject;
class World;
} // namespace engine

namespace game {

class PlayerManager;

namespace SpellTemplates {
inline constexpr char Fireball[] = "FireBall";
inline constexpr char Explosion[] = "FireballExplosion";
inline constexpr char Blast[] = "ExplosionCenter";
} // namespace SpellTemplates

void AddSpellTemplates(engine::Content& content);
// Gives the avatar template its mana pool and fireball; called once its camera and HUD exist.
void BuildAvatarSpells(engine::World& world, engine::GameObject& root, PlayerManager& avatar);

} // namespace game
