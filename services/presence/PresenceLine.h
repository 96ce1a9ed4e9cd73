#pragma once
// One line of the presence protocol, "join:NAME" or "leave:NAME", read without its line feed.

#include <string>
#include <string_view>

#include "engine/core/Utf8.h"

namespace services::presence {

struct PresenceLine {
    enum class Kind { Join, Leave, UnknownVerb, NotUtf8 };
    Kind kind = Kind::UnknownVerb;
    std::string room; // the name as sent, byte for byte (Join and Leave only)
};

PresenceLine ParsePresenceLine(std::string_view line);

using engine::IsValidUtf8;

// The text made safe for one log line: control bytes become \xNN, and it is cut after `maxBytes`.
std::string PrintableForLog(std::string_view text, size_t maxBytes = 80);

} // namespace services::presence
