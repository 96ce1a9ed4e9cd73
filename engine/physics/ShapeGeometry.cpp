/*
 * Answers ray, distance and bounding queries by switching on the shape kind, with all input given
 * in the shape's own frame. Raycast hands boxes and capsules to helpers that also produce the
 * normal, while spheres derive it from the hit point and hulls do their own test. The capsule test
 * reuses the sphere test for its two ends. Directions must have unit length, because the sphere
 * formula assumes it and the results are read as distances.
 */
#include "engine/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Entry of a ray (unit direction) into a sphere; false if it misses or starts inside.
bool RaySphere(Vector3 origin, Vector3 direction, Vector3 centre, float radius, float& t) {
    // Solves t² + 2bt + c = 0 for the smaller root. From (0, 0, -5) along +z at a unit sphere on
    // the origin, b is -5, c is 24 and disc is 1, so t is 4.
    const Vector3 m = origin - centre;
    const float c = m.sqrMagnitude() - radius * radius;
    if (c <= 0)
        return false;
    const float b = Vector3::Dot(m, direction);
    // The origin is outside here, so a ray that does not head towards the centre cannot hit.
    if (b >= 0)
        return false;
    const float disc = b * b - c;
    if (disc < 0)
        return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

// Clips the ray against the three pairs of faces: the latest entry and the earliest exit bound the
// part inside the box. Starting exit at maxDistance makes the final comparison reject hits that
// are too far.
bool RayBox(Vector3 origin, Vector3 direction, Vector3 half, float maxDistance, float& t, Vector3& normal) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float h[3] = {half.x, half.y, half.z};
    if (std::fabs(o[0]) <= h[0] && std::fabs(o[1]) <= h[1] && std::fabs(o[2]) <= h[2])
        return false;
    float enter = -std::numeric_limits<float>::infinity(), exit = maxDistance;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either misses outright or is not limited by it;
        // skipping also avoids dividing by almost zero.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i])
                return false;
            continue;
        }
        // With half size 1, origin 3 and direction -1, t0 is 4 and t1 is 2. The swap makes 2 the
        // entry and turns the normal to the positive side.
        float t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
        float s = -1; // the face entered first: the near one
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        exit = std::min(exit, t1);
    }
    if (axis < 0 || enter > exit || enter < 0)
        return false;
    t = enter;
    normal = {axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
    return true;
}

// Capsule along y: the segment from (0, -hh, 0) to (0, hh, 0), swept by radius r.
bool RayCapsule(Vector3 origin, Vector3 direction, float hh, float r, float maxDistance, float& t,
                Vector3& normal) {
    const float clampedY = Mathf::Clamp(origin.y, -hh, hh);
    if ((origin - Vector3{0, clampedY, 0}).sqrMagnitude() <= r * r)
        return false; // inside
    // The first entry into the union of the side and the two end spheres is the earliest entry of any.
    float best = std::numeric_limits<float>::infinity();
    Vector3 bestNormal;
    const float a = direction.x * direction.x + direction.z * direction.z;
    // A ray almost along y has no usable crossing with the side, so only the end spheres can be
    // hit.
    if (a > 1e-12f) {
        const float b = origin.x * direction.x + origin.z * direction.z;
        const float c = origin.x * origin.x + origin.z * origin.z - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float ts = (-b - std::sqrt(disc)) / a;
            const float y = origin.y + direction.y * ts;
            // The quadratic describes an endless cylinder; crossings beyond the straight part are
            // left to the end spheres.
            if (ts >= 0 && y >= -hh && y <= hh) {
                best = ts;
                const Vector3 p = origin + direction * ts;
                bestNormal = Vector3{p.x, 0, p.z} / r;
            }
        }
    }
    for (const float cy : {-hh, hh}) {
        float ts;
        if (RaySphere(origin, direction, {0, cy, 0}, r, ts) && ts < best) {
            best = ts;
            bestNormal = (origin + direction * ts - Vector3{0, cy, 0}) / r;
        }
    }
    if (!(best <= maxDistance))
        return false;
    t = best;
    normal = bestNormal.normalized();
    return true;
}

} // namespace

bool ShapeGeometry::Raycast(Vector3 origin, Vector3 direction, float maxDistance, float& distance,
                            Vector3& normal) const {
    switch (kind) {
    case ColliderShape::Kind::Box:
        return RayBox(origin, direction, halfExtents, maxDistance, distance, normal);
    case ColliderShape::Kind::Sphere: {
        float t;
        if (!RaySphere(origin, direction, {}, radius, t) || t > maxDistance)
            return false;
        distance = t;
        // The sphere is centred on the frame's origin, so the hit point itself gives the normal's
        // direction.
        normal = (origin + direction * t).normalized();
        return true;
    }
    case ColliderShape::Kind::Capsule:
        return RayCapsule(origin, direction, halfHeight, radius, maxDistance, distance, normal);
    case ColliderShape::Kind::Hull:
        return hull && hull->Raycast(origin, direction, maxDistance, distance, normal);
    case ColliderShape::Kind::None:
        break;
    }
    return false;
}

float ShapeGeometry::Distance(Vector3 point) const {
    switch (kind) {
    case ColliderShape::Kind::Box: {
        // Each component is how far the point lies beyond the faces of that axis, or 0 between
        // them. For half extents of 1 and the point (4, 5, 0) this is (3, 4, 0), a distance of 5.
        const Vector3 outside{std::max(std::fabs(point.x) - halfExtents.x, 0.0f),
                              std::max(std::fabs(point.y) - halfExtents.y, 0.0f),
                              std::max(std::fabs(point.z) - halfExtents.z, 0.0f)};
        return outside.magnitude();
    }
    case ColliderShape::Kind::Sphere:
        return std::max(point.magnitude() - radius, 0.0f);
    case ColliderShape::Kind::Capsule: {
        // The nearest point on the capsule's inner segment; the surface lies one radius from it.
        const Vector3 axisPoint{0, Mathf::Clamp(point.y, -halfHeight, halfHeight), 0};
        return std::max((point - axisPoint).magnitude() - radius, 0.0f);
    }
    case ColliderShape::Kind::Hull:
        return hull ? hull->Distance(point) : std::numeric_limits<float>::infinity();
    case ColliderShape::Kind::None:
        break;
    }
    // Having no shape counts as infinitely far, as does a hull kind without a hull.
    return std::numeric_limits<float>::infinity();
}

float ShapeGeometry::BoundingRadius() const {
    switch (kind) {
    case ColliderShape::Kind::Box:
        return halfExtents.magnitude();
    case ColliderShape::Kind::Sphere:
        return radius;
    case ColliderShape::Kind::Capsule:
        return halfHeight + radius;
    case ColliderShape::Kind::Hull: {
        float r = 0;
        if (hull)
            for (const Vector3& v : hull->vertices())
                r = std::max(r, v.magnitude());
        return r;
    }
    case ColliderShape::Kind::None:
        break;
    }
    return 0;
}

} // namespace engine
