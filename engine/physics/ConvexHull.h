#pragma once
// A convex polytope built from a cloud of points: its corner vertices, its faces and their planes. Used for
// mesh colliders; answers ray and distance questions exactly (without a collision margin).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ConvexHull {
public:
    struct Plane {
        Vector3 normal; // unit, pointing out of the hull
        float offset{}; // Dot(normal, x) == offset on the face; the inside has Dot(normal, x) <= offset
    };

    // The hull of the points; null, with `problem` saying why, when they are not all finite or fewer than
    // 4 of them lie outside one plane.
    static std::shared_ptr<const ConvexHull> Build(const std::vector<Vector3>& points, std::string& problem);

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Plane>& planes() const { return planes_; }
    int faceCount() const { return int(planes_.size()); }

    // Distance along the unit direction to where the ray enters the hull, within maxDistance; false when it
    // misses or starts inside (or on the surface).
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, float& distance,
                 Vector3& normal) const;
    // Distance from the point to the hull; 0 inside.
    float Distance(Vector3 point) const;

private:
    std::vector<Vector3> vertices_;
    std::vector<Plane> planes_;
    std::vector<int> faceStart_;    // face f uses faceVertices_[faceStart_[f] .. faceStart_[f + 1])
    std::vector<int> faceVertices_; // indices into vertices_, in order around the face
};

} // namespace engine
