// The recognizer's set-up, worker and teardown, through the display-only twin (which needs no avatar):
// the model found through the asset-copy layer, the binding made at the provider's rate, bounded queues,
// a recognizer that cannot start, and a worker that ends cleanly when its scene goes.
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "SpeechCorpus.h"
#include "engine/audio/AudioDevices.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/content/GameContent.h"
#include "game/voice/AssetCopyPlugin.h"
#include "game/voice/SpeechRecognizerB.h"

namespace {

using namespace game;
constexpr float kFrame = 1.0f / 60.0f;

// Hands the recognizer a frame's worth of one value at its rate on every read.
struct SteadyProvider : engine::Component, Kavrin::IAudioProvider {
    float rate = 16000, value = 0;
    float Frequency() const override { return rate; }
    std::optional<std::vector<float>> GetData() override {
        return std::vector<float>(size_t(rate * kFrame), value);
    }
};

struct Twin : ::testing::Test {
    engine::World w{engine::WorldOptions{.name = "twin", .echoLog = false}};
    SpeechRecognizerB* twin = nullptr;
    SteadyProvider* provider = nullptr;
    engine::Text* label = nullptr;

    Twin() {
        w.log.StartCapture();
        GameSettings::Of(w).speechLibrary = speechtest::EngineLibrary();
        label = &w.CreateObject("Result").AddComponent<engine::Text>();
        twin = &w.CreateObject("SpeechRecognizer").AddComponent<SpeechRecognizerB>();
        twin->newtextres = *label;
        provider = &w.CreateObject("Provider").AddComponent<SteadyProvider>();
        twin->micIsRecording = true; // a provider of its own kind: the twin leaves the flag as it stands
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            w.Step(kFrame);
    }
    int Lines(std::string_view start) {
        int n = 0;
        for (const engine::LogLine& line : w.log.Captured())
            n += line.text.starts_with(start);
        return n;
    }
};

TEST_F(Twin, FindsTheModelThroughTheCopyLayerAndStartsAtTheProvidersRate) {
    Run(3);
    EXPECT_TRUE(twin->languageModelWasCopied()) << twin->absoluteLanguageModelDirPath();
    EXPECT_NE(twin->absoluteLanguageModelDirPath().find(twin->LanguageModelDirPath), std::string::npos);
    EXPECT_FALSE(twin->initialised()) << "no provider yet";
    EXPECT_EQ(w.Service<AssetCopyPlugin>().requests(), 1) << "the answer came; no request after it";

    twin->OnDataProviderReady(*provider);
    Run(1);
    ASSERT_TRUE(twin->initialised()) << twin->startFailure();
    EXPECT_TRUE(twin->workerRunning());
    EXPECT_EQ(twin->binding()->Frequency, 16000.0f);

    provider->rate = 44100; // in the same frame: teardown, then a new binding at the new rate
    Run(1);
    ASSERT_TRUE(twin->initialised());
    EXPECT_EQ(twin->binding()->Frequency, 44100.0f);
    EXPECT_TRUE(twin->workerRunning());
}

TEST_F(Twin, AWorkerThatEndedOnAnErrorLeavesTheQueueBoundedAndSaysSoOnce) {
    provider->value = 2.0f; // out of the range a sample may take: the first chunk ends the worker
    twin->OnDataProviderReady(*provider);
    Run(2);
    ASSERT_TRUE(twin->initialised()) << twin->startFailure();
    for (int waited = 0; waited < 2000 && twin->workerRunning(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(twin->workerRunning());

    Run(int(RecognizerBase::kMaxQueuedChunks) * 3);
    EXPECT_EQ(twin->bufferQueue().Count(), RecognizerBase::kMaxQueuedChunks);
    EXPECT_GT(twin->bufferQueue().Dropped(), RecognizerBase::kMaxQueuedChunks);
    EXPECT_EQ(Lines("Speech recognizer fell behind"), 1);
}

TEST_F(Twin, ARecognizerThatCannotStartLeavesTheGameRunningAndSaysSoOnce) {
    GameSettings::Of(w).speechLibrary = "libno-such-speech-engine.so";
    twin->OnDataProviderReady(*provider);
    Run(30);
    EXPECT_FALSE(twin->initialised());
    EXPECT_FALSE(twin->workerRunning());
    EXPECT_EQ(Lines("Voice commands are off: "), 1);
    EXPECT_EQ(label->text.rfind("Voice commands are off (", 0), 0u) << label->text;
}

TEST_F(Twin, AMissingModelIsToldOnce) {
    w.Service<AssetCopyPlugin>().streamingAssetsPath = "/nonexistent-assets";
    twin->OnDataProviderReady(*provider);
    Run(30);
    EXPECT_FALSE(twin->languageModelWasCopied());
    EXPECT_FALSE(twin->initialised());
    EXPECT_EQ(Lines("Voice commands are off: no speech model at /nonexistent-assets/"), 1);
}

TEST_F(Twin, TheWorkerEndsWithItsSceneAndOnQuit) {
    twin->OnDataProviderReady(*provider);
    Run(2);
    ASSERT_TRUE(twin->workerRunning());
    w.Destroy(&twin->gameObject()); // as a scene change does
    Run(1);
    EXPECT_EQ(w.Find("SpeechRecognizer"), nullptr);
    // The world goes on without it; the worker must have left before the binding went.
    Run(5);

    SpeechRecognizerB& again = w.CreateObject("SpeechRecognizer2").AddComponent<SpeechRecognizerB>();
    again.OnDataProviderReady(*provider);
    Run(2);
    ASSERT_TRUE(again.workerRunning());
    again.OnApplicationQuit();
    EXPECT_FALSE(again.workerRunning());
    EXPECT_FALSE(again.initialised());
}

TEST(BoundedQueue, DropsTheOldestWhenFull) {
    BoundedQueue<int> queue(3);
    for (int i = 1; i <= 5; ++i)
        queue.Enqueue(i);
    EXPECT_EQ(queue.Count(), 3u);
    EXPECT_EQ(queue.Dropped(), 2u);
    std::vector<int> out;
    while (std::optional<int> v = queue.TryDequeue())
        out.push_back(*v);
    EXPECT_EQ(out, (std::vector<int>{3, 4, 5}));
}

} // namespace

namespace {

using namespace game;

// The speech test scene: its recognizer shows on the "Result" label what the microphone heard.
TEST(SpeechTestScene, ShowsWhatTheMicrophoneHeard) {
    speechtest::TempFolder folder;
    const speechtest::Stream said = speechtest::Speak(
        {"en-us", 150}, {{"shield", "shield"}, {"black hole", "black hole"}}, folder.Path());
    const std::string wav = (folder.Path() / "said.wav").string();
    soundtest::WriteWav(wav, said.samples, said.rate);

    engine::World w{engine::WorldOptions{.content = MakeGameContent(), .name = "speech", .echoLog = false}};
    GameSettings::Of(w).speechLibrary = speechtest::EngineLibrary();
    w.Service<engine::AudioDevices>().Configure({.microphone = wav});
    w.LoadScene(Scenes::SpeechTest);
    w.Step(kFrame);
    engine::GameObject* resultObject = w.Find("Result");
    ASSERT_NE(resultObject, nullptr);
    engine::Text& result = *resultObject->GetComponent<engine::Text>();
    SpeechRecognizerB& twin = *w.Find("SpeechRecognizer")->GetComponent<SpeechRecognizerB>();

    std::vector<std::string> shown;
    const double heardAll = double(said.samples.size()) / said.rate + 2.0;
    for (double t = 0; t < heardAll; t += kFrame) {
        w.Step(kFrame);
        for (int waited = 0; waited < 500 && twin.bufferQueue().Count() > 0; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!result.text.empty() && (shown.empty() || shown.back() != result.text))
            shown.push_back(result.text);
    }
    ASSERT_TRUE(twin.initialised()) << twin.startFailure();
    std::string all;
    for (const std::string& s : shown)
        all += "[" + s + "]";
    // Heard as the command table would take it ("field" is a shield too).
    size_t shield = shown.size(), hole = shown.size();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shield == shown.size() && speechtest::CommandRows(shown[i]) == speechtest::CommandRows("shield"))
            shield = i;
        if (speechtest::CommandRows(shown[i]) == speechtest::CommandRows("black hole"))
            hole = i;
    }
    EXPECT_LT(shield, hole) << all;
    EXPECT_LT(hole, shown.size()) << all;
}

} // namespace
