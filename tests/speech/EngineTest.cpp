// The binding against the game's own engine (libvocantis-speech.so) and the real Vosk library.

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SpeechCorpus.h"
#include "engine/core/Log.h"
#include "game/voice/kavrin/SpeechRecognizer.h"

namespace {

namespace fs = std::filesystem;
using Kavrin::SpeechRecognizer;

// The engine's C interface, for what the binding does not reach (log level, final result, reset).
struct EngineApi {
    // Looks the functions up by their exported names. RTLD_LOCAL keeps the symbols out of the
    // global scope, so the game's engine and the real Vosk library, which export the same names,
    // do not mix in one process. A name that is not found leaves a null pointer for Complete to
    // report.
    explicit EngineApi(const std::string& path) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        setLogLevel = reinterpret_cast<void (*)(int)>(dlsym(handle, "vosk_set_log_level"));
        modelNew = reinterpret_cast<void* (*)(const char*)>(dlsym(handle, "vosk_model_new"));
        modelFree = reinterpret_cast<void (*)(void*)>(dlsym(handle, "vosk_model_free"));
        recognizerNew = reinterpret_cast<void* (*)(void*, float)>(dlsym(handle, "vosk_recognizer_new"));
        recognizerFree = reinterpret_cast<void (*)(void*)>(dlsym(handle, "vosk_recognizer_free"));
        accept = reinterpret_cast<int (*)(void*, const char*, int)>(
            dlsym(handle, "vosk_recognizer_accept_waveform"));
        result = reinterpret_cast<const char* (*)(void*)>(dlsym(handle, "vosk_recognizer_result"));
        partial = reinterpret_cast<const char* (*)(void*)>(dlsym(handle, "vosk_recognizer_partial_result"));
        finalResult = reinterpret_cast<const char* (*)(void*)>(dlsym(handle, "vosk_recognizer_final_result"));
        reset = reinterpret_cast<void (*)(void*)>(dlsym(handle, "vosk_recognizer_reset"));
    }
    // The tests check this once before they call through the pointers, which are not checked
    // again.
    bool Complete() const {
        return handle && setLogLevel && modelNew && modelFree && recognizerNew && recognizerFree && accept &&
               result && partial && finalResult && reset;
    }
    void* handle = nullptr;
    void (*setLogLevel)(int) = nullptr;
    void* (*modelNew)(const char*) = nullptr;
    void (*modelFree)(void*) = nullptr;
    void* (*recognizerNew)(void*, float) = nullptr;
    void (*recognizerFree)(void*) = nullptr;
    // Takes a length in bytes, not samples. Returns 0 while an utterance goes on, a non-zero value
    // once one has ended and its result can be fetched, and -1 for bad arguments.
    int (*accept)(void*, const char*, int) = nullptr;
    const char* (*result)(void*) = nullptr;
    const char* (*partial)(void*) = nullptr;
    const char* (*finalResult)(void*) = nullptr;
    void (*reset)(void*) = nullptr;
};

// Uses the binding's own conversion, so audio sent straight to the C interface has the same bytes
// as audio sent through the binding. The copy is there because that interface takes char.
std::vector<char> Pcm(const std::vector<float>& samples) {
    const auto bytes = SpeechRecognizer::ToPcm(samples);
    return std::vector<char>(bytes.begin(), bytes.end());
}

// A null answer becomes a text that matches no phrase, so the comparison fails with a readable
// message instead of crashing.
std::string Text(const char* answer) {
    return answer ? *Kavrin::Result::FromJson(answer).text : std::string("(null)");
}

// Drops the partial answers and keeps the final ones in the order they were heard.
std::vector<std::string> FinalTexts(const std::vector<speechtest::Heard>& heard) {
    std::vector<std::string> texts;
    for (const auto& answer : heard)
        if (answer.final)
            texts.push_back(answer.text);
    return texts;
}

// Each pair holds the words to speak and the text expected back. The two can differ in spelling,
// as "she'd" does further down.
const std::vector<speechtest::Phrase> kFew = {
    {"fireball", "fireball"}, {"shield", "shield"}, {"black hole", "black hole"}, {"faster", "faster"}};
// Must list the expected texts of kFew in the same order, since whole vectors are compared.
const std::vector<std::string> kFewTexts = {"fireball", "shield", "black hole", "faster"};

// The stream is a temporary that closes at the end of its statement, so the text is written out
// before an engine opens the file.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class OwnEngine : public ::testing::Test {
protected:
    void SetUp() override {
        log.SetEcho(false);
        log.StartCapture();
        ASSERT_TRUE(api.Complete()) << "cannot load " << speechtest::EngineLibrary();
    }
    engine::Log log;
    // Opened when the fixture is built, before SetUp checks it. The recognizers load the same
    // library, so a log level set here holds for them too.
    EngineApi api{speechtest::EngineLibrary()};
};

TEST_F(OwnEngine, InitWithTheShippedModel) {
    SpeechRecognizer recognizer(&log, speechtest::EngineLibrary());
    ASSERT_TRUE(recognizer.Init(speechtest::ModelFolder().string()));
    EXPECT_NE(recognizer.ModelHandle(), nullptr);
    EXPECT_NE(recognizer.RecognizerHandle(), nullptr);
    // With no audio yet the answers carry an empty text, which is different from having no text at
    // all.
    EXPECT_EQ(recognizer.GetResult().text, "");
    EXPECT_EQ(recognizer.GetPartialResult().partial, "");
    recognizer.Dispose();
    recognizer.Dispose();
    EXPECT_EQ(recognizer.ModelHandle(), nullptr);
}

TEST_F(OwnEngine, FoldersWithoutAUsableModelFail) {
    // The level belongs to the loaded library, not to one recognizer, so the test sets it back to
    // 0 at its end.
    api.setLogLevel(-1); // the reasons would go to stderr
    const speechtest::TempFolder temp;
    const fs::path shipped = speechtest::ModelFolder();
    // Writes a model folder with the given settings and phrase list and returns its path, so that
    // a case can spoil one thing at a time.
    auto modelWith = [&](const std::string& name, const std::string& config, const std::string& phrases) {
        const fs::path dir = temp.Path() / name;
        WriteFile(dir / "speech.json", config);
        WriteFile(dir / "phrases.txt", phrases);
        return dir;
    };
    // Points at the shipped pronunciations, so the cases that use it can fail only through their
    // phrase list.
    const std::string good =
        R"({"pronunciations" : ")" + (shipped / "pronunciations.dict").string() + R"("})";
    fs::create_directories(temp.Path() / "empty");
    // The folders are written while this list is built, so they all exist before the loop starts.
    const std::vector<std::pair<std::string, fs::path>> cases = {
        {"missing folder", temp.Path() / "nothing-here"},
        {"empty folder", temp.Path() / "empty"},
        {"config not JSON", modelWith("notjson", "{ acoustic", "fireball\n")},
        {"config not an object", modelWith("array", "[1]", "fireball\n")},
        {"another engine's model", modelWith("other", R"({"engine" : "kaldi"})", "fireball\n")},
        {"no acoustic model", modelWith("noam", R"({"acousticModel" : "/nonexistent/en-us"})", "fireball\n")},
        {"bad setting", modelWith("badnum", R"({"endSilenceFrames" : "long"})", "fireball\n")},
        {"no pause before a partial", modelWith("nopause", R"({"partialPauseFrames" : 0})", "fireball\n")},
        {"quiet that is not a level",
         modelWith("badquiet", R"({"partialQuietDecibels" : "loud"})", "fireball\n")},
        {"no phrases", modelWith("nophrases", good, "# nothing\n\n")},
        {"phrase with a grammar character", modelWith("badchar", good, "fire | ball\n")},
        {"word without pronunciation", modelWith("noword", good, "fireball\nzzxqvword\n")},
    };
    for (const auto& [what, folder] : cases) {
        SpeechRecognizer recognizer(&log, speechtest::EngineLibrary());
        EXPECT_FALSE(recognizer.Init(folder.string())) << what;
        EXPECT_EQ(recognizer.ModelHandle(), nullptr) << what;
        EXPECT_EQ(recognizer.RecognizerHandle(), nullptr) << what;
        recognizer.Dispose();
    }
    // The same folder with everything in place works, so the cases above fail for their own reason.
    SpeechRecognizer recognizer(&log, speechtest::EngineLibrary());
    // Also covers a phrase of two words whose pronunciations both come from the shipped
    // dictionary.
    EXPECT_TRUE(recognizer.Init(modelWith("good", good, "fireball\nflame through\n").string()));
    api.setLogLevel(0);
}

TEST_F(OwnEngine, RateOutOfRangeFailsInitAndFreesTheModel) {
    api.setLogLevel(-1);
    SpeechRecognizer recognizer(&log, speechtest::EngineLibrary());
    // Zero, a negative rate, one that is too low and one that is too high. The model itself is
    // fine, so the failure comes when the recognizer is made, and the model must then be released
    // again.
    for (float rate : {0.0f, -16000.0f, 1000.0f, 1e7f}) {
        recognizer.Frequency = rate;
        EXPECT_FALSE(recognizer.Init(speechtest::ModelFolder().string())) << rate;
        EXPECT_EQ(recognizer.ModelHandle(), nullptr);
        EXPECT_EQ(recognizer.RecognizerHandle(), nullptr);
    }
    // The same object accepts a usable rate after four failed attempts.
    recognizer.Frequency = 48000.0f;
    EXPECT_TRUE(recognizer.Init(speechtest::ModelFolder().string()));
    api.setLogLevel(0);
}

TEST_F(OwnEngine, ExportsOnlyTheVoskFunctions) {
    // A function of the engine's own code, by its C++ name: hidden.
    EXPECT_EQ(dlsym(api.handle, "_ZN8services6speech11SetLogLevelEi"), nullptr);
    // These are mangled C++ names, here services::speech::LogLevel() without arguments. They have
    // to follow the engine's own declarations for the check to mean anything.
    EXPECT_EQ(dlsym(api.handle, "_ZN8services6speech8LogLevelEv"), nullptr);
}

TEST_F(OwnEngine, AnswersAreVoskJson) {
    void* model = api.modelNew(speechtest::ModelFolder().string().c_str());
    ASSERT_NE(model, nullptr);
    void* recognizer = api.recognizerNew(model, 16000.0f);
    ASSERT_NE(recognizer, nullptr);
    api.modelFree(model); // the recognizer keeps its model alive

    // 3200 samples of two bytes each, a fifth of a second at 16000 Hz.
    const std::vector<char> silence(3200 * 2, 0);
    EXPECT_EQ(api.accept(recognizer, silence.data(), int(silence.size())), 0);
    // Compared byte for byte, including the space before the colon that Vosk also writes.
    EXPECT_STREQ(api.partial(recognizer), "{\"partial\" : \"\"}");
    EXPECT_STREQ(api.result(recognizer), "{\"text\" : \"\"}");
    EXPECT_STREQ(api.finalResult(recognizer), "{\"text\" : \"\"}");
    api.reset(recognizer);
    // A length of 0 is valid with or without a buffer and adds no audio.
    EXPECT_EQ(api.accept(recognizer, silence.data(), 0), 0);
    EXPECT_EQ(api.accept(recognizer, nullptr, 0), 0);
    // A negative length, a null buffer with a length above 0 and a null recognizer all return -1;
    // the functions that return pointers answer bad handles with null.
    EXPECT_EQ(api.accept(recognizer, silence.data(), -2), -1);
    EXPECT_EQ(api.accept(recognizer, nullptr, 4), -1);
    EXPECT_EQ(api.accept(nullptr, silence.data(), 4), -1);
    EXPECT_EQ(api.result(nullptr), nullptr);
    EXPECT_EQ(api.partial(nullptr), nullptr);
    EXPECT_EQ(api.modelNew(nullptr), nullptr);
    EXPECT_EQ(api.recognizerNew(nullptr, 16000.0f), nullptr);
    api.recognizerFree(recognizer);
}

// What is heard does not depend on how the audio is cut into chunks or on its sample rate.
TEST_F(OwnEngine, ChunkSizeAndRateDoNotChangeWhatIsHeard) {
    const speechtest::TempFolder temp;
    const speechtest::Voice voice{"en-us", 150};
    // The same phrases and voice at two rates, so both streams must give the same texts.
    const auto at16k = speechtest::Speak(voice, kFew, temp.Path() / "16k");
    const auto at44k = speechtest::Speak(voice, kFew, temp.Path() / "44k", 44100);

    SpeechRecognizer binding(&log, speechtest::EngineLibrary());
    ASSERT_TRUE(binding.Init(speechtest::ModelFolder().string()));
    EXPECT_EQ(FinalTexts(speechtest::Feed(binding, at16k)), kFewTexts);

    SpeechRecognizer fast(&log, speechtest::EngineLibrary());
    // Has to match the rate of the stream and be set before Init.
    fast.Frequency = 44100.0f;
    ASSERT_TRUE(fast.Init(speechtest::ModelFolder().string()));
    EXPECT_EQ(FinalTexts(speechtest::Feed(fast, at44k)), kFewTexts);

    // Odd byte counts split samples across calls; one large call holds several utterances.
    for (int bytesPerCall : {333, 20000, 1 << 22}) {
        void* model = api.modelNew(speechtest::ModelFolder().string().c_str());
        void* recognizer = api.recognizerNew(model, 16000.0f);
        ASSERT_NE(recognizer, nullptr);
        const std::vector<char> pcm = Pcm(at16k.samples);
        std::vector<std::string> texts;
        // Steps by whole chunks, and the last one is cut to the bytes that remain. With 333 bytes
        // a call ends in the middle of a 16-bit sample, so the engine has to keep the odd byte for
        // the next call.
        for (std::size_t at = 0; at < pcm.size(); at += std::size_t(bytesPerCall)) {
            const int count = int(std::min(pcm.size() - at, std::size_t(bytesPerCall)));
            // Non-zero says that an utterance has ended, so its text is fetched before more audio
            // goes in.
            if (api.accept(recognizer, pcm.data() + at, count) != 0)
                texts.push_back(Text(api.result(recognizer)));
        }
        // A call that ended an utterance leaves the rest of its audio for the next call.
        const std::vector<char> tail(16000, 0);
        // The length is 0, so no audio is added; each call works on what the engine has kept back,
        // until no further utterance ends.
        while (api.accept(recognizer, tail.data(), 0) != 0)
            texts.push_back(Text(api.result(recognizer)));
        // An utterance in which no phrase was recognized has an empty text and is not part of the
        // comparison.
        std::erase(texts, "");
        // Closes an utterance still open when the audio ran out; its text is empty if there was
        // none.
        const std::string rest = Text(api.finalResult(recognizer));
        if (!rest.empty())
            texts.push_back(rest);
        EXPECT_EQ(texts, kFewTexts) << bytesPerCall << " bytes per call";
        api.recognizerFree(recognizer);
        api.modelFree(model);
    }
}

// While a phrase runs, the partial text is that phrase spelled as its final text will be, so the game
// can act on it early; it never names another phrase or half of one, and it is empty again once the
// utterance has ended or the recognizer is reset.
TEST_F(OwnEngine, PartialTextsTellThePhraseBeforeItsFinalText) {
    const speechtest::TempFolder temp;
    const std::vector<speechtest::Phrase> phrases = {{"fireball", "fireball"},
                                                     {"she'd", "she\u2019d"},
                                                     {"black hole", "black hole"},
                                                     {"faster", "faster"}};
    // The second phrase is spoken from a plain apostrophe but expected with the typographic one,
    // which shows that partial texts use the final spelling too.
    const auto stream = speechtest::Speak({"en-us", 150}, phrases, temp.Path());
    SpeechRecognizer recognizer(&log, speechtest::EngineLibrary());
    ASSERT_TRUE(recognizer.Init(speechtest::ModelFolder().string()));
    const auto heard = speechtest::Feed(recognizer, stream);

    std::vector<std::string> finals;
    // One counter for each phrase, to prove that every phrase had a partial text before its final
    // one.
    std::vector<int> partialsBefore(phrases.size(), 0);
    for (const auto& answer : heard) {
        if (answer.final) {
            finals.push_back(answer.text);
            continue;
        }
        // The number of final texts so far is the index of the phrase now being spoken: after
        // "fireball" and "she’d" it is 2, so a partial must say "black hole". This check keeps the
        // index inside the list.
        ASSERT_LT(finals.size(), phrases.size()) << "partial \"" << answer.text << "\" after the last phrase";
        EXPECT_EQ(answer.text, phrases[finals.size()].expected);
        ++partialsBefore[finals.size()];
    }
    EXPECT_EQ(finals, (std::vector<std::string>{"fireball", "she\u2019d", "black hole", "faster"}));
    for (std::size_t i = 0; i < phrases.size(); ++i)
        EXPECT_GE(partialsBefore[i], 1) << phrases[i].expected;

    // Up to the first partial text, then a reset: the phrase is dropped with its partial text.
    void* model = api.modelNew(speechtest::ModelFolder().string().c_str());
    void* raw = api.recognizerNew(model, 16000.0f);
    ASSERT_NE(raw, nullptr);
    const std::vector<char> pcm = Pcm(stream.samples);
    std::string partial;
    std::size_t at = 0;
    // Feeds 3200 bytes, a tenth of a second, at a time and stops at the first partial text, so the
    // phrase is still unfinished when the reset comes.
    for (; at < pcm.size() && partial.empty(); at += 3200) {
        // The 0 shows that no utterance has ended yet, so the partial text really comes before the
        // final one.
        ASSERT_EQ(api.accept(raw, pcm.data() + at, int(std::min<std::size_t>(3200, pcm.size() - at))), 0);
        partial = *Kavrin::PartialResult::FromJson(api.partial(raw)).partial;
    }
    EXPECT_EQ(partial, "fireball");
    api.reset(raw);
    EXPECT_STREQ(api.partial(raw), "{\"partial\" : \"\"}");
    // The final result is empty as well, so the reset dropped the audio heard so far and not just
    // its partial text.
    EXPECT_STREQ(api.finalResult(raw), "{\"text\" : \"\"}");
    api.recognizerFree(raw);
    api.modelFree(model);
}

// A model folder can turn partial texts off; the final texts stay the same.
TEST_F(OwnEngine, PartialTextsCanBeTurnedOff) {
    const speechtest::TempFolder temp;
    const fs::path shipped = speechtest::ModelFolder();
    // The phrase list and the pronunciations are the shipped ones, named by path, so
    // partialMaxFrames is what sets this model apart for the test; 0 turns partial texts off.
    WriteFile(temp.Path() / "model/speech.json",
              R"({"phrases" : ")" + (shipped / "phrases.txt").string() + R"(", "pronunciations" : ")" +
                  (shipped / "pronunciations.dict").string() + R"(", "partialMaxFrames" : 0})");
    const auto stream = speechtest::Speak({"en-us", 150}, kFew, temp.Path() / "audio");
    SpeechRecognizer recognizer(&log, speechtest::EngineLibrary());
    ASSERT_TRUE(recognizer.Init((temp.Path() / "model").string()));
    const auto heard = speechtest::Feed(recognizer, stream);
    EXPECT_EQ(FinalTexts(heard), kFewTexts);
    // Four answers for four phrases leave no room for a partial among them.
    EXPECT_EQ(heard.size(), kFewTexts.size()) << "only final texts";
}

// Two bindings, each with its own recognizer, decoding at the same time on two threads hear exactly
// what each hears alone.
TEST_F(OwnEngine, TwoRecognizersOnTwoThreads) {
    const speechtest::TempFolder temp;
    const auto first = speechtest::Speak({"en-us", 150}, kFew, temp.Path() / "a");
    // Another voice, so the two threads work on different audio and a mix-up between them can
    // show.
    const auto second = speechtest::Speak({"en-us+f2", 170}, kFew, temp.Path() / "b");
    // Each call makes its own model and recognizer; only the log and the loaded library are
    // shared. A failed Init returns a text that is no phrase, so the comparison shows it.
    auto decode = [this](const speechtest::Stream& stream) {
        SpeechRecognizer recognizer(&log, speechtest::EngineLibrary());
        if (!recognizer.Init(speechtest::ModelFolder().string()))
            return std::vector<std::string>{"Init failed"};
        return FinalTexts(speechtest::Feed(recognizer, stream));
    };
    // Decoded one after the other first, as the measure for the runs side by side.
    const auto aloneFirst = decode(first);
    const auto aloneSecond = decode(second);
    // Only the first voice must give all four phrases. The second is held to its own result alone,
    // whatever that is.
    EXPECT_EQ(aloneFirst, kFewTexts);
    // The async policy forces a real thread; the default could put the work off until get is
    // called. The streams are passed by reference and outlive both futures.
    auto together1 = std::async(std::launch::async, decode, std::cref(first));
    auto together2 = std::async(std::launch::async, decode, std::cref(second));
    EXPECT_EQ(together1.get(), aloneFirst);
    EXPECT_EQ(together2.get(), aloneSecond);
}

TEST(RealVosk, InitFailsWithoutAVoskModel) {
    const std::string library = speechtest::VoskLibraryPath();
    // The library is optional on a machine, so its absence skips the test instead of failing it.
    if (!fs::exists(library))
        GTEST_SKIP() << "the real Vosk library is not installed at " << library
                     << " (scripts/setup.d/20-vosk puts it there from the npm package vosk@0.3.39)";
    EngineApi api(library);
    ASSERT_TRUE(api.Complete()) << library << " lacks a Vosk function";
    // Set through this handle before any binding runs; the binding loads the same library, so its
    // failed loads stay quiet too.
    api.setLogLevel(-3); // Vosk's own log lines would go to stderr

    engine::Log log;
    log.SetEcho(false);
    const speechtest::TempFolder temp;
    fs::create_directories(temp.Path() / "empty");
    // The last folder is the game's own model, which works with the game's engine but is no Vosk
    // model, so Vosk has to refuse it like the missing and the empty folder.
    for (const fs::path& folder :
         {temp.Path() / "missing", temp.Path() / "empty", speechtest::ModelFolder()}) {
        SpeechRecognizer recognizer(&log, library);
        EXPECT_FALSE(recognizer.Init(folder.string())) << folder;
        EXPECT_EQ(recognizer.ModelHandle(), nullptr);
        EXPECT_EQ(recognizer.RecognizerHandle(), nullptr);
        // Must do nothing harmful after a failed Init, when both handles are null.
        recognizer.Dispose();
    }
}

} // namespace
