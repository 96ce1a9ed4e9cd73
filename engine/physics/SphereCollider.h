#pragma once
// A sphere collider of `radius` around `center`; the radius is scaled by the largest axis of the object's
// scale.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

protected:
    ColliderShape Shape() const override;
};

} // namespace engine
