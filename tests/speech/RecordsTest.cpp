// The records read from the speech engine's JSON answers.

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "game/voice/kavrin/PartialResult.h"
#include "game/voice/kavrin/Result.h"

namespace {

using Kavrin::PartialResult;
using Kavrin::Result;

TEST(Records, FinalResultWithAndWithoutWords) {
    // With no word list there is nothing to average, so the confidence must come out as 0 and not
    // as a division by zero.
    const Result plain = Result::FromJson(R"({"text" : "fireball"})");
    ASSERT_TRUE(plain.text.has_value());
    EXPECT_EQ(*plain.text, "fireball");
    EXPECT_FALSE(plain.result.has_value()) << "a missing \"result\" key leaves the field null";
    EXPECT_EQ(plain.AverageConfidence(), 0.0f);

    // The "spk" array is a key the test reads nowhere; its presence must not make the parse fail.
    // The average is (1.0 + 0.5) / 2 = 0.75.
    const Result words = Result::FromJson(R"({
        "result" : [ {"conf" : 1.0, "end" : 0.9, "start" : 0.3, "word" : "black"},
                     {"conf" : 0.5, "end" : 1.2, "start" : 0.9, "word" : "hole"} ],
        "text" : "black hole", "spk" : [1, 2]
    })");
    ASSERT_TRUE(words.result.has_value());
    ASSERT_EQ(words.result->size(), 2u);
    EXPECT_FLOAT_EQ((*words.result)[1].conf, 0.5f);
    EXPECT_EQ(*words.text, "black hole");
    EXPECT_FLOAT_EQ(words.AverageConfidence(), 0.75f);
}

TEST(Records, MissingAndNullKeysReadAsNull) {
    const Result empty = Result::FromJson("{}");
    EXPECT_FALSE(empty.text.has_value());
    EXPECT_FALSE(empty.result.has_value());
    const Result nulls = Result::FromJson(R"({"text" : null, "result" : null})");
    EXPECT_FALSE(nulls.text.has_value());
    EXPECT_FALSE(nulls.result.has_value());
    // An empty string and an empty array are present values, unlike null: both fields hold
    // something, and the average over zero words is still 0.
    const Result noWords = Result::FromJson(R"({"text" : "", "result" : []})");
    EXPECT_EQ(*noWords.text, "");
    EXPECT_TRUE(noWords.result->empty());
    EXPECT_EQ(noWords.AverageConfidence(), 0.0f);
    const Result noConf = Result::FromJson(R"({"result" : [{"word" : "beam"}]})");
    EXPECT_EQ((*noConf.result)[0].conf, 0.0f);

    EXPECT_EQ(*PartialResult::FromJson(R"({"partial" : "fire"})").partial, "fire");
    EXPECT_FALSE(PartialResult::FromJson(R"({"text" : "fire"})").partial.has_value());
}

TEST(Records, TextKeptByteForByte) {
    const Result quoted = Result::FromJson("{\"text\" : \"she\u2019ll \\\"x\\\"\"}");
    EXPECT_EQ(*quoted.text, "she\u2019ll \"x\"");
}

TEST(Records, BadAnswersAreErrors) {
    // Broken syntax, a wrong top-level type and wrong field types must all throw, whereas a
    // missing key must not.
    for (const char* bad :
         {"", "not json", "{\"text\" : \"open", "[1, 2]", "\"text\"", "{\"text\" : 5}", "{\"result\" : {}}",
          "{\"result\" : [1]}", "{\"result\" : [{\"conf\" : \"high\"}]}"})
        EXPECT_ANY_THROW(Result::FromJson(bad)) << bad;
    for (const char* bad : {"", "{", "[]", "{\"partial\" : []}"})
        EXPECT_ANY_THROW(PartialResult::FromJson(bad)) << bad;
}

TEST(Records, CompareToOrdersByAverageConfidence) {
    // The averages are 0.3 and 0.9; the record without words averages 0 and therefore sorts below
    // both.
    const Result low = Result::FromJson(R"({"result" : [{"conf" : 0.2}, {"conf" : 0.4}]})");
    const Result high = Result::FromJson(R"({"result" : [{"conf" : 0.9}]})");
    const Result none = Result::FromJson(R"({"text" : "x"})");
    EXPECT_LT(low.CompareTo(&high), 0);
    EXPECT_GT(high.CompareTo(&low), 0);
    EXPECT_EQ(low.CompareTo(&low), 0);
    EXPECT_LT(none.CompareTo(&low), 0);
    // A plain try block is used because the message is checked as well as the type.
    try {
        low.CompareTo(nullptr);
        FAIL() << "comparing with null must fail";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Невозможно сравнить два объекта");
    }
}

} // namespace
