#pragma once
// A component that also derives from PointerHandler receives the pointer events of the screen element
// that its object is (see PointerEvents.h).

#include "engine/ui/PointerEventData.h"

namespace engine {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Down and up on the same element.
    virtual void OnPointerClick(const PointerEventData&) {}
};

} // namespace engine
