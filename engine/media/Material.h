#pragma once
// How a surface is drawn: a shader name and a colour. Shared between renderers (std::shared_ptr), so a
// renderer can be given a material and later the one it had before.

#include <string>

#include "engine/core/Math.h"

namespace engine {

class Material {
public:
    explicit Material(std::string shaderName = "Standard") : shader(std::move(shaderName)) {}

    std::string name;
    std::string shader;
    Color color = Color::white();
};

} // namespace engine
