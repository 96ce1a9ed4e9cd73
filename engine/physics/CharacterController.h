#pragma once
// A character controller: an upright capsule that moves only by Move(), colliding with and sliding along
// non-trigger colliders (it pushes nothing). It is a collider itself: triggers see it, rays hit it and
// dynamic bodies bounce off it. While disabled it takes no part in physics, Move does nothing, and setting
// the Transform's position simply teleports it. `isTrigger` has no effect on a controller. There is no
// automatic step climbing: small ledges need a ramp.

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint8_t(a) | uint8_t(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (uint8_t(set) & uint8_t(flag)) != 0;
}

class CharacterController final : public Collider {
public:
    Vector3 center;           // capsule centre relative to the object's position (scaled, not rotated)
    float radius = 0.5f;      // scaled by the larger of the object's x and z scales
    float height = 2.0f;      // total height, caps included
    float slopeLimit = 45.0f; // degrees; steeper surfaces are walls, and touching them is not grounded

    // Moves by `motion` (world units) at once, stopping at and sliding along what it meets. Returns which
    // parts of the capsule touched something during this move.
    CollisionFlags Move(Vector3 motion);

    // The last Move was stopped by a walkable surface below the capsule.
    bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }

    // How far the capsule keeps from what it touches.
    static constexpr float kSkinWidth = 0.01f;

protected:
    ColliderShape Shape() const override;

private:
    CollisionFlags flags_ = CollisionFlags::None;
};

} // namespace engine
