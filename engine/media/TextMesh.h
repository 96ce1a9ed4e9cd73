#pragma once
// A text label in the 3D scene (the name over an avatar). UTF-8, kept byte for byte.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::white();
    int fontSize = 0; // 0: the font's own size
};

} // namespace engine
