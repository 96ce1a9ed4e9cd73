/*
 * isMobile picks the input: Update reads the mouse when it is false, and the pointer handlers act
 * only when it is true. OnPointerDown has to record the position before the first OnDrag, since a
 * drag turns by the distance from lastDragPos. Both paths end in Turn, which adds to the kept
 * angles and sets the rotations from them.
 */
#include "game/avatar/CameraTouchControl.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/spells/AirLineDraw.h"

namespace game {

namespace {

constexpr float kMouseScale = 10; // a unit of mouse movement turns as far as ten pixels of touch drag

} // namespace

void CameraTouchControl::Awake() {
    if (!cameraPivot)
        log().Warning("CameraTouchControl: cameraPivot not assigned!");
    if (!player)
        log().Warning("CameraTouchControl: player not assigned!");
}

void CameraTouchControl::Update() {
    if (isMobile)
        return;
    const engine::Input& input = world().input;
    if (!input.GetKey(kPrimaryMouseButton))
        return;
    // At the default sensitivity of 0.2 the scale is 2, so one unit of mouse movement turns two
    // degrees.
    const float scale = sensitivity * kMouseScale;
    Turn(input.GetAxis("Mouse X") * scale, -input.GetAxis("Mouse Y") * scale);
}

void CameraTouchControl::OnPointerDown(const engine::PointerEventData& eventData) {
    if (!isMobile)
        return;
    lastDragPos = {eventData.x, eventData.y};
}

void CameraTouchControl::OnDrag(const engine::PointerEventData& eventData) {
    if (!isMobile || !cameraPivot || !player)
        return;
    const float dx = eventData.x - lastDragPos[0], dy = eventData.y - lastDragPos[1];
    // Moved on at each event so that only the newest stretch counts: x going from 100 to 130 at
    // sensitivity 0.2 turns by 6 degrees.
    lastDragPos = {eventData.x, eventData.y};
    Turn(dx * sensitivity, -dy * sensitivity);
}

void CameraTouchControl::OnPointerUp(const engine::PointerEventData&) {
    if (!isMobile)
        return;
    if (airl && airl->isDrawing)
        airl->PrintResultAndStopDrawing();
}

void CameraTouchControl::Turn(float yaw, float pitch) {
    // A pointer or axis value that is not finite would turn the avatar into a pose the relay refuses.
    if (!std::isfinite(yaw) || !std::isfinite(pitch))
        return;
    rotationX += yaw;
    // The kept pitch itself is clamped, so a drag past the limit builds up no excess: from 75, a
    // turn of 10 stops at 80, and dragging back responds at once.
    rotationY = engine::Mathf::Clamp(rotationY + pitch, minVertical, maxVertical);
    if (player)
        player->SetRotation(engine::Quaternion::Euler(0, rotationX, 0));
    if (cameraPivot)
        cameraPivot->SetLocalRotation(engine::Quaternion::Euler(rotationY, 0, 0));
}

} // namespace game
