/*
 * Checks the direct questions a caller can put to the physics service: what a ray hits first and
 * what a sphere touches. The world is never stepped here, so the answers must reflect transforms,
 * layers and enabled states as they stand at the moment of the call. Colliders are often lined up
 * along z with a name each, so the name of the hit tells which one was chosen and which were
 * passed over. Lengths just short of and just past a surface pin down where it lies.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

using namespace physics_test;

// The four shapes stand on different sides of the origin, so each ray in the table can meet only
// one of them.
TEST(PhysicsRaycast, HitsTheNearFaceOfEachShapeWithPointNormalAndDistance) {
    World w = MakeWorld();
    MakeBox(w, "box", {0, 0, 10}, {2, 2, 2});
    {
        GameObject& s = w.CreateObject("sphere");
        s.transform().SetPosition({10, 0, 0});
        s.AddComponent<SphereCollider>().radius = 1.5f;
        GameObject& c = w.CreateObject("capsule");
        c.transform().SetPosition({0, 0, -10});
        auto& cap = c.AddComponent<CapsuleCollider>();
        cap.radius = 0.5f;
        cap.height = 3;
        GameObject& m = w.CreateObject("hull");
        m.transform().SetPosition({-10, 0, 0});
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices({{-1, -1, -1},
                           {1, -1, -1},
                           {1, 1, -1},
                           {-1, 1, -1},
                           {-1, -1, 1},
                           {1, -1, 1},
                           {1, 1, 1},
                           {-1, 1, 1}});
        m.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    }
    Physics& ph = w.Service<Physics>();
    // The distance is 10 to the centre less the shape's reach towards the origin: 10 - 1 for box
    // and hull, 10 - 1.5 for the sphere, 10 - 0.5 for the capsule.
    struct Case {
        Vector3 direction;
        const char* name;
        float distance;
        Vector3 normal;
    } cases[] = {
        {{0, 0, 1}, "box", 9, {0, 0, -1}},
        {{1, 0, 0}, "sphere", 8.5f, {-1, 0, 0}},
        {{0, 0, -1}, "capsule", 9.5f, {0, 0, 1}},
        {{-1, 0, 0}, "hull", 9, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The distance must still come back in world units: 9 for the box, not 9 / 3 = 3.
        auto hit = ph.Raycast({0, 0, 0}, c.direction * 3.0f); // direction need not be unit length
        ASSERT_TRUE(hit);
        ASSERT_NE(hit->gameObject(), nullptr);
        EXPECT_EQ(hit->gameObject()->name, c.name);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4);
        EXPECT_NEAR(Vector3::Distance(hit->point, c.direction * c.distance), 0, 1e-4);
        EXPECT_NEAR(Vector3::Distance(hit->normal, c.normal), 0, 1e-4);
    }
    // The capsule's rounded cap, from above.
    auto cap = ph.Raycast({0, 10, -10}, Vector3::down());
    ASSERT_TRUE(cap);
    // The height of 3 includes both caps, so the top is at 3 / 2 = 1.5.
    EXPECT_NEAR(cap->point.y, 1.5f, 1e-4);
    EXPECT_NEAR(cap->normal.y, 1, 1e-4);
}

TEST(PhysicsRaycast, KeepsTheClosestHitAndRespectsMaxDistance) {
    World w = MakeWorld();
    // The farther box is created first, so a query that kept the first match instead of the
    // closest would fail.
    MakeBox(w, "far", {0, 0, 20}, {1, 1, 1});
    MakeBox(w, "near", {0, 0, 5}, {1, 1, 1});
    Physics& ph = w.Service<Physics>();
    auto hit = ph.Raycast({0, 0, 0}, Vector3::forward()); // unlimited length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name, "near");
    // The near face is at 5 - 0.5 = 4.5, between the two lengths tried here.
    EXPECT_FALSE(ph.Raycast({0, 0, 0}, Vector3::forward(), 4.4f));
    EXPECT_TRUE(ph.Raycast({0, 0, 0}, Vector3::forward(), 4.6f));
    // Starts beyond the near box, which now lies behind the ray. The far face is at 19.5, leaving
    // 9.5 to travel.
    auto far = ph.Raycast({0, 0, 10}, Vector3::forward(), Physics::kInfinity);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->gameObject()->name, "far");
    EXPECT_NEAR(far->distance, 9.5f, 1e-4);
    EXPECT_FALSE(ph.Raycast({0, 0, 0}, Vector3::back()));
}

TEST(PhysicsRaycast, AimRayHitsAnotherAvatarsTriggerCapsuleButNotItsOwn) {
    World w = MakeWorld();
    auto avatar = [&](std::string name, Vector3 at) -> GameObject& {
        GameObject& o = w.CreateObject(std::move(name));
        o.tag = "Player";
        o.transform().SetPosition(at);
        auto& col = o.AddComponent<CapsuleCollider>();
        col.isTrigger = true; // other players' copies carry trigger bodies
        col.center = {0, 1, 0};
        col.height = 2;
        col.radius = 0.5f;
        return o;
    };
    GameObject& me = avatar("me", {0, 0, 0});
    avatar("other", {0, 0, 6});
    GameObject& camera = w.CreateObject("camera", &me.transform());
    // The capsule covers y from 0 to 2, with straight sides from 0.5 to 1.5. At 1.4 the ray meets
    // the other capsule at its full radius, at 6 - 0.5 = 5.5; through a rounded cap it would
    // travel farther.
    camera.transform().SetLocalPosition({0, 1.4f, 0}); // level with the straight part

    Physics& ph = w.Service<Physics>();
    auto hit = ph.Raycast(camera.transform().position(), camera.transform().forward(), 10);
    ASSERT_TRUE(hit); // the ray starts inside its own capsule, which it does not report
    EXPECT_EQ(hit->gameObject()->name, "other");
    EXPECT_TRUE(hit->collider->CompareTag("Player"));
    EXPECT_NEAR(hit->distance, 5.5f, 1e-4);
    // Stops 0.1 short of the other capsule, so a hit here could only be the capsule the ray starts
    // in.
    EXPECT_FALSE(ph.Raycast(camera.transform().position(), camera.transform().forward(), 5.4f));
}

// The boxes stand in a row at z = 2, 4 and 6, so the hit is the nearest one whose layer is in the
// mask. Bit n stands for layer n, and a mask of 0 lets nothing through.
TEST(PhysicsRaycast, LayerMasksSelectWhatIsHit) {
    World w = MakeWorld();
    GameObject& ignored = MakeBox(w, "ignored", {0, 0, 2}, {1, 1, 1});
    ignored.layer = Physics::kIgnoreRaycastLayer;
    GameObject& eight = MakeBox(w, "eight", {0, 0, 4}, {1, 1, 1});
    eight.layer = 8;
    MakeBox(w, "zero", {0, 0, 6}, {1, 1, 1});
    Physics& ph = w.Service<Physics>();
    struct Case {
        LayerMask mask;
        const char* expected; // null: no hit
    } cases[] = {
        {Physics::kDefaultRaycastLayers, "eight"},
        {Physics::kAllLayers, "ignored"},
        {1u << 0, "zero"},
        {1u << 8, "eight"},
        {1u << 2, "ignored"},
        {1u << 9, nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto hit = ph.Raycast({0, 0, 0}, Vector3::forward(), Physics::kInfinity, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit);
        } else {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->gameObject()->name, c.expected);
        }
    }
    // The layer is read at query time.
    eight.layer = Physics::kIgnoreRaycastLayer;
    // Both nearer boxes are now on the layer that the default mask leaves out.
    EXPECT_EQ(ph.Raycast({0, 0, 0}, Vector3::forward())->gameObject()->name, "zero");
}

// Each of the three nearer boxes is taken out in a different way, so d is hit only if all three
// ways work.
TEST(PhysicsRaycast, SkipsDisabledInactiveAndDestroyedColliders) {
    World w = MakeWorld();
    GameObject& a = MakeBox(w, "a", {0, 0, 2}, {1, 1, 1});
    GameObject& b = MakeBox(w, "b", {0, 0, 4}, {1, 1, 1});
    GameObject& c = MakeBox(w, "c", {0, 0, 6}, {1, 1, 1});
    MakeBox(w, "d", {0, 0, 8}, {1, 1, 1});
    Physics& ph = w.Service<Physics>();
    a.GetComponent<BoxCollider>()->SetEnabled(false);
    b.SetActive(false);
    w.Destroy(&c); // counts as gone at once
    EXPECT_EQ(ph.Raycast({0, 0, 0}, Vector3::forward())->gameObject()->name, "d");
    a.GetComponent<BoxCollider>()->SetEnabled(true);
    // No step lies between the switch and the ray, so an enabled collider has to count again at
    // once.
    EXPECT_EQ(ph.Raycast({0, 0, 0}, Vector3::forward())->gameObject()->name, "a");
}

// The box's near face is straight ahead at 1.5, so the rows with a bad length miss because the
// input is refused, not because nothing is there.
TEST(PhysicsRaycast, BadInputIsLoggedAndHitsNothing) {
    World w = MakeWorld();
    w.log.StartCapture();
    MakeBox(w, "box", {0, 0, 2}, {1, 1, 1});
    Physics& ph = w.Service<Physics>();
    const float nan = std::nanf("");
    const float inf = Physics::kInfinity;
    struct Case {
        Vector3 origin, direction;
        float distance;
        const char* warning;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 10, "direction (0, 0, 0) is zero or not finite"},
        {{0, 0, 0}, {nan, 0, 1}, 10, "is zero or not finite"},
        {{0, 0, 0}, {0, inf, 1}, 10, "is zero or not finite"},
        {{nan, 0, 0}, {0, 0, 1}, 10, "origin (nan, 0, 0) is not finite"},
        {{0, 0, 0}, {0, 0, 1}, -1, "maxDistance -1 is negative or NaN"},
        {{0, 0, 0}, {0, 0, 1}, nan, "is negative or NaN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // Removes the message of the row before, which could otherwise satisfy a check for the
        // same wording.
        w.log.ClearCapture();
        EXPECT_FALSE(ph.Raycast(c.origin, c.direction, c.distance));
        EXPECT_TRUE(w.log.Contains(c.warning));
    }
    w.log.ClearCapture();
    // The length 0 is valid input, unlike -1, so it must leave the log empty.
    EXPECT_FALSE(ph.Raycast({0, 0, 0}, {0, 0, 1}, 0)); // zero length: nothing, and nothing to report
    EXPECT_TRUE(w.log.Captured().empty());
}

TEST(PhysicsOverlapSphere, FindsCollidersTouchingOrInsideInEntryOrder) {
    World w = MakeWorld();
    MakeBox(w, "corner", {2, 2, 2}, {2, 2, 2}); // nearest corner (1, 1, 1): sqrt(3) ~ 1.732 away
    GameObject& inside = MakeBox(w, "inside", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, "Untagged", true);
    GameObject& ball = w.CreateObject("ball");
    ball.transform().SetPosition({0, -3, 0});
    ball.AddComponent<SphereCollider>().radius = 1.1f; // surface 1.9 away
    inside.layer = 5;
    Physics& ph = w.Service<Physics>();
    auto names = [](const std::vector<Ref<Collider>>& found) {
        std::vector<std::string> out;
        for (const auto& c : found)
            out.push_back(c->name());
        return out;
    };
    EXPECT_EQ(names(ph.OverlapSphere({0, 0, 0}, 1.7f)), (std::vector<std::string>{"inside"}));
    // Results follow the order in which colliders entered the world, not their distance: inside
    // holds the centre, yet corner comes first. The radius 1.75 just exceeds the 1.732 to the
    // corner, and 1.7 above falls short.
    EXPECT_EQ(names(ph.OverlapSphere({0, 0, 0}, 1.75f)), (std::vector<std::string>{"corner", "inside"}));
    EXPECT_EQ(names(ph.OverlapSphere({0, 0, 0}, 2.0f)),
              (std::vector<std::string>{"corner", "inside", "ball"}));
    // Every layer except 5, the one given to inside.
    EXPECT_EQ(names(ph.OverlapSphere({0, 0, 0}, 2.0f, ~(1u << 5))),
              (std::vector<std::string>{"corner", "ball"}));
    // A radius of 0 is valid and works as a point test, finding what contains the centre.
    EXPECT_EQ(names(ph.OverlapSphere({0, 0, 0}, 0)), (std::vector<std::string>{"inside"}));

    w.log.StartCapture();
    // A bad radius or centre gives an empty list and a logged message with the call and the value.
    EXPECT_TRUE(ph.OverlapSphere({0, 0, 0}, -1).empty());
    EXPECT_TRUE(w.log.Contains("Physics.OverlapSphere: radius -1 is negative or not finite"));
    EXPECT_TRUE(ph.OverlapSphere({0, std::nanf(""), 0}, 1).empty());
    EXPECT_TRUE(w.log.Contains("Physics.OverlapSphere: center (0, nan, 0) is not finite"));
}
