/*
 * Drives coroutine routines through a world stepped by hand and checks when they start, resume and
 * end. Routines append to a trace as they pass each point, so the tests compare order as well as
 * timing. Starting one runs it up to its first wait at once; after that it moves only when the
 * world steps.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

struct Owner : Component {
    std::vector<std::string> trace;
    int ticks = 0;

    // Records before it waits, so each start adds a tick at once. The label is taken by value
    // because the coroutine outlives the call that started it.
    Routine Tick(std::string label, double every) {
        while (true) {
            trace.push_back(label);
            ++ticks;
            co_await Wait(every);
        }
    }
    Routine Once(double seconds) {
        co_await Wait(seconds);
        trace.push_back("done");
    }
    Routine Realtime(double seconds) {
        co_await WaitRealtime(seconds);
        trace.push_back("real");
    }
    Routine Frames() {
        trace.push_back("f0");
        co_await NextFrame();
        trace.push_back("f1");
        co_await NextFrame();
        trace.push_back("f2");
    }
    Routine Child() {
        trace.push_back("child-start");
        co_await Wait(1);
        trace.push_back("child-end");
    }
    Routine Parent() {
        trace.push_back("parent-start");
        co_await Child();
        trace.push_back("parent-end");
    }
    Routine StopsItself() {
        trace.push_back("a");
        // Stopping the running routine does not cut it off here; it goes on to the next co_await
        // and is never resumed.
        StopRoutine("StopsItself");
        co_await NextFrame();
        trace.push_back("never");
    }
    Routine Throws() {
        // Waits first so that the exception comes out during a world step and not inside
        // StartRoutine.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

struct Fixture : ::testing::Test {
    // The order of these members matters: obj is made from w, and owner from obj.
    World w{WorldOptions{.name = "t", .echoLog = false}};
    GameObject& obj = w.CreateObject("o");
    Owner& owner = obj.AddComponent<Owner>();
    void Run(double seconds, float dt = 0.01f) {
        // The added 0.5 rounds to the nearest frame. 0.15 / 0.05f comes out just under 3 and would
        // otherwise be cut to 2 frames.
        const int frames = int(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i)
            w.Step(dt);
    }
};

} // namespace

TEST_F(Fixture, StartByNameRunsAtOnceAndStopByNameEndsEveryCopy) {
    owner.StartRoutine("Tick", &Owner::Tick, std::string("a"), 1.0);
    owner.StartRoutine("Tick", &Owner::Tick, std::string("b"), 1.0);
    owner.StartRoutine("Other", &Owner::Tick, std::string("c"), 1.0);
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"a", "b", "c"}));
    Run(1.0);
    // Three ticks at the start and three after one second make 6. Once both "Tick" copies stop,
    // only "c" runs, and two more seconds bring 8.
    EXPECT_EQ(owner.ticks, 6);
    owner.StopRoutine("Tick");
    EXPECT_FALSE(owner.IsRoutineRunning("Tick"));
    EXPECT_TRUE(owner.IsRoutineRunning("Other"));
    Run(2.0);
    EXPECT_EQ(owner.ticks, 8);
}

TEST_F(Fixture, WaitCountsGameTimeUnderTimeScale) {
    w.time.timeScale = 0.5f;
    owner.StartRoutine(owner.Once(20));
    // At half speed 20 game seconds take 40 real ones. 798 frames of 0.025 s reach 19.95, and
    // three more pass 20.
    Run(39.9, 0.05f);
    EXPECT_TRUE(owner.trace.empty());
    Run(0.15, 0.05f);
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"done"}));
    EXPECT_NEAR(w.time.unscaledTime, 40.05, 0.06);
}

TEST_F(Fixture, WaitRealtimeIgnoresTimeScale) {
    w.time.timeScale = 0.0f;
    owner.StartRoutine(owner.Realtime(1));
    // Game time stands still at scale 0, so only the real clock can end this wait.
    Run(1.02);
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"real"}));
}

TEST_F(Fixture, NextFrameResumesOncePerFrame) {
    owner.StartRoutine(owner.Frames());
    EXPECT_EQ(owner.trace.size(), 1u);
    w.Step(0.01f);
    EXPECT_EQ(owner.trace.size(), 2u);
    w.Step(0.01f);
    EXPECT_EQ(owner.trace.back(), "f2");
}

TEST_F(Fixture, AwaitingAChildRoutineResumesWhenItEnds) {
    owner.StartRoutine(owner.Parent());
    // The child runs to its own first wait inside the same start call.
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"parent-start", "child-start"}));
    Run(1.05);
    EXPECT_EQ(owner.trace.back(), "parent-end");
}

TEST_F(Fixture, RoutinesEndWithObjectDestroyAndDeactivationButNotDisable) {
    owner.StartRoutine("Tick", &Owner::Tick, std::string("a"), 0.1);
    owner.SetEnabled(false);
    Run(0.5);
    EXPECT_GT(owner.ticks, 3); // disabling keeps it
    obj.SetActive(false);
    const int before = owner.ticks;
    Run(0.5);
    EXPECT_EQ(owner.ticks, before);
    EXPECT_EQ(w.routines().runningCount(), 0u);
    obj.SetActive(true);
    // Reactivating is followed by a fresh start, so that Destroy has a routine to end.
    owner.StartRoutine("Tick", &Owner::Tick, std::string("a"), 0.1);
    w.Destroy(&obj);
    w.Step(0.01f);
    EXPECT_EQ(w.routines().runningCount(), 0u);
}

TEST_F(Fixture, StartOnInactiveObjectIsRefusedWithWarning) {
    w.log.StartCapture();
    obj.SetActive(false);
    owner.StartRoutine("Tick", &Owner::Tick, std::string("a"), 0.1);
    // Refusal comes before the body runs; otherwise the trace would hold "a".
    EXPECT_TRUE(owner.trace.empty());
    EXPECT_TRUE(w.log.Contains("inactive"));
}

TEST_F(Fixture, StoppingItselfEndsAtTheNextWait) {
    owner.StartRoutine("StopsItself", &Owner::StopsItself);
    Run(0.1);
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"a"}));
}

TEST_F(Fixture, UntilPolledEveryFrame) {
    bool open = false;
    struct U : Component {
        bool* open = nullptr;
        bool done = false;
        Routine Go() {
            co_await Until([this] { return *open; });
            done = true;
        }
    };
    auto& u = obj.AddComponent<U>();
    // Set before the start, since the condition reads through this pointer.
    u.open = &open;
    u.StartRoutine(u.Go());
    Run(0.1);
    EXPECT_FALSE(u.done);
    open = true;
    w.Step(0.01f);
    EXPECT_TRUE(u.done);
}

TEST_F(Fixture, ExceptionInRoutineIsLoggedAndEndsIt) {
    w.log.StartCapture();
    owner.StartRoutine(owner.Throws());
    Run(0.05);
    // The exception does not escape Step; its text goes to the log and the routine is dropped.
    EXPECT_TRUE(w.log.Contains("boom"));
    EXPECT_EQ(w.routines().runningCount(), 0u);
}
