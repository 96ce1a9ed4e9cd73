#pragma once
// A box collider: `size` along the object's local axes, centred at `center` (both scaled by the object).

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vector3 center;
    Vector3 size = Vector3::one();

protected:
    ColliderShape Shape() const override;
};

} // namespace engine
