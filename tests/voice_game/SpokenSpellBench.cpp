// From the end of a spoken "fireball" to the fireball reaching another client: one of three players in a
// running round on the in-process hub speaks it eight times into a microphone fed from a file, in
// simulated time; the recognizer runs on its own thread and each frame waits for it to take the frame's
// audio, so the figure is the game's own delay (the recognizer's end-of-phrase wait, the frame work and
// the hub's latency), not the machine's speed. Counters: p50_ms and worst_ms of simulated time.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "../avatar/ArenaHarness.h"
#include "SoundTestSupport.h"
#include "SpeechCorpus.h"
#include "engine/audio/AudioDevices.h"
#include "game/content/SpellTemplates.h"
#include "game/spells/ExplosionFireball.h"
#include "game/voice/SpeechRecognizer.h"

namespace {

using namespace game;

int Fireballs(engine::World& world) {
    int n = 0;
    for (auto* t : world.FindObjectsOfType<engine::Transform>())
        n += t->gameObject().name == SpellTemplates::Fireball && !t->gameObject().destroyRequested();
    return n;
}

void SpokenFireballToAnotherClient(benchmark::State& state) {
    constexpr int kPhrases = 8;
    std::vector<double> latencies;
    for (auto _ : state) {
        game::testing::ArenaHarness a({.latency = 0.05});
        for (const char* name : {"Ann", "Bo", "Cy"})
            a.Join(name);
        a.Settle();
        a.Referee(0).gameStarted = true;
        a.Referee(0).isRoundActive = true;
        a.Owned(0)->GetComponent<ExplosionFireball>()->stamina = 1000;
        SpeechRecognizer* driver = a.world(0).Find("SpeechRecognizer")->GetComponent<SpeechRecognizer>();

        speechtest::TempFolder folder;
        const speechtest::Stream said = speechtest::Speak(
            {"en-us", 150}, std::vector<speechtest::Phrase>(kPhrases, {"fireball", "fireball"}),
            folder.Path());
        const std::string wav = (folder.Path() / "said.wav").string();
        soundtest::WriteWav(wav, said.samples, said.rate);
        a.world(0).Service<engine::AudioDevices>().Configure({.microphone = wav});
        a.Step(); // the recorder starts on this frame's clock
        const double start = a.world(0).time.unscaledTime;

        size_t next = 0;
        int before = Fireballs(a.world(1));
        const double end = double(said.samples.size()) / said.rate + 2.0;
        while (a.world(0).time.unscaledTime - start < end && next < said.segments.size()) {
            a.Step();
            for (int waited = 0; waited < 500 && driver->bufferQueue().Count() > 0; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const double now = a.world(0).time.unscaledTime - start;
            const int count = Fireballs(a.world(1));
            const speechtest::Segment& segment = said.segments[next];
            if (count > before && now >= double(segment.start) / said.rate) {
                latencies.push_back(1000.0 * (now - double(segment.speechEnd) / said.rate));
                ++next;
                // A later text of the same phrase may cast again; the next phrase's first cast counts.
                while (next < said.segments.size() && now >= double(said.segments[next].start) / said.rate)
                    ++next;
            }
            before = count;
        }
        state.counters["heard"] = double(next);
    }
    if (latencies.empty()) {
        state.SkipWithError("no fireball reached the other client");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["worst_ms"] = latencies.back();
    state.counters["phrases"] = double(latencies.size());
}

BENCHMARK(SpokenFireballToAnotherClient)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
