#pragma once
// The templates of the black hole (its ball, core and pull zone) and of the flame and healing balls (the
// ball and its pool), and the avatar's parts that cast them and feel the pull.

namespace engine {
class Content;
class GameObject;
class World;
} // namespace engine

namespace game {

class PlayerManager;

// (The spells' own names, "BlackHole" and "FlameBall", are the templates of their props.)
namespace BallTemplates {
inline constexpr char BlackBall[] = "BlackBall";
inline constexpr char Core[] = "BlackHoleCore";
inline constexpr char PullZone[] = "BlackHolePull";
inline constexpr char FlameBall[] = "FlameLavaBall";
inline constexpr char Pool[] = "FlameLavaPool";
} // namespace BallTemplates

void AddBallTemplates(engine::Content& content);
// Gives the avatar template its black-hole and flame-ball casts and its black-hole pull; called once its
// fireball exists, whose camera and speed throw the balls.
void BuildAvatarBalls(engine::World& world, engine::GameObject& root, PlayerManager& avatar);

} // namespace game
