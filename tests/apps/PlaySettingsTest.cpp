// What `vocantis play` takes from its settings file and its flags.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "PlaySettings.h"
#include "tests/support/Sockets.h"

namespace {

// ---------------------------------------------------------------- HOST:PORT

struct AddressCase {
    const char* name;
    const char* text;
    std::optional<ServerAddress> address; // nothing: refused
};

// Prints the input text instead of the case name, which the test's own name already carries.
void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.text;
}

// The port limits are tested from both sides: 1 and 65535 are read, 0 and 65536 refused. Brackets
// mark where an IPv6 host ends and are not part of it, so "[::1]:6565" gives the host "::1".
// Without them "::1:6565" is refused, since its last group could belong to the address.
const AddressCase kAddresses[] = {
    {"HostAndPort", "play.example.org:5055", ServerAddress{"play.example.org", 5055}},
    {"Loopback", "127.0.0.1:1", ServerAddress{"127.0.0.1", 1}},
    {"HighestPort", "h:65535", ServerAddress{"h", 65535}},
    {"Ipv6InBrackets", "[::1]:6565", ServerAddress{"::1", 6565}},
    {"NoPort", "play.example.org", std::nullopt},
    {"EmptyPort", "play.example.org:", std::nullopt},
    {"NoHost", ":5055", std::nullopt},
    {"PortZero", "h:0", std::nullopt},
    {"PortTooHigh", "h:65536", std::nullopt},
    {"PortNotANumber", "h:50x5", std::nullopt},
    {"NegativePort", "h:-5", std::nullopt},
    {"Ipv6WithoutBrackets", "::1:6565", std::nullopt},
    {"UnclosedBracket", "[::1:6565", std::nullopt},
    {"Empty", "", std::nullopt},
};

class PlayServerAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(PlayServerAddress, ReadsHostAndPortOrSaysWhy) {
    const AddressCase& c = GetParam();
    std::string error;
    const std::optional<ServerAddress> read = ParseServerAddress(c.text, &error);
    EXPECT_EQ(read, c.address);
    // The error is filled exactly when no address comes back; a successful read must leave it
    // empty.
    EXPECT_EQ(error.empty(), c.address.has_value()) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayServerAddress, ::testing::ValuesIn(kAddresses),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the file under the flags

struct PrecedenceCase {
    const char* name;
    const char* file; // the settings file's text
    PlaySettings flags;
    PlaySettings expected;
};

void PrintTo(const PrecedenceCase& c, std::ostream* os) {
    *os << c.name;
}

// File and flag values differ in both host and port, so a mix of the two cannot pass for either.
const ServerAddress kFileRelay{"file.example.org", 5055}, kFlagRelay{"flag.example.org", 7000};
const ServerAddress kFilePresence{"file.example.org", 6565}, kFlagPresence{"10.1.2.3", 6600};

// Fields not named in an initializer keep their defaults and count as not given. Being given is
// what matters, not the value: a flag index of 0 beats the file's 2, and an empty library text
// beats a path. In EachFromWhereItIsGiven the presence address is in both places and comes from
// the flag, while the relay and the library come from the file.
const PrecedenceCase kPrecedence[] = {
    {"NothingAnywhere", "{}", {}, {}},
    {"FileAlone",
     R"({"relay":"file.example.org:5055","backend":"https://file.example.org","presence":"file.example.org:6565",
         "mic":"voice.wav","microphoneIndex":2,"speechLibrary":"/opt/vosk/libvosk.so"})",
     {},
     {.relay = kFileRelay,
      .backend = "https://file.example.org",
      .presence = kFilePresence,
      .mic = "voice.wav",
      .microphoneIndex = 2,
      .speechLibrary = "/opt/vosk/libvosk.so"}},
    {"FlagsAlone",
     "{}",
     {.relay = kFlagRelay, .backend = "http://flag:1", .presence = kFlagPresence, .mic = "null"},
     {.relay = kFlagRelay, .backend = "http://flag:1", .presence = kFlagPresence, .mic = "null"}},
    {"FlagWinsOverFile",
     R"({"relay":"file.example.org:5055","mic":"voice.wav","microphoneIndex":2})",
     {.relay = kFlagRelay, .mic = "sdl", .microphoneIndex = 0},
     {.relay = kFlagRelay, .mic = "sdl", .microphoneIndex = 0}},
    {"EachFromWhereItIsGiven",
     R"({"relay":"file.example.org:5055","presence":"file.example.org:6565","speechLibrary":"own.so"})",
     {.backend = "http://flag:1", .presence = kFlagPresence},
     {.relay = kFileRelay, .backend = "http://flag:1", .presence = kFlagPresence, .speechLibrary = "own.so"}},
    {"EmptyFlagTextStillWins",
     R"({"speechLibrary":"/opt/vosk/libvosk.so"})",
     {.speechLibrary = ""},
     {.speechLibrary = ""}},
};

class PlaySettingsPrecedence : public ::testing::TestWithParam<PrecedenceCase> {};

TEST_P(PlaySettingsPrecedence, FlagsWinAndTheFileFillsTheRest) {
    const PrecedenceCase& c = GetParam();
    const SettingsFile file = ParseSettings(c.file);
    // Stops here if the file's text was refused, so that a parsing failure is not mistaken for
    // wrong layering.
    ASSERT_EQ(file.error, "");
    // The lower layer goes first and the one that wins second; swapping them would let the file
    // beat the flags.
    EXPECT_EQ(Layer(file.settings, c.flags), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaySettingsPrecedence, ::testing::ValuesIn(kPrecedence),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- files that are not used

struct BadFileCase {
    const char* name;
    const char* text;
    const char* says; // part of the reason
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.text;
}

// Most of these texts are valid JSON with one wrong value, and the reason must then name the
// setting in quotes, so the player knows which one to correct. An empty text is an error here,
// unlike a file that does not exist.
const BadFileCase kBadFiles[] = {
    {"NotJson", R"({"relay": "a:1",)", "not valid JSON"},
    {"Empty", "", "not valid JSON"},
    {"NotAnObject", R"(["relay", "a:1"])", "not a JSON object"},
    {"UnknownSetting", R"({"realy":"a:1"})", "\"realy\" is not a setting"},
    {"AddressWithoutPort", R"({"relay":"a"})", "\"relay\""},
    {"AddressAsNumber", R"({"presence":6565})", "\"presence\""},
    {"BackendNotAUrl", R"({"backend":"play.example.org:8080"})", "\"backend\""},
    {"MicNotAText", R"({"mic":true})", "\"mic\""},
    {"IndexNotAWholeNumber", R"({"microphoneIndex":1.5})", "\"microphoneIndex\""},
    {"IndexNegative", R"({"microphoneIndex":-1})", "\"microphoneIndex\""},
    // A good setting before the bad one is not kept: the whole file is refused.
    {"GoodThenBad", R"({"relay":"a:1","presence":"b"})", "\"presence\""},
};

class PlaySettingsBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(PlaySettingsBadFile, IsRefusedWholeWithTheReason) {
    const BadFileCase& c = GetParam();
    const SettingsFile file = ParseSettings(c.text);
    EXPECT_NE(file.error.find(c.says), std::string::npos) << file.error;
    // Compares the whole struct with a default one, so a leftover from any setting is caught, such
    // as the good relay in GoodThenBad.
    EXPECT_EQ(file.settings, PlaySettings{});
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaySettingsBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaySettingsFile, AMissingFileGivesNoSettingsAndNoComplaint) {
    const vocantis::test::TempFolder folder("play-settings");
    // The folder exists but nothing was written into it, so only the file itself is missing.
    const SettingsFile file = ReadSettingsFile(folder.path() / "settings.json");
    EXPECT_EQ(file.error, "");
    EXPECT_EQ(file.settings, PlaySettings{});
}

TEST(PlaySettingsFile, IsReadFromDisk) {
    const vocantis::test::TempFolder folder("play-settings");
    // The unnamed stream is closed at the end of the statement, which puts the text on disk before
    // it is read back.
    std::ofstream(folder.File("settings.json")) << R"({"relay":"file.example.org:5055"})";
    const SettingsFile file = ReadSettingsFile(folder.path() / "settings.json");
    EXPECT_EQ(file.error, "");
    EXPECT_EQ(file.settings.relay, kFileRelay);
}

// ---------------------------------------------------------------- where the file is

struct SettingsPlaceCase {
    const char* name;
    const char* xdgConfigHome; // null: unset
    const char* home;          // null: unset
    const char* expected;      // "": none can be named
};

void PrintTo(const SettingsPlaceCase& c, std::ostream* os) {
    *os << c.name;
}

// An XDG_CONFIG_HOME that is unset, empty or relative leads to .config under HOME; only an
// absolute one is used. With neither variable the result is an empty path, not a guess.
const SettingsPlaceCase kPlaces[] = {
    {"XdgConfigHome", "/cfg", "/home/p", "/cfg/vocantis/settings.json"},
    {"HomeWithoutXdg", nullptr, "/home/p", "/home/p/.config/vocantis/settings.json"},
    {"EmptyXdgMeansHome", "", "/home/p", "/home/p/.config/vocantis/settings.json"},
    {"RelativeXdgIsIgnored", "cfg", "/home/p", "/home/p/.config/vocantis/settings.json"},
    {"Neither", nullptr, nullptr, ""},
};

class PlaySettingsPlace : public ::testing::TestWithParam<SettingsPlaceCase> {};

// Null and "" differ here: null removes the variable, while "" sets it to an empty text, which
// EmptyXdgMeansHome needs. The 1 lets setenv replace a value that is already there.
void SetOrUnset(const char* name, const char* value) {
    value ? setenv(name, value, 1) : unsetenv(name);
}

TEST_P(PlaySettingsPlace, FollowsTheXdgFolders) {
    const SettingsPlaceCase& c = GetParam();
    const char* oldXdg = getenv("XDG_CONFIG_HOME");
    const char* oldHome = getenv("HOME");
    // getenv returns a pointer into the environment, which a later setenv or unsetenv may
    // invalidate, so the old values are copied before anything is changed. An empty optional
    // remembers that the variable was unset.
    const std::optional<std::string> keptXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> keptHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    SetOrUnset("XDG_CONFIG_HOME", c.xdgConfigHome);
    SetOrUnset("HOME", c.home);
    // Kept as a string so that the environment can be put back before the result is judged.
    const std::string found = DefaultSettingsFile().string();
    // The environment belongs to the whole process, so later tests would see these values. A
    // variable that was unset before is unset again, not left empty.
    SetOrUnset("XDG_CONFIG_HOME", keptXdg ? keptXdg->c_str() : nullptr);
    SetOrUnset("HOME", keptHome ? keptHome->c_str() : nullptr);
    EXPECT_EQ(found, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaySettingsPlace, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
