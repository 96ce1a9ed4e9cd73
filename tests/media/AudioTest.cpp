/*
 * Checks the playback state of an AudioSource against a World stepped by hand, and the ring-like
 * sample buffer of AudioClip by itself. The source moves only when the World steps: with the
 * default 0.1 s step and clips of 1000 samples a second, one step is 100 samples. The tests
 * therefore stop one step before an expected end, look, and take the last step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/Media.h"

using namespace engine;

namespace {

// At 1000 samples a second one sample is one millisecond, so timeSamples() reads as milliseconds.
constexpr int kRate = 1000;

// The length is cut to whole samples by int(): 0.5 s gives 500. A length under one sample would
// give 0, which AudioClip refuses with an exception.
std::shared_ptr<AudioClip> ClipOf(float seconds, int channels = 1) {
    return std::make_shared<AudioClip>("clip", int(seconds * kRate), channels, kRate);
}

// The World is declared before the object and the source, which are references into it.
struct AudioFixture : ::testing::Test {
    World w{WorldOptions{.name = "audio", .echoLog = false}};
    GameObject& obj = w.CreateObject("speaker");
    AudioSource& source = obj.AddComponent<AudioSource>();

    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i)
            w.Step(dt);
    }
};

} // namespace

TEST_F(AudioFixture, ClipThatDoesNotLoopEndsWhenItsLengthHasPassed) {
    source.clip = ClipOf(1.0f);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    Run(5);
    EXPECT_TRUE(source.isPlaying());
    // The tolerance of one sample absorbs the rounding of adding 0.1f five times.
    EXPECT_NEAR(source.timeSamples(), 500, 1);
    // Nine steps make 0.9 s, still inside the clip; the tenth reaches 1.0 s and ends it.
    Run(4);
    EXPECT_TRUE(source.isPlaying());
    Run(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.timeSamples(), 0) << "an ended clip is back at its start";
}

TEST_F(AudioFixture, LoopingClipWrapsAndPlaysOn) {
    source.clip = ClipOf(1.0f);
    source.loop = true;
    source.Play();
    // 2.5 s of a 1 s clip: two full rounds and 500 samples into the third.
    Run(25);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.timeSamples(), 500, 1);
    EXPECT_NEAR(source.time(), 0.5f, 1e-3);
}

TEST_F(AudioFixture, PlaybackRunsOnGameTime) {
    source.clip = ClipOf(1.0f);
    w.time.timeScale = 0.5f;
    source.Play();
    // At half speed a 0.1 s step plays 0.05 s, so the clip needs 20 steps; 19 of them reach 0.95
    // s.
    Run(19);
    EXPECT_TRUE(source.isPlaying());
    Run(1);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, PauseKeepsThePlaceAndStopGoesBackToTheStart) {
    source.clip = ClipOf(1.0f);
    source.Play();
    Run(3);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    // Twice the clip's length passes while paused, so a position that still moved would show.
    Run(20);
    EXPECT_NEAR(source.timeSamples(), 300, 1);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    Run(6);
    EXPECT_TRUE(source.isPlaying()) << "0.9 s played in all";
    Run(1);
    EXPECT_FALSE(source.isPlaying());

    source.Play();
    Run(4);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.timeSamples(), 0);
}

TEST_F(AudioFixture, PlayRestartsAPlayingOrPausedClip) {
    source.clip = ClipOf(1.0f);
    source.Play();
    // 8 steps and then 5 would be 1.3 s, past the end. The clip still plays at 500 only because
    // the second Play began again from 0.
    Run(8);
    source.Play();
    Run(5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.timeSamples(), 500, 1);
    source.Pause();
    source.Play();
    EXPECT_FALSE(source.isPaused());
    EXPECT_EQ(source.timeSamples(), 0);
    // Each of the three Play calls counts, the restart and the one from pause included.
    EXPECT_EQ(source.playCount(), 3);
}

TEST_F(AudioFixture, OneShotsSoundOnTopUntilTheirLengthAndStopEndsThem) {
    source.PlayOneShot(ClipOf(0.5f));
    source.PlayOneShot(ClipOf(0.3f));
    // No clip is set here, so isPlaying() is true for the one-shots alone.
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.timeSamples(), 0) << "one-shots do not move the clip's position";
    // After 0.4 s the 0.3 s shot is over and the 0.5 s shot still sounds; the fifth step ends that
    // one too.
    Run(4);
    EXPECT_TRUE(source.isPlaying());
    Run(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.playCount(), 2);

    source.PlayOneShot(ClipOf(1.0f));
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, WithoutAClipNothingPlays) {
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    source.PlayOneShot(nullptr);
    EXPECT_FALSE(source.isPlaying());
    // Neither a Play without a clip nor a null one-shot is counted.
    EXPECT_EQ(source.playCount(), 0);
}

TEST_F(AudioFixture, DisabledOrHiddenSourceCannotPlayAndHidingStopsIt) {
    // The captured log is what the warning count below reads.
    w.log.StartCapture();
    source.clip = ClipOf(2.0f);
    source.Play();
    obj.SetActive(false);
    EXPECT_FALSE(source.isPlaying()) << "hiding the object stops the sound";
    source.Play();
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(w.log.Count("cannot play while disabled or inactive"), 1) << "warned once, not on every call";

    obj.SetActive(true);
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.SetEnabled(true);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioFixture, PlayOnAwakePlaysWhenTheSourceComesUp) {
    GameObject& other = w.CreateObject("ambience");
    // The object is hidden before the source is added, so that clip and playOnAwake are set before
    // the source first comes up.
    other.SetActive(false);
    auto& s = other.AddComponent<AudioSource>();
    s.clip = ClipOf(1.0f);
    s.playOnAwake = true;
    EXPECT_FALSE(s.isPlaying());
    other.SetActive(true);
    EXPECT_TRUE(s.isPlaying());
}

TEST(AudioClip, ReadsAndWritesWrapAroundTheEnd) {
    AudioClip clip("ring", 4, 1, 16000);
    const std::vector<float> in{1, 2, 3};
    // Offset 2 in a ring of 4: samples 1 and 2 go to places 2 and 3, and sample 3 wraps to place
    // 0. Place 1 keeps its initial 0.
    ASSERT_TRUE(clip.SetData(in, 2));
    EXPECT_EQ(clip.data(), (std::vector<float>{3, 0, 1, 2}));
    std::vector<float> out(6);
    // A read may be longer than the clip: six samples from place 3 visit 3, 0, 1, 2, 3, 0.
    ASSERT_TRUE(clip.GetData(out, 3));
    EXPECT_EQ(out, (std::vector<float>{2, 3, 0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(clip.length(), 4.0f / 16000);
}

TEST(AudioClip, OffsetsCountFramesOfInterleavedChannels) {
    AudioClip clip("stereo", 3, 2, 8000);
    ASSERT_TRUE(clip.SetData(std::vector<float>{1, -1, 2, -2, 3, -3}, 0));
    std::vector<float> out(2);
    // Offset 2 is the third frame, which with two channels starts at element 4 of the data.
    ASSERT_TRUE(clip.GetData(out, 2));
    EXPECT_EQ(out, (std::vector<float>{3, -3}));
}

TEST(AudioClip, BadOffsetsAndSizesAreRefused) {
    AudioClip clip("c", 4, 1, 16000);
    std::vector<float> out(2, 7.0f);
    // The valid offsets of a 4-frame clip are 0 to 3. Only the data wraps; an offset outside the
    // range is refused, not reduced.
    EXPECT_FALSE(clip.GetData(out, 4));
    EXPECT_FALSE(clip.GetData(out, -1));
    EXPECT_EQ(out, (std::vector<float>{7, 7})) << "nothing copied";
    EXPECT_FALSE(clip.SetData(std::vector<float>{1}, 9));
    EXPECT_EQ(clip.data(), (std::vector<float>{0, 0, 0, 0}));
    // A clip without samples, channels or rate cannot be built at all, whereas a bad offset only
    // returns false.
    EXPECT_THROW(AudioClip("none", 0, 1, 16000), std::invalid_argument);
    EXPECT_THROW(AudioClip("none", 4, 0, 16000), std::invalid_argument);
    EXPECT_THROW(AudioClip("none", 4, 1, 0), std::invalid_argument);
}
