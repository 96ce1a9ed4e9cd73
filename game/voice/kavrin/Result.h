#pragma once
// A final result of the speech engine: {"text" : "...", "result" : [{"conf" : 1.0, ...}, ...]}.
// Other keys are ignored; a missing key leaves its field empty (std::nullopt).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/voice/kavrin/Word.h"

namespace Kavrin {

class Result {
public:
    std::optional<std::vector<Word>> result;
    std::optional<std::string> text;

    // Throws on text that is not a JSON object of that shape.
    static Result FromJson(std::string_view json);

    // The mean of the words' conf; 0 without words.
    float AverageConfidence() const;
    // Orders results by AverageConfidence: negative, 0 or positive. A null `other` is an error.
    int CompareTo(const Result* other) const;
};

} // namespace Kavrin
