#pragma once
// A UI text label, drawn within its element's rect (wrapped to its width, centred in its height). The text
// is kept byte for byte (UTF-8: Arabic and emoji survive).

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::Center;
};

} // namespace engine
