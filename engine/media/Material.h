#pragma once
// How a surface is drawn: a shader name and a colour. Shared between renderers (std::shared_ptr), so a
// renderer can be given a material and later the one it had before.
//
// The front end knows three shaders: "Standard" (lit by the sun and the ambient light), "Unlit" (the flat
// colour) and "XRay" (seen through walls: drawn over the scene without depth test, tinted by the colour,
// whose alpha says how strongly). A colour with alpha below 1 blends with what is behind.

#include <string>

#include "engine/core/Math.h"

namespace engine {

class Material {
public:
    static constexpr const char* kStandardShader = "Standard";
    static constexpr const char* kUnlitShader = "Unlit";
    static constexpr const char* kXRayShader = "XRay";

    explicit Material(std::string shaderName = "Standard") : shader(std::move(shaderName)) {}

    std::string name;
    std::string shader;
    Color color = Color::white();
};

} // namespace engine
