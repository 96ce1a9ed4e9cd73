#pragma once
// A view into the scene from its object's pose; the front end draws through the enabled cameras.

#include "engine/core/Component.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
};

} // namespace engine
