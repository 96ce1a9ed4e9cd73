/*
 * Holds triangle geometry and keeps its parts consistent: each setter checks the new list against
 * the stored ones before taking it, so the normals loop can index vertices without checks.
 * Vertices therefore go in before the triangles that use them. An accepted list raises the
 * generation, while a refused one leaves everything as it was.
 */
#include "engine/media/Mesh.h"

#include <algorithm>

namespace engine {

bool Mesh::SetVertices(std::vector<Vector3> vertices) {
    const int count = int(vertices.size());
    // Tests the stored triangles against the new count: with index 5 in use, a list of 5 vertices
    // is refused and one of 6 passes. To shrink further, replace the triangles first or call
    // Clear.
    if (std::any_of(triangles_.begin(), triangles_.end(), [count](int i) { return i >= count; }))
        return false;
    if (vertices.size() != vertices_.size())
        normals_.clear();
    vertices_ = std::move(vertices);
    RecalculateBounds();
    ++generation_;
    return true;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0)
        return false;
    const int count = int(vertices_.size());
    if (std::any_of(triangles.begin(), triangles.end(), [count](int i) { return i < 0 || i >= count; }))
        return false;
    triangles_ = std::move(triangles);
    ++generation_;
    return true;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) {
    if (normals.size() != vertices_.size())
        return false;
    normals_ = std::move(normals);
    ++generation_;
    return true;
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3::zero());
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // Twice the triangle's area along its normal: larger faces weigh more.
        const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    for (Vector3& n : normals_)
        n = n.normalized();
    ++generation_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // With x running from 1 to 5, the centre is 3 and the half size 2.
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::Clear() {
    vertices_.clear();
    triangles_.clear();
    normals_.clear();
    bounds_ = {};
    ++generation_;
}

} // namespace engine
