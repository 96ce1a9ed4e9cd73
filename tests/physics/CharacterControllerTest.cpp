#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

constexpr float kDt = 0.02f;
constexpr float kGravity = -9.81f;

// An avatar standing on a floor whose top is at y = 0: a capsule 2 tall, its bottom at the object's origin.
struct Scene {
    World w = MakeWorld();
    GameObject* avatar = nullptr;
    CharacterController* cc = nullptr;
    float vy = 0;

    explicit Scene(Vector3 start = {0, 0.5f, 0}) {
        MakeBox(w, "floor", {0, -0.5f, 0}, {60, 1, 60}, "Ground");
        avatar = &w.CreateObject("avatar");
        avatar->transform().SetPosition(start);
        cc = &avatar->AddComponent<CharacterController>();
        cc->center = {0, 1, 0};
    }
    // One frame of the game's locomotion: the input move, then gravity and the vertical move.
    void Frame(Vector3 input = {}) {
        cc->Move(input * kDt);
        if (cc->isGrounded()) {
            vy = 0;
        } else {
            vy += kGravity * kDt;
        }
        cc->Move(Vector3{0, vy, 0} * kDt);
        w.Step(kDt);
    }
    void Jump(float height) {
        if (cc->isGrounded())
            vy = std::sqrt(height * -2 * kGravity);
    }
    Vector3 position() const { return avatar->transform().position(); }
};

} // namespace

TEST(PhysicsCharacterController, FallsOntoTheFloorAndStandsOnIt) {
    Scene s;
    for (int i = 0; i < 40; ++i)
        s.Frame();
    EXPECT_TRUE(s.cc->isGrounded());
    EXPECT_GE(s.position().y, 0);
    EXPECT_LE(s.position().y, CharacterController::kSkinWidth * 1.5f);
    EXPECT_EQ(s.cc->collisionFlags(), CollisionFlags::Below);
}

TEST(PhysicsCharacterController, WalksOnTheFloorAtTheGivenSpeed) {
    Scene s({0, 0.005f, 0});
    for (int i = 0; i < 5; ++i)
        s.Frame();
    const Vector3 before = s.position();
    for (int i = 0; i < 50; ++i)
        s.Frame({3, 0, 4});
    const Vector3 after = s.position();
    EXPECT_NEAR(after.x - before.x, 3, 1e-3);
    EXPECT_NEAR(after.z - before.z, 4, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    // A level move does not touch the floor; the vertical move after it does.
    EXPECT_EQ(s.cc->Move({0.1f, 0, 0}), CollisionFlags::None);
    EXPECT_FALSE(s.cc->isGrounded());
    EXPECT_EQ(s.cc->Move({0, -0.001f, 0}), CollisionFlags::Below);
    EXPECT_TRUE(s.cc->isGrounded());
}

TEST(PhysicsCharacterController, SlidesAlongAWall) {
    Scene s({0, 0.005f, 0});
    MakeBox(s.w, "wall", {2, 2, 0}, {1, 4, 40}); // its face at x = 1.5
    const CollisionFlags flags = s.cc->Move({3, 0, 2});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
    EXPECT_FALSE(s.cc->isGrounded());
    const Vector3 p = s.position();
    EXPECT_NEAR(p.x, 1.5f - 0.5f - CharacterController::kSkinWidth, 2e-3);
    EXPECT_NEAR(p.z, 2, 1e-3); // the part along the wall is kept
    EXPECT_NEAR(p.y, 0.005f, 1e-4);
    for (int i = 0; i < 20; ++i)
        s.Frame({5, 0, 0}); // pressing into it goes nowhere
    EXPECT_LT(s.position().x, 1.0f);
}

TEST(PhysicsCharacterController, LandsFromAJump) {
    Scene s({0, 0.005f, 0});
    for (int i = 0; i < 5; ++i)
        s.Frame();
    ASSERT_TRUE(s.cc->isGrounded());
    const float ground = s.position().y;
    s.Jump(1.5f);
    float top = ground;
    int frames = 0;
    bool left = false;
    while (frames < 200) {
        s.Frame({2, 0, 0});
        ++frames;
        top = std::max(top, s.position().y);
        if (s.position().y > ground + 0.01f)
            left = true;
        if (left && s.cc->isGrounded())
            break;
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(s.cc->isGrounded());
    EXPECT_NEAR(top - ground, 1.5f, 0.1f);
    EXPECT_NEAR(s.position().y, ground, 0.01f);
    EXPECT_NEAR(float(frames) * kDt, 2 * std::sqrt(2 * 1.5f / 9.81f), 0.1f); // time in the air
}

TEST(PhysicsCharacterController, HitsTheCeilingAndIgnoresTriggersAndItsOwnColliders) {
    Scene s({0, 0.005f, 0});
    MakeBox(s.w, "ceiling", {0, 3.5f, 0}, {10, 1, 10}); // underside at 3
    MakeBox(s.w, "mist", {0, 1, 1}, {4, 4, 1}, "Untagged", true);
    auto& own = s.avatar->AddComponent<CapsuleCollider>(); // the avatar's body collider
    own.center = {0, 1, 0};
    GameObject& hand = s.w.CreateObject("hand", &s.avatar->transform());
    hand.transform().SetLocalPosition({0, 1, 0.6f});
    hand.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};

    EXPECT_EQ(s.cc->Move({0, 0, 3}), CollisionFlags::None); // through the trigger, past its own parts
    EXPECT_NEAR(s.position().z, 3, 1e-4);
    s.avatar->transform().SetPosition({0, 0.005f, 0});
    EXPECT_EQ(s.cc->Move({0, 2, 0}), CollisionFlags::Above);
    EXPECT_NEAR(s.position().y, 1 - CharacterController::kSkinWidth, 2e-3);
}

TEST(PhysicsCharacterController, WalksUpGentleSlopesButNotSteepOnes) {
    for (const float degrees : {20.0f, 60.0f}) {
        SCOPED_TRACE(degrees);
        Scene s({0, 0.005f, 0});
        // A plank rising towards +z out of the floor at z ~ 3.8.
        GameObject& ramp = MakeBox(s.w, "ramp", {0, 0, 4}, {6, 0.2f, 12});
        ramp.transform().SetRotation(Quaternion::Euler(-degrees, 0, 0));
        for (int i = 0; i < 5; ++i)
            s.Frame();
        for (int i = 0; i < 150; ++i)
            s.Frame({0, 0, 3});
        if (degrees < s.cc->slopeLimit) {
            EXPECT_GT(s.position().y, 1.5f); // climbed
            EXPECT_GT(s.position().z, 7.5f);
        } else {
            EXPECT_LT(s.position().y, 0.05f); // stopped at its foot
            EXPECT_LT(s.position().z, 3.7f);  // its round bottom meets the plank at ~3.59
        }
    }
}

TEST(PhysicsCharacterController, TeleportsWhileDisabledAndRaisesNothingMeanwhile) {
    Scene s({0, 0.005f, 0});
    std::vector<std::string> log;
    MakeBox(s.w, "wall", {0, 2, 3}, {10, 4, 1});
    Listen(MakeBox(s.w, "pad", {0, 1, 8}, {2, 2, 2}, "Untagged", true), log);
    Listen(MakeBox(s.w, "start", {0, 1, 0}, {2, 2, 2}, "Untagged", true), log);
    s.Frame();
    EXPECT_EQ(CountOf(log, "start TriggerEnter avatar"), 1);
    log.clear();

    s.cc->SetEnabled(false);
    EXPECT_EQ(s.cc->Move({0, 0, 5}), CollisionFlags::None);
    EXPECT_EQ(s.position().z, 0);                      // no move while disabled
    s.avatar->transform().SetPosition({0, 0.005f, 8}); // past the wall, onto the pad
    s.w.Step(kDt);
    s.w.Step(kDt);
    EXPECT_TRUE(log.empty()); // not in the world: no exit from the start, no entry to the pad
    s.cc->SetEnabled(true);
    s.w.Step(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"pad TriggerEnter avatar", "pad TriggerStay avatar"}));
    s.cc->Move({0, 0, 1});
    EXPECT_NEAR(s.position().z, 9, 1e-4); // moves on from the new place
    s.cc->Move({0, 0, -10});
    EXPECT_NEAR(s.position().z, 3.5f + 0.5f + CharacterController::kSkinWidth, 2e-3); // the wall's far side
}

TEST(PhysicsCharacterController, BadMotionIsReportedAndIgnored) {
    Scene s({0, 0.005f, 0});
    s.w.log.StartCapture();
    EXPECT_EQ(s.cc->Move({std::nanf(""), 0, 0}), CollisionFlags::None);
    EXPECT_TRUE(s.w.log.Contains("CharacterController.Move on 'avatar': motion (nan, 0, 0) is not finite"));
    EXPECT_EQ(s.position(), (Vector3{0, 0.005f, 0}));
    s.cc->radius = -1;
    EXPECT_EQ(s.cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_TRUE(s.w.log.Contains("CharacterController on 'avatar': radius -1 is negative or not finite"));
    EXPECT_EQ(s.position().x, 0);
}
