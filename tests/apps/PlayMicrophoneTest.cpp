// Which microphone `vocantis play` hears, and what it tells the player when the one asked for is not there.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PlayMicrophone.h"
#include "tests/support/Sockets.h"

namespace {

const std::vector<std::string> kTwoDevices = {"USB Headset Mono", "Built-in Audio Analog Stereo"};
// The case table is built before any test has a temporary folder, so the path cannot be written
// here. The test's real() swaps this marker for the real path, both in what is asked and in what
// is expected.
const std::string kExistingWav = "%WAV%"; // replaced by a file the test writes

struct MicCase {
    const char* name;
    std::optional<std::string> asked;
    bool window;
    std::vector<std::string> devices; // what SDL lists
    std::string expected;
    std::vector<std::string> problemSays; // empty: no problem
    // Compared with a flag that the test's callback sets, so looking for devices when the answer
    // does not depend on them fails the case too.
    bool listsDevices;                    // whether SDL's list was needed
};

void PrintTo(const MicCase& c, std::ostream* os) {
    *os << c.name;
}

// Device cases trace like this: "Studio Mic" is not in kTwoDevices, so the choice falls back to
// "null" and the problem must quote the asked name and list both devices. With an empty list the
// problem says there "are none" instead.
const MicCase kCases[] = {
    {"HeadlessHearsNothingUnasked", std::nullopt, false, kTwoDevices, "null", {}, false},
    {"WindowHearsSdlUnasked", std::nullopt, true, kTwoDevices, "sdl", {}, true},
    {"WindowWithoutDevices", std::nullopt, true, {}, "null", {"no microphone found", "--mic FILE.wav"}, true},
    {"NullAskedInAWindow", "null", true, kTwoDevices, "null", {}, false},
    {"SdlAskedHeadless", "sdl", false, kTwoDevices, "sdl", {}, true},
    {"DeviceByName", "USB Headset Mono", true, kTwoDevices, "USB Headset Mono", {}, true},
    {"UnknownDevice",
     "Studio Mic",
     true,
     kTwoDevices,
     "null",
     {"no microphone \"Studio Mic\"", "\"USB Headset Mono\", \"Built-in Audio Analog Stereo\"", "--mic"},
     true},
    {"UnknownDeviceWhereThereAreNone", "Studio Mic", true, {}, "null", {"are none"}, true},
    {"ExistingSoundFile", kExistingWav, false, {}, kExistingWav, {}, false},
    {"MissingSoundFile",
     "/no/such/voice.wav",
     false,
     kTwoDevices,
     "null",
     {"/no/such/voice.wav", "--mic"},
     false},
    {"MissingSoundFileUpperCase", "/no/such/VOICE.WAV", true, kTwoDevices, "null", {"VOICE.WAV"}, false},
};

class PlayMicrophone : public ::testing::TestWithParam<MicCase> {};

TEST_P(PlayMicrophone, HearsWhatWasAskedWhenItIsThere) {
    const MicCase& c = GetParam();
    const vocantis::test::TempFolder folder("play-mic");
    const std::string wav = folder.File("voice.wav");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // choice is made. Four bytes are no playable sound: the case needs only a file that exists.
    std::ofstream(wav) << "RIFF";
    auto real = [&](const std::string& text) { return text == kExistingWav ? wav : text; };

    bool listed = false;
    const std::optional<std::string> asked =
        c.asked ? std::optional<std::string>(real(*c.asked)) : std::nullopt;
    // The list is handed over as a function, so the test can see whether it was asked for at all.
    const MicrophoneChoice choice = ChooseMicrophone(asked, c.window, [&] {
        listed = true;
        return c.devices;
    });
    EXPECT_EQ(choice.microphone, real(c.expected));
    // Checks both directions: a case without expected texts must give no problem, and one with
    // them must give some.
    EXPECT_EQ(choice.problem.empty(), c.problemSays.empty()) << choice.problem;
    for (const std::string& part : c.problemSays)
        EXPECT_NE(choice.problem.find(part), std::string::npos) << choice.problem;
    EXPECT_EQ(listed, c.listsDevices);
}

// GoogleTest allows only letters, digits and underscores in these names and needs them unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, PlayMicrophone, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
