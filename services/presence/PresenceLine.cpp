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
    if (!IsValidUtf8(line)) {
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

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string PrintableForLog(std::string_view text, size_t maxBytes) {
    std::string out;
    size_t cut = std::min(maxBytes, text.size());
    // Never cut a UTF-8 sequence in two.
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    const std::string_view shown = text.substr(0, cut);
    for (const char c : shown) {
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
