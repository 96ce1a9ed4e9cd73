#pragma once
// One pointer (touch or mouse) event on a screen element, in screen pixels.

namespace engine {

struct PointerEventData {
    float x = 0, y = 0;   // pointer position
    float dx = 0, dy = 0; // movement since the previous event of this pointer
    int pointerId = 0;    // finger id, or -1 for the mouse
};

} // namespace engine
