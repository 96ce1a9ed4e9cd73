#pragma once
// The referee's part of the arena: arena control on the arena volume (its markers, floor and materials),
// the gates, the podium of the final result, the placing volume, and the templates "HealBox" (with its
// pickup) and "HealEffect".

namespace engine {
class Content;
class World;
} // namespace engine

namespace game {

class RoundManager;

// Called by the arena scene once its referee and arena volume exist.
void BuildArenaReferee(engine::World& world, RoundManager& referee);
// Registers (or replaces) the referee's object templates.
void AddRefereeTemplates(engine::Content& content);

} // namespace game
