#pragma once
// A UI button. The front end (or a test) presses it with Click(); the listeners run only while the button
// is interactable, its object active in the hierarchy and the component enabled.

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    UiEvent<> onClick;

    // Returns whether the press reached the listeners.
    bool Click();
};

} // namespace engine
