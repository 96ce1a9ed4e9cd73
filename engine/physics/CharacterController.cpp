#include "engine/physics/CharacterController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"

namespace engine {

namespace {

constexpr int kMaxSlides = 4;     // sweeps per move: the move, then slides along what it met
constexpr float kMinMove = 1e-5f; // shorter rests of a move are dropped
constexpr float kCeilingSlope = 0.01f;

} // namespace

ColliderShape CharacterController::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.upright = true;
    return s;
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    flags_ = CollisionFlags::None;
    if (!body())
        return flags_; // disabled or inactive: no move at all
    if (!motion.IsFinite()) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%g, %g, %g)", double(motion.x), double(motion.y), double(motion.z));
        log().Warning("CharacterController.Move on '" + name() + "': motion " + buf +
                      " is not finite; not moved");
        return flags_;
    }
    PhysicsScene& scene = physics()->scene();
    scene.Refresh(*body());
    ColliderBody* b = body();
    if (!b || !b->object)
        return flags_; // its shape is invalid (already reported)
    Transform& t = transform();
    const Vector3 start = t.position();
    if (!start.IsFinite())
        return flags_;

    const float limit = std::isfinite(slopeLimit) ? Mathf::Clamp(slopeLimit, 0.0f, 90.0f) : 45.0f;
    const float walkable = std::cos(limit * Mathf::Deg2Rad);
    Vector3 centre = start + b->offset;
    Vector3 rest = motion;
    for (int i = 0; i < kMaxSlides && rest.sqrMagnitude() > kMinMove * kMinMove; ++i) {
        const float length = rest.magnitude();
        const Vector3 dir = rest / length;
        // Sweep a skin further than the move: what lies within the skin at the end is touched too.
        PhysicsScene::SweepHit hit;
        if (!scene.SweepController(*b, centre, centre + dir * (length + kSkinWidth), hit)) {
            centre += rest;
            break;
        }
        const float travel = Mathf::Clamp(hit.fraction * (length + kSkinWidth) - kSkinWidth, 0.0f, length);
        centre += dir * travel;
        rest = dir * (length - travel);

        const Vector3 n = hit.normal;
        const bool ground = n.y >= walkable;
        if (ground) {
            flags_ = flags_ | CollisionFlags::Below;
        } else if (n.y < -kCeilingSlope) {
            flags_ = flags_ | CollisionFlags::Above;
        } else {
            flags_ = flags_ | CollisionFlags::Sides;
        }
        // Slide: drop the part of the rest that goes into the surface. A slope too steep to walk is met
        // as an upright wall, so walking into it does not climb it (falling onto it still slides down).
        Vector3 plane = n;
        if (!ground && n.y > 0 && rest.y >= 0) {
            const Vector3 flat = Vector3{n.x, 0, n.z}.normalized();
            if (flat.sqrMagnitude() > 0)
                plane = flat;
        }
        const float into = Vector3::Dot(rest, plane);
        if (into < 0)
            rest -= plane * into;
    }
    t.SetPosition(centre - b->offset);
    scene.PlaceNow(*b);
    return flags_;
}

} // namespace engine
