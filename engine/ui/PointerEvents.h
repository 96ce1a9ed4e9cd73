#pragma once
// Delivery of pointer events by the front end (or a test) to the element under the pointer. An event goes
// to every active, enabled PointerHandler component of the element; when the element has none, it goes up
// to the nearest parent that has one. Returns the object that handled it, or null.

#include "engine/ui/PointerEventData.h"

namespace engine {

class GameObject;

GameObject* SendPointerDown(GameObject& element, const PointerEventData& event);
GameObject* SendDrag(GameObject& element, const PointerEventData& event);
GameObject* SendPointerUp(GameObject& element, const PointerEventData& event);
// A press and release on the same element (the front end sends it after the pointer up).
GameObject* SendPointerClick(GameObject& element, const PointerEventData& event);

} // namespace engine
