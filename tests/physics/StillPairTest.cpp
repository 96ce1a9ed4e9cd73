// Pairs whose two sides stand still are not measured again each step: their touch must still show as a
// stay every step, and any change of place or shape on either side must be seen at once.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

struct StillCase {
    const char* name;
    Vector3 ballAt;
    std::function<void(GameObject& zone, GameObject& ball)> change; // after four still steps
    int staysBefore;                                                // of the ball, in those four steps
    const char* after;                                              // the ball's first callback after it
};

TEST(PhysicsStillPairs, StillPairsKeepTheirTouchAndSeeEveryChange) {
    const StillCase cases[] = {
        {"nothing changes inside the zone",
         {0, 0, 0},
         [](GameObject&, GameObject&) {},
         4,
         "ball TriggerStay zone"},
        {"the zone is moved off the ball",
         {0, 0, 0},
         [](GameObject& zone, GameObject&) {
             zone.transform().SetPosition({10, 0, 0});
         },
         4,
         "ball TriggerExit zone"},
        {"the zone is moved onto the ball",
         {10, 0, 0},
         [](GameObject& zone, GameObject&) {
             zone.transform().SetPosition({10, 0, 0});
         },
         0,
         "ball TriggerEnter zone"},
        {"the zone grows around the ball",
         {3, 0, 0},
         [](GameObject& zone, GameObject&) {
             zone.GetComponent<BoxCollider>()->size = {8, 2, 2};
         },
         0,
         "ball TriggerEnter zone"},
        {"the ball shrinks away from the zone's edge",
         {1.3f, 0, 0},
         [](GameObject&, GameObject& ball) { ball.GetComponent<SphereCollider>()->radius = 0.1f; },
         4,
         "ball TriggerExit zone"},
        {"the zone stops being a trigger",
         {0, 0, 0},
         [](GameObject& zone, GameObject&) { zone.GetComponent<BoxCollider>()->isTrigger = false; },
         4,
         "ball TriggerExit zone"},
    };
    for (const StillCase& c : cases) {
        World w = MakeWorld();
        std::vector<std::string> log;
        GameObject& zone = MakeBox(w, "zone", {0, 0, 0}, {2, 2, 2}, "Untagged", true);
        GameObject& ball = MakeBall(w, "ball", c.ballAt, 0.5f, {});
        ball.GetComponent<Rigidbody>()->isKinematic = true;
        Listen(ball, log);
        StepFixed(w, 4);
        EXPECT_EQ(CountOf(log, "ball TriggerStay zone"), c.staysBefore) << c.name;
        log.clear();
        c.change(zone, ball);
        StepFixed(w);
        ASSERT_FALSE(log.empty()) << c.name;
        EXPECT_EQ(log.front(), c.after) << c.name;
    }
}

} // namespace
