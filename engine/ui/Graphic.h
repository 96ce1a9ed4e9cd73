#pragma once
// Base of the drawn UI elements (texts, images): a colour, whose alpha the front end applies.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::white();
};

} // namespace engine
