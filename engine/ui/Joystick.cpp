/*
 * Holds the stick's axes, scaling a push beyond the unit circle back onto it.
 */
#include "engine/ui/Joystick.h"

#include <cmath>

namespace engine {

void Joystick::SetAxes(float horizontal, float vertical) {
    if (!isActiveAndEnabled())
        return;
    if (!std::isfinite(horizontal) || !std::isfinite(vertical)) {
        Release();
        return;
    }
    const float length = std::sqrt(horizontal * horizontal + vertical * vertical);
    // (1, 1) has length 1.414 and becomes about (0.707, 0.707); (0.3, 0.4) stays as it is.
    const float scale = length > 1 ? 1 / length : 1;
    horizontal_ = horizontal * scale;
    vertical_ = vertical * scale;
}

void Joystick::Release() {
    horizontal_ = 0;
    vertical_ = 0;
}

} // namespace engine
