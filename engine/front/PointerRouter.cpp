/*
 * Tracks which element each pointer is holding and which input field has the keyboard, and turns
 * raw positions into pointer events. Press records a hold, Move and Release look it up by pointer
 * id, and Release removes it. Event handlers can call back in or destroy elements, so state is
 * updated before events go out and references are tested again after each call that may run
 * handlers.
 */
#include "engine/front/PointerRouter.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/front/UiList.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvents.h"

namespace engine::front {

// The result points into holds_, so it is good only until a hold is added or erased.
PointerRouter::Hold* PointerRouter::Find(int pointerId) {
    for (Hold& h : holds_)
        if (h.pointerId == pointerId)
            return &h;
    return nullptr;
}

InputField* PointerRouter::focused() const {
    return focused_.Get();
}

GameObject* PointerRouter::pressed(int pointerId) const {
    for (const Hold& h : holds_)
        if (h.pointerId == pointerId)
            return h.element.Get();
    return nullptr;
}

void PointerRouter::Focus(InputField* field) {
    InputField* previous = focused_.Get();
    if (previous == field)
        return;
    // The new focus is stored before the old field ends its edit, so code run by EndEdit already
    // sees the new state. Refocusing the same field returns above and leaves its edit running.
    focused_ = field;
    if (previous)
        previous->EndEdit();
}

void PointerRouter::SteerJoystick(const UiList& ui, GameObject& element, float x, float y) {
    Joystick* stick = element.GetComponent<Joystick>();
    const UiRect* rect = stick ? ui.TargetRect(element) : nullptr;
    if (!rect || rect->width <= 0 || rect->height <= 0)
        return;
    // The offset from the centre is divided by half the size, so the rectangle's edges are at -1
    // and 1. In a rectangle 100 wide centred on x = 200, a pointer at 225 gives 0.5; one outside
    // gives a magnitude above 1.
    const UiPoint c = rect->center();
    // Screen y grows downwards; the stick's vertical axis grows upwards.
    stick->SetAxes((x - c.x) / (rect->width * 0.5f), (c.y - y) / (rect->height * 0.5f));
}

void PointerRouter::Press(const UiList& ui, int pointerId, float x, float y) {
    if (Find(pointerId))
        Release(ui, pointerId, x, y); // a press we never saw end
    GameObject* element = ui.HitTest(x, y);
    if (!element) {
        Focus(nullptr);
        return;
    }
    const Ref<GameObject> held(element);
    // Recorded before any handler runs, so pressed() already answers for this pointer inside them.
    // A press that hits nothing leaves no hold, and its later moves and release are ignored.
    holds_.push_back({pointerId, held, x, y});
    if (InputField* field = element->GetComponent<InputField>(); field && field->isActiveAndEnabled())
        Focus(field);
    else
        Focus(nullptr);
    if (held)
        SteerJoystick(ui, *held, x, y);
    if (held)
        SendPointerDown(*held, {.x = x, .y = y, .pointerId = pointerId});
}

void PointerRouter::Move(const UiList& ui, int pointerId, float x, float y) {
    Hold* hold = Find(pointerId);
    if (!hold)
        return;
    // The deltas need the previous position, so the event is built before the hold is updated:
    // from x = 10 to 14 gives dx = 4. The hold pointer is not used after this block, since
    // handlers may change holds_.
    const PointerEventData event{
        .x = x, .y = y, .dx = x - hold->x, .dy = y - hold->y, .pointerId = pointerId};
    hold->x = x;
    hold->y = y;
    const Ref<GameObject> element = hold->element; // the handlers may press or release meanwhile
    if (!element)
        return;
    SteerJoystick(ui, *element, x, y);
    if (element)
        SendDrag(*element, event);
}

void PointerRouter::Release(const UiList& ui, int pointerId, float x, float y) {
    Hold* hold = Find(pointerId);
    if (!hold)
        return;
    const Ref<GameObject> element = hold->element;
    // The hold goes before any event is sent, so a handler that releases the same pointer again
    // finds nothing to do.
    std::erase_if(holds_, [pointerId](const Hold& h) { return h.pointerId == pointerId; });
    if (!element)
        return;
    if (Joystick* stick = element->GetComponent<Joystick>())
        stick->Release();
    const PointerEventData event{.x = x, .y = y, .pointerId = pointerId};
    // Decided before the up event, whose handler may destroy the element; the click below
    // therefore tests the reference once more.
    const bool over = ui.HitTest(x, y) == element.Get();
    SendPointerUp(*element, event);
    if (over && element)
        SendPointerClick(*element, event);
}

void PointerRouter::ReleaseAll(const UiList& ui) {
    while (!holds_.empty()) {
        // A copy, because Release erases the entry from holds_. Each hold ends at its last known
        // position.
        const Hold h = holds_.front();
        Release(ui, h.pointerId, h.x, h.y);
    }
}

void PointerRouter::Type(std::string_view utf8) {
    if (InputField* field = focused_.Get(); field && field->isActiveAndEnabled())
        field->SetText(field->text() + std::string(utf8));
}

void PointerRouter::Backspace() {
    InputField* field = focused_.Get();
    // The empty test also keeps size() - 1 below from wrapping around.
    if (!field || !field->isActiveAndEnabled() || field->text().empty())
        return;
    std::string text = field->text();
    // Drop the last code point, not the last byte.
    size_t cut = text.size() - 1;
    // UTF-8 continuation bytes have the top bits 10, so the cut steps back over them to the lead
    // byte. For "a" followed by the two bytes C3 A9, cut goes from 2 to 1 and "a" remains.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    field->SetText(std::move(text));
}

void PointerRouter::Submit() {
    Focus(nullptr);
}

} // namespace engine::front
