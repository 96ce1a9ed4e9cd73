// The audio providers: the microphone recorder's two readers sharing one read position, the voice chat's
// feed, and the clip player of the speech test scene.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "engine/audio/AudioDevices.h"
#include "engine/core/Engine.h"
#include "engine/media/AudioSource.h"
#include "engine/voice/Recorder.h"
#include "game/common/MatchReferee.h"
#include "game/voice/AudioPlayer.h"
#include "game/voice/AudioRecorder.h"
#include "game/voice/AudioRecorderBridge.h"

namespace {

using namespace game;
// Every count below follows from these two: a frame brings 16000 / 60 = 266.67 samples, so a
// reader gets 266 or 267, and 320 samples last 20 ms.
constexpr int kRate = 16000;
constexpr float kFrame = 1.0f / 60.0f;

// Distinct values, so a test can tell which sample of the file it got.
std::vector<float> Ramp(size_t count) {
    std::vector<float> out(count);
    // Each second climbs from -0.5 in steps of 1/16000, and every later second sits 0.03 higher,
    // so samples whole seconds apart still differ: index 0 gives -0.5, 16000 gives -0.47, 32000
    // gives -0.44. Without that offset a reader that was off by exactly one length of the 2 s
    // recording clip would pass unnoticed. Over six seconds the values stay between -0.5 and about
    // 0.65.
    for (size_t i = 0; i < count; ++i)
        out[i] = float(i % 16000) / 16000.0f - 0.5f + float(i / 16000) * 0.03f;
    return out;
}

// Only adrec matters here: Microphone() hands out its address, so the component must outlive
// whoever keeps that pointer. The other overrides are inert answers that satisfy the interface.
struct FakeReferee : engine::Component, MatchReferee {
    engine::Ref<AudioRecorder> adrec;
    bool IsRoundActive() const override { return false; }
    bool GameStarted() const override { return false; }
    int32_t Readyness() const override { return 0; }
    void SetReadynessv() override {}
    void StartGame() override {}
    std::optional<Pose> RespawnPointFor(int32_t, std::string_view) const override { return std::nullopt; }
    const engine::Ref<AudioRecorder>* Microphone() const override { return &adrec; }
};

// Members are destroyed in reverse order, so the world, with its recorder, goes before the folder
// that holds its WAV file. Six seconds of speech outlast the longest test, which steps through a
// little over five.
struct Microphone : ::testing::Test {
    soundtest::TempFolder folder;
    engine::World w{engine::WorldOptions{.name = "mic", .echoLog = false}};
    std::vector<float> speech = Ramp(size_t(6 * kRate));
    int ready = 0;
    AudioRecorder* recorder = nullptr;

    Microphone() {
        const std::string path = (folder / "speech.wav").string();
        soundtest::WriteWav(path, speech, kRate);
        // The device is configured and the log capture opened before any recorder exists, so the
        // first start finds the file and its log lines are caught.
        w.Service<engine::AudioDevices>().Configure({.microphone = path});
        w.log.StartCapture();
    }
    // StartOnAwake and the listener are set after AddComponent, yet no MicReady call is missed,
    // because the events the tests count come with the first Step. Call this before stepping the
    // world.
    AudioRecorder& Make(bool startOnAwake = true) {
        recorder = &w.CreateObject("Microphone").AddComponent<AudioRecorder>();
        recorder->StartOnAwake = startOnAwake;
        recorder->MicReady.AddListener([this](Kavrin::IAudioProvider& p) {
            EXPECT_EQ(&p, recorder);
            ++ready;
        });
        return *recorder;
    }
    // Samples n.. of the file, as the recorder reads them.
    std::vector<float> File(size_t from, size_t count) {
        // Half-open range with no bounds check: from + count must stay within the 96000 samples of
        // speech.
        return {speech.begin() + long(from), speech.begin() + long(from + count)};
    }
};

TEST_F(Microphone, EachFrameTheDriverGetsWhatArrivedSinceItsLastRead) {
    AudioRecorder& mic = Make();
    w.Step(kFrame); // the first start: recording from here
    EXPECT_EQ(ready, 2) << "MicReady fires from OnStart and again from the first start";
    EXPECT_TRUE(mic.IsRecording());
    EXPECT_FALSE(mic.GetData()) << "nothing has arrived yet";

    size_t read = 0;
    bool sawWrap = false;
    for (int frame = 0; frame < 150; ++frame) {
        w.Step(kFrame);
        // Has to be taken before GetData, which moves lastSample up to the record position;
        // afterwards the two are equal and a wrap could not be told from a normal read.
        const int before = mic.lastSample();
        std::optional<std::vector<float>> got = mic.GetData();
        const int position = mic.GetRecordPosition();
        if (position <= before) { // the looping clip wrapped: that interval is lost
            EXPECT_FALSE(got);
            sawWrap = true;
            // The file runs on while the clip position starts again at zero, so the expected place
            // is rebuilt from whole clip lengths of 32000 samples: with read at 31900 and position
            // at 120 it becomes (31900 / 32000 + 1) * 32000 + 120 = 32120.
            read = size_t(read / (2 * kRate) + 1) * (2 * kRate) + size_t(position);
            continue;
        }
        ASSERT_TRUE(got) << "frame " << frame;
        EXPECT_NEAR(double(got->size()), kRate * kFrame, 1.0);
        EXPECT_EQ(*got, File(read, got->size())) << "frame " << frame;
        read += got->size();
    }
    // 150 frames are 2.5 s, enough to pass the end of the 2 s clip once; without this check the
    // wrap branch could go unused and the test still pass.
    EXPECT_TRUE(sawWrap);
    EXPECT_EQ(mic.lastSample(), mic.GetRecordPosition());
}

TEST_F(Microphone, StartOnAwakeOffFiresOnceBeforeAnyRecording) {
    AudioRecorder& mic = Make(false);
    w.Step(kFrame);
    w.Step(kFrame);
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(mic.IsRecording());
    EXPECT_FALSE(mic.GetData());
    // With StartOnAwake off, only an explicit start begins recording, and it raises MicReady once
    // more.
    ASSERT_TRUE(mic.OnStart());
    EXPECT_EQ(ready, 2);
    mic.OnStop();
    EXPECT_FALSE(mic.IsRecording());
}

TEST_F(Microphone, WithoutTheDeviceTheFirstStartIsTriedEveryFrame) {
    AudioRecorder& mic = Make();
    // Set before the first Step, so the very first attempt already fails. A failed attempt raises
    // no MicReady, and the later successful one raises both calls at once.
    mic.MicrophoneIndex = 1; // one file, one device
    for (int i = 0; i < 5; ++i)
        w.Step(kFrame);
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(mic.IsRecording());
    mic.MicrophoneIndex = 0; // the device turns up
    w.Step(kFrame);
    EXPECT_EQ(ready, 2);
    EXPECT_TRUE(mic.IsRecording());
}

TEST_F(Microphone, TheDevicesAreListedOnceAtTheFirstStart) {
    Make();
    w.Step(kFrame);
    w.Step(kFrame);
    std::vector<std::string> lines;
    for (const engine::LogLine& line : w.log.Captured())
        if (line.text.starts_with("Index: ") || line.text.starts_with("اسم الميكروفون: "))
            lines.push_back(line.text);
    const std::string device = (folder / "speech.wav").string();
    EXPECT_EQ(lines, (std::vector<std::string>{"Index: 0 | Name: " + device, "اسم الميكروفون: " + device}));
}

// Adds the voice chat's side to the recorder fixture. Build puts the Recorder and the bridge on
// one avatar and fills in adrec before the single Step in which they all start; referee stays null
// when it is left out.
struct Bridge : Microphone {
    FakeReferee* referee = nullptr;
    engine::Recorder* chat = nullptr;
    AudioRecorderBridge* bridge = nullptr;

    void Build(bool withReferee = true) {
        AudioRecorder& mic = Make();
        if (withReferee) {
            referee = &w.CreateObject("RoundManager").AddComponent<FakeReferee>();
            referee->adrec = mic;
        }
        engine::GameObject& avatar = w.CreateObject("Avatar");
        chat = &avatar.AddComponent<engine::Recorder>();
        bridge = &avatar.AddComponent<AudioRecorderBridge>();
        w.Step(kFrame); // the first start
    }
};

TEST_F(Bridge, BecomesTheVoiceChatsFactoryInput) {
    Build();
    ASSERT_TRUE(bridge->configured());
    EXPECT_EQ(chat->SourceType, engine::InputSourceType::Factory);
    ASSERT_TRUE(chat->InputFactory);
    // The factory is asked anew each time and answers by the recorder's current state, so its
    // result must not be taken as lasting: it turns null on OnStop and gives the same bridge again
    // after OnStart.
    EXPECT_EQ(chat->InputFactory(), bridge);
    recorder->OnStop();
    EXPECT_EQ(chat->InputFactory(), nullptr) << "no reader while the microphone records nothing";
    ASSERT_TRUE(recorder->OnStart());
    EXPECT_EQ(chat->InputFactory(), bridge);
    EXPECT_EQ(bridge->SamplingRate(), kRate);
    EXPECT_EQ(bridge->Channels(), 1);
    EXPECT_EQ(bridge->Error(), nullptr);
    w.Step(kFrame);
    bool said = false;
    for (const engine::LogLine& line : w.log.Captured())
        said = said || line.text == "Nimbrel Voice يستخدم Factory Input (AudioReader)";
    EXPECT_TRUE(said);
}

TEST_F(Bridge, WithoutTheRefereeTheVoiceChatKeepsItsMicrophone) {
    Build(false);
    EXPECT_FALSE(bridge->configured());
    EXPECT_EQ(chat->SourceType, engine::InputSourceType::Microphone);
    w.Step(kFrame);
    for (const engine::LogLine& line : w.log.Captured())
        EXPECT_EQ(line.text.find("Nimbrel Voice"), std::string::npos) << line.text;
}

TEST_F(Bridge, ReadsWholeFramesOnlyAndSharesTheDriversReadPosition) {
    Build();
    chat->SetEnabled(false); // the test reads in its place
    // One sample short of the 320 a frame needs, so a single step can never fill the buffer.
    const float step = 319.0f / kRate;
    w.Step(step);
    ASSERT_EQ(recorder->GetRecordPosition() - recorder->lastSample(), 319);
    recorder->GetData(); // the driver takes what is there
    w.Step(step);
    // 7.0 lies outside the ramp's range, so any sample written by a refused Read would show.
    std::vector<float> buffer(320, 7.0f);
    const int before = recorder->lastSample();
    ASSERT_EQ(recorder->GetRecordPosition() - before, 319);
    EXPECT_FALSE(bridge->Read(buffer));
    EXPECT_EQ(buffer, std::vector<float>(320, 7.0f)) << "the buffer is left alone";
    EXPECT_EQ(recorder->lastSample(), before);
    // Two more samples make 321 waiting: Read takes 320 and leaves exactly one for the driver.
    w.Step(1.0f / kRate * 2);
    ASSERT_TRUE(bridge->Read(buffer));
    EXPECT_EQ(recorder->lastSample(), before + 320);
    EXPECT_EQ(buffer, File(size_t(before), 320));
    // What the voice chat took, the driver never sees: it gets only the sample after the frame.
    const std::optional<std::vector<float>> rest = recorder->GetData();
    ASSERT_TRUE(rest);
    EXPECT_EQ(*rest, File(size_t(before) + 320, 1));
}

TEST_F(Bridge, VoiceChatAloneKeepsGettingFramesAcrossTheWrap) {
    Build();
    // The chat would otherwise read through the same bridge and move the shared position between
    // the test's own reads.
    chat->SetEnabled(false);
    int frames = 0, wraps = 0, last = 0;
    std::vector<float> buffer(320);
    for (int i = 0; i < 300; ++i) { // 5 s: two wraps of the 2 s clip
        w.Step(kFrame);
        while (bridge->Read(buffer))
            ++frames;
        wraps += recorder->lastSample() < last;
        last = recorder->lastSample();
    }
    EXPECT_GE(wraps, 2);
    // 5 s hold 80000 / 320 = 250 frames; the bound allows 12 to be lost, so at least 239 must
    // arrive.
    EXPECT_GT(frames, 5 * kRate / 320 - 3 * 4) << "only what lies around each wrap is lost";
    // 0.05 s bring 800 samples, more than two frames' worth, at a point well away from a wrap.
    w.Step(0.05f);
    EXPECT_TRUE(bridge->Read(buffer)) << "it never stops for good";
}

struct ClipPlayer : ::testing::Test {
    engine::World w{engine::WorldOptions{.name = "player", .echoLog = false}};
    std::shared_ptr<engine::AudioClip> clip = std::make_shared<engine::AudioClip>("test", kRate, 1, kRate);
    std::vector<float> samples = Ramp(kRate);
    engine::AudioSource* source = nullptr;
    AudioPlayer* player = nullptr;
    int ready = 0;

    ClipPlayer() {
        clip->SetData(samples, 0);
        // The scope stays open to the end of the constructor, so the clip, audioSource and the
        // AudioReady listener are all in place when it closes.
        engine::World::BuildScope scope(w);
        engine::GameObject& object = w.CreateObject("Player");
        source = &object.AddComponent<engine::AudioSource>();
        source->clip = clip;
        player = &object.AddComponent<AudioPlayer>();
        player->audioSource = *source;
        player->AudioReady.AddListener([this](Kavrin::IAudioProvider&) { ++ready; });
    }
};

TEST_F(ClipPlayer, StreamsTheClipToItsEndAndSilenceWhileStopped) {
    w.Step(kFrame);
    w.Step(kFrame);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(player->Frequency(), float(kRate));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(player->GetData(), std::vector<float>(AudioPlayer::kSilenceSamples, 0.0f));

    player->OnStart();
    std::vector<float> heard;
    // Runs until the source stops, but not before some data came; 90 frames are 1.5 s, a limit for
    // the 1 s clip. GetData follows Step in the same pass, so the pass in which the source stops
    // still collects the remainder.
    for (int i = 0; i < 90 && (heard.empty() || source->isPlaying()); ++i) {
        w.Step(kFrame);
        if (std::optional<std::vector<float>> got = player->GetData())
            heard.insert(heard.end(), got->begin(), got->end());
    }
    ASSERT_FALSE(source->isPlaying());
    // ASSERT, because the next line reads kRate elements from heard. More than the clip may have
    // come, so only that leading part is compared.
    ASSERT_GE(heard.size(), samples.size()) << "the last read gave the rest of the clip";
    EXPECT_EQ(std::vector<float>(heard.begin(), heard.begin() + kRate), samples);
}

TEST_F(ClipPlayer, PauseHoldsThePlaceAndStartGoesOn) {
    w.Step(kFrame);
    player->OnStart();
    w.Step(0.25f);
    // Drains the first 0.25 s, so that an empty result after the pause means no progress. Paused
    // gives no value at all, whereas stopped gives a block of zeros.
    player->GetData();
    player->Pause();
    EXPECT_TRUE(source->isPaused());
    const int at = source->timeSamples();
    w.Step(0.25f);
    EXPECT_FALSE(player->GetData()) << "nothing new while paused";
    player->OnStart();
    EXPECT_FALSE(source->isPaused());
    w.Step(0.1f);
    std::optional<std::vector<float>> got = player->GetData();
    ASSERT_TRUE(got);
    // The first sample after the resume is the one at the paused place, about 4000, so the 0.25 s
    // spent paused skipped nothing.
    EXPECT_EQ(got->front(), samples[size_t(at)]);
    player->OnStop();
    EXPECT_FALSE(source->isPlaying());
}

} // namespace
