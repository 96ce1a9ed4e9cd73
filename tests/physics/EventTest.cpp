/*
 * Checks which physics callbacks a world raises, on which object, in what order and with what
 * data. A test builds a world, attaches an EventLog or a small probe component, runs fixed steps
 * and then compares what was recorded. Listeners in one test write to the same vector, so its
 * order is the order of delivery across objects. Kinematic balls serve where a position must be
 * exact, since they go only where a test puts them; falling balls serve the contact and
 * repeatability tests. Clearing the log between phases limits a comparison to the steps just run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

// The body becomes kinematic before the first step, so the ball feels no gravity and changes place
// only through SetPosition. It still carries a Rigidbody, which is what lets a static trigger
// notice it: two colliders without bodies raise nothing.
GameObject& MakeKinematicBall(World& w, std::string name, Vector3 at, float radius = 0.5f) {
    GameObject& o = MakeBall(w, std::move(name), at, radius, {});
    o.GetComponent<Rigidbody>()->isKinematic = true;
    return o;
}

} // namespace

// The box spans -1 to 1 on x and the ball has radius 0.5, so they touch while the ball's centre is
// within 1.5 of zero.
TEST(PhysicsEvents, EnterStayExitComeInOrderOnBothObjects) {
    World w = MakeWorld();
    std::vector<std::string> log;
    GameObject& zone = MakeBox(w, "zone", {0, 0, 0}, {2, 2, 2}, "Untagged", true);
    GameObject& ball = MakeKinematicBall(w, "ball", {-3.2f, 0, 0});
    Listen(zone, log);
    Listen(ball, log);
    // Step 4 puts the centre at -1.6, still 0.1 clear of the box; step 5 gives -1.2 and step 11
    // gives 1.2, both touching; step 12 gives 1.6, clear again. That makes seven touching steps
    // and one step to leave.
    for (int i = 1; i <= 12; ++i) {
        ball.transform().SetPosition({-3.2f + 0.4f * float(i), 0, 0}); // inside from -1.2 to 1.2
        StepFixed(w);
    }
    // The step that raises Enter raises Stay as well, and both objects hear Enter before either
    // hears Stay.
    std::vector<std::string> expected = {"zone TriggerEnter ball", "ball TriggerEnter zone",
                                         "zone TriggerStay ball", "ball TriggerStay zone"};
    // Steps 6 to 11; the Stay of step 5 is already in the list above.
    for (int i = 0; i < 6; ++i) {
        expected.push_back("zone TriggerStay ball");
        expected.push_back("ball TriggerStay zone");
    }
    expected.push_back("zone TriggerExit ball");
    expected.push_back("ball TriggerExit zone");
    EXPECT_EQ(log, expected);
}

// Each row overlaps one pair in a fresh world, so nothing carries over from the row before.
// Together the rows give the rule: a trigger pair needs a Rigidbody or an enabled controller on
// one side, and a solid pair needs a dynamic body on one side.
TEST(PhysicsEvents, WhichPairsRaiseEvents) {
    enum class Side {
        StaticSolid,
        StaticTrigger,
        KinematicSolid,
        KinematicTrigger,
        Dynamic,
        Controller,
        OffController
    };
    struct Case {
        const char* name;
        Side a, b;
        const char* expected; // the first callback the first object gets, or "" for none
    } cases[] = {
        {"trigger meets plain collider", Side::StaticTrigger, Side::StaticSolid, ""},
        {"trigger meets trigger", Side::StaticTrigger, Side::StaticTrigger, ""},
        {"trigger meets kinematic body", Side::StaticTrigger, Side::KinematicSolid, "TriggerEnter"},
        {"trigger meets kinematic trigger", Side::StaticTrigger, Side::KinematicTrigger, "TriggerEnter"},
        {"kinematic trigger meets plain collider", Side::KinematicTrigger, Side::StaticSolid, "TriggerEnter"},
        {"trigger meets dynamic body", Side::StaticTrigger, Side::Dynamic, "TriggerEnter"},
        {"trigger meets controller", Side::StaticTrigger, Side::Controller, "TriggerEnter"},
        {"trigger meets disabled controller", Side::StaticTrigger, Side::OffController, ""},
        {"plain collider meets kinematic body", Side::StaticSolid, Side::KinematicSolid, ""},
        {"plain collider meets dynamic body", Side::StaticSolid, Side::Dynamic, "CollisionEnter"},
        {"kinematic body meets dynamic body", Side::KinematicSolid, Side::Dynamic, "CollisionEnter"},
        {"plain collider meets controller", Side::StaticSolid, Side::Controller, ""},
        {"controller meets dynamic body", Side::Controller, Side::Dynamic, "CollisionEnter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w = MakeWorld();
        std::vector<std::string> log;
        // Each object is finished before the first step, so the disabled controller, for one, is
        // never stepped while enabled.
        auto make = [&](Side side, const char* name, Vector3 at) -> GameObject& {
            GameObject& o = w.CreateObject(name);
            o.transform().SetPosition(at);
            if (side == Side::Controller || side == Side::OffController) {
                auto& cc = o.AddComponent<CharacterController>();
                cc.radius = 0.5f;
                cc.height = 2;
                if (side == Side::OffController)
                    cc.SetEnabled(false);
            } else {
                auto& box = o.AddComponent<BoxCollider>();
                box.isTrigger = side == Side::StaticTrigger || side == Side::KinematicTrigger;
            }
            if (side == Side::KinematicSolid || side == Side::KinematicTrigger || side == Side::Dynamic) {
                auto& rb = o.AddComponent<Rigidbody>();
                rb.isKinematic = side != Side::Dynamic;
                // With gravity off only contact can move the dynamic body, so the row tests the
                // pair and not a fall.
                rb.useGravity = false;
            }
            return o;
        };
        Listen(make(c.a, "a", {0, 0, 0}), log);
        Listen(make(c.b, "b", {0.3f, 0.2f, 0}), log); // overlapping
        // The second step gives a repeated Enter the chance to show up; the count below allows
        // just one.
        StepFixed(w, 2);
        // The first character of an empty string is its terminator, so this is false for the rows
        // that expect silence.
        if (*c.expected) {
            // Ends the test on an empty log, because front() on an empty vector is undefined.
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.front(), std::string("a ") + c.expected + " b");
            EXPECT_EQ(CountOf(log, std::string("b ") + c.expected + " a"), 1);
        } else {
            // The streamed part is evaluated only when the check fails, so front() is not called
            // on an empty log.
            EXPECT_TRUE(log.empty()) << log.front();
        }
    }
}

// Deactivating the object or disabling its collider drops the pair silently, while disabling just
// the body leaves the collider in place and ends the pair with an Exit. In all three rows, undoing
// the change starts a new pair with a fresh Enter.
TEST(PhysicsEvents, LeavingTheWorldRaisesNoExitAndComingBackEntersAgain) {
    struct Case {
        const char* name;
        // back must restore exactly what leave switched off, or the last check has no pair to
        // find.
        std::function<void(GameObject&)> leave, back;
    } cases[] = {
        {"deactivated", [](GameObject& o) { o.SetActive(false); }, [](GameObject& o) { o.SetActive(true); }},
        {"collider disabled", [](GameObject& o) { o.GetComponent<SphereCollider>()->SetEnabled(false); },
         [](GameObject& o) { o.GetComponent<SphereCollider>()->SetEnabled(true); }},
        {"rigid body removed and added",
         [](GameObject& o) { o.GetComponent<Rigidbody>()->SetEnabled(false); },
         [](GameObject& o) { o.GetComponent<Rigidbody>()->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w = MakeWorld();
        std::vector<std::string> log;
        Listen(MakeBox(w, "zone", {0, 0, 0}, {2, 2, 2}, "Untagged", true), log);
        GameObject& ball = MakeKinematicBall(w, "ball", {0, 0, 0});
        StepFixed(w, 3);
        EXPECT_EQ(CountOf(log, "zone TriggerEnter ball"), 1);
        // Three steps give three Stays, since the entering step counts too.
        EXPECT_EQ(CountOf(log, "zone TriggerStay ball"), 3);
        log.clear();
        c.leave(ball);
        // Two steps, so that a late Exit, or a second one in the body row, would be caught.
        StepFixed(w, 2);
        // The label also selects the expectation, so renaming that row means changing this string
        // too.
        if (std::string(c.name) == "rigid body removed and added") {
            // Still in the world but no longer able to raise trigger events: the pair just ends.
            EXPECT_EQ(log, (std::vector<std::string>{"zone TriggerExit ball"}));
        } else {
            EXPECT_TRUE(log.empty());
        }
        log.clear();
        // The ball has not moved, so the Enter expected below can come only from its return.
        c.back(ball);
        StepFixed(w);
        EXPECT_EQ(log, (std::vector<std::string>{"zone TriggerEnter ball", "zone TriggerStay ball"}));
    }
}

// The zone outlives both balls yet hears no Exit for either, whichever way they were destroyed.
// Code that counts visitors by Enter and Exit has to handle destruction separately.
TEST(PhysicsEvents, DestroyedObjectsRaiseNothingMore) {
    World w = MakeWorld();
    std::vector<std::string> log;
    Listen(MakeBox(w, "zone", {0, 0, 0}, {2, 2, 2}, "Untagged", true), log);
    GameObject& a = MakeKinematicBall(w, "a", {0, 0, 0});
    GameObject& b = MakeKinematicBall(w, "b", {0, 0, 0.5f});
    StepFixed(w);
    log.clear();
    w.Destroy(&a); // gone at the end of the frame, absent at once
    GameObject* bp = &b;
    w.DestroyImmediate(bp);
    // Covers the step in which the deferred destruction completes and one more after it.
    StepFixed(w, 2);
    EXPECT_TRUE(log.empty()) << log.front();
}

namespace {

// Does something drastic to the other object when it enters.
struct Reaction : Component {
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        // Calling an empty std::function throws std::bad_function_call, so an unset reaction is
        // skipped.
        if (onEnter)
            onEnter(other);
    }
};

} // namespace

// The step has to cope with objects being destroyed, moved and created while it is still
// delivering its Enter callbacks, and the untouched ball must get its events as usual.
TEST(PhysicsEvents, CallbacksMayDestroyMoveOrAddObjects) {
    World w = MakeWorld();
    std::vector<std::string> log;
    GameObject& zone = MakeBox(w, "zone", {0, 0, 0}, {4, 2, 2}, "Untagged", true);
    auto& reaction = zone.AddComponent<Reaction>();
    Listen(zone, log); // after the reaction: sees what the reaction left
    MakeKinematicBall(w, "doomed", {-1, 0, 0});
    GameObject& moved = MakeKinematicBall(w, "moved", {0, 0, 0});
    GameObject& kept = MakeKinematicBall(w, "kept", {1, 0, 0});
    Listen(kept, log);
    int added = 0;
    // Runs in the middle of a step. It holds references to w and added, so it may be called only
    // while this test's locals are alive. The ball it creates is named added1, which matches
    // neither branch, so that ball's own Enter spawns nothing further.
    reaction.onEnter = [&](Collider& other) {
        if (other.name() == "doomed") {
            // The owner's address is taken first, because other must not be used once its object
            // is destroyed.
            GameObject* o = &other.gameObject();
            w.DestroyImmediate(o); // the collider passed in is gone after this
        } else if (other.name() == "moved") {
            other.transform().SetPosition({50, 0, 0});
            MakeKinematicBall(w, "added" + std::to_string(++added), {0, 0, 0.5f});
        }
    };
    StepFixed(w);
    EXPECT_EQ(CountOf(log, "zone TriggerEnter doomed"), 0); // gone before the log heard of it
    // Moving the ball does not cancel the Enter being delivered: the log, second in line on the
    // zone, still hears it.
    EXPECT_EQ(CountOf(log, "zone TriggerEnter moved"), 1);
    EXPECT_EQ(CountOf(log, "zone TriggerEnter kept"), 1);
    EXPECT_EQ(CountOf(log, "kept TriggerEnter zone"), 1);
    log.clear();
    StepFixed(w);
    // The log was cleared after the first step, so the Exit and the new ball's Enter belong to the
    // step after the one that caused them.
    EXPECT_EQ(CountOf(log, "zone TriggerExit moved"), 1); // it was moved away
    EXPECT_EQ(CountOf(log, "zone TriggerEnter added1"), 1);
    EXPECT_EQ(CountOf(log, "zone TriggerStay kept"), 1);
    EXPECT_EQ(added, 1);
    // The body is kinematic, so stepping leaves it where the callback put it.
    EXPECT_EQ(Ref<GameObject>(&moved)->transform().position().x, 50);
}

// Looks at one contact from both sides: each receiver is given the other object, that object's
// body if it has one, and a normal pointing towards the receiver.
TEST(PhysicsEvents, CollisionsCarryTheOtherSideAndContactNormals) {
    World w = MakeWorld();
    GameObject& ground = MakeBox(w, "ground", {0, -0.5f, 0}, {20, 1, 20}, "Ground");
    // The ground's top is at -0.5 + 0.5 = 0 and the ball's lowest point at 1 - 0.5 = 0.5. At rest
    // the centre is therefore near 0.5.
    GameObject& ball = MakeBall(w, "ball", {0, 1, 0}, 0.5f, {}, true);
    struct Probe : Component {
        // Copies are kept, because the callback only lends a reference and the checks run after
        // the steps.
        std::vector<Collision> enters, stays, exits;
        void OnCollisionEnter(Collision& c) override { enters.push_back(c); }
        void OnCollisionStay(Collision& c) override { stays.push_back(c); }
        void OnCollisionExit(Collision& c) override { exits.push_back(c); }
    };
    auto& onBall = ball.AddComponent<Probe>();
    auto& onGround = ground.AddComponent<Probe>();
    StepFixed(w, 40); // falls 0.5 and settles
    // A second Enter would mean the ball lost contact and landed again. Stopping here also
    // protects the indexing below.
    ASSERT_EQ(onBall.enters.size(), 1u);
    ASSERT_EQ(onGround.enters.size(), 1u);
    const Collision& hitGround = onBall.enters[0];
    EXPECT_TRUE(hitGround.CompareTag("Ground"));
    EXPECT_EQ(hitGround.gameObject(), &ground);
    // The ground has no Rigidbody, so this reference is empty.
    EXPECT_FALSE(hitGround.rigidbody);
    ASSERT_GE(hitGround.contactCount, 1);
    EXPECT_NEAR(hitGround.contacts[0].normal.y, 1, 1e-3); // from the ground towards the ball
    EXPECT_NEAR(hitGround.contacts[0].point.y, 0, 0.02);
    const Collision& hitBall = onGround.enters[0];
    EXPECT_EQ(hitBall.gameObject(), &ball);
    EXPECT_EQ(hitBall.rigidbody.Get(), ball.GetComponent<Rigidbody>());
    ASSERT_GE(hitBall.contactCount, 1);
    EXPECT_NEAR(hitBall.contacts[0].normal.y, -1, 1e-3);
    EXPECT_GT(onBall.stays.size(), 10u); // resting contact stays every step
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02);

    ball.transform().SetPosition({0, 5, 0}); // lifted away
    StepFixed(w);
    ASSERT_EQ(onBall.exits.size(), 1u);
    // Nothing touches any more when Exit is raised, so there are no contacts to read, but the
    // other object is still given.
    EXPECT_EQ(onBall.exits[0].contactCount, 0);
    EXPECT_EQ(onBall.exits[0].gameObject(), &ground);
}

// On separate objects, a trigger and a solid collider with a kinematic body do raise TriggerEnter,
// as the table above shows. Sharing one object rules that out, so an object can carry a solid
// shape and a trigger without hearing itself.
TEST(PhysicsEvents, CollidersOnOneObjectNeverMeetEachOther) {
    World w = MakeWorld();
    std::vector<std::string> log;
    GameObject& o = MakeKinematicBall(w, "o", {0, 0, 0});
    o.AddComponent<BoxCollider>().isTrigger = true;
    Listen(o, log);
    StepFixed(w, 2);
    EXPECT_TRUE(log.empty());
}

// A new size changes the shape without ending the pair: the second step adds one Stay, with no
// Exit and no second Enter.
TEST(PhysicsEvents, ResizingAColliderKeepsItsPairs) {
    World w = MakeWorld();
    std::vector<std::string> log;
    GameObject& zone = MakeBox(w, "zone", {0, 0, 0}, {2, 2, 2}, "Untagged", true);
    Listen(zone, log);
    MakeKinematicBall(w, "ball", {0, 0, 0});
    StepFixed(w);
    zone.GetComponent<BoxCollider>()->size = {3, 3, 3};
    StepFixed(w);
    EXPECT_EQ(log, (std::vector<std::string>{"zone TriggerEnter ball", "zone TriggerStay ball",
                                             "zone TriggerStay ball"}));
    // With size 3 around x = 10 the box starts at 8.5, while the ball reaches only to 0.5, so this
    // change does separate them.
    zone.GetComponent<BoxCollider>()->center = {10, 0, 0}; // moved off the ball
    StepFixed(w);
    EXPECT_EQ(log.back(), "zone TriggerExit ball");
}

namespace {

// What two runs are compared on: the callback lines in delivery order, then the final positions of
// the six balls followed by the walker's.
struct Trace {
    std::vector<std::string> events;
    std::vector<Vector3> poses;
};

// A small busy scene: balls bouncing in a walled pit with triggers, a controller walking through.
Trace RunScene() {
    // No random numbers or clock readings enter the scene, and the comparison of two runs depends
    // on that.
    World w = MakeWorld();
    Trace trace;
    MakeBox(w, "floor", {0, -0.5f, 0}, {20, 1, 20}, "Ground");
    MakeBox(w, "wallA", {5, 1, 0}, {1, 3, 10});
    MakeBox(w, "wallB", {-5, 1, 0}, {1, 3, 10});
    Listen(MakeBox(w, "zone", {0, 1, 0}, {3, 2, 3}, "Untagged", true), trace.events);
    std::vector<GameObject*> balls;
    // Start places run from x = -2.5 to 2.5 while speeds along x run from 6 down to -4, so the
    // outer balls are sent towards each other.
    for (int i = 0; i < 6; ++i) {
        GameObject& b = MakeBall(w, "ball" + std::to_string(i),
                                 {float(i) - 2.5f, 2.0f + 0.3f * float(i), 0.1f * float(i)}, 0.3f,
                                 {float(3 - i) * 2.0f, 0, 1.0f}, true);
        Listen(b, trace.events);
        balls.push_back(&b);
    }
    GameObject& walker = w.CreateObject("walker");
    walker.transform().SetPosition({-3, 1.05f, -3});
    auto& cc = walker.AddComponent<CharacterController>();
    Listen(walker, trace.events);
    for (int frame = 0; frame < 150; ++frame) {
        // Asks for 7.5 along x and 6 along z in total, a path that leads through the zone and on
        // towards wallA, whose near face is at 4.5. The downward part keeps pressing the walker to
        // the floor.
        cc.Move(Vector3{0.05f, -0.1f, 0.04f});
        StepFixed(w);
    }
    for (GameObject* b : balls)
        trace.poses.push_back(b->transform().position());
    trace.poses.push_back(walker.transform().position());
    return trace;
}

} // namespace

TEST(PhysicsEvents, SameInputsGiveTheSameEventsAndPoses) {
    const Trace first = RunScene();
    const Trace second = RunScene();
    // Two empty traces would be equal as well, so this makes sure there was plenty to compare.
    EXPECT_GT(first.events.size(), 100u);
    EXPECT_EQ(first.events, second.events);
    // The loop indexes both lists by the size of the first.
    ASSERT_EQ(first.poses.size(), second.poses.size());
    for (size_t i = 0; i < first.poses.size(); ++i) {
        EXPECT_EQ(first.poses[i], second.poses[i]) << i; // bit for bit
        // Two runs that went wrong in the same way could still match, so the values are also
        // checked on their own.
        EXPECT_TRUE(first.poses[i].IsFinite());
    }
}
