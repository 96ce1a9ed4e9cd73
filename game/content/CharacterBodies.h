#pragma once
// The bodies of the three characters in every skin, the avatar's character choice screen, and the decoy
// body templates "FakeBody" (tag "Fake") and "MainBody" (tag "Main") of the "Switch" character.
//
// Each body is a small tree of simple shapes whose child names and order are what the character
// application filters on: a "Mr Frog" body's meshes are named "body…", a "Switch" body's first child holds
// meshes named "Object…", a "Mask" body's meshes are named "default…".

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace game {

class PlayerManager;

// Builds the bodies under the avatar's root, with their animators, mouths, sounds and camera places, and
// the avatar's character-spell component.
void BuildCharacterBodies(engine::World& world, engine::GameObject& root, PlayerManager& avatar);
// Fills the choice screen (the avatar's BackgroundChoose) with one button per character, and adds the
// owner-only object of the Switch spell beside it.
void BuildCharacterChoice(engine::World& world, PlayerManager& avatar);

engine::GameObject& BuildFakeBody(engine::World& world);
engine::GameObject& BuildMainBody(engine::World& world);

} // namespace game
