/*
 * Checks the geometry a Mesh derives from its vertices and triangles, and the input it refuses.
 * Normals appear only when RecalculateNormals is called, after vertices and triangles are set;
 * bounds follow SetVertices by themselves. The setters return false for data that does not fit
 * together and leave the mesh as it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/Mesh.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

} // namespace

TEST(Mesh, NormalsFollowTheWindingOfTheTriangles) {
    // A quad in the z = 0 plane, wound so that it faces -z; and the same quad wound the other way.
    Mesh front, back;
    const std::vector<Vector3> quad{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    ASSERT_TRUE(front.SetVertices(quad));
    // The normal of a triangle a, b, c points along (b - a) x (c - a). For 0, 2, 1 that is (0,1,0)
    // x (1,0,0) = (0,0,-1).
    ASSERT_TRUE(front.SetTriangles({0, 2, 1, 2, 3, 1}));
    front.RecalculateNormals();
    ASSERT_TRUE(back.SetVertices(quad));
    ASSERT_TRUE(back.SetTriangles({0, 1, 2, 2, 1, 3}));
    back.RecalculateNormals();
    ASSERT_EQ(front.normals().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ExpectNear(front.normals()[i], {0, 0, -1});
        ExpectNear(back.normals()[i], {0, 0, 1});
    }
}

TEST(Mesh, SharedVertexAveragesItsFacesByArea) {
    // Vertex 0 is shared by a unit triangle facing +y and a triangle of twice the area facing +z.
    Mesh m;
    ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {5, 5, 5}}));
    // The cross products are (0,1,0) and (0,0,2), their lengths being twice the areas. Their plain
    // sum (0,1,2) is the area-weighted direction expected at vertex 0.
    ASSERT_TRUE(m.SetTriangles({0, 1, 2, 0, 3, 4}));
    m.RecalculateNormals();
    const Vector3 expected = Vector3{0, 1, 2}.normalized();
    ExpectNear(m.normals()[0], expected);
    ExpectNear(m.normals()[1], {0, 1, 0});
    ExpectNear(m.normals()[4], {0, 0, 1});
    ExpectNear(m.normals()[5], {0, 0, 0}); // used by no triangle
}

TEST(Mesh, DegenerateTriangleGivesNoDirection) {
    Mesh m;
    ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    ASSERT_TRUE(m.SetTriangles({0, 1, 2}));
    m.RecalculateNormals();
    // The three points lie on one line, so the cross product is zero. Dividing by its length would
    // give NaN; the normal must be exactly zero instead.
    for (const Vector3& n : m.normals())
        EXPECT_TRUE(n.IsFinite() && n == Vector3::zero());
}

TEST(Mesh, BadTrianglesAndShrunkVertexListsAreRefusedAndChangeNothing) {
    Mesh m;
    ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    ASSERT_TRUE(m.SetTriangles({0, 1, 2}));
    // Refused in turn: a count that is no multiple of three, an index past the last vertex, and a
    // negative index.
    EXPECT_FALSE(m.SetTriangles({0, 1}));
    EXPECT_FALSE(m.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(m.SetTriangles({0, -1, 2}));
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2}));
    // Two vertices would leave index 2 of the stored triangle pointing at nothing.
    EXPECT_FALSE(m.SetVertices({{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(m.vertices().size(), 3u);
    // One normal does not match three vertices.
    EXPECT_FALSE(m.SetNormals({{0, 0, 1}}));
}

TEST(Mesh, BoundsFollowTheVertices) {
    Mesh m;
    ASSERT_TRUE(m.SetVertices({{-0.025f, -0.025f, 0}, {0.025f, 0.025f, 1}, {0, 0, 0.5f}}));
    ExpectNear(m.bounds().center, {0, 0, 0.5f});
    ExpectNear(m.bounds().size(), {0.05f, 0.05f, 1});
    m.RecalculateNormals();
    // Shrinking from three vertices to one is accepted here because this mesh has no triangles
    // that refer to them.
    ASSERT_TRUE(m.SetVertices({{1, 1, 1}}));
    EXPECT_TRUE(m.normals().empty()) << "normals of the old vertex list are dropped";
    EXPECT_EQ(m.bounds(), (Bounds{{1, 1, 1}, {0, 0, 0}}));
}
