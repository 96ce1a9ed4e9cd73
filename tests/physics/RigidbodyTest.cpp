/*
 * Checks how the physics step moves rigid bodies, by comparing poses and velocities after a known
 * number of fixed steps of 0.02 s with values worked out by hand. Each test builds its own world,
 * places balls or boxes through the shared helpers, steps, and then reads the Transform and the
 * Rigidbody. Transform and body are two views of one pose: the step writes the body's motion into
 * the Transform, and a Transform set between steps is taken over by the body. Explosions,
 * kinematic bodies and invalid input are covered by the same pattern.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

using namespace physics_test;

TEST(PhysicsRigidbody, FliesAtItsVelocityAndFallsUnderGravity) {
    World w = MakeWorld();
    GameObject& flyer = MakeBall(w, "flyer", {0, 10, 0}, 0.2f, {5, 0, 0}, false);
    GameObject& faller = MakeBall(w, "faller", {10, 10, 0}, 0.2f, {}, true);
    StepFixed(w, 50); // one second
    EXPECT_NEAR(flyer.transform().position().x, 5, 1e-3);
    // Exact equality holds because this ball has gravity off, so nothing ever touches its height.
    EXPECT_EQ(flyer.transform().position().y, 10);
    EXPECT_NEAR(flyer.GetComponent<Rigidbody>()->velocity.x, 5, 1e-4);
    // Semi-implicit Euler: the speed grows first, then the body moves by it.
    const float dt = 0.02f;
    // The step sum is 0.0004 * 1275 = 0.51, a fall of about 5.003. The continuous formula gives
    // 4.905, which misses by more than the tolerance, so this pins the order of integration.
    EXPECT_NEAR(faller.transform().position().y, 10 - 9.81f * dt * dt * (50 * 51 / 2), 1e-2);
    EXPECT_NEAR(faller.GetComponent<Rigidbody>()->velocity.y, -9.81f, 1e-3);
}

TEST(PhysicsRigidbody, MovingTheTransformTeleportsAndKeepsTheVelocity) {
    World w = MakeWorld();
    GameObject& ball = MakeBall(w, "ball", {0, 0, 0}, 0.2f, {0, 0, 10});
    StepFixed(w, 5);
    // Five steps of 0.02 s at speed 10 make 1. The same distance is expected again after the
    // teleport resets z to 0, which shows that the velocity survived.
    EXPECT_NEAR(ball.transform().position().z, 1, 1e-4);
    ball.transform().SetPosition({3, 0, 0});
    StepFixed(w, 5);
    EXPECT_NEAR(ball.transform().position().x, 3, 1e-5);
    EXPECT_NEAR(ball.transform().position().z, 1, 1e-4);
}

namespace {

// The projectile's own step on top of its body's velocity, as the game's balls do.
struct ForwardStep : Component {
    float speed = 20;
    void Update() override { transform().Translate(transform().forward() * speed * world().time.deltaTime); }
};

} // namespace

TEST(PhysicsRigidbody, AFrameStepOnTopOfTheBodyAddsUp) {
    World w = MakeWorld();
    GameObject& ball = MakeBall(w, "ball", {0, 0, 0}, 0.2f, {0, 0, 20});
    ball.AddComponent<ForwardStep>();
    // Whole frames run here so that Update takes part. Each one should add 0.4 from the component
    // and 0.4 from the body; a body that wrote its own pose back over the Transform would lose the
    // first share.
    for (int i = 0; i < 50; ++i)
        w.Step(0.02f);
    EXPECT_NEAR(ball.transform().position().z, 40, 1e-2); // 20 from the body, 20 from the step
}

TEST(PhysicsRigidbody, ExplosionPushesBodiesWithinItsRadius) {
    World w = MakeWorld();
    const Vector3 centre{0, 0, 0};
    struct Case {
        const char* name;
        Vector3 at;
        bool kinematic;
        float radius;
        // Force times falloff times one step, for a mass of 1: at distance 1 of 5 that is 700 *
        // 0.8 * 0.02 = 11.2. A radius of 0 means no falloff, and a body exactly at the centre has
        // no direction to be pushed in, so it stays at rest.
        float expectedSpeed;
    } cases[] = {
        {"near", {1, 0, 0}, false, 5, 700 * (1 - 1 / 5.0f) * 0.02f},
        {"middle", {0, 0, 2.5f}, false, 5, 700 * (1 - 2.5f / 5.0f) * 0.02f},
        {"outside", {0, 6, 0}, false, 5, 0},
        {"kinematic", {-1, 0, 0}, true, 5, 0},
        {"no radius", {0, -20, 0}, false, 0, 700 * 0.02f},
        {"at the centre", {0, 0, 0}, false, 5, 0},
    };
    // Kept in the order of the cases, since the loops below pair both by index.
    std::vector<Rigidbody*> bodies;
    for (const Case& c : cases) {
        GameObject& o = MakeBall(w, c.name, c.at, 0.1f, {});
        o.layer = 1; // keep them out of each other's way: tiny, far apart
        auto* rb = o.GetComponent<Rigidbody>();
        rb->isKinematic = c.kinematic;
        bodies.push_back(rb);
    }
    StepFixed(w);
    for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->AddExplosionForce(700, centre, cases[i].radius);
    // The push acts as a force over this single step, hence the 0.02 in the expected speeds.
    StepFixed(w);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Vector3 v = bodies[i]->velocity;
        EXPECT_NEAR(v.magnitude(), cases[i].expectedSpeed, 1e-3);
        // A body at rest has a dot product of 0 and would fail the strict comparison.
        if (cases[i].expectedSpeed > 0) {
            EXPECT_GT(Vector3::Dot(v, cases[i].at - centre), 0); // away from the centre
        }
    }
    w.log.StartCapture();
    bodies[0]->AddExplosionForce(700, centre, -1);
    bodies[0]->AddExplosionForce(std::nanf(""), centre, 5);
    EXPECT_EQ(w.log.Count("is not a valid explosion"), 2);
}

TEST(PhysicsRigidbody, ExplosionFindsItsBodiesWithOverlapSphere) {
    // The game's blast: every collider within the radius that has a rigid body gets the push.
    World w = MakeWorld();
    GameObject& ball = MakeBall(w, "ball", {2, 0, 0}, 0.3f, {});
    MakeBox(w, "crate", {0, 0, 3}, {1, 1, 1}); // no body: found, not pushed
    int pushed = 0;
    for (const Ref<Collider>& c : w.Service<Physics>().OverlapSphere({0, 0, 0}, 5))
        if (Rigidbody* rb = c->attachedRigidbody()) {
            rb->AddExplosionForce(700, {0, 0, 0}, 5);
            ++pushed;
        }
    EXPECT_EQ(pushed, 1);
    StepFixed(w, 10);
    // At distance 2 of 5 the speed is 700 * 0.6 * 0.02 = 8.4, so ten steps carry the ball about
    // 1.68, well past this bound.
    EXPECT_GT(ball.transform().position().x, 2.5f);
}

TEST(PhysicsRigidbody, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    World w = MakeWorld();
    GameObject& pusher = MakeBox(w, "pusher", {-2, 0, 0}, {1, 1, 1});
    auto& rb = pusher.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.velocity = {100, 0, 0}; // ignored: kinematic bodies go where their Transform says
    GameObject& ball = MakeBall(w, "ball", {0, 0, 0}, 0.3f, {});
    for (int i = 0; i < 40; ++i) {
        // The box's front face is 0.5 ahead of its centre and meets the ball's near side at -0.3
        // when i is 24. The last position is -2 + 0.05 * 39 = -0.05; had the velocity counted,
        // each step would add another 2.
        pusher.transform().SetPosition({-2 + 0.05f * float(i), 0, 0});
        StepFixed(w);
    }
    EXPECT_NEAR(pusher.transform().position().x, -0.05f, 1e-5);
    EXPECT_GT(ball.transform().position().x, 0.2f); // shoved along
}

TEST(PhysicsRigidbody, BadValuesAreReportedAndNeverGiveANaNPose) {
    World w = MakeWorld();
    w.log.StartCapture();
    GameObject& ball = MakeBall(w, "ball", {0, 0, 0}, 0.3f, {std::nanf(""), 0, 0});
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->mass = -2;
    StepFixed(w, 3);
    EXPECT_TRUE(w.log.Contains("Rigidbody on 'ball': velocity (nan, 0, 0) is not finite; set to zero"));
    // Three steps ran, yet the bad mass is reported once.
    EXPECT_EQ(w.log.Count("Rigidbody on 'ball': mass -2 must be positive; using 1"), 1);
    EXPECT_TRUE(ball.transform().position().IsFinite());
    EXPECT_TRUE(rb->velocity.IsFinite());
    rb->velocity = {Physics::kInfinity, 0, 0};
    StepFixed(w);
    EXPECT_TRUE(ball.transform().position().IsFinite());
    // Exactly the starting point: the infinite velocity is dropped before it can move the ball.
    EXPECT_EQ(ball.transform().position(), Vector3::zero());
}

TEST(PhysicsRigidbody, ABodyWithoutAColliderStillMoves) {
    World w = MakeWorld();
    GameObject& o = w.CreateObject("bare");
    // Added directly rather than through MakeBall, so gravity is at the component's default, which
    // is on.
    auto& rb = o.AddComponent<Rigidbody>();
    rb.velocity = {1, 0, 0};
    StepFixed(w, 50);
    EXPECT_NEAR(o.transform().position().x, 1, 1e-3);
    EXPECT_NEAR(rb.velocity.y, -9.81f, 1e-3);
    EXPECT_LT(o.transform().position().y, -4.9f);
}
