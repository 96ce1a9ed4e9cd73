/*
 * Steps a World by hand to check when an Animator consumes its triggers and what its parameters
 * read back. Within one step the components' Update runs before the animator evaluates, so a
 * trigger set in Update is still pending there and gone once Step returns. A disabled or hidden
 * animator does not evaluate, so its triggers wait.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/media/Animator.h"

using namespace engine;

namespace {

// Sets a trigger in its own Update, as the game's components do.
struct Jumper : Component {
    Animator* anim = nullptr;
    bool jump = false;
    bool seenPendingInUpdate = false;
    void Update() override {
        if (jump) {
            anim->SetTrigger("Jump");
            jump = false;
            // Read inside Update, because the test itself can look only after Step, when the
            // trigger is already consumed.
            seenPendingInUpdate = anim->GetTrigger("Jump");
        }
    }
};

// w must stay the first member: obj and anim are built from it in declaration order.
struct AnimatorFixture : ::testing::Test {
    World w{WorldOptions{.name = "anim", .echoLog = false}};
    GameObject& obj = w.CreateObject("camera");
    Animator& anim = obj.AddComponent<Animator>();
};

} // namespace

TEST_F(AnimatorFixture, TriggerIsConsumedByTheEvaluationOfItsFrame) {
    // The jumper is created after the animator's object, so an animator that evaluated in creation
    // order would leave the trigger pending after the step.
    auto& jumper = w.CreateObject("player").AddComponent<Jumper>();
    jumper.anim = &anim;
    w.Step(0.1f);
    jumper.jump = true;
    w.Step(0.1f);
    EXPECT_TRUE(jumper.seenPendingInUpdate);
    EXPECT_FALSE(anim.GetTrigger("Jump"));
    EXPECT_EQ(anim.triggerCount("Jump"), 1);
}

TEST_F(AnimatorFixture, DisabledAnimatorKeepsItsTriggersUntilItRunsAgain) {
    w.Step(0.1f);
    anim.SetEnabled(false);
    anim.SetTrigger("Jump");
    w.Step(0.1f);
    w.Step(0.1f);
    EXPECT_TRUE(anim.GetTrigger("Jump"));
    anim.SetEnabled(true);
    w.Step(0.1f);
    EXPECT_FALSE(anim.GetTrigger("Jump"));

    obj.SetActive(false);
    anim.SetTrigger("Jump");
    w.Step(0.1f);
    EXPECT_TRUE(anim.GetTrigger("Jump")) << "a hidden animator does not evaluate either";
    anim.ResetTrigger("Jump");
    EXPECT_FALSE(anim.GetTrigger("Jump"));
    // Counts the SetTrigger calls: the first was consumed, the second was withdrawn by
    // ResetTrigger, and both are in the 2.
    EXPECT_EQ(anim.triggerCount("Jump"), 2);
}

TEST_F(AnimatorFixture, ParametersReadTheirLastValueAndDefaultToZero) {
    EXPECT_FALSE(anim.GetBool("Walk"));
    EXPECT_EQ(anim.GetFloat("Blend"), 0);
    EXPECT_EQ(anim.GetInteger("State"), 0);
    EXPECT_EQ(anim.triggerCount("Never"), 0);
    // The run message sets Run first, then Walk and Jump; Walk is written twice here on purpose.
    anim.SetBool("Run", true);
    anim.SetBool("Walk", true);
    anim.SetBool("Walk", false);
    anim.SetFloat("Blend", 0.5f);
    anim.SetInteger("State", 3);
    EXPECT_TRUE(anim.GetBool("Run"));
    EXPECT_FALSE(anim.GetBool("Walk"));
    EXPECT_EQ(anim.GetFloat("Blend"), 0.5f);
    EXPECT_EQ(anim.GetInteger("State"), 3);
    EXPECT_FALSE(anim.GetBool("run")) << "names are case-sensitive";
}
