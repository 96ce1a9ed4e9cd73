#pragma once
// A collider's shape with the object's scale applied, in the shape's own frame (centred on the collider's
// centre): exact ray and distance tests for the queries.

#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexHull.h"

namespace engine {

struct ShapeGeometry {
    ColliderShape::Kind kind = ColliderShape::Kind::None;
    Vector3 halfExtents;                    // box
    float radius = 0;                       // sphere, capsule
    float halfHeight = 0;                   // capsule: half the length of its straight part (along y)
    std::shared_ptr<const ConvexHull> hull; // hull

    // Entry distance along the unit direction within maxDistance; false on a miss or when the origin is
    // inside the shape (or on its surface).
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, float& distance,
                 Vector3& normal) const;
    // Distance from the point to the shape; 0 inside.
    float Distance(Vector3 point) const;
    // Radius of a sphere around the frame's origin that holds the shape.
    float BoundingRadius() const;
};

} // namespace engine
