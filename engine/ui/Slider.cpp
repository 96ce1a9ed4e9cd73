/*
 * Keeps the value within its range; the setters go through Assign, whose result decides whether
 * listeners run.
 */
#include "engine/ui/Slider.h"

#include <cmath>

namespace engine {

float Slider::normalizedValue() const {
    const float span = maxValue_ - minValue_;
    // An empty range would divide by zero.
    if (std::fabs(span) < 1e-12f)
        return 0;
    return Mathf::Clamp01((value_ - minValue_) / span);
}

bool Slider::Assign(float value) {
    if (std::isnan(value))
        return false;
    const float clamped = Mathf::Clamp(value, minValue_, maxValue_);
    if (clamped == value_)
        return false;
    value_ = clamped;
    return true;
}

void Slider::SetValue(float value) {
    if (Assign(value))
        onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    Assign(value);
}

void Slider::SetMinValue(float min) {
    if (std::isnan(min))
        return;
    minValue_ = min;
    // Setting the value to itself clamps it to the new range, and listeners run only if that moves
    // it.
    SetValue(value_);
}

void Slider::SetMaxValue(float max) {
    if (std::isnan(max))
        return;
    maxValue_ = max;
    SetValue(value_);
}

} // namespace engine
