// Recognition figures of the game's own engine through the binding, on audio spoken by espeak-ng:
// every command phrase in three voices at two speeds, and ordinary sentences that must not be taken
// for commands. The game acts on partial texts as well as final ones, so both count. The audio is the
// same on every run, so the figures repeat.

#include <future>
#include <iostream>

#include <gtest/gtest.h>

#include "SpeechCorpus.h"
#include "engine/core/Log.h"
#include "game/voice/kavrin/SpeechRecognizer.h"

namespace {

constexpr double kMinAccuracy = 0.95;
constexpr int kMaxSentencesAsCommands = 2; // of the 20 sentences, per voice, by partial or final text
constexpr double kMaxLatencyMs = 600.0;
// Partial texts are what make casting quick: most phrases must be told before their final text.
constexpr double kMinPartialFirst = 0.75;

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

    int phrases = 0, right = 0, exact = 0, rightWithPartials = 0, partialFirst = 0;
    double worstLatency = 0.0, leadSum = 0.0;
    for (std::size_t i = 0; i < corpus.commands.size(); ++i) {
        const auto& stream = corpus.commands[i];
        const auto figures = speechtest::Score(stream, commands[i].get());
        phrases += figures.phrases;
        right += figures.right;
        exact += figures.exact;
        rightWithPartials += figures.rightWithPartials;
        partialFirst += figures.partialFirst;
        leadSum += figures.meanPartialLeadMs * figures.partialFirst;
        worstLatency = std::max(worstLatency, figures.worstLatencyMs);
        std::string mistakes;
        for (const auto& mistake : figures.mistakes)
            mistakes += "  " + mistake + "\n";
        std::cout << stream.voice.name << " " << stream.voice.wordsPerMinute << " wpm: " << figures.right
                  << "/" << figures.phrases << " right, worst latency " << figures.worstLatencyMs << " ms, "
                  << figures.partialFirst << " told first by a partial text\n"
                  << mistakes;
    }
    std::cout << "accuracy " << right << "/" << phrases << " (" << exact << " spelled as said, "
              << rightWithPartials << " with every partial text right too), worst latency " << worstLatency
              << " ms; " << partialFirst << " phrases told by a partial text first, on average "
              << (partialFirst ? leadSum / partialFirst : 0.0) << " ms before the final text\n";
    EXPECT_EQ(phrases, int(corpus.commands.size() * speechtest::CommandPhrases().size()));
    EXPECT_GE(double(right) / phrases, kMinAccuracy);
    EXPECT_GE(double(rightWithPartials) / phrases, kMinAccuracy);
    EXPECT_LE(worstLatency, kMaxLatencyMs);
    EXPECT_GE(double(partialFirst) / phrases, kMinPartialFirst);

    for (std::size_t i = 0; i < corpus.sentences.size(); ++i) {
        const auto& stream = corpus.sentences[i];
        const auto rejection = speechtest::CountCommands(stream, sentences[i].get());
        std::cout << stream.voice.name << ": " << rejection.asCommands << "/" << rejection.sentences
                  << " sentences came back as commands (" << rejection.byPartial << " by a partial text)\n";
        EXPECT_EQ(rejection.sentences, int(speechtest::OrdinarySentences().size()));
        EXPECT_LE(rejection.asCommands, kMaxSentencesAsCommands) << stream.voice.name;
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

// The figures count a partial text for the phrase it was heard in, only before that phrase's final text,
// and a partial text that sets off other rows spoils the phrase.
TEST(Recognition, ScoringCountsPartialTexts) {
    speechtest::Stream stream;
    stream.segments = {{1000, 17000, "fireball"}, {33000, 49000, "shield"}, {65000, 81000, "beam"}};
    const std::vector<speechtest::Heard> heard = {
        {17600, "fireball", false}, {19200, "fireball", false}, {22400, "fireball", true},
        {49600, "field", false},    {54400, "shield", true},    {56000, "shield", false},
        {80000, "jim", false},      {88000, "beam", true},
    };
    const auto figures = speechtest::Score(stream, heard);
    EXPECT_EQ(figures.right, 3);
    EXPECT_EQ(figures.rightWithPartials, 2); // "jim" would have jumped during "beam"
    EXPECT_EQ(figures.partialFirst, 2);      // "field" sets off the shield's rows as well
    EXPECT_EQ(figures.partialTexts, 4);      // the "shield" after its final text is not counted
    EXPECT_DOUBLE_EQ(figures.meanPartialLeadMs, (300.0 + 300.0) / 2);
    EXPECT_DOUBLE_EQ(figures.worstPartialLeadMs, 300.0);

    const std::vector<speechtest::Heard> sentenceAnswers = {
        {2000, "paid", false}, {40000, "flash", true}, {41000, "flash", false}};
    const auto rejection = speechtest::CountCommands(stream, sentenceAnswers);
    EXPECT_EQ(rejection.sentences, 3);
    EXPECT_EQ(rejection.asCommands, 2);
    EXPECT_EQ(rejection.byPartial, 2);
}

} // namespace
