#pragma once
// The root of a UI tree: the front end draws the UI elements below an active canvas, whose rect is the
// screen. Shown and hidden by the activity of its object; canvases of higher sortingOrder draw on top (equal
// ones in creation order).

#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
public:
    int sortingOrder = 0;
};

} // namespace engine
