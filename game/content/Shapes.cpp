/*
 * Builds a box mesh in memory from half extents: six faces of four corners each become 24 vertices
 * and twelve triangles, and the normals are computed once both lists are set. Each call returns a
 * new mesh, so changing one box leaves the others as they are.
 */
#include "game/content/Shapes.h"

#include <vector>

#include "engine/media/Mesh.h"

namespace game {

std::shared_ptr<engine::Mesh> BoxShape(engine::Vector3 size) {
    const engine::Vector3 h = size * 0.5f;
    // Four corners a face, so every face keeps its own flat normal.
    const engine::Vector3 faces[6][4] = {
        {{-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}}, // -z
        {{h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}},     // +z
        {{-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}}, // -x
        {{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}},     // +x
        {{-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}},     // +y
        {{-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}}, // -y
    };
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
    for (const auto& face : faces) {
        // Read before the insert, so it is the index of this face's first corner. For the second
        // face it is 4, which gives the triangles 4, 5, 6 and 4, 6, 7.
        const int first = int(vertices.size());
        vertices.insert(vertices.end(), std::begin(face), std::end(face));
        triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Box";
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

} // namespace game
