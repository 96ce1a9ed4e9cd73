/*
 * Turns a point cloud into a closed set of outward face planes and answers ray and distance
 * queries from them. Build first rejects clouds without volume, then lets Bullet find the corners
 * and face loops and derives one plane per face. planes_ and faceStart_ run in parallel, with one
 * extra end entry in faceStart_; Distance depends on that layout, while Raycast needs the planes
 * alone.
 */
#include "engine/physics/ConvexHull.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Points whose farthest one lies within this fraction of the cloud's size from the plane of the others
// count as flat.
constexpr float kFlatTolerance = 1e-5f;

float DistanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    // A zero-length edge gives t = 0, so the result is the distance to a and no division by zero
    // takes place.
    const float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
    return (a + ab * t - p).magnitude();
}

// Why the points span no volume, or empty when they do.
std::string FindFlatness(const std::vector<Vector3>& points) {
    if (points.size() < 4)
        return "fewer than 4 points";
    for (const Vector3& p : points)
        if (!p.IsFinite())
            return "a vertex that is not finite";
    // Grows a simplex greedily: the point farthest from p0, then the one farthest from that line,
    // then the one farthest from that plane. Each distance is compared with the cloud's size, so a
    // cloud of size 10 needs a depth above 0.0001.
    const Vector3 p0 = points[0];
    auto farthest = [&](auto&& measure) {
        size_t best = 0;
        // Starting below zero makes the first point win even when every measure is 0.
        float bestValue = -1;
        for (size_t i = 0; i < points.size(); ++i) {
            const float v = measure(points[i]);
            if (v > bestValue) {
                bestValue = v;
                best = i;
            }
        }
        return std::pair{points[best], bestValue};
    };
    const auto [p1, size] = farthest([&](Vector3 p) { return (p - p0).magnitude(); });
    if (!(size > 0))
        return "all points in one place";
    const Vector3 axis = (p1 - p0) / size;
    const auto [p2, fromLine] = farthest([&](Vector3 p) { return Vector3::Cross(p - p0, axis).magnitude(); });
    if (!(fromLine > kFlatTolerance * size))
        return "all points on one line";
    const Vector3 normal = Vector3::Cross(p1 - p0, p2 - p0).normalized();
    const auto [p3, fromPlane] = farthest([&](Vector3 p) { return std::fabs(Vector3::Dot(p - p0, normal)); });
    static_cast<void>(p3);
    if (!(fromPlane > kFlatTolerance * size))
        return "all points in one plane";
    return {};
}

} // namespace

std::shared_ptr<const ConvexHull> ConvexHull::Build(const std::vector<Vector3>& points,
                                                    std::string& problem) {
    problem = FindFlatness(points);
    if (!problem.empty())
        return nullptr;

    btConvexHullComputer computer;
    // Bullet reads the points in place as three floats each, with sizeof(Vector3) as the stride.
    // The two zeros ask for a hull that is not shrunk.
    computer.compute(&points[0].x, int(sizeof(Vector3)), int(points.size()), 0, 0);
    if (computer.vertices.size() < 4 || computer.faces.size() < 4) {
        problem = "all points in one plane";
        return nullptr;
    }

    auto hull = std::make_shared<ConvexHull>();
    hull->vertices_.reserve(size_t(computer.vertices.size()));
    Vector3 centroid;
    for (int i = 0; i < computer.vertices.size(); ++i) {
        const btVector3& v = computer.vertices[i];
        hull->vertices_.push_back({v.x(), v.y(), v.z()});
        centroid += hull->vertices_.back();
    }
    centroid = centroid / float(hull->vertices_.size());

    for (int f = 0; f < computer.faces.size(); ++f) {
        const int first = int(hull->faceVertices_.size());
        const btConvexHullComputer::Edge* start = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* e = start;
        // The edges of a face form a ring, so the walk ends when it is back at its first edge.
        do {
            hull->faceVertices_.push_back(e->getTargetVertex());
            e = e->getNextEdgeOfFace();
        } while (e != start);
        // Newell's normal of the polygon, turned to face away from the centre.
        Vector3 n, faceCentre;
        const int count = int(hull->faceVertices_.size()) - first;
        for (int i = 0; i < count; ++i) {
            const Vector3 a = hull->vertices_[size_t(hull->faceVertices_[size_t(first + i)])];
            const Vector3 b = hull->vertices_[size_t(hull->faceVertices_[size_t(first + (i + 1) % count)])];
            n += Vector3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
            faceCentre += a;
        }
        faceCentre = faceCentre / float(count);
        n = n.normalized();
        if (n.sqrMagnitude() == 0) { // a sliver face: no plane of its own
            // Taking back the vertices added for this face keeps faceStart_ and planes_ in step.
            hull->faceVertices_.resize(size_t(first));
            continue;
        }
        // The centroid lies inside the hull, so a normal that leans towards it points inward. This
        // makes the winding of Bullet's loops irrelevant.
        if (Vector3::Dot(n, centroid - faceCentre) > 0)
            n = -n;
        hull->faceStart_.push_back(first);
        hull->planes_.push_back({n, Vector3::Dot(n, faceCentre)});
    }
    // End marker, which lets the last face read faceStart_[f + 1] like the others.
    hull->faceStart_.push_back(int(hull->faceVertices_.size()));
    if (hull->planes_.size() < 4) {
        problem = "all points in one plane";
        return nullptr;
    }
    return hull;
}

bool ConvexHull::Raycast(Vector3 origin, Vector3 direction, float maxDistance, float& distance,
                         Vector3& normal) const {
    // Planes the ray runs into raise enter, planes it leaves through lower exit. With faces at x =
    // -1 and x = 1 and a ray from x = -3 along +x, enter becomes 2 and exit at most 4.
    float enter = -std::numeric_limits<float>::infinity(), exit = maxDistance;
    bool inside = true;
    Vector3 enterNormal;
    for (const Plane& plane : planes_) {
        const float height = Vector3::Dot(plane.normal, origin) - plane.offset;
        const float along = Vector3::Dot(plane.normal, direction);
        if (height > 0)
            inside = false;
        if (std::fabs(along) < 1e-12f) {
            if (height > 0)
                return false; // parallel to this face and outside it
            continue;
        }
        const float t = -height / along;
        if (along < 0) {
            if (t > enter) {
                enter = t;
                enterNormal = plane.normal;
            }
        } else {
            exit = std::min(exit, t);
        }
    }
    // enter > exit means that the ray leaves through one plane before it has passed another, or
    // that the hull lies beyond maxDistance. A negative enter puts the hull behind the origin.
    if (inside || enter > exit || enter < 0)
        return false;
    distance = enter;
    normal = enterNormal;
    return true;
}

float ConvexHull::Distance(Vector3 point) const {
    float best = std::numeric_limits<float>::infinity();
    bool inside = true;
    for (size_t f = 0; f < planes_.size(); ++f) {
        const Plane& plane = planes_[f];
        const float height = Vector3::Dot(plane.normal, point) - plane.offset;
        if (height <= 0)
            continue;
        inside = false;
        // The closest point lies on a face the point sees: inside it, or on one of its edges.
        const int first = faceStart_[f], last = faceStart_[f + 1];
        const Vector3 projected = point - plane.normal * height;
        int left = 0, right = 0; // sides of the edges the projection lies on; one side only = within
        for (int i = first; i < last; ++i) {
            const Vector3 a = vertices_[size_t(faceVertices_[size_t(i)])];
            const Vector3 b = vertices_[size_t(faceVertices_[size_t(i + 1 < last ? i + 1 : first)])];
            const float side = Vector3::Dot(Vector3::Cross(b - a, projected - a), plane.normal);
            if (side > 0)
                ++left;
            if (side < 0)
                ++right;
            // Edges count even when the projection falls within the face: they are never nearer
            // than height, so the minimum stays right.
            best = std::min(best, DistanceToSegment(point, a, b));
        }
        // A projection exactly on an edge adds to neither side and so still counts as within.
        // Accepting either sign keeps the test independent of the winding.
        if (left == 0 || right == 0)
            best = std::min(best, height);
    }
    return inside ? 0.0f : best;
}

} // namespace engine
