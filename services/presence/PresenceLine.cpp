/*
 * Sorts one presence line into a kind and a room name, and prepares peers' text for the log.
 */
#include "services/presence/PresenceLine.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace services::presence {

namespace {
constexpr std::string_view kJoin = "join:";
constexpr std::string_view kLeave = "leave:";
} // namespace

PresenceLine ParsePresenceLine(std::string_view line) {
    PresenceLine parsed;
    // Tested before the verb, so a "join:" followed by broken bytes is NotUtf8 and yields no room
    // name.
    if (!engine::IsValidUtf8(line)) {
        parsed.kind = PresenceLine::Kind::NotUtf8;
    } else if (line.starts_with(kJoin)) {
        parsed.kind = PresenceLine::Kind::Join;
        parsed.room = line.substr(kJoin.size());
    } else if (line.starts_with(kLeave)) {
        parsed.kind = PresenceLine::Kind::Leave;
        parsed.room = line.substr(kLeave.size());
    }
    return parsed;
}

std::string PrintableForLog(std::string_view text, size_t maxBytes) {
    std::string out;
    // For "abcé" and maxBytes 4, byte 4 is the second half of "é", so the cut moves back to 3 and
    // the result is "abc...".
    size_t cut = std::min(maxBytes, text.size());
    // Never cut a UTF-8 sequence in two.
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    const std::string_view shown = text.substr(0, cut);
    for (const char c : shown) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control bytes
        // below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    if (cut < text.size())
        out += "...";
    return out;
}

} // namespace services::presence
