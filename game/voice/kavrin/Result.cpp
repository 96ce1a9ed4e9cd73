/*
 * Reads a final answer into a text and a list of word confidences, then ranks results by the mean
 * of that list.
 */
#include "game/voice/kavrin/Result.h"

#include <stdexcept>

#include "game/voice/kavrin/JsonFields.h"

namespace Kavrin {

Result Result::FromJson(std::string_view json) {
    const nlohmann::json answer = ParseAnswer(json);
    Result record;
    record.text = ReadText(answer, "text");
    const auto words = answer.find("result");
    if (words != answer.end() && !words->is_null()) {
        if (!words->is_array())
            throw std::runtime_error("speech engine answer: \"result\" is not an array");
        // Created before the loop, so an empty array gives a present but empty list, while an
        // absent or null key leaves std::nullopt.
        record.result.emplace();
        for (const auto& item : *words) {
            if (!item.is_object())
                throw std::runtime_error("speech engine answer: a word is not an object");
            Word word;
            const auto conf = item.find("conf");
            if (conf != item.end() && !conf->is_null()) {
                if (!conf->is_number())
                    throw std::runtime_error("speech engine answer: \"conf\" is not a number");
                word.conf = conf->get<float>();
            }
            // A word without "conf" is still added with Word's initial value, so it counts in the
            // mean.
            record.result->push_back(word);
        }
    }
    return record;
}

float Result::AverageConfidence() const {
    // Guards the division below against a count of 0. Confidences of 1.0 and 0.5 give 1.5 / 2 =
    // 0.75.
    if (!result || result->empty())
        return 0.0f;
    float sum = 0.0f;
    for (const auto& word : *result)
        sum += word.conf;
    return sum / float(result->size());
}

int Result::CompareTo(const Result* other) const {
    if (other == nullptr)
        throw std::invalid_argument("Невозможно сравнить два объекта");
    const float mine = AverageConfidence();
    const float theirs = other->AverageConfidence();
    // A mean of 0.5 against 0.75 gives -1. Two results without words both average 0 and compare as
    // equal, whatever their texts.
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

} // namespace Kavrin
