#pragma once
// The spell book every avatar carries: a book component on the avatar's book prop, bound to that avatar,
// with its two sections, its equipped counter and the card templates. The book of the local player's own
// avatar registers itself as the world's book when it becomes active.

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace game {

class BookScript;
class PlayerManager;

// Adds the book to `book` (the avatar's book prop); call while the avatar is being built.
BookScript& AddAvatarBook(engine::World& world, engine::GameObject& book, PlayerManager& avatar);

} // namespace game
