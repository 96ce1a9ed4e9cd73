// The binding's calls into a speech library, seen through a stand-in engine that records them.

#include <dlfcn.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/voice/kavrin/SpeechRecognizer.h"

namespace {

using Kavrin::SpeechRecognizer;

class FakeEngine {
public:
    // A failed dlopen leaves the function pointers null, which Loaded reports.
    FakeEngine() {
        handle_ = dlopen(FAKE_VOSK_PATH, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr)
            return;
        reset_ = reinterpret_cast<void (*)()>(dlsym(handle_, "fake_vosk_reset"));
        configure_ = reinterpret_cast<void (*)(int, int, int, const char*, const char*)>(
            dlsym(handle_, "fake_vosk_configure"));
        calls_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, "fake_vosk_calls"));
        clear_ = reinterpret_cast<void (*)()>(dlsym(handle_, "fake_vosk_clear_calls"));
        reset_();
    }
    // Has to hold before any other method is used, since they call through the pointers without a
    // check.
    bool Loaded() const { return handle_ != nullptr && reset_ && configure_ && calls_ && clear_; }
    // The first two arguments say whether making a model and making a recognizer succeed. The
    // value of accept is what audio calls return, and a null result or partial stands for an
    // engine that gives no answer.
    void Configure(bool model, bool recognizer, int accept, const char* result, const char* partial) {
        configure_(model, recognizer, accept, result, partial);
    }
    // Returns a copy, so later calls into the library do not change a text already fetched.
    std::string Calls() const { return calls_(); }
    // Empties only the record; the configured answers and the handles already given out keep
    // working.
    void ClearCalls() { clear_(); }

private:
    void* handle_ = nullptr;
    void (*reset_)() = nullptr;
    void (*configure_)(int, int, int, const char*, const char*) = nullptr;
    const char* (*calls_)() = nullptr;
    void (*clear_)() = nullptr;
};

class Binding : public ::testing::Test {
protected:
    void SetUp() override {
        // Ends the test here if the library is missing, before its body can call through a null
        // pointer.
        ASSERT_TRUE(fake.Loaded()) << "stand-in engine " << FAKE_VOSK_PATH << " did not load";
        log.SetEcho(false);
        log.StartCapture();
    }
    FakeEngine fake;
    engine::Log log;
};

TEST_F(Binding, InitMakesModelThenRecognizerAtTheFrequency) {
    SpeechRecognizer recognizer(&log, FAKE_VOSK_PATH);
    EXPECT_EQ(recognizer.Frequency, 16000.0f);
    EXPECT_EQ(recognizer.ModelHandle(), nullptr);
    EXPECT_EQ(recognizer.RecognizerHandle(), nullptr);
    // Set before Init, because the rate is handed over when the recognizer is made.
    recognizer.Frequency = 44100.0f;
    ASSERT_TRUE(recognizer.Init("/models/Kavrin/model/english_small"));
    EXPECT_NE(recognizer.ModelHandle(), nullptr);
    EXPECT_NE(recognizer.RecognizerHandle(), nullptr);
    const auto model = std::to_string(reinterpret_cast<std::intptr_t>(recognizer.ModelHandle()));
    const auto rec = std::to_string(reinterpret_cast<std::intptr_t>(recognizer.RecognizerHandle()));
    // The model comes first because its handle is an argument of the recognizer call.
    EXPECT_EQ(fake.Calls(), "model_new /models/Kavrin/model/english_small -> " + model + "\nrecognizer_new " +
                                model + " 44100 -> " + rec + "\n");
}

TEST_F(Binding, FailedModelLeavesNoHandles) {
    // Making a model fails while making a recognizer would succeed, so a missing recognizer_new
    // line shows that Init stopped after the first step.
    fake.Configure(false, true, 0, "{}", "{}");
    SpeechRecognizer recognizer(&log, FAKE_VOSK_PATH);
    EXPECT_FALSE(recognizer.Init("/nowhere"));
    EXPECT_EQ(recognizer.ModelHandle(), nullptr);
    EXPECT_EQ(recognizer.RecognizerHandle(), nullptr);
    recognizer.Dispose();
    EXPECT_EQ(fake.Calls(), "model_new /nowhere -> 0\n") << "no recognizer is made and nothing is freed";
}

TEST_F(Binding, FailedRecognizerFreesTheModelAndInitCanBeRepeated) {
    fake.Configure(true, false, 0, "{}", "{}");
    SpeechRecognizer recognizer(&log, FAKE_VOSK_PATH);
    EXPECT_FALSE(recognizer.Init("/m"));
    EXPECT_EQ(recognizer.ModelHandle(), nullptr);
    EXPECT_EQ(recognizer.RecognizerHandle(), nullptr);
    const std::string calls = fake.Calls();
    // The handle is null again by now, so its number is cut from the first line. In "model_new /m
    // -> 42" the arrow is at 13 and the line feed at 18: the number starts at 16 and is 18 - 13 -
    // 3 = 2 characters long.
    const auto model = calls.substr(calls.find("-> ") + 3, calls.find('\n') - calls.find("-> ") - 3);
    EXPECT_EQ(calls, "model_new /m -> " + model + "\nrecognizer_new " + model + " 16000 -> 0\nmodel_free " +
                         model + "\n");

    // The same object is used again, so a failed Init must leave nothing behind that blocks the
    // next one.
    fake.Configure(true, true, 0, "{}", "{}");
    EXPECT_TRUE(recognizer.Init("/m"));
    EXPECT_NE(recognizer.RecognizerHandle(), nullptr);
}

TEST_F(Binding, DisposeFreesModelFirstAndOnlyOnce) {
    std::string model, rec;
    {
        SpeechRecognizer recognizer(&log, FAKE_VOSK_PATH);
        ASSERT_TRUE(recognizer.Init("/m"));
        model = std::to_string(reinterpret_cast<std::intptr_t>(recognizer.ModelHandle()));
        rec = std::to_string(reinterpret_cast<std::intptr_t>(recognizer.RecognizerHandle()));
        // Drops the lines from Init, so that the record holds nothing but the frees.
        fake.ClearCalls();
        recognizer.Dispose();
        EXPECT_EQ(recognizer.ModelHandle(), nullptr);
        EXPECT_EQ(recognizer.RecognizerHandle(), nullptr);
        // The handles are already null, so this second call frees nothing.
        recognizer.Dispose();
    } // and the destructor frees nothing more
    EXPECT_EQ(fake.Calls(), "model_free " + model + "\nrecognizer_free " + rec + "\n");
}

TEST_F(Binding, AudioReachesTheRecognizerAsPcm) {
    // The 7 has no meaning of its own; it shows that the engine's return value is passed on
    // unchanged.
    fake.Configure(true, true, 7, "{}", "{}");
    SpeechRecognizer recognizer(&log, FAKE_VOSK_PATH);
    ASSERT_TRUE(recognizer.Init("/m"));
    const auto rec = std::to_string(reinterpret_cast<std::intptr_t>(recognizer.RecognizerHandle()));
    fake.ClearCalls();

    // Samples become 16-bit little-endian numbers: 1.0 is 32767 (FF7F), -1.0 is -32767 (0180) and
    // 0.5 is 16384 (0040), six bytes in all.
    const std::vector<float> samples = {1.0f, -1.0f, 0.5f};
    EXPECT_EQ(recognizer.AppendAudioData(samples), 7);
    // An empty chunk is still passed on, with a length of 0.
    EXPECT_EQ(recognizer.AppendAudioData(std::span<const float>()), 7);
    // 1.5 would be about 49150, past the 32767 a 16-bit sample can hold. The whole chunk is
    // refused, including the good sample before it.
    const std::vector<float> broken = {0.0f, 1.5f};
    EXPECT_THROW(recognizer.AppendAudioData(broken), std::overflow_error);
    EXPECT_EQ(fake.Calls(), "accept " + rec + " 6 FF7F01800040\naccept " + rec + " 0 \n")
        << "a chunk with an overflow never reaches the recognizer";
}

TEST_F(Binding, AnswersAreParsedAndNullAnswersGiveEmptyRecords) {
    fake.Configure(true, true, 0, R"({"text" : "fireball"})", R"({"partial" : "fire"})");
    SpeechRecognizer recognizer(&log, FAKE_VOSK_PATH);
    ASSERT_TRUE(recognizer.Init("/m"));
    EXPECT_EQ(*recognizer.GetResult().text, "fireball");
    EXPECT_EQ(*recognizer.GetPartialResult().partial, "fire");
    EXPECT_FALSE(log.Contains("Result is null"));

    // From here the engine answers null. A null result gives an empty record and one error line,
    // while a null partial gives an empty record silently.
    fake.Configure(true, true, 0, nullptr, nullptr);
    const auto result = recognizer.GetResult();
    EXPECT_FALSE(result.text.has_value());
    EXPECT_FALSE(result.result.has_value());
    EXPECT_EQ(log.Count("Result is null"), 1);
    const auto captured = log.Captured();
    ASSERT_FALSE(captured.empty());
    EXPECT_EQ(captured.back().level, engine::LogLevel::Error);
    EXPECT_FALSE(recognizer.GetPartialResult().partial.has_value());
    EXPECT_EQ(log.Captured().size(), captured.size()) << "a null partial answer is not logged";

    // Text that is not valid JSON throws, unlike a null answer.
    fake.Configure(true, true, 0, "{\"text\" : ", "nonsense");
    EXPECT_ANY_THROW(recognizer.GetResult());
    EXPECT_ANY_THROW(recognizer.GetPartialResult());
}

TEST_F(Binding, UseWithoutInitIsAnErrorNotACrash) {
    SpeechRecognizer recognizer(&log, FAKE_VOSK_PATH);
    const std::vector<float> samples = {0.0f};
    EXPECT_THROW(recognizer.AppendAudioData(samples), std::logic_error);
    EXPECT_THROW(recognizer.GetResult(), std::logic_error);
    EXPECT_THROW(recognizer.GetPartialResult(), std::logic_error);
    // The exceptions come before any call into the library, so the record stays empty.
    EXPECT_EQ(fake.Calls(), "");
}

TEST_F(Binding, MissingLibraryFailsInitAndIsReportedOnce) {
    SpeechRecognizer first(&log, "libno-such-speech-engine.so");
    SpeechRecognizer second(&log, "libno-such-speech-engine.so");
    EXPECT_FALSE(first.Init("/m"));
    EXPECT_FALSE(second.Init("/m"));
    EXPECT_FALSE(first.Init("/m"));
    // Three failed Init calls on two objects give one line, so what has been reported is
    // remembered beyond a single recognizer.
    EXPECT_EQ(log.Count("Cannot load speech library libno-such-speech-engine.so"), 1);
    EXPECT_EQ(first.ModelHandle(), nullptr);
}

TEST_F(Binding, DefaultLibraryIsTheGamesOwnEngine) {
    EXPECT_STREQ(SpeechRecognizer::kLibraryName, "libvocantis-speech.so");
    EXPECT_EQ(SpeechRecognizer(&log).LibraryName(), "libvocantis-speech.so");
    // An empty name selects the default library, just as leaving it out does.
    EXPECT_EQ(SpeechRecognizer(&log, "").LibraryName(), "libvocantis-speech.so");
    EXPECT_EQ(SpeechRecognizer(&log, "libvosk.so").LibraryName(), "libvosk.so");
}

// Bindings on several threads making their very first calls into a library at the same moment.
TEST_F(Binding, FirstCallsFromManyThreadsAtOnce) {
    fake.Configure(true, true, 3, R"({"text" : "beam"})", R"({"partial" : ""})");
    // A path spelled differently is a library of its own to the binding, so its functions are not yet
    // looked up, while dlopen hands back the same stand-in.
    const std::string path = std::string(FAKE_VOSK_PATH).insert(std::string(FAKE_VOSK_PATH).rfind('/'), "/.");
    constexpr int kThreads = 8;
    // Holds each thread until all eight have built their recognizer, so that the Init calls fall
    // together.
    std::latch start(kThreads);
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            SpeechRecognizer recognizer(&log, path);
            start.arrive_and_wait();
            const std::vector<float> samples(160, 0.1f);
            // A thread counts as good only if all four answers are right; the total is compared
            // after the threads have joined.
            if (recognizer.Init("/m") && recognizer.AppendAudioData(samples) == 3 &&
                recognizer.GetResult().text == "beam" && recognizer.GetPartialResult().partial == "")
                ++good;
            recognizer.Dispose();
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(good, kThreads);
    EXPECT_FALSE(log.Contains("Cannot load"));
}

} // namespace
