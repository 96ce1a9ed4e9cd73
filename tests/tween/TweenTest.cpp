/*
 * Runs the tween service inside a real World and reads back transforms, carried values and
 * completion counts. A tween call only registers the work; World::Step applies it in a tween phase
 * between Update and LateUpdate, so the tests make tweens, step some frames and then compare.
 * Values on the way are mostly checked with a tolerance, end values mostly with exact equality.
 * The later tests cover what cuts a tween short or changes the set while it runs: destroyed
 * targets, kills, callbacks that make tweens, and a service first created in the middle of a
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Runs a function in Update or LateUpdate of one frame, to place tween calls in the frame.
struct Hooked : Component {
    std::function<void()> onUpdate, onLateUpdate;
    void Update() override {
        // The function is taken out of the member before it is called, so it runs in one frame
        // only, and a function that sets the hook again from inside is not wiped afterwards.
        if (auto fn = std::exchange(onUpdate, nullptr))
            fn();
    }
    void LateUpdate() override {
        if (auto fn = std::exchange(onLateUpdate, nullptr))
            fn();
    }
};

// The world must stay the first member: the references after it are bound from it in declaration
// order.
struct TweenFixture : ::testing::Test {
    World w{WorldOptions{.name = "tween", .echoLog = false}};
    TweenService& tweens = w.Service<TweenService>();
    GameObject& obj = w.CreateObject("carrier");
    Transform& t = obj.transform();

    // At the default step ten frames make one second, so Run(5) is half of a 1 s tween.
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i)
            w.Step(dt);
    }
};

} // namespace

TEST(Ease, CurvesStartAtZeroEndAtOneAndClampProgress) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // OutQuad is 1 - (1 - t)², so 0.25 gives 1 - 0.5625 = 0.4375. The rows outside 0..1 show that
    // progress is clamped first: unclamped, -1 would give -3 and 2 would give 0.
    const Case cases[] = {
        {Ease::Linear, 0, 0},    {Ease::Linear, 0.25f, 0.25f}, {Ease::Linear, 1, 1},
        {Ease::OutQuad, 0, 0},   {Ease::OutQuad, 0.5f, 0.75f}, {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::OutQuad, 1, 1},   {Ease::OutQuad, -1, 0},       {Ease::OutQuad, 2, 1},
        {Ease::Linear, 1.5f, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ApplyEase(c.ease, c.t), c.expected) << int(c.ease) << " at " << c.t;
}

TEST_F(TweenFixture, LinearMoveReachesItsTargetExactlyAtItsDurationAndCompletesOnce) {
    int completions = 0;
    TweenHandle h = tweens.LocalMoveX(t, 10, 1.0f).OnComplete([&] { ++completions; });
    Run(5);
    EXPECT_NEAR(t.localPosition().x, 5, 1e-4);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(h.IsActive());
    Run(4);
    EXPECT_EQ(completions, 0) << "0.9 s of a 1 s tween";
    Run(1);
    // Exact on purpose, unlike the halfway check: the last update must leave the target itself,
    // not a sum of rounded steps.
    EXPECT_EQ(t.localPosition().x, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
    // Frames after the end must neither run the callback again nor keep the tween in the active
    // list.
    Run(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenFixture, StepsOfTwoHundredthsDoNotCostAnExtraFrame) {
    // 0.02f is slightly below 0.02: 25 such frames must still end a 0.5 s tween.
    bool done = false;
    tweens.LocalMoveY(t, 1, 0.5f).OnComplete([&] { done = true; });
    Run(25, 0.02f);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.localPosition().y, 1.0f);
}

TEST_F(TweenFixture, OutQuadCoversThreeQuartersOfTheWayAtHalfTime) {
    t.SetPosition({0, 5, 0});
    // Half the time is 0.75 of the way under OutQuad: x is 0.75 * 8 = 6 and z is 0.75 * -4 = -3.
    // The y target equals the start, so y must hold still.
    tweens.Move(t, {8, 5, -4}, 1.0f).SetEase(Ease::OutQuad);
    Run(5);
    EXPECT_NEAR(t.position().x, 6, 1e-4);
    EXPECT_NEAR(t.position().z, -3, 1e-4);
    EXPECT_NEAR(t.position().y, 5, 1e-6);
}

TEST_F(TweenFixture, ZeroDurationTakesEffectAtTheNextTweenUpdate) {
    int completions = 0;
    t.SetPosition({3, 2, 7});
    // Only y is driven, so x and z must still be 3 and 7 after the jump.
    tweens.MoveY(t, -1000, 0).OnComplete([&] { ++completions; });
    EXPECT_EQ(t.position().y, 2) << "nothing happens at the call";
    EXPECT_EQ(completions, 0);
    Run(1);
    EXPECT_EQ(t.position(), (Vector3{3, -1000, 7}));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenFixture, ZeroDurationMadeInUpdateAppliesBeforeLateUpdateButOneMadeInLateUpdateWaitsAFrame) {
    auto& hooks = w.CreateObject("hooks").AddComponent<Hooked>();
    // No tween here yields -1, so a hook that did not run cannot pass for one that read the right
    // value.
    float seenInLate = -1, seenInNextUpdate = -1;
    hooks.onUpdate = [&] { tweens.LocalMoveX(t, 4, 0); };
    hooks.onLateUpdate = [&] { seenInLate = t.localPosition().x; };
    Run(2); // frame 1 starts the component; frame 2 runs the hooks
    EXPECT_EQ(seenInLate, 4) << "the tween phase runs between Update and LateUpdate";

    // LateUpdate comes after the frame's tween phase, so this tween is first applied in the
    // following frame and x is still 4 when the step returns.
    hooks.onLateUpdate = [&] { tweens.LocalMoveX(t, 9, 0); };
    Run(1);
    EXPECT_EQ(t.localPosition().x, 4);
    // Update precedes the tween phase of its own frame: it still reads 4, and x is 9 once that
    // frame is over.
    hooks.onUpdate = [&] { seenInNextUpdate = t.localPosition().x; };
    Run(1);
    EXPECT_EQ(seenInNextUpdate, 4) << "not yet in the next frame's Update";
    EXPECT_EQ(t.localPosition().x, 9);
}

TEST_F(TweenFixture, StartValueIsReadAtTheFirstUpdateNotAtTheCall) {
    tweens.LocalMoveX(t, 10, 1.0f);
    t.SetLocalPosition({6, 0, 0}); // moved after the call, before the first update
    // Halfway from 6 to 10 is 8. A start value taken at the call would be 0 and give 5 here.
    Run(5);
    EXPECT_NEAR(t.localPosition().x, 8, 1e-4);
}

TEST_F(TweenFixture, DurationCountsGameTimeUnderTheTimeScale) {
    bool done = false;
    w.time.timeScale = 0.5f;
    tweens.LocalMoveX(t, 1, 1.0f).OnComplete([&] { done = true; });
    Run(19); // 1.9 s of real time = 0.95 s of game time
    EXPECT_FALSE(done);
    EXPECT_NEAR(t.localPosition().x, 0.95f, 1e-4);
    Run(1);
    EXPECT_TRUE(done);
}

TEST_F(TweenFixture, OneAxisTweensOfOneObjectRunSideBySideAndLeaveTheOtherAxisAlone) {
    // The glide over ground: x and z by two tweens, the height untouched (and free to change meanwhile).
    t.SetPosition({0, 1, 0});
    int completions = 0;
    // Two tweens share one transform, so each may write its own axis only; neither replaces the
    // other.
    tweens.MoveX(t, 4, 0.5f).SetEase(Ease::OutQuad).OnComplete([&] { ++completions; });
    tweens.MoveZ(t, -2, 0.5f).SetEase(Ease::OutQuad).OnComplete([&] { ++completions; });
    Run(2);
    // The height changes in mid-glide, at 0.2 s of 0.5 s. A tween that wrote back a whole position
    // remembered from its start would pull y down to 1 again.
    t.SetPosition({t.position().x, 3, t.position().z});
    Run(3);
    EXPECT_EQ(t.position(), (Vector3{4, 3, -2}));
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenFixture, WorldMoveOfAChildEndsAtTheWorldTarget) {
    GameObject& parent = w.CreateObject("parent");
    // The parent is shifted, doubled and turned a quarter round y, so world x runs along the
    // child's local z. Writing the target into the local x would miss it.
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    parent.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    GameObject& child = w.CreateObject("child", &parent.transform());
    tweens.MoveX(child.transform(), 0.35f, 0.5f);
    Run(5);
    EXPECT_NEAR(child.transform().position().x, 0.35f, 1e-4);
    EXPECT_NEAR(child.transform().position().y, 0, 1e-4);
    EXPECT_NEAR(child.transform().position().z, 0, 1e-4);
}

TEST_F(TweenFixture, LocalRotationTurnsAlongTheShortWayAndEndsExactly) {
    const Quaternion target = Quaternion::Euler(-180, 0, 90);
    tweens.LocalRotate(t, Vector3{-180, 0, 90}, 0.5f);
    const float total = Quaternion::Angle(Quaternion::identity(), target);
    Run(2); // 0.2 of 0.5 s
    // After 0.2 of 0.5 s a linear turn has covered 0.4 of the whole angle, measured from the
    // identity it started at.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), t.localRotation()), total * 0.4f, 0.05f);
    Run(3);
    EXPECT_EQ(t.localRotation(), target.normalized());
}

TEST_F(TweenFixture, ScaleAndValueTweens) {
    t.SetLocalScale({1, 1, 1});
    tweens.Scale(t, 1.05f, 0.5f);
    float carried = -1;
    // This tween has no transform; it hands each value to the function, which gets 0.2 after 0.1
    // of 0.5 s and exactly 1 at the end.
    tweens.Value(0, 1, 0.5f, [&](float v) { carried = v; });
    Run(1);
    EXPECT_NEAR(carried, 0.2f, 1e-5);
    Run(4);
    EXPECT_EQ(t.localScale(), (Vector3{1.05f, 1.05f, 1.05f}));
    EXPECT_EQ(carried, 1.0f);
}

TEST_F(TweenFixture, DestroyedTargetEndsQuietly) {
    int completions = 0;
    float value = 0;
    GameObject& link = w.CreateObject("link");
    tweens.LocalMoveX(t, 10, 1.0f).OnComplete([&] { ++completions; });
    // A value tween has nothing of its own that could be destroyed, so the object passed last ties
    // its life to that object.
    tweens
        .Value(
            0, 1, 1.0f, [&](float v) { value = v; }, &link)
        .OnComplete([&] { ++completions; });
    Run(3);
    w.Destroy(&obj);
    w.Destroy(&link);
    Run(1); // destroyed at the end of this frame
    // Taken after the destroying frame, because that frame's tween phase may still have moved the
    // value. From here on it must not change.
    const float frozen = value;
    Run(10);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.activeCount(), 0);
    EXPECT_EQ(value, frozen);
}

TEST_F(TweenFixture, KillEndsATargetsTweensWhereTheyStandWithoutCallbacks) {
    GameObject& other = w.CreateObject("other");
    int completions = 0;
    tweens.LocalMoveX(t, 10, 1.0f).OnComplete([&] { ++completions; });
    tweens.Scale(t, 3, 1.0f).OnComplete([&] { ++completions; });
    tweens.LocalMoveX(other.transform(), 10, 1.0f).OnComplete([&] { ++completions; });
    Run(5);
    EXPECT_TRUE(tweens.IsTweening(obj));
    // The count is two, the move and the scale of this object; the tween on the other object is
    // not touched.
    EXPECT_EQ(tweens.Kill(obj), 2) << "killing by the object reaches its transform's tweens";
    EXPECT_FALSE(tweens.IsTweening(t));
    const float x = t.localPosition().x;
    Run(10);
    EXPECT_EQ(t.localPosition().x, x);
    EXPECT_EQ(other.transform().localPosition().x, 10);
    // The one completion is the other object's tween, which ran its full second; killed tweens do
    // not report.
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenFixture, CallbacksMayChainKillAndMakeTweens) {
    // A flash and back: to 1, then from the completion back to 0; the chained tween starts at the next
    // update. Meanwhile a handle killed from a callback must not run its own callback.
    std::vector<std::string> trace;
    // Due at 0.3 s but killed by the callback at 0.2 s, so "other" must never show up in the
    // trace.
    TweenHandle other = tweens.LocalMoveZ(t, 5, 0.3f).OnComplete([&] { trace.push_back("other"); });
    tweens.LocalMoveX(t, 1, 0.2f).OnComplete([&] {
        trace.push_back("up");
        other.Kill();
        // Made in the second frame's tween phase, it gets its first update in the third frame and
        // ends in the fourth.
        tweens.LocalMoveX(t, 0, 0.2f).OnComplete([&] { trace.push_back("down"); });
        tweens.Scale(t, 2, 0);
    });
    Run(2);
    EXPECT_EQ(t.localPosition().x, 1);
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(t.localScale(), Vector3::one())
        << "a tween made during the tween update waits for the next one";
    Run(1);
    EXPECT_EQ(t.localScale(), (Vector3{2, 2, 2}));
    Run(1);
    EXPECT_EQ(t.localPosition().x, 0);
    // Enough further frames for the killed tween to have reported if it were still alive.
    Run(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"up", "down"}));
}

TEST_F(TweenFixture, BadDurationsCountAsZero) {
    // A negative and a NaN duration both behave like 0: the target is applied at the next update
    // instead of never.
    tweens.LocalMoveX(t, 2, -1.0f);
    tweens.LocalMoveY(t, 3, std::nanf(""));
    Run(1);
    EXPECT_EQ(t.localPosition(), (Vector3{2, 3, 0}));
}

TEST_F(TweenFixture, HandlesOfEndedTweensDoNothing) {
    TweenHandle h = tweens.LocalMoveX(t, 1, 0);
    Run(1);
    bool called = false;
    // The tween has already ended, so the callback must be dropped, neither called at once nor in
    // a later frame.
    h.SetEase(Ease::OutQuad).OnComplete([&] { called = true; });
    h.Kill();
    Run(2);
    EXPECT_FALSE(called);
    EXPECT_FALSE(TweenHandle().IsActive());
}

TEST(TweenService, FirstTweenOfAWorldMayBeMadeInsideAnotherPhaseHook) {
    // A room message handled in the network phase is often the first user of a world's tweens: making the
    // service adds its hook while the network hook runs.
    World w{WorldOptions{.name = "net", .echoLog = false}};
    GameObject& victim = w.CreateObject("victim");
    victim.transform().SetPosition({3, 2, 7});
    float seenAfter = 0;
    bool once = false;
    w.AddPhaseHook(Phase::NetworkReceive, [&w, &victim, &once, &seenAfter] {
        // The hook stays registered with the world, so the flag keeps any later step from making
        // the tween again.
        if (std::exchange(once, true))
            return;
        w.Service<TweenService>().MoveY(victim.transform(), -1000, 0);
        // The captures live inside the function that is running. If the hook list moved that
        // function while growing, this read would go through dead captures; 3 shows they are
        // intact.
        seenAfter = victim.transform().position().x; // this hook's own state, after the hook list grew
    });
    // One step is enough: the network phase comes before the tween phase, so the new service's
    // hook still runs in this frame.
    w.Step(0.1f);
    EXPECT_EQ(seenAfter, 3);
    EXPECT_EQ(victim.transform().position(), (Vector3{3, -1000, 7})) << "applied in that frame's tween phase";
}
