// Microphones: the file-fed microphone writes its WAV into the recording clip at the pace of the world's
// clock, loops over the clip, resamples, falls silent after the file; device choice by settings.
#include <gtest/gtest.h>

#include <cmath>

#include "SoundTestSupport.h"
#include "engine/audio/AudioDevices.h"
#include "engine/core/Engine.h"

using namespace engine;
using namespace soundtest;

namespace {

constexpr int kRate = 16000;
// At 16 kHz one frame is about 266.67 samples, so most frames end between two samples and the
// write position has to be rounded down without drifting.
constexpr float kFrame = 1.0f / 60.0f;

// A ramp that never repeats within the file, so any sample out of place shows.
std::vector<float> Ramp(size_t count) {
    std::vector<float> out(count);
    // Rises by 1/20000 per sample and starts again every 20000 samples, 0.01 higher: sample 0 is
    // -0.5, sample 10000 is 0 and sample 20000 is -0.49. Samples a whole run apart therefore still
    // differ.
    for (size_t i = 0; i < count; ++i)
        out[i] = float(i % 20000) / 20000.0f - 0.5f + float(i / 20000) * 0.01f;
    return out;
}

struct MicrophoneFixture : ::testing::Test {
    // Declared before the world and so destroyed after it: the WAV files outlive whatever in the
    // world reads them.
    TempFolder folder;
    World w{WorldOptions{.name = "mic", .echoLog = false}};
    AudioDevices& audio = w.Service<AudioDevices>();

    // Capture starts before any test body, so MicrophoneChoice can search the log for warnings.
    MicrophoneFixture() { w.log.StartCapture(); }
    // The returned path is also the device's name: the tests pass it to Configure and then to
    // StartRecording.
    std::string Wav(const std::string& name, const std::vector<float>& samples, int frequency = kRate,
                    WavFormat format = WavFormat::Float) {
        const std::string path = (folder / name).string();
        WriteWav(path, samples, frequency, 1, format);
        return path;
    }
    void Run(double seconds) {
        // Rounded, not cut off: kFrame as a float lies slightly above 1/60, so 0.5 / kFrame is
        // just under 30 and truncation would run 29 steps.
        for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i)
            w.Step(kFrame);
    }
};

} // namespace

TEST_F(MicrophoneFixture, FileIsWrittenIntoTheLoopingClipAtTheClocksPace) {
    // 2.5 s is longer than the 2 s clip and shorter than the 3 s run, so the test meets both the
    // wrap and the end of the file.
    const std::vector<float> speech = Ramp(size_t(2.5 * kRate));
    const std::string path = Wav("ramp.wav", speech);
    audio.Configure({.microphone = path});
    ASSERT_EQ(audio.Devices(), std::vector<std::string>{path});

    w.Step(kFrame); // recording starts part-way through the world's life
    // Read after the step and before StartRecording, because the write position counts from this
    // moment and not from the world's start.
    const double started = w.time.unscaledTime;
    std::shared_ptr<AudioClip> clip = audio.StartRecording(path, true, 2, kRate);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 2 * kRate);
    EXPECT_EQ(clip->frequency(), kRate);
    EXPECT_TRUE(audio.IsRecording(path));
    EXPECT_EQ(audio.GetPosition(path), 0);

    // Frame by frame the write position follows the clock, wrapping at the clip's end.
    long long lastDue = 0;
    bool wrapped = false;
    for (int frame = 0; frame < 180; ++frame) {
        w.Step(kFrame);
        // Samples owed since the start: about 266 after one frame, 800 after three. The small
        // addend keeps a product just under a whole number from losing a sample.
        const long long due = (long long)std::floor((w.time.unscaledTime - started) * kRate + 1e-6);
        ASSERT_EQ(audio.GetPosition(path), int(due % (2 * kRate))) << "frame " << frame;
        // A position smaller than the last frame's means the clip wrapped: 32266 samples due put
        // it at 266.
        wrapped = wrapped || due % (2 * kRate) < lastDue % (2 * kRate);
        lastDue = due;
    }
    ASSERT_TRUE(wrapped);
    ASSERT_GT(lastDue, (long long)speech.size()) << "the file has ended by now";

    // Everything written is the file's, in place, and silence after its end; the wrap overwrote the start.
    const int position = audio.GetPosition(path);
    const std::vector<float>& data = clip->data();
    // Only the last 32000 samples are still in the clip. With about 48000 due these are 16000 to
    // 47999: sample 33000 lies at index 1000, and from 40000 on silence is expected.
    for (long long n = lastDue - 2 * kRate; n < lastDue; ++n) {
        const float expected = n < (long long)speech.size() ? speech[size_t(n)] : 0.0f;
        // Exact equality is possible because the file holds floats at the clip's own rate.
        ASSERT_EQ(data[size_t(n % (2 * kRate))], expected) << "sample " << n << ", position " << position;
    }
}

TEST_F(MicrophoneFixture, SixteenBitFilesKeepTheirSamples) {
    const std::vector<float> tone = Tone(300, 0.5, kRate, 0.8f);
    const std::string path = Wav("tone16.wav", tone, kRate, WavFormat::Pcm16);
    audio.Configure({.microphone = path});
    std::shared_ptr<AudioClip> clip = audio.StartRecording("", true, 2, kRate);
    ASSERT_TRUE(clip);
    // Stays inside the 0.5 s tone, so each sample written has a counterpart to compare with.
    Run(0.4);
    const int written = audio.GetPosition("");
    // Guards the loop below, which would pass without checking anything if nothing had been
    // written. About 6400 samples are due.
    ASSERT_GT(written, kRate / 3);
    for (int i = 0; i < written; ++i)
        ASSERT_NEAR(clip->data()[size_t(i)], tone[size_t(i)], 2.0 / 32768)
            << i; // libsndfile writes by 32767, reads by 32768
}

TEST_F(MicrophoneFixture, FileAtAnotherRateIsResampledWithoutDelay) {
    constexpr int kFileRate = 44100;
    // Silence for 0.5 s, then 0.5 s of a 440 Hz tone.
    std::vector<float> file(size_t(0.5 * kFileRate), 0.0f);
    const std::vector<float> tone = Tone(440, 0.5, kFileRate, 0.5f);
    file.insert(file.end(), tone.begin(), tone.end());
    const std::string path = Wav("tone44k.wav", file, kFileRate);
    audio.Configure({.microphone = path});
    std::shared_ptr<AudioClip> clip = audio.StartRecording("", false, 1, kRate);
    ASSERT_TRUE(clip);
    // Longer than the 1 s clip, so every window measured below has been written.
    Run(1.1);

    const std::span<const float> data(clip->data());
    // The windows leave out the samples right around 0.5 s, where resampling may smear the edge.
    // Onset starts 5 ms after it: a tone 20 ms late would leave 15 of its 50 ms silent and pull
    // the RMS from 0.354 to about 0.30.
    const auto before = data.subspan(size_t(0.40 * kRate), size_t(0.09 * kRate));
    const auto onset = data.subspan(size_t(0.505 * kRate), size_t(0.05 * kRate));
    const auto body = data.subspan(size_t(0.55 * kRate), size_t(0.4 * kRate));
    EXPECT_LT(Rms(before), 1e-3) << "the tone must not start early";
    EXPECT_NEAR(Rms(onset), 0.5 / std::sqrt(2.0), 0.02) << "nor late";
    EXPECT_NEAR(Rms(body), 0.5 / std::sqrt(2.0), 0.01);
    // A sine crosses zero twice per period, so 0.4 s at 440 Hz gives 352 crossings.
    EXPECT_NEAR(ZeroCrossings(body), 2 * 440 * 0.4, 3) << "the pitch is kept";
}

TEST_F(MicrophoneFixture, ClipThatDoesNotLoopEndsTheRecordingWhenFull) {
    // The file lasts 3 s and the clip 1 s, so it is the full clip that ends the recording, not the
    // end of the file.
    const std::string path = Wav("long.wav", Tone(200, 3, kRate));
    audio.Configure({.microphone = path});
    std::shared_ptr<AudioClip> clip = audio.StartRecording(path, false, 1, kRate);
    Run(0.5);
    EXPECT_TRUE(audio.IsRecording(path));
    Run(0.6);
    EXPECT_FALSE(audio.IsRecording(path));
    EXPECT_EQ(audio.GetPosition(path), 0);
    // 100 samples hold more than one 80-sample period of the 200 Hz tone, so the RMS cannot be low
    // just because the clip ends near a zero crossing.
    EXPECT_GT(Rms(std::span<const float>(clip->data()).last(100)), 0.1) << "filled to its last sample";
}

TEST_F(MicrophoneFixture, EndRecordingStopsTheDevice) {
    const std::string path = Wav("end.wav", Tone(200, 1, kRate));
    audio.Configure({.microphone = path});
    audio.StartRecording(path, true, 2, kRate);
    // Well before the 2 s clip is full, so only EndRecording can account for the stop.
    Run(0.2);
    audio.EndRecording(path);
    EXPECT_FALSE(audio.IsRecording(path));
    EXPECT_EQ(audio.GetPosition(path), 0);
    EXPECT_EQ(audio.RecordingClip(path), nullptr);
}

struct DeviceCase {
    const char* name;
    const char* microphone; // settings; "$wav" is the test's WAV file
    const char* asked;      // device asked to record; "$wav" likewise
    bool records;
    const char* warning; // in the log when it does not record
};

// MicrophoneFixture already derives from Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class MicrophoneChoice : public MicrophoneFixture, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(MicrophoneChoice, SettingsChooseTheDevice) {
    const DeviceCase& c = GetParam();
    const std::string wav = Wav("choice.wav", Tone(200, 1, kRate));
    // The cases are built before the temporary folder exists, so "$wav" stands for its path until
    // the test runs.
    const auto fill = [&](const char* text) { return std::string(text) == "$wav" ? wav : std::string(text); };
    audio.Configure({.microphone = fill(c.microphone)});
    // Only the result's nullness is kept. The recording must go on after the returned pointer is
    // dropped, as the IsRecording check shows.
    const bool started = audio.StartRecording(fill(c.asked), true, 2, kRate) != nullptr;
    EXPECT_EQ(started, c.records);
    EXPECT_EQ(audio.IsRecording(fill(c.asked)), c.records);
    if (!c.records) {
        EXPECT_TRUE(w.log.Contains(c.warning)) << c.warning;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, MicrophoneChoice,
    ::testing::Values(DeviceCase{"NullHasNoMicrophone", "null", "", false, "no device \"\""},
                      DeviceCase{"FileByName", "$wav", "$wav", true, ""},
                      DeviceCase{"FileAsTheFirstDevice", "$wav", "", true, ""},
                      DeviceCase{"UnknownDevice", "$wav", "Headset", false, "no device \"Headset\""},
                      DeviceCase{"MissingFile", "/nonexistent/none.wav", "", false, "cannot open"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Microphone, BadLengthOrRateIsRefused) {
    World w{WorldOptions{.name = "mic", .echoLog = false}};
    w.log.StartCapture();
    AudioDevices& audio = w.Service<AudioDevices>();
    EXPECT_EQ(audio.StartRecording("", true, 0, kRate), nullptr);
    EXPECT_EQ(audio.StartRecording("", true, 2, 0), nullptr);
    // One message per refused call: length 0 and rate 0 each log once.
    EXPECT_EQ(w.log.Count("cannot record"), 2);
}
