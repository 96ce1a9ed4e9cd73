#pragma once
// The pieces every spell effect's template is made of: a glowing (unlit) material, a unit shape that the
// front end draws with it, and a silent sound until the sound assets come.

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class AudioSource;
class Material;
} // namespace engine

namespace game {

std::shared_ptr<engine::Material> Glow(std::string name, engine::Color color);

// An octahedron stands in for the round effects, a cube for the others.
enum class Form { Round, Block };
void Shape(engine::GameObject& object, std::shared_ptr<engine::Material> material, Form form = Form::Round);

engine::AudioSource& Sound(engine::GameObject& object, std::string clipName, float seconds);

} // namespace game
