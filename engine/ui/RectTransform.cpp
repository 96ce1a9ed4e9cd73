/*
 * Computes element rects: Resolve places one rect inside its parent's, and ScreenRect applies it
 * down the chain from the canvas to the element.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    position = {};
    // The size is added to the full parent span, so inset 10 in an 800 wide parent gives width 780
    // and x 10.
    size = {-2 * inset, -2 * inset};
}

UiRect RectTransform::Resolve(const UiRect& parent) const {
    const float left = parent.x + parent.width * anchorMin.x;
    const float top = parent.y + parent.height * anchorMin.y;
    const float width = parent.width * (anchorMax.x - anchorMin.x) + size.x;
    const float height = parent.height * (anchorMax.y - anchorMin.y) + size.y;
    // The anchor point of the pivot: the pivot's fraction of the span between the anchors.
    const float pivotX = left + parent.width * (anchorMax.x - anchorMin.x) * pivot.x + position.x;
    const float pivotY = top + parent.height * (anchorMax.y - anchorMin.y) * pivot.y + position.y;
    // From the pivot back to the top-left corner: the defaults in an 800x600 parent put the pivot
    // at (400, 300) and the rect at (350, 250), 100x100.
    return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

UiRect ScreenRect(const GameObject& element, const UiRect& screen) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &element.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        if (t->gameObject().GetComponent<Canvas>())
            break;
    }
    UiRect rect = screen;
    // The chain was gathered from the element upwards, so it is walked backwards, each parent
    // before its child.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const RectTransform* r = (*it)->GetComponent<RectTransform>();
            r && !(*it)->GetComponent<Canvas>())
            rect = r->Resolve(rect);
    return rect;
}

} // namespace engine
