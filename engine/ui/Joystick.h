#pragma once
// The on-screen joystick: two axes in [-1, 1], held by the front end (or a test) through SetAxes. The stick
// is kept within the unit circle; a released, hidden or disabled stick reads (0, 0).

#include "engine/core/Component.h"

namespace engine {

class Joystick : public Component {
public:
    float Horizontal() const { return horizontal_; }
    float Vertical() const { return vertical_; }

    // Ignored while the stick is hidden or disabled; values that are not finite read as the centre.
    void SetAxes(float horizontal, float vertical);
    void Release();

    void OnDisable() override { Release(); }

private:
    float horizontal_ = 0, vertical_ = 0;
};

} // namespace engine
