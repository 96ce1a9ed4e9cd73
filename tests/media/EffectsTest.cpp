/*
 * Checks when a ParticleSystem starts and stops on a World stepped by hand, and how a LineRenderer
 * keeps its points. The effect's state follows from Play, Stop, its duration when it does not
 * loop, and the active state of its object.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/media/Media.h"

using namespace engine;

namespace {

struct EffectsFixture : ::testing::Test {
    World w{WorldOptions{.name = "fx", .echoLog = false}};
    GameObject& obj = w.CreateObject("effect");
    ParticleSystem& ps = obj.AddComponent<ParticleSystem>();

    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i)
            w.Step(dt);
    }
};

} // namespace

TEST_F(EffectsFixture, LoopingEffectPlaysUntilStoppedAndPlayDoesNotRestartIt) {
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    Run(100);
    EXPECT_TRUE(ps.isPlaying());
    ps.Play();
    // Play on a running effect does nothing and is not counted, unlike AudioSource, where it
    // restarts the clip.
    EXPECT_EQ(ps.playCount(), 1);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(EffectsFixture, EffectThatDoesNotLoopStopsAfterItsDuration) {
    ps.loop = false;
    ps.duration = 1;
    ps.Play();
    // Nine steps are 0.9 s of a duration of 1 s; the tenth ends the effect.
    Run(9);
    EXPECT_TRUE(ps.isPlaying());
    Run(1);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.playCount(), 2);
}

TEST_F(EffectsFixture, HidingStopsAndPlayOnAwakeStartsOnActivation) {
    ps.Play();
    obj.SetActive(false);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    EXPECT_FALSE(ps.isPlaying()) << "a hidden effect cannot play";
    // Set while the object is hidden, so the activation below is what starts the effect.
    ps.playOnAwake = true;
    obj.SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(EffectsFixture, LineRendererKeepsItsPointsAndRefusesIndicesOutsideThem) {
    w.log.StartCapture();
    auto& line = w.CreateObject("line").AddComponent<LineRenderer>();
    line.SetPositionCount(2);
    line.SetPosition(1, {1, 2, 3});
    // Growing the list keeps the points already set and fills the new ones with zero.
    line.SetPositionCount(3);
    EXPECT_EQ(line.GetPosition(1), (Vector3{1, 2, 3}));
    EXPECT_EQ(line.GetPosition(2), Vector3::zero());
    // With three points the valid indices are 0 to 2. Each bad index logs one line and does not
    // grow the list.
    line.SetPosition(3, {9, 9, 9});
    line.SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(w.log.Count("position index"), 2);
    EXPECT_EQ(line.positionCount(), 3);
    // A negative count is taken as 0.
    line.SetPositionCount(-4);
    EXPECT_EQ(line.positionCount(), 0);
}
