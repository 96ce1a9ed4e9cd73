#pragma once
// The physics layers of the game's objects. The Flash ray looks along the physics' default ray layers,
// which leave out IgnoreRaycast: trigger volumes (heal boxes, the arena) live there so that no Flash stops
// at one, and the duel aim ray's mask leaves them out as well.

#include <cstdint>

namespace game::Layers {

inline constexpr int Default = 0;       // ground, walls, props
inline constexpr int IgnoreRaycast = 2; // trigger volumes; the engine's "Ignore Raycast" layer
inline constexpr int Player = 8;        // avatar bodies
// What the duel aim ray sees: avatars, and the walls and ground that hide them.
inline constexpr uint32_t AimMask = (1u << Default) | (1u << Player);

} // namespace game::Layers
