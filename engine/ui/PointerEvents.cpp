/*
 * Delivers a pointer event to the handlers of one object, climbing from the element towards the
 * root until an object has an active one. The four Send functions differ only in the
 * PointerHandler method they pass to Deliver.
 */
#include "engine/ui/PointerEvents.h"

#include "engine/core/GameObject.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

namespace {

using HandlerFn = void (PointerHandler::*)(const PointerEventData&);

GameObject* Deliver(GameObject& element, const PointerEventData& event, HandlerFn fn) {
    // An inactive element ends the delivery at once; its parents are not tried.
    if (!element.activeInHierarchy())
        return nullptr;
    for (Transform* t = &element.transform(); t; t = t->parent()) {
        GameObject& object = t->gameObject();
        bool handled = false;
        // By index: a handler may add components to its object.
        for (size_t i = 0; i < object.components().size(); ++i) {
            Component* c = object.components()[i].get();
            auto* handler = dynamic_cast<PointerHandler*>(c);
            if (!handler || !c->isActiveAndEnabled())
                continue;
            (handler->*fn)(event);
            handled = true;
        }
        // Having a handler counts, not what it does: a Button overrides only OnPointerClick, yet a
        // drag on it stops there and never reaches a panel above.
        if (handled)
            return &object;
    }
    return nullptr;
}

} // namespace

GameObject* SendPointerDown(GameObject& element, const PointerEventData& event) {
    return Deliver(element, event, &PointerHandler::OnPointerDown);
}

GameObject* SendDrag(GameObject& element, const PointerEventData& event) {
    return Deliver(element, event, &PointerHandler::OnDrag);
}

GameObject* SendPointerUp(GameObject& element, const PointerEventData& event) {
    return Deliver(element, event, &PointerHandler::OnPointerUp);
}

GameObject* SendPointerClick(GameObject& element, const PointerEventData& event) {
    return Deliver(element, event, &PointerHandler::OnPointerClick);
}

} // namespace engine
