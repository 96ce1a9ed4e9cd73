// Recognition figures of the game's own engine through the binding, on audio spoken by espeak-ng:
// every command phrase in three voices at two speeds, and ordinary sentences that must not be taken
// for commands. The audio is the same on every run, so the figures repeat.

#include <future>
#include <iostream>

#include <gtest/gtest.h>

#include "SpeechCorpus.h"
#include "engine/core/Log.h"
#include "game/voice/kavrin/SpeechRecognizer.h"

namespace {

constexpr double kMinAccuracy = 0.95;
constexpr int kMaxSentencesAsCommands = 2; // of the 20 sentences, per voice
constexpr double kMaxLatencyMs = 600.0;

std::vector<speechtest::Heard> Decode(const speechtest::Stream& stream) {
    engine::Log log;
    log.SetEcho(false);
    Kavrin::SpeechRecognizer recognizer(&log, speechtest::EngineLibrary());
    recognizer.Frequency = float(stream.rate);
    if (!recognizer.Init(speechtest::ModelFolder().string()))
        throw std::runtime_error("Init failed");
    return speechtest::Feed(recognizer, stream);
}

TEST(Recognition, CommandsAreHeardQuicklyAndSentencesAreNot) {
    const auto& corpus = speechtest::SharedCorpus();
    // Every stream on its own thread with its own binding, as independent recognizers.
    std::vector<std::future<std::vector<speechtest::Heard>>> commands, sentences;
    for (const auto& stream : corpus.commands)
        commands.push_back(std::async(std::launch::async, Decode, std::cref(stream)));
    for (const auto& stream : corpus.sentences)
        sentences.push_back(std::async(std::launch::async, Decode, std::cref(stream)));

    int phrases = 0, right = 0, exact = 0;
    double worstLatency = 0.0;
    for (std::size_t i = 0; i < corpus.commands.size(); ++i) {
        const auto& stream = corpus.commands[i];
        const auto figures = speechtest::Score(stream, commands[i].get());
        phrases += figures.phrases;
        right += figures.right;
        exact += figures.exact;
        worstLatency = std::max(worstLatency, figures.worstLatencyMs);
        std::string mistakes;
        for (const auto& mistake : figures.mistakes)
            mistakes += "  " + mistake + "\n";
        std::cout << stream.voice.name << " " << stream.voice.wordsPerMinute << " wpm: " << figures.right
                  << "/" << figures.phrases << " right, worst latency " << figures.worstLatencyMs << " ms\n"
                  << mistakes;
    }
    const double accuracy = double(right) / phrases;
    std::cout << "accuracy " << right << "/" << phrases << " (" << exact
              << " spelled as said), worst latency " << worstLatency << " ms\n";
    EXPECT_EQ(phrases, int(corpus.commands.size() * speechtest::CommandPhrases().size()));
    EXPECT_GE(accuracy, kMinAccuracy);
    EXPECT_LE(worstLatency, kMaxLatencyMs);

    for (std::size_t i = 0; i < corpus.sentences.size(); ++i) {
        const auto& stream = corpus.sentences[i];
        const int asCommands = speechtest::CountCommands(stream, sentences[i].get());
        std::cout << stream.voice.name << ": " << asCommands << "/" << stream.segments.size()
                  << " sentences came back as commands\n";
        EXPECT_LE(asCommands, kMaxSentencesAsCommands) << stream.voice.name;
    }
}

// The matching used to score the figures follows the command table's own rules.
TEST(Recognition, CommandRowsFollowTheTable) {
    using speechtest::CommandRows;
    EXPECT_EQ(CommandRows("fireball"), std::vector<int>{1});
    EXPECT_EQ(CommandRows("she\u2019ll"), (std::vector<int>{3, 14}));
    EXPECT_EQ(CommandRows("she'll"), std::vector<int>{});
    EXPECT_EQ(CommandRows("black hole"), std::vector<int>{5});
    EXPECT_EQ(CommandRows("flamethrower"), std::vector<int>{11});
    EXPECT_EQ(CommandRows("jim"), std::vector<int>{16});
    EXPECT_EQ(CommandRows("facebook"), std::vector<int>{0});
    EXPECT_EQ(CommandRows(""), std::vector<int>{});
}

} // namespace
