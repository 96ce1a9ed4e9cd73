#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

// A projectile as the game's balls behave: its own forward step on top of its body's velocity, impacts
// only after 0.05 s of flight, bursting on trigger entries with "Player", "Object" or "Wall" colliders and
// on collisions with "Ground".
struct Projectile : Component {
    float speed = 20;
    float timeb = 0;
    std::vector<std::string>* log = nullptr;

    void Update() override {
        timeb += world().time.deltaTime;
        transform().Translate(transform().forward() * speed * world().time.deltaTime);
    }
    void OnTriggerEnter(Collider& other) override {
        if (timeb <= 0.05f)
            return;
        for (const char* tag : {"Player", "Object", "Wall"})
            if (other.CompareTag(tag))
                return Explode(other.name());
    }
    void OnCollisionEnter(Collision& c) override {
        if (timeb > 0.05f && c.CompareTag("Ground"))
            Explode(c.gameObject()->name);
    }
    void Explode(const std::string& what) {
        log->push_back("Explode " + what);
        world().Destroy(&gameObject());
    }
};

struct Range {
    World w = MakeWorld();
    std::vector<std::string> log;
    Ref<GameObject> ball;

    // Fires along `direction` from `from`: a solid ball inside a slightly larger trigger, no gravity.
    void Fire(Vector3 from, Vector3 direction) {
        GameObject& o = w.CreateObject("ball");
        o.transform().SetPosition(from);
        o.transform().SetRotation(Quaternion::LookRotation(direction));
        o.AddComponent<SphereCollider>().radius = 0.2f;
        auto& sense = o.AddComponent<SphereCollider>();
        sense.radius = 0.35f;
        sense.isTrigger = true;
        auto& rb = o.AddComponent<Rigidbody>();
        rb.useGravity = false;
        rb.velocity = direction.normalized() * 20;
        o.AddComponent<Projectile>().log = &log;
        ball = &o;
    }
    void Fly(int frames) {
        for (int i = 0; i < frames; ++i)
            w.Step(0.02f);
    }
};

GameObject& MakeAvatarBody(World& w, Vector3 at) {
    GameObject& o = w.CreateObject("avatar");
    o.tag = "Player";
    o.transform().SetPosition(at);
    auto& col = o.AddComponent<CapsuleCollider>();
    col.isTrigger = true;
    col.center = {0, 1, 0};
    return o;
}

} // namespace

TEST(PhysicsProjectiles, BurstsInAPlayersTriggerAfterItsFirstTwentiethOfASecond) {
    Range r;
    MakeAvatarBody(r.w, {0, 0, 4});
    r.Fire({0, 1, 0}, Vector3::forward());
    r.Fly(10);
    EXPECT_EQ(r.log, (std::vector<std::string>{"Explode avatar"}));
    EXPECT_FALSE(r.ball);
}

TEST(PhysicsProjectiles, PassesThroughAPlayerItTouchedTooEarly) {
    Range r;
    MakeAvatarBody(r.w, {0, 0, 0.6f}); // touching at launch
    r.Fire({0, 1, 0}, Vector3::forward());
    r.Fly(20);
    EXPECT_TRUE(r.log.empty());
    ASSERT_TRUE(r.ball);
    EXPECT_NEAR(r.ball->transform().position().z, 20 * 0.8f, 0.05f); // 40 units a second, untouched
}

TEST(PhysicsProjectiles, BurstsOnTheGround) {
    Range r;
    MakeBox(r.w, "ground", {0, -0.5f, 0}, {50, 1, 50}, "Ground");
    r.Fire({0, 3, 0}, Vector3{0, -1, 2});
    r.Fly(30);
    EXPECT_EQ(r.log, (std::vector<std::string>{"Explode ground"}));
}

TEST(PhysicsProjectiles, BurstsOnAThinConvexWallFromAnySide) {
    for (const float x : {-0.3f, -0.1f, 0.0f, 0.17f, 0.3f}) { // where in its step the ball meets the wall
        SCOPED_TRACE(x);
        Range r;
        GameObject& wall = r.w.CreateObject("LineToCubeMesh");
        wall.tag = "Wall";
        auto mesh = std::make_shared<Mesh>();
        std::vector<Vector3> v;
        for (const float z : {4.0f + x, 4.05f + x})
            for (const Vector3 c : {Vector3{-2, 0, z}, Vector3{2, 0, z}, Vector3{2, 3, z}, Vector3{-2, 3, z}})
                v.push_back(c);
        mesh->SetVertices(v);
        wall.AddComponent<MeshCollider>().SetSharedMesh(mesh);
        r.Fire({0, 1, 0}, Vector3::forward());
        r.Fly(20);
        EXPECT_EQ(r.log, (std::vector<std::string>{"Explode LineToCubeMesh"}));
    }
}

namespace {

// Climbs out of the floor: while it touches "Ground" it rises by 0.5 at every contact step.
struct Climber : Component {
    int stays = 0;
    void OnTriggerStay(Collider& other) override {
        if (!other.CompareTag("Ground"))
            return;
        ++stays;
        transform().Translate({0, 0.5f, 0});
    }
};

} // namespace

TEST(PhysicsProjectiles, AKinematicTriggerRisesOutOfTheGroundWhileItTouches) {
    World w = MakeWorld();
    MakeBox(w, "ground", {0, -0.5f, 0}, {20, 1, 20}, "Ground");
    GameObject& core = w.CreateObject("core");
    core.transform().SetPosition({0, -0.8f, 0});
    auto& trigger = core.AddComponent<SphereCollider>();
    trigger.radius = 1;
    trigger.isTrigger = true;
    core.AddComponent<Rigidbody>().isKinematic = true;
    auto& climber = core.AddComponent<Climber>();
    StepFixed(w, 10);
    // Touching while its bottom is below the floor's top (within the contact offset): -0.8, -0.3, 0.2, 0.7
    // touch; at 1.2 it is clear.
    EXPECT_EQ(climber.stays, 4);
    EXPECT_NEAR(core.transform().position().y, 1.2f, 1e-5);
}
