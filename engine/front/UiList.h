#pragma once
// What one frame of the UI draws, gathered from the world's canvases on the CPU: every element of a shown
// canvas in drawing order with its screen rect, and the rects that take the pointer (topmost last).
//
// Canvases draw by sortingOrder, then in creation order; inside a canvas an object draws before its
// children, and the elements of one object in the order of its components. Nested canvases are parts of
// the tree they sit in, unless they override the sorting (then they sort as canvases of their own).

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class World;
class GameObject;
class Component;
} // namespace engine

namespace engine::front {

enum class UiKind { Image, RawImage, Text, Slider, Button, InputField, Joystick };

struct UiItem {
    UiKind kind;
    UiRect rect;
    const Component* component; // valid until game code runs again
};

// An element that takes pointer events: one with a button, input field, joystick, slider, image (a panel
// stops the pointer) or any pointer handler.
struct UiTarget {
    UiRect rect;
    Ref<GameObject> object;
};

struct UiList {
    std::vector<UiItem> items;
    std::vector<UiTarget> targets;

    void Clear() {
        items.clear();
        targets.clear();
    }
    // The topmost element under the point that is still there, or null.
    GameObject* HitTest(float x, float y) const;
    // The rect that the object took this frame, if it takes the pointer.
    const UiRect* TargetRect(const GameObject& object) const;
};

// Fills `out` (cleared first) for a screen of the given size in pixels.
void CollectUi(const World& world, float screenWidth, float screenHeight, UiList& out);

} // namespace engine::front
