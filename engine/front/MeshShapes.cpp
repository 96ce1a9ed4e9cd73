/*
 * Builds vertex, triangle and normal arrays for three primitive shapes and moves them into newly
 * allocated meshes that the caller shares ownership of. The box and sphere are computed in loops,
 * the plane is written out as four corners. All three describe surfaces as index triples into the
 * vertex array, with one normal per vertex, so the vertex and normal arrays must keep equal length
 * and order.
 */
#include "engine/front/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::front {

std::shared_ptr<Mesh> MakeBox(Vector3 size) {
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two edge directions spanning it.
    struct Face {
        Vector3 normal, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    std::vector<Vector3> vertices, normals;
    std::vector<int> triangles;
    for (const Face& f : faces) {
        // The four corners of this face start here. Faces share no vertices, because each corner
        // needs its own face's normal for flat shading: 6 faces give 24 vertices and 36 indices.
        const int base = int(vertices.size());
        for (const auto& [su, sv] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            // The corner lies on a cube from -1 to 1 and is then scaled per axis by the half size.
            // For size (2, 4, 6) the first corner (1, -1, -1) becomes (1, -2, -3). The normal is
            // stored unscaled, so it stays of unit length.
            const Vector3 corner = f.normal + f.u * float(su) + f.v * float(sv);
            vertices.push_back(Vector3::Scale(corner, h));
            normals.push_back(f.normal);
        }
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Box";
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->SetNormals(std::move(normals));
    return mesh;
}

std::shared_ptr<Mesh> MakePlane(float width, float depth) {
    const float x = width * 0.5f, z = depth * 0.5f;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    mesh->SetVertices({{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    mesh->SetNormals({Vector3::up(), Vector3::up(), Vector3::up(), Vector3::up()});
    return mesh;
}

std::shared_ptr<Mesh> MakeSphere(float radius, int rings, int segments) {
    // Both counts are divisors below, and fewer than 2 rings or 3 segments would enclose no
    // volume, so smaller arguments are raised rather than refused.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    std::vector<Vector3> vertices, normals;
    std::vector<int> triangles;
    for (int r = 0; r <= rings; ++r) {
        const float polar = Mathf::PI * float(r) / float(rings);
        // The loop includes s == segments, so the first column's positions are repeated at the
        // seam and the index loop needs no wrap-around. The defaults give 13 rows of 17 vertices,
        // 221 in all.
        for (int s = 0; s <= segments; ++s) {
            const float around = 2 * Mathf::PI * float(s) / float(segments);
            const Vector3 n{std::sin(polar) * std::cos(around), std::cos(polar),
                            std::sin(polar) * std::sin(around)};
            normals.push_back(n);
            vertices.push_back(n * radius);
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Here a is a vertex and b the one below it in the next ring. With 16 segments, r = 1
            // and s = 2 give a = 19 and b = 36. At the poles a whole row shares one point, so one
            // triangle of each quad there has practically no area.
            const int a = r * row + s, b = a + row;
            triangles.insert(triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere";
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->SetNormals(std::move(normals));
    return mesh;
}

} // namespace engine::front
