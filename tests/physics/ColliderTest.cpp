/*
 * Checks which collider shapes enter the physics world, when they do, and where rays and spheres
 * then meet them. Each test builds its own World, adds colliders to objects, and asks the Physics
 * service or reads the captured log. Bad shapes and meshes without volume must stay out with a
 * warning, and a mended shape comes in at the next step. Timing is part of what is tested: a new
 * mesh counts at once, while later changes to a transform or a box's size wait for StepFixed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

std::shared_ptr<Mesh> MeshOf(std::vector<Vector3> vertices) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    return mesh;
}

// The air-drawn wall's box-section tube along two points, width and height 0.05 (12 vertices).
std::shared_ptr<Mesh> TubeMesh(Vector3 a, Vector3 b, float width = 0.05f, float height = 0.05f) {
    // side is level and at right angles to the stroke. For a stroke straight up the cross product
    // is zero, so w vanishes and the corners differ only in height, which leaves all points on one
    // line.
    const Vector3 d = (b - a).normalized();
    const Vector3 side = Vector3::Cross(Vector3::up(), d).normalized();
    const Vector3 w = side * (width * 0.5f), h = Vector3::up() * (height * 0.5f);
    std::vector<Vector3> v;
    for (const Vector3 c : {a, b, b})
        for (const Vector3 corner : {c - w - h, c + w - h, c + w + h, c - w + h})
            v.push_back(corner);
    return MeshOf(v);
}

bool HitsAlongZ(World& w, float x, float y) {
    return w.Service<Physics>().Raycast({x, y, -10}, Vector3::forward()).has_value();
}

} // namespace

TEST(PhysicsColliders, BadShapesAreReportedOnceAndLeftOut) {
    // mend casts the collider to a concrete type without a check, so it must name the type that
    // make added.
    struct Case {
        const char* name;
        std::function<Collider&(GameObject&)> make;
        std::function<void(Collider&)> mend;
        const char* warning;
    } cases[] = {
        {"negative radius",
         [](GameObject& o) -> Collider& {
             auto& s = o.AddComponent<SphereCollider>();
             s.radius = -1;
             return s;
         },
         [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1; },
         "SphereCollider on 'thing': radius -1 is negative or not finite; it takes no part in physics"},
        {"NaN radius",
         [](GameObject& o) -> Collider& {
             auto& s = o.AddComponent<SphereCollider>();
             s.radius = std::nanf("");
             return s;
         },
         [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1; },
         "radius nan is negative or not finite"},
        {"negative box side",
         [](GameObject& o) -> Collider& {
             auto& b = o.AddComponent<BoxCollider>();
             b.size = {1, -1, 1};
             return b;
         },
         [](Collider& c) {
             static_cast<BoxCollider&>(c).size = {1, 1, 1};
         },
         "BoxCollider on 'thing': size (1, -1, 1) has a negative or non-finite side"},
        {"negative capsule height",
         [](GameObject& o) -> Collider& {
             auto& k = o.AddComponent<CapsuleCollider>();
             k.height = -2;
             return k;
         },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 2; },
         "CapsuleCollider on 'thing': height -2 is negative or not finite"},
        {"infinite centre",
         [](GameObject& o) -> Collider& {
             auto& b = o.AddComponent<BoxCollider>();
             b.center = {0, Physics::kInfinity, 0};
             return b;
         },
         [](Collider& c) { static_cast<BoxCollider&>(c).center = {}; }, "center (0, inf, 0) is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w = MakeWorld();
        w.log.StartCapture();
        GameObject& o = w.CreateObject("thing");
        Collider& col = c.make(o);
        // Three steps but one expected warning: a shape that stays bad is not reported again at
        // each step.
        StepFixed(w, 3);
        EXPECT_FALSE(col.inWorld());
        EXPECT_FALSE(HitsAlongZ(w, 0, 0));
        EXPECT_EQ(w.log.Count(c.warning), 1);
        c.mend(col);
        StepFixed(w);
        EXPECT_TRUE(col.inWorld());
        EXPECT_TRUE(HitsAlongZ(w, 0, 0));
        EXPECT_EQ(w.log.Count("takes no part in physics"), 1);
    }
}

TEST(PhysicsColliders, MeshesWithoutVolumeGiveNoCollider) {
    // Each list is built to reach its own answer: one place and one line have 4 and 5 points,
    // enough for the count, and the flat grid has 8 points spread in two directions but all at y
    // 0.
    struct Case {
        const char* name;
        std::vector<Vector3> vertices;
        const char* problem;
    } cases[] = {
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "fewer than 4 points"},
        {"one place", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, "all points in one place"},
        {"one line",
         {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {0.5f, 0.5f, 0.5f}},
         "all points on one line"},
        {"flat grid",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 0, 2}, {2, 0, 2}},
         "all points in one plane"},
        {"not finite",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, std::nanf("")}},
         "a vertex that is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w = MakeWorld();
        w.log.StartCapture();
        GameObject& o = w.CreateObject("LineToCubeMesh");
        auto& mc = o.AddComponent<MeshCollider>();
        mc.SetSharedMesh(MeshOf(c.vertices));
        StepFixed(w);
        EXPECT_EQ(mc.hull(), nullptr);
        EXPECT_FALSE(mc.inWorld());
        EXPECT_TRUE(
            w.log.Contains(std::string("MeshCollider on 'LineToCubeMesh': the mesh has ") + c.problem));
        EXPECT_TRUE(w.log.Contains("no collider"));
    }
    // A stroke drawn straight up makes a wall without width: its points all lie on the stroke's line.
    World w = MakeWorld();
    w.log.StartCapture();
    auto& mc = w.CreateObject("LineToCubeMesh").AddComponent<MeshCollider>();
    mc.SetSharedMesh(TubeMesh({0, 0, 0}, {0, 2, 0}));
    // No step runs first: SetSharedMesh has already refused the mesh and logged why.
    EXPECT_FALSE(mc.inWorld());
    EXPECT_TRUE(w.log.Contains("the mesh has all points on one line"));
}

TEST(PhysicsColliders, AThinWallMeshIsAConvexColliderAtOnce) {
    World w = MakeWorld();
    GameObject& o = w.CreateObject("LineToCubeMesh");
    o.tag = "Wall";
    auto& mc = o.AddComponent<MeshCollider>();
    mc.SetSharedMesh(TubeMesh({0, 1, 0}, {0, 1, 1})); // 0.05 wide in x, 0.05 tall, from z 0 to 1
    ASSERT_NE(mc.hull(), nullptr);
    // TubeMesh lists the corners at its second point twice, so 12 vertices go in and 8 distinct
    // corners come out.
    EXPECT_EQ(mc.hull()->vertices().size(), 8u);
    EXPECT_EQ(mc.hull()->faceCount(), 6);
    EXPECT_TRUE(mc.inWorld()); // queries see it before any step
    Physics& ph = w.Service<Physics>();
    auto hit = ph.Raycast({-5, 1, 0.5f}, Vector3::right());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, -0.025f, 1e-5);
    EXPECT_NEAR(hit->normal.x, -1, 1e-5);
    EXPECT_TRUE(hit->collider->CompareTag("Wall"));
    // The wall is 0.05 tall around y 1, so its top is at 1.025 and this ray passes 0.005 over it.
    EXPECT_FALSE(ph.Raycast({-5, 1.03f, 0.5f}, Vector3::right())); // just above it
    // The near face is at x 0.025 and the sphere's centre at 0.1, a gap of 0.075, so the two radii
    // lie just under and just over it.
    EXPECT_EQ(ph.OverlapSphere({0.1f, 1, 0.5f}, 0.074f).size(), 0u);
    EXPECT_EQ(ph.OverlapSphere({0.1f, 1, 0.5f}, 0.076f).size(), 1u);
    // Assigning another mesh replaces the shape.
    mc.SetSharedMesh(TubeMesh({5, 1, 0}, {5, 1, 1}));
    // 6 units would have reached the old wall at about 4.98, so a miss shows it is gone. The new
    // one has its face 9.975 units away, inside the 11 of the next ray.
    EXPECT_FALSE(ph.Raycast({-5, 1, 0.5f}, Vector3::right(), 6));
    EXPECT_TRUE(ph.Raycast({-5, 1, 0.5f}, Vector3::right(), 11));
}

TEST(PhysicsColliders, ShapesTakeTheObjectsScaleAndRotation) {
    World w = MakeWorld();
    GameObject& box = MakeBox(w, "box", {0, 0, 0}, {1, 1, 1});
    box.transform().SetLocalScale({2, 2, 2});
    GameObject& ball = w.CreateObject("ball");
    ball.transform().SetPosition({10, 0, 0});
    ball.transform().SetLocalScale({1, 3, 1});
    ball.AddComponent<SphereCollider>().radius = 0.5f; // largest axis: radius 1.5
    GameObject& turned = MakeBox(w, "turned", {20, 0, 0}, {1, 1, 1});
    turned.transform().SetRotation(Quaternion::Euler(0, 45, 0));
    GameObject& offset = MakeBox(w, "offset", {30, 0, 0}, {1, 1, 1});
    offset.GetComponent<BoxCollider>()->center = {0, 0, 2};
    offset.transform().SetLocalScale({1, 1, 0.5f}); // centre at z 1, box 0.5 deep
    Physics& ph = w.Service<Physics>();
    // Distances are 10 minus how far the shape reaches towards the ray. The box of side 2 reaches
    // 1, the ball 0.5 times its largest scale 3, the turned box half its diagonal, about 0.707.
    // The offset box has its centre at 2 * 0.5 = 1 and extends 0.25 to each side, so its face is
    // at z 0.75 and the ray travels 10.75.
    struct Case {
        const char* name;
        Vector3 origin;
        float distance;
    } cases[] = {
        {"box", {0, 0, -10}, 9},
        {"ball", {10, 0, -10}, 8.5f},
        {"turned", {20, 0, -10}, 10 - std::sqrt(0.5f)},
        {"offset", {30, 0, -10}, 10.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = ph.Raycast(c.origin, Vector3::forward());
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject()->name, c.name);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4);
    }
}

TEST(PhysicsColliders, PosesFollowTheTransformAtEachStep) {
    World w = MakeWorld();
    GameObject& parent = w.CreateObject("parent");
    GameObject& child = MakeBox(w, "child", {0, 0, 5}, {1, 1, 1});
    child.transform().SetParent(&parent.transform());
    Physics& ph = w.Service<Physics>();
    EXPECT_TRUE(ph.Raycast({0, 0, 0}, Vector3::forward()));
    parent.transform().SetPosition({3, 0, 0});
    EXPECT_TRUE(ph.Raycast({0, 0, 0}, Vector3::forward())); // not before the next step
    StepFixed(w);
    // The child moved with its parent to x 3 and now spans 2.5 to 3.5, so the ray at x 0 goes
    // past.
    EXPECT_FALSE(ph.Raycast({0, 0, 0}, Vector3::forward()));
    EXPECT_TRUE(ph.Raycast({3, 0, 0}, Vector3::forward()));
    child.GetComponent<BoxCollider>()->size = {10, 1, 1}; // edits also wait for the step
    EXPECT_FALSE(ph.Raycast({0, 0, 0}, Vector3::forward()));
    StepFixed(w);
    // 10 wide around x 3, the box now spans -2 to 8.
    EXPECT_TRUE(ph.Raycast({0, 0, 0}, Vector3::forward()));
}
