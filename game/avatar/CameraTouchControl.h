#pragma once
// The avatar's look control: the yaw of the avatar and the pitch of its camera pivot, accumulated from
// drags. On desktop a mouse drag with the primary button held turns the look; on mobile a touch drag on the
// screen element this component sits on, and lifting the finger also ends an air drawing in progress. A
// respawn sets the yaw, so the next drag continues from the new facing.
//
// It has no owner test of its own: it lives on the avatar's HUD, which only the owned copy shows.

#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerHandler.h"

namespace game {

class AirLineDraw;

class CameraTouchControl : public engine::Component, public engine::PointerHandler {
public:
    // The input key that the front end holds while the primary (left) mouse button is down.
    static constexpr std::string_view kPrimaryMouseButton = "mouse 0";

    engine::Ref<engine::Transform> cameraPivot; // pitched about its local x axis
    engine::Ref<engine::Transform> player;      // turned about the vertical axis
    float sensitivity = 0.2f;                   // degrees per pixel of touch drag; ×10 per unit of mouse
    float minVertical = -80, maxVertical = 80;  // pitch clamp, degrees
    std::array<float, 2> lastDragPos = {0, 0};  // screen pixels
    float rotationX = 0;                        // yaw, degrees
    float rotationY = 0;                        // pitch, degrees
    engine::Ref<AirLineDraw> airl;
    bool isMobile = false;

    void Awake() override;
    void Update() override;

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

private:
    // Adds a turn (degrees) to the yaw and pitch, clamps the pitch and applies both.
    void Turn(float yaw, float pitch);
};

} // namespace game
