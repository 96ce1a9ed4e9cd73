#pragma once
// Easing curves of tweens: how the progress of a tween (0 to 1 over its duration) maps to the share of
// the way travelled.

namespace engine {

enum class Ease {
    Linear,  // evenly
    OutQuad, // quadratic ease-out: fast at first, slowing to the end
};

// t is clamped to [0, 1]; the result is 0 at t = 0 and 1 at t = 1.
float ApplyEase(Ease ease, float t);

} // namespace engine
