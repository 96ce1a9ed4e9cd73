#pragma once
// Where a UI element sits on the screen, in pixels from the screen's top-left corner (y grows downwards).
//
// An element's rect hangs in its parent's rect (a canvas's rect is the whole screen). The anchors are
// fractions of the parent's rect, (0, 0) its top-left corner and (1, 1) its bottom-right; the pivot is a
// fraction of the element's own rect. `position` moves the pivot away from the anchor point and `size` is
// added to the span between the two anchors. With both anchors at one point (the default: the parent's
// centre) the element has exactly `size`; anchors (0, 0) and (1, 1) with a zero size fill the parent. An
// object without a RectTransform fills its parent's rect.

#include "engine/core/Component.h"

namespace engine {

class GameObject;

struct UiPoint {
    float x = 0, y = 0;
    constexpr bool operator==(const UiPoint&) const = default;
};

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0; // top-left corner and size

    bool Contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    UiPoint center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool operator==(const UiRect&) const = default;
};

class RectTransform : public Component {
public:
    UiPoint anchorMin = {0.5f, 0.5f}, anchorMax = {0.5f, 0.5f};
    UiPoint pivot = {0.5f, 0.5f};
    UiPoint position;
    UiPoint size = {100, 100};

    // Both anchors at one point of the parent, e.g. {0, 0} for its top-left corner.
    void SetAnchor(UiPoint anchor) { anchorMin = anchorMax = anchor; }
    // Fills the parent, leaving `inset` pixels free on every side.
    void Stretch(float inset = 0);

    UiRect Resolve(const UiRect& parent) const;
};

// The screen rect of an element: the rects of the objects from its canvas down to it, resolved in turn. An
// object outside every canvas is resolved in the screen.
UiRect ScreenRect(const GameObject& element, const UiRect& screen);

} // namespace engine
