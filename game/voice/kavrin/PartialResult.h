#pragma once
// A partial result of the speech engine: {"partial" : "..."}. Other keys are ignored; a missing key
// leaves `partial` empty (std::nullopt).

#include <optional>
#include <string>
#include <string_view>

namespace Kavrin {

class PartialResult {
public:
    std::optional<std::string> partial;

    // Throws on text that is not a JSON object of that shape.
    static PartialResult FromJson(std::string_view json);
};

} // namespace Kavrin
