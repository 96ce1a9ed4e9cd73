#pragma once
// The physics layers of the game's objects.

#include <cstdint>

namespace game::Layers {

inline constexpr int Default = 0; // ground, walls, props
inline constexpr int Player = 8;  // avatar bodies
// What the duel aim ray sees: avatars, and the walls and ground that hide them.
inline constexpr uint32_t AimMask = (1u << Default) | (1u << Player);

} // namespace game::Layers
