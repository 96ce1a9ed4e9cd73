// The recorder alone: the transmitting flag follows speech and silence with its hang-over, the transmit
// switch, the factory and microphone inputs, and inputs it cannot use.
#include <gtest/gtest.h>

#include "VoiceTestSupport.h"

using namespace voicetest;
using namespace soundtest;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The order of the members matters: AddRecorder() runs as the initializer of the last one and uses
// the world, and its factory hands out the input pointer set just before.
struct RecorderFixture : ::testing::Test {
    World w{WorldOptions{.name = "rec", .echoLog = false}};
    ScriptedVoice& voice = w.Service<VoiceInput>().voice;
    AudioReader* input = &voice; // what the factory hands out
    Recorder& recorder = AddRecorder();

    RecorderFixture() { w.log.StartCapture(); }
    Recorder& AddRecorder() {
        Recorder& r = w.CreateObject("avatar").AddComponent<Recorder>();
        r.TransmitEnabled = true;
        r.SourceType = InputSourceType::Factory;
        // The pointer is read each time the factory is called, so a test can swap or take away the
        // input while the recorder runs.
        r.InputFactory = [this] { return input; };
        return r;
    }
    void Run(double seconds) {
        // Rounded to whole frames: 0.5 s is 30 steps, and Run(kStep) is exactly one.
        for (int i = 0; i < int(std::lround(seconds / kStep)); ++i)
            w.Step(kStep);
    }
};

class TransmittingFlag : public RecorderFixture, public ::testing::WithParamInterface<float> {};

} // namespace

TEST_P(TransmittingFlag, FollowsSpeechAndSilenceWithTheHangOver) {
    const float hangover = GetParam();
    recorder.voiceDetector.hangover = hangover;
    w.Step(kStep);
    voice.Say(ToneBursts({{0.5, 0.5}, {1.8, 0.4}}, 3.0, kRate));
    const double start = voice.start();
    // Audio is judged in 20 ms frames once a frame has arrived whole, so the flag may trail the sound by
    // one audio frame and one game frame.
    const double slack = 0.02 + kStep + 1e-6;
    struct Span {
        double from, to;
        bool expected;
    };
    // Each change of the flag has a short gap around it in which either value is accepted. With a
    // hang-over of 0.3 s the first burst ends at 1.0: the flag must be true until 1.28, is not
    // checked until about 1.337, and must be false from there to 1.8.
    const std::vector<Span> spans = {
        {0.0, 0.5, false},
        {0.5 + slack, 1.0, true},
        {1.0, 1.0 + hangover - 0.02, true},
        {1.0 + hangover + slack, 1.8, false},
        {1.8 + slack, 2.2 + hangover - 0.02, true},
        {2.2 + hangover + slack, 3.0, false},
    };
    while (w.time.unscaledTime - start < 3.0) {
        w.Step(kStep);
        const double t = w.time.unscaledTime - start;
        for (const Span& s : spans) {
            if (t >= s.from && t < s.to) {
                ASSERT_EQ(recorder.IsTransmitting, s.expected) << "at " << t << " s, hang-over " << hangover;
            }
        }
    }
    // Voiced frames and the hang-over's frames were sent, nothing else.
    const double sentSeconds = 0.5 + 0.4 + 2 * hangover;
    EXPECT_NEAR(double(recorder.counts().framesSent), sentSeconds / 0.02, 3);
    EXPECT_NEAR(double(recorder.counts().framesRead), 3.0 / 0.02, 2) << "all of the input was read";
}

INSTANTIATE_TEST_SUITE_P(HangOvers, TransmittingFlag, ::testing::Values(0.1f, 0.3f, 0.5f),
                         [](const auto& info) {
                             // Half a unit is added before the cut to int, so a product just under
                             // 300 still gives "Ms300". Test names allow no decimal point.
                             return "Ms" + std::to_string(int(info.param * 1000 + 0.5f));
                         });

TEST_F(RecorderFixture, SwitchOffSendsNothingAndLeavesTheInputUnread) {
    recorder.TransmitEnabled = false;
    // Set by hand to show that a recorder that is switched off clears the flag and does not merely
    // leave it alone.
    recorder.IsTransmitting = true;
    voice.Say(ToneBursts({{0.0, 2.0}}, 2.0, kRate));
    Run(0.5);
    EXPECT_FALSE(recorder.IsTransmitting);
    EXPECT_EQ(voice.reads, 0) << "the samples stay for the speech recognizer";
    EXPECT_EQ(recorder.counts().framesSent, 0);

    recorder.TransmitEnabled = true;
    Run(0.2);
    EXPECT_TRUE(recorder.IsTransmitting);
    EXPECT_GT(recorder.counts().framesSent, 0);
    recorder.TransmitEnabled = false;
    Run(kStep);
    EXPECT_FALSE(recorder.IsTransmitting) << "off at once, no hang-over";
}

TEST_F(RecorderFixture, WithoutAnInputTheFlagIsLeftAndLosingTheInputClearsIt) {
    input = nullptr;
    // No input has been in use yet, so the recorder does not own the flag and must leave it as it
    // was set.
    recorder.IsTransmitting = true; // as a test of the avatar's report would set it
    Run(0.3);
    EXPECT_TRUE(recorder.IsTransmitting);
    // The 18 frames without an input must log one message, not one each.
    EXPECT_EQ(w.log.Count("has no input; nothing is sent"), 1) << "said once";

    input = &voice;
    voice.Say(ToneBursts({{0.0, 2.0}}, 2.0, kRate));
    Run(0.3);
    EXPECT_TRUE(recorder.IsTransmitting);
    // The same null input as at the start, but now one was in use: the flag was the recorder's
    // own, so it is cleared in the next frame.
    input = nullptr;
    Run(kStep);
    EXPECT_FALSE(recorder.IsTransmitting);
}

TEST_F(RecorderFixture, InputAtARateOpusCannotCodeIsRefusedOnce) {
    // Opus takes 8, 12, 16, 24 or 48 kHz, so 44100 Hz input is turned down. The half second spans
    // 30 frames, yet the refusal is logged once.
    ScriptedVoice odd(w, 44100);
    input = &odd;
    odd.Say(ToneBursts({{0.0, 1.0}}, 1.0, 44100));
    Run(0.5);
    EXPECT_FALSE(recorder.IsTransmitting);
    EXPECT_EQ(recorder.counts().framesSent, 0);
    EXPECT_EQ(w.log.Count("cannot send voice recorded at 44100 Hz"), 1);
}

TEST_F(RecorderFixture, DisabledRecorderDoesNothing) {
    voice.Say(ToneBursts({{0.0, 1.0}}, 1.0, kRate));
    // The speech is already waiting, so zero reads mean the recorder left it alone, not that there
    // was nothing to read.
    recorder.SetEnabled(false);
    Run(0.5);
    EXPECT_EQ(voice.reads, 0);
    EXPECT_FALSE(recorder.IsTransmitting);
}

namespace {

// A WAV file plays the part of the microphone, with speech from 0.3 to 0.9 s. The folder is
// declared before the world and so is destroyed after it, which keeps the file in place while the
// world exists.
struct MicrophoneRecorder : ::testing::Test {
    TempFolder folder;
    std::string wav = (folder / "voice.wav").string();
    World w{WorldOptions{.name = "mic", .echoLog = false}};
    AudioDevices& audio = w.Service<AudioDevices>();

    MicrophoneRecorder() {
        WriteWav(wav, ToneBursts({{0.3, 0.6}}, 2.0, kRate), kRate);
        audio.Configure({.microphone = wav});
    }
    Recorder& Add() {
        // No source type or factory is set, unlike in the fixture above, so the recorder falls
        // back on its default source, here the microphone.
        Recorder& r = w.CreateObject("avatar").AddComponent<Recorder>();
        r.TransmitEnabled = true;
        return r;
    }
    // Steps until the time given (since the world started) and reads the flag then.
    bool At(double seconds, const Recorder& r) {
        // The clock only moves forward, so calls within one test must ask for rising times; an
        // earlier time would just return the present flag.
        while (w.time.unscaledTime < seconds)
            w.Step(kStep);
        return r.IsTransmitting;
    }
};

} // namespace

TEST_F(MicrophoneRecorder, RecordsTheMicrophoneItself) {
    Recorder& r = Add();
    EXPECT_FALSE(At(0.2, r));
    EXPECT_TRUE(audio.IsRecording("")) << "the recorder started the microphone";
    EXPECT_TRUE(At(0.6, r));
    EXPECT_FALSE(At(1.5, r));
    w.Destroy(&r.gameObject());
    // Destroying takes effect at the end of a frame, so one step is needed before the microphone
    // is checked.
    w.Step(kStep);
    EXPECT_FALSE(audio.IsRecording("")) << "and ends what it started";
}

TEST_F(MicrophoneRecorder, SharesARecordingThatIsAlreadyRunning) {
    // Started before the recorder exists, so the recorder finds the microphone busy and has to
    // listen in. The same clip afterwards shows that it did not start a recording of its own.
    std::shared_ptr<AudioClip> clip = audio.StartRecording("", true, 2, kRate);
    Recorder& r = Add();
    EXPECT_TRUE(At(0.6, r));
    EXPECT_EQ(audio.RecordingClip(""), clip) << "the game's recording goes on";
    w.Destroy(&r.gameObject());
    w.Step(kStep);
    EXPECT_TRUE(audio.IsRecording("")) << "and is not ended by the recorder";
}
