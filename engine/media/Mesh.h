#pragma once
// Triangle geometry: vertices, triangles (three vertex indices each, one sub-mesh), normals and bounds.
// Shared between a mesh filter, its renderer and a mesh collider (std::shared_ptr).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/media/Bounds.h"

namespace engine {

class Mesh {
public:
    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const Bounds& bounds() const { return bounds_; }
    // Moves on with every change of the vertices, triangles or normals, so a drawing copy of the mesh (the
    // front end's) knows when to rebuild.
    uint64_t generation() const { return generation_; }

    // Recomputes the bounds. Refused (false, mesh unchanged) when the triangles use a vertex that the new
    // list lacks; normals are dropped when the vertex count changes.
    bool SetVertices(std::vector<Vector3> vertices);
    // Refused (false, mesh unchanged) unless the count is a multiple of 3 and every index names a vertex.
    bool SetTriangles(std::vector<int> triangles);
    // Refused (false) unless there is one normal per vertex.
    bool SetNormals(std::vector<Vector3> normals);

    // Each vertex's normal is the normalized sum of the normals of the triangles that use it, weighted by
    // their area; a triangle (a, b, c) faces along (b - a) x (c - a). Vertices of no triangle get zero.
    void RecalculateNormals();
    void RecalculateBounds();
    void Clear();

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vector3> normals_;
    Bounds bounds_;
    uint64_t generation_ = 0;
};

} // namespace engine
