#pragma once
// A capsule collider along the object's local y axis: `height` is the total height, caps included (a
// height below twice the radius gives a sphere). The radius is scaled by the larger of the x and z scales.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;

protected:
    ColliderShape Shape() const override;
};

} // namespace engine
