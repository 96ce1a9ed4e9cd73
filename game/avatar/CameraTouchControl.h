#pragma once
// The avatar's look control: the yaw of the avatar and the pitch of its camera pivot, accumulated from
// drags. A respawn sets the yaw, so the next drag continues from the new facing.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class AirLineDraw;

class CameraTouchControl : public engine::Component {
public:
    engine::Ref<engine::Transform> cameraPivot; // pitched about its local x axis
    engine::Ref<engine::Transform> player;      // turned about the vertical axis
    float sensitivity = 0.2f;                   // degrees per pixel of touch drag
    float minVertical = -80, maxVertical = 80;  // pitch clamp, degrees
    std::array<float, 2> lastDragPos = {0, 0};  // screen pixels
    float rotationX = 0;                        // yaw, degrees
    float rotationY = 0;                        // pitch, degrees
    engine::Ref<AirLineDraw> airl;
    bool isMobile = false;
};

} // namespace game
