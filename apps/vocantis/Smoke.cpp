/*
 * Steps a small engine world a given number of times at a fixed 1/60 s, with one component that
 * counts beats in a routine and turns its object each frame, then prints the totals.
 */
#include "Smoke.h"

#include <cstdio>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
struct Beacon : Component {
    int beats = 0;
    Routine Beat() {
        while (true) {
            ++beats;
            co_await Wait(0.5);
        }
    }
    void Start() override { StartRoutine("Beat", &Beacon::Beat); }
    void Update() override { transform().Rotate({0, 90.0f * world().time.deltaTime, 0}); }
};
} // namespace

int RunEngineSmoke(int frames) {
    World world(WorldOptions{.name = "smoke"});
    world.prefs.Open(Prefs::DefaultFile("smoke"));
    GameObject& beacon = world.CreateObject("Beacon");
    auto& b = beacon.AddComponent<Beacon>();
    for (int i = 0; i < frames; ++i)
        world.Step(1.0f / 60.0f);
    // Builds on the count that Open loaded; without Save the next run would print the same number
    // again.
    world.prefs.SetInt("SmokeRuns", world.prefs.GetInt("SmokeRuns") + 1);
    world.prefs.Save();
    std::printf("engine smoke run: %d frames, %.2f s of game time, %d routine beats, run #%d (prefs: %s)\n",
                frames, world.time.time, b.beats, world.prefs.GetInt("SmokeRuns"),
                world.prefs.file().c_str());
    return 0;
}
