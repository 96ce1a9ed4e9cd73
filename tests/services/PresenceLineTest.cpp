// Reading one presence line.

#include "services/presence/PresenceLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace services::presence {
namespace {

using Kind = PresenceLine::Kind;

TEST(ServicesPresenceLine, VerbsAndRoomNames) {
    struct Case {
        std::string line;
        Kind kind;
        std::string room;
    };
    const std::vector<Case> cases = {
        {"join:r1", Kind::Join, "r1"},
        {"leave:r1", Kind::Leave, "r1"},
        {"join:", Kind::Join, ""},
        {"join:a:b c", Kind::Join, "a:b c"}, // everything after the first colon is the name
        {"join:a\r", Kind::Join, "a\r"},     // byte for byte, no trimming
        {"join:غرفة 🔥", Kind::Join, "غرفة 🔥"},
        {"JOIN:r1", Kind::UnknownVerb, ""},
        {"join", Kind::UnknownVerb, ""},
        {" join:r1", Kind::UnknownVerb, ""},
        {"leave", Kind::UnknownVerb, ""},
        {"", Kind::UnknownVerb, ""},
        {"hello", Kind::UnknownVerb, ""},
        {"join:\xff", Kind::NotUtf8, ""},
        {"join:\xC0\xAF", Kind::NotUtf8, ""},         // overlong "/"
        {"join:\xED\xA0\x80", Kind::NotUtf8, ""},     // a surrogate
        {"join:\xE2\x82", Kind::NotUtf8, ""},         // cut short
        {"join:\xF4\x90\x80\x80", Kind::NotUtf8, ""}, // past U+10FFFF
    };
    for (const Case& c : cases) {
        const PresenceLine parsed = ParsePresenceLine(c.line);
        EXPECT_EQ(parsed.kind, c.kind) << c.line;
        EXPECT_EQ(parsed.room, c.room) << c.line;
    }
}

TEST(ServicesPresenceLine, LogTextIsOneSafeLine) {
    EXPECT_EQ(PrintableForLog("a\x1b[31mb\r"), "a\\x1B[31mb\\x0D");
    EXPECT_EQ(PrintableForLog("abcdef", 3), "abc...");
    // "é" is two bytes: a cut inside it backs off to the character before.
    EXPECT_EQ(PrintableForLog("aé", 2), "a...");
    EXPECT_TRUE(IsValidUtf8(PrintableForLog("🔥🔥🔥", 5)));
}

} // namespace
} // namespace services::presence
