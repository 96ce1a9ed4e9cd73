#pragma once
// The root of a UI tree: the front end draws the UI elements below an active canvas, whose rect is the
// screen. Shown and hidden by the activity of its object; canvases of higher sortingOrder draw on top (equal
// ones in creation order).

#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
public:
    int sortingOrder = 0;
    // A canvas inside another one draws as part of that tree, unless it overrides the sorting: then it
    // draws (and takes the pointer) as a canvas of its own, by its sortingOrder, while its tree is shown.
    // A popup uses it to stand over the panels made after it.
    bool overrideSorting = false;
};

} // namespace engine
