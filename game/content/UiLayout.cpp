/*
 * Applies a table of rects to a UI tree that already exists, one entry after another. It creates
 * no elements: an unknown path is collected and skipped, so one renamed element does not stop the
 * rest of the table.
 */
#include "game/content/UiLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace game {

std::vector<std::string> ApplyLayout(engine::Transform& root, std::span<const UiPlace> places) {
    std::vector<std::string> missing;
    for (const UiPlace& place : places) {
        engine::Transform* element = root.Find(place.path);
        if (!element) {
            missing.emplace_back(place.path);
            continue;
        }
        engine::GameObject& object = element->gameObject();
        engine::RectTransform* rect = object.GetComponent<engine::RectTransform>();
        if (!rect)
            rect = &object.AddComponent<engine::RectTransform>();
        rect->anchorMin = place.anchorMin;
        rect->anchorMax = place.anchorMax;
        rect->pivot = place.pivot;
        rect->position = place.position;
        rect->size = place.size;
        // An element that already has an image keeps it, colour included. The default panel has
        // alpha 0, so it adds none.
        if (place.panel.a > 0 && !object.GetComponent<engine::Image>())
            object.AddComponent<engine::Image>().color = place.panel;
    }
    return missing;
}

} // namespace game
