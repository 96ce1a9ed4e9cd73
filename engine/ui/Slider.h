#pragma once
// A UI slider (health and mana bars, the loading bar): a value kept within [minValue, maxValue]. Drawn as a
// bar filled from the left by normalizedValue.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Slider : public Component {
public:
    // Runs with the new value whenever SetValue (or a range change) changes it.
    UiEvent<float> onValueChanged;
    Color fillColor = {0.25f, 0.8f, 0.3f, 1};
    Color backgroundColor = {0.1f, 0.1f, 0.1f, 0.6f};

    float value() const { return value_; }
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // Where the value stands between min and max, 0 to 1 (0 for an empty range).
    float normalizedValue() const;

    // The value is clamped to the range. A value that is not a number is ignored: the bar keeps what it
    // showed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value is clamped again to the new range.
    void SetMinValue(float min);
    void SetMaxValue(float max);

private:
    bool Assign(float value); // true when the value changed
    float minValue_ = 0, maxValue_ = 1, value_ = 0;
};

} // namespace engine
