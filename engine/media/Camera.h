#pragma once
// A view into the scene from its object's pose; the front end draws through the enabled camera of highest
// depth (or the world's Instance<Camera>() while that one is shown and enabled).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0; // of several enabled cameras, the deepest one draws
    Color backgroundColor = {0.19f, 0.3f, 0.47f, 1};
};

} // namespace engine
