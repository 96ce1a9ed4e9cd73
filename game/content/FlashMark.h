#pragma once
// The networked mark that a Flash leaves where it started: "FlashPrefab".

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace game {

// How long a flash mark stays, seconds of game time on each client from the moment it appears there.
inline constexpr float kFlashMarkSeconds = 3;

engine::GameObject& BuildFlashMark(engine::World& world);

} // namespace game
