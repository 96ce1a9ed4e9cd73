// Recognition on voices the engine was never tuned on: three talkers from speech_eval's held-out half
// (seed 20250101) say every command phrase, and sentences that sit near the commands ("fire", "ball",
// "shield", "hole", "flame") must not set off a row. The floors lie well below the measured figures, so
// the test catches a broken engine or model folder without flaking on a small change.

#include <future>
#include <iostream>

#include <gtest/gtest.h>

#include "SpeechCorpus.h"
#include "engine/core/Log.h"
#include "game/voice/kavrin/SpeechRecognizer.h"

namespace {

const std::vector<speechtest::Voice> kHeldOutVoices = {
    {"en-gb+f3", 160}, {"en-us+belinda", 190}, {"en-gb-x-gbcwmd+max", 130}};

const std::vector<std::string> kNearSentences = {
    "a knight carried a heavy shield into battle",
    "she watched the flame of the old lamp",
    "he kicked the ball over the fence",
    "we sat around the camp fire and told stories",
    "there is a hole in my sock",
    "the football match was cancelled because of the rain",
    "turn left at the second traffic light",
    "my grandmother bakes the best apple pie",
};

constexpr double kMinRight = 0.70;     // measured 0.84 on plain rooms over all held-out English talkers
constexpr int kMaxSentencesFiring = 2; // of the eight sentences, per talker

std::vector<speechtest::Heard> Decode(const speechtest::Stream& stream) {
    engine::Log log;
    log.SetEcho(false);
    Kavrin::SpeechRecognizer recognizer(&log, speechtest::EngineLibrary());
    if (!recognizer.Init(speechtest::ModelFolder().string()))
        throw std::runtime_error("Init failed");
    return speechtest::Feed(recognizer, stream);
}

struct Spoken {
    speechtest::Stream commands, sentences;
};

Spoken SpeakAndDecode(const speechtest::Voice& voice, const std::filesystem::path& dir) {
    std::vector<speechtest::Phrase> sentences;
    for (const auto& text : kNearSentences)
        sentences.push_back({text, ""});
    return {speechtest::Speak(voice, speechtest::CommandPhrases(), dir / "c"),
            speechtest::Speak(voice, sentences, dir / "s")};
}

TEST(HeldOutVoices, CommandsAreHeardAndNearSentencesAreNot) {
    const speechtest::TempFolder temp;
    std::vector<std::future<Spoken>> spoken;
    for (std::size_t i = 0; i < kHeldOutVoices.size(); ++i)
        spoken.push_back(std::async(std::launch::async, SpeakAndDecode, kHeldOutVoices[i],
                                    temp.Path() / std::to_string(i)));
    for (std::size_t i = 0; i < kHeldOutVoices.size(); ++i) {
        const Spoken streams = spoken[i].get();
        const auto& voice = kHeldOutVoices[i];
        const auto figures = speechtest::Score(streams.commands, Decode(streams.commands));
        const auto heard = Decode(streams.sentences);
        int firing = 0;
        std::vector<bool> fired(streams.sentences.segments.size(), false);
        for (const auto& answer : heard) {
            int index = -1;
            for (std::size_t k = 0; k < streams.sentences.segments.size(); ++k)
                if (streams.sentences.segments[k].start < answer.position)
                    index = int(k);
            if (index >= 0 && !speechtest::CommandRows(answer.text).empty() && !fired[std::size_t(index)]) {
                fired[std::size_t(index)] = true;
                ++firing;
            }
        }
        std::cout << voice.name << " " << voice.wordsPerMinute << " wpm: " << figures.right << "/"
                  << figures.phrases << " right, " << firing << "/" << kNearSentences.size()
                  << " sentences set off a row\n";
        ASSERT_EQ(figures.phrases, int(speechtest::CommandPhrases().size())) << voice.name;
        EXPECT_GE(double(figures.right) / figures.phrases, kMinRight) << voice.name;
        EXPECT_LE(firing, kMaxSentencesFiring) << voice.name;
    }
}

} // namespace
