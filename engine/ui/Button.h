#pragma once
// A UI button. A click of the pointer on its element (or a test's Click()) presses it; the listeners run
// only while the button is interactable, its object active in the hierarchy and the component enabled.

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    UiEvent<> onClick;

    // Returns whether the press reached the listeners.
    bool Click();

    void OnPointerClick(const PointerEventData&) override { Click(); }
};

} // namespace engine
