// The mixer, heard through the null output that keeps what it played: sums of playing sources, pause,
// volume, mute, stop, one-shots, clip ends, distance, and streams attached to a source.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SoundTestSupport.h"
#include "engine/audio/AudioDevices.h"
#include "engine/core/Engine.h"
#include "engine/media/Media.h"

using namespace engine;
using namespace soundtest;

namespace {

constexpr int kOut = 8000;
// At 8000 Hz a frame is 160 output samples, a whole number, which lets the clock test compare
// frame counts exactly.
constexpr float kFrame = 1.0f / 50.0f;

// A clip holding one level in every sample (per channel), so the mix can be read off any frame.
std::shared_ptr<AudioClip> Level(float left, float right = NAN, float seconds = 1.0f, int frequency = 4000) {
    // NAN, the default for right, means a mono clip. NAN equals nothing, not even itself, so isnan
    // has to test for it.
    const int channels = std::isnan(right) ? 1 : 2;
    auto clip = std::make_shared<AudioClip>("level", int(seconds * frequency), channels, frequency);
    std::vector<float> data(size_t(clip->samples()) * size_t(channels));
    // Stereo samples are interleaved, so odd indices belong to the right channel: Level(0.1f,
    // -0.3f) holds 0.1, -0.3, 0.1, -0.3 and so on.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = channels == 2 && i % 2 ? right : left;
    clip->SetData(data, 0);
    return clip;
}

struct MixerFixture : ::testing::Test {
    World w{WorldOptions{.name = "mixer", .echoLog = false}};
    AudioDevices& audio = w.Service<AudioDevices>();

    // Without recordOutput nothing is kept and playedOutput() stays empty. Configuring in the
    // constructor comes before the first step, in which the output opens.
    MixerFixture() { audio.Configure({.output = "null", .recordOutput = true, .outputFrequency = kOut}); }

    // Sources loop so that a level lasts however long a test runs. The source does not play yet:
    // the caller may still change it and then calls Play.
    AudioSource& Source(const std::string& name, std::shared_ptr<AudioClip> clip, Vector3 at = {}) {
        GameObject& o = w.CreateObject(name);
        o.transform().SetPosition(at);
        AudioSource& s = o.AddComponent<AudioSource>();
        s.clip = std::move(clip);
        s.loop = true;
        return s;
    }
    void Run(double seconds) {
        for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i)
            w.Step(kFrame);
    }
    // The last `seconds` of one output channel.
    std::vector<float> Last(double seconds, int channel = 0) {
        const std::vector<float> all = Channel(audio.playedOutput(), channel);
        // When less has been played than asked for, all of it is returned, so the end iterator is
        // never moved past the beginning.
        const size_t n = std::min(all.size(), size_t(seconds * kOut));
        return {all.end() - long(n), all.end()};
    }
    // The ASSERTs leave only this function, and the calling test goes on to its next check. Empty
    // input fails first, as the loop would otherwise accept it unseen.
    static void ExpectLevel(const std::vector<float>& samples, float level, const std::string& what) {
        ASSERT_FALSE(samples.empty()) << what;
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(samples[i], level, 1e-4) << what << " at " << i;
    }
};

} // namespace

TEST_F(MixerFixture, OutputFollowsTheWorldsClock) {
    Run(0.1); // the output opens in the first frame
    const long long opened = audio.renderedFrames();
    Run(1.0);
    EXPECT_EQ(audio.renderedFrames() - opened, kOut);
    // The output is stereo, so each rendered frame leaves two values, counted from the first frame
    // and not from opened.
    EXPECT_EQ(audio.playedOutput().size(), size_t(2 * audio.renderedFrames()));
    ExpectLevel(Last(1.0), 0.0f, "nothing plays");
}

struct MixCase {
    const char* name;
    // Applied while both sources are already sounding, so each case tests a change in mid-play.
    std::function<void(AudioSource& first, AudioSource& second)> change;
    float left, right;
};

class MixerMix : public MixerFixture, public ::testing::WithParamInterface<MixCase> {};

TEST_P(MixerMix, TwoSourcesAreSummed) {
    AudioSource& first = Source("first", Level(0.25f));
    AudioSource& second = Source("second", Level(0.5f));
    first.Play();
    second.Play();
    Run(0.3);
    // Fixes the starting point, 0.25 + 0.5, so a wrong level further down is due to the change.
    ExpectLevel(Last(0.1), 0.75f, "both sound");
    GetParam().change(first, second);
    Run(0.3);
    // Looks at the last 0.2 s of the 0.3 s run, which leaves the change 0.1 s to take effect.
    ExpectLevel(Last(0.2, 0), GetParam().left, "left");
    ExpectLevel(Last(0.2, 1), GetParam().right, "right");
}

// Expected levels are plain sums: HalfVolume is 0.25 + 0.5 * 0.5 = 0.5, and StereoClip is 0.25 +
// 0.1 on the left and 0.25 - 0.3 on the right. LoudSumIsClipped would reach 1.6 and is held at 1.
// The cases that swap a clip do so without calling Play again.
INSTANTIATE_TEST_SUITE_P(
    Changes, MixerMix,
    ::testing::Values(
        MixCase{"Unchanged", [](AudioSource&, AudioSource&) {}, 0.75f, 0.75f},
        MixCase{"Paused", [](AudioSource&, AudioSource& s) { s.Pause(); }, 0.25f, 0.25f},
        MixCase{"PausedAndResumed", [](AudioSource&, AudioSource& s) { s.Pause(), s.UnPause(); }, 0.75f,
                0.75f},
        MixCase{"HalfVolume", [](AudioSource&, AudioSource& s) { s.SetVolume(0.5f); }, 0.5f, 0.5f},
        MixCase{"Muted", [](AudioSource&, AudioSource& s) { s.mute = true; }, 0.25f, 0.25f},
        MixCase{"Stopped", [](AudioSource&, AudioSource& s) { s.Stop(); }, 0.25f, 0.25f},
        MixCase{"Disabled", [](AudioSource&, AudioSource& s) { s.SetEnabled(false); }, 0.25f, 0.25f},
        MixCase{"Hidden", [](AudioSource&, AudioSource& s) { s.gameObject().SetActive(false); }, 0.25f,
                0.25f},
        MixCase{"BothStopped", [](AudioSource& f, AudioSource& s) { f.Stop(), s.Stop(); }, 0.0f, 0.0f},
        MixCase{"StereoClip", [](AudioSource&, AudioSource& s) { s.clip = Level(0.1f, -0.3f); }, 0.35f,
                -0.05f},
        MixCase{"LoudSumIsClipped", [](AudioSource& f, AudioSource& s) { f.clip = s.clip = Level(0.8f); },
                1.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixerFixture, ClipThatDoesNotLoopSoundsForItsLength) {
    AudioSource& s = Source("short", Level(0.5f, NAN, 0.2f));
    s.loop = false;
    Run(0.1);
    s.Play();
    Run(0.5);
    // Counts over everything played, so sound that went on too long or started again would show.
    // 0.2 s at 8000 Hz is 1600 samples, and the threshold is half the clip's level.
    int sounding = 0;
    for (float v : Channel(audio.playedOutput(), 0))
        sounding += v > 0.25f;
    EXPECT_NEAR(sounding, 0.2 * kOut, 2);
}

TEST_F(MixerFixture, OneShotsPlayOnTopAtTheirVolumeScale) {
    AudioSource& s = Source("shots", Level(0.2f));
    s.SetVolume(0.5f);
    s.Play();
    Run(0.2);
    ExpectLevel(Last(0.1), 0.1f, "the clip at half volume");
    // The scale multiplies the source's volume: 0.4 * 0.5 * 0.5 = 0.1. At 0.3 s the shot still
    // sounds at the first check, 0.2 s in, and is over at the second, 0.5 s in.
    s.PlayOneShot(Level(0.4f, NAN, 0.3f), 0.5f);
    Run(0.2);
    ExpectLevel(Last(0.1), 0.1f + 0.1f, "with the one-shot at half of half");
    Run(0.3);
    ExpectLevel(Last(0.1), 0.1f, "the one-shot has ended");
}

TEST_F(MixerFixture, ClipsAtOtherRatesKeepTheirPitch) {
    const int clipRate = 22050;
    auto clip = std::make_shared<AudioClip>("tone", clipRate, 1, clipRate);
    clip->SetData(Tone(500, 1.0, clipRate, 0.5f), 0);
    AudioSource& s = Source("tone", clip);
    s.Play();
    Run(0.6);
    const std::vector<float> heard = Last(0.4);
    // 500 Hz over 0.4 s gives 400 zero crossings. Playing the samples without converting the rate
    // would lower the tone to about 181 Hz and give about 145.
    EXPECT_NEAR(ZeroCrossings(heard), 2 * 500 * 0.4, 3);
    EXPECT_NEAR(Rms(heard), 0.5 / std::sqrt(2.0), 0.01);
}

struct DistanceCase {
    const char* name;
    float spatialBlend;
    float distance;
    bool listenerEnabled;
    float level;
};

class MixerDistance : public MixerFixture, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(MixerDistance, SpatialSourcesFadeWithDistanceToTheListener) {
    const DistanceCase& c = GetParam();
    GameObject& ears = w.CreateObject("ears");
    // Away from the origin, so the fade has to be measured from the listener: a distance taken
    // from the origin would give other levels.
    ears.transform().SetPosition({10, 0, 0});
    ears.AddComponent<AudioListener>().SetEnabled(c.listenerEnabled);
    AudioSource& s = Source("voice", Level(0.8f), {10, 0, c.distance});
    s.spatialBlend = c.spatialBlend;
    s.Play();
    Run(0.3);
    ExpectLevel(Last(0.1), c.level, c.name);
}

// Beyond one metre the spatial part fades as 1 / distance: 0.8 / 4 = 0.2. HalfSpatial mixes both
// parts, 0.8 * (0.5 + 0.5 / 4) = 0.5. Without an enabled listener the source is heard at full
// level.
INSTANTIATE_TEST_SUITE_P(Distances, MixerDistance,
                         ::testing::Values(DistanceCase{"FlatIgnoresDistance", 0, 4, true, 0.8f},
                                           DistanceCase{"SpatialAtFourMetres", 1, 4, true, 0.2f},
                                           DistanceCase{"SpatialWithinOneMetre", 1, 0.5f, true, 0.8f},
                                           DistanceCase{"HalfSpatial", 0.5f, 4, true, 0.5f},
                                           DistanceCase{"NoEnabledListener", 1, 4, false, 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A stream at 16 kHz that counts what the mixer took and plays a fixed level.
struct CountingStream final : AudioStream {
    float level = 0.5f;
    long long taken = 0;
    int frequency() const override { return 16000; }
    // Fills the whole span and counts it, so taken shows how far the mixer has read even when
    // nothing is heard.
    void Read(std::span<float> out) override {
        for (float& v : out)
            v = level;
        taken += (long long)out.size();
    }
};

} // namespace

TEST_F(MixerFixture, AttachedStreamsPlayThroughTheirSourceAndAreDrainedWhenSilent) {
    auto stream = std::make_shared<CountingStream>();
    GameObject& o = w.CreateObject("speaker");
    AudioSource& s = o.AddComponent<AudioSource>();
    // The source has no clip and Play is never called: attaching the stream is enough to make it
    // sound.
    audio.mixer().Attach(s, stream);
    Run(0.1);
    const long long start = stream->taken;
    Run(1.0);
    // 1 s at the stream's own 16 kHz is 16000 samples, twice the output's 8000. The tolerance of 2
    // allows for rounding in the rate conversion.
    EXPECT_NEAR(double(stream->taken - start), 16000, 2) << "taken at its own rate";
    ExpectLevel(Last(0.5), 0.5f, "heard at the source's volume");

    s.SetVolume(0.5f);
    Run(0.2);
    ExpectLevel(Last(0.1), 0.25f, "half volume");

    s.Pause();
    const long long before = stream->taken;
    Run(0.5);
    ExpectLevel(Last(0.4), 0.0f, "paused: silent");
    EXPECT_NEAR(double(stream->taken - before), 8000, 2) << "but still drained";

    // Resumed before detaching, so the silence checked below comes from Detach and not from the
    // pause.
    s.UnPause();
    audio.mixer().Detach(s);
    const long long detached = stream->taken;
    Run(0.2);
    EXPECT_EQ(stream->taken, detached);
    ExpectLevel(Last(0.1), 0.0f, "detached");
}

TEST_F(MixerFixture, StreamGoesWithItsSource) {
    auto stream = std::make_shared<CountingStream>();
    GameObject& o = w.CreateObject("speaker");
    audio.mixer().Attach(o.AddComponent<AudioSource>(), stream);
    Run(0.2);
    // The test keeps its own pointer to the stream, so the counter can still be read after the
    // source is gone. The run that follows gives the world frames to finish the removal before the
    // count is taken.
    w.Destroy(&o);
    Run(0.1);
    const long long taken = stream->taken;
    Run(0.2);
    EXPECT_EQ(stream->taken, taken);
    ExpectLevel(Last(0.1), 0.0f, "gone");
}

TEST(AudioOutput, NullOutputSaysOnceThatTheGameIsSilent) {
    World w{WorldOptions{.name = "silent", .echoLog = false}};
    w.log.StartCapture();
    // Asking for the service without calling Configure leaves the default settings in place, which
    // is what this test is about.
    w.Service<AudioDevices>();
    // Several frames, so a message repeated in each of them would be counted ten times instead of
    // once.
    for (int i = 0; i < 10; ++i)
        w.Step(0.02f);
    EXPECT_EQ(w.log.Count("the game runs silent"), 1);
    EXPECT_TRUE(w.Service<AudioDevices>().playedOutput().empty()) << "nothing kept unless asked";
}
