#pragma once
// A UI text label. The text is kept byte for byte (UTF-8: Arabic and emoji survive).

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
};

} // namespace engine
