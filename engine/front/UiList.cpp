/*
 * Flattens the world's canvases into one list of things to draw and one of rects that can be hit.
 * CollectUi picks the canvases that start a tree of their own, sorts them and walks each depth
 * first through CollectElement, which works out rects from parent to child and appends in drawing
 * order. HitTest and TargetRect read the targets from the back, so both rely on that order. The
 * rects stay as they were when collected; only the liveness of an object is looked up again later.
 */
#include "engine/front/UiList.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::front {

namespace {

bool HasCanvasAbove(const GameObject& object) {
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>())
            return true;
    return false;
}

// A canvas inside another that draws on its own (its tree draws without it).
bool DrawsOnItsOwn(const GameObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->overrideSorting && HasCanvasAbove(object);
}

// Every canvas above the object is enabled (a nested canvas shows only with them).
bool CanvasesAboveEnabled(const GameObject& object) {
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        if (const Canvas* above = t->gameObject().GetComponent<Canvas>(); above && !above->enabled())
            return false;
    return true;
}

// The element kind of a component, or false for components that draw nothing.
bool KindOf(const Component& c, UiKind& kind) {
    if (dynamic_cast<const Image*>(&c))
        kind = UiKind::Image;
    else if (dynamic_cast<const RawImage*>(&c))
        kind = UiKind::RawImage;
    else if (dynamic_cast<const Text*>(&c))
        kind = UiKind::Text;
    else if (dynamic_cast<const Slider*>(&c))
        kind = UiKind::Slider;
    else if (dynamic_cast<const Button*>(&c))
        kind = UiKind::Button;
    else if (dynamic_cast<const InputField*>(&c))
        kind = UiKind::InputField;
    else if (dynamic_cast<const Joystick*>(&c))
        kind = UiKind::Joystick;
    else
        return false;
    return true;
}

// Expects an object already known to be active: CollectUi checks the canvas and the loop below
// checks each child before the call. A disabled component is skipped by itself, without hiding the
// object's other components or its children.
void CollectElement(const GameObject& object, const UiRect& rect, bool isCanvasRoot, UiList& out) {
    bool takesPointer = false;
    for (const auto& owned : object.components()) {
        const Component& c = *owned;
        if (!c.enabled())
            continue;
        // Stays unset when KindOf returns false, so it may be read only in the branch below.
        UiKind kind;
        if (KindOf(c, kind)) {
            out.items.push_back({kind, rect, &c});
            // Text draws but does not stop the pointer, so a label on a button leaves the press to
            // the button's own target.
            takesPointer = takesPointer || kind != UiKind::Text;
        } else if (dynamic_cast<const PointerHandler*>(&c)) {
            takesPointer = true;
        }
    }
    // One target per object, added before its children's: read from the back, a child wins over
    // the parent it covers.
    if (takesPointer && !isCanvasRoot)
        out.targets.push_back({rect, Ref<GameObject>(const_cast<GameObject*>(&object))});
    for (const Transform* child : object.transform().children()) {
        const GameObject& next = child->gameObject();
        if (!next.activeInHierarchy() || DrawsOnItsOwn(next))
            continue;
        const RectTransform* own = next.GetComponent<RectTransform>();
        // An object without a RectTransform hands its parent's rect on unchanged.
        CollectElement(next, own ? own->Resolve(rect) : rect, false, out);
    }
}

} // namespace

GameObject* UiList::HitTest(float x, float y) const {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->rect.Contains(x, y))
            if (GameObject* object = it->object.Get(); object && object->activeInHierarchy())
                return object;
    return nullptr;
}

// Compares identity only; unlike HitTest it does not ask whether the object is still active.
const UiRect* UiList::TargetRect(const GameObject& object) const {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->object.Get() == &object)
            return &it->rect;
    return nullptr;
}

void CollectUi(const World& world, float screenWidth, float screenHeight, UiList& out) {
    out.Clear();
    std::vector<const Canvas*> canvases;
    for (const Canvas* canvas : world.FindObjectsOfType<Canvas>()) {
        const GameObject& object = canvas->gameObject();
        if (!canvas->enabled() || !object.activeInHierarchy())
            continue;
        if (!HasCanvasAbove(object) || (canvas->overrideSorting && CanvasesAboveEnabled(object)))
            canvases.push_back(canvas);
    }
    // Must be stable: with orders 1, 0, 1 the canvases come out as second, first, third, so equal
    // orders keep the sequence in which the world returned them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const UiRect screen{0, 0, screenWidth, screenHeight};
    for (const Canvas* canvas : canvases) {
        // A nested canvas keeps its elements' behaviour: its own panel stops the pointer.
        const bool root = !HasCanvasAbove(canvas->gameObject());
        CollectElement(canvas->gameObject(), screen, root, out);
    }
}

} // namespace engine::front
