// `vocantis play` as a player starts it: its own servers when none runs, a second game joining the first
// one's, the settings file, and a clean end on SIGINT or SIGTERM. Each run gets its own data and config
// folders and its own ports, so runs never meet each other or a game on the machine's default ports.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "ProgramRun.h"
#include "tests/support/Sockets.h"

namespace {

using namespace std::chrono_literals;
using vocantis::test::CountLinesWith;
using vocantis::test::Environment;
using vocantis::test::Program;

// The menu's line once the relay has let the player into the lobby.
const std::string kLobbyConnected = "Connected To Lobby";
const std::string kStartedAll =
    "relay 127.0.0.1:%R (started here); backend http://127.0.0.1:%B (started here); "
    "presence server 127.0.0.1:%P (started here)";
const std::string kStoppedAll = "stopped the servers started here: relay, backend, presence server";
// Headless frames keep to the wall clock: 3 s, for a lobby that a game on a quiet machine joins in well under
// one.
constexpr const char* kLobbyFrames = "180";
constexpr auto kStartLimit = 30s; // a debug build under a loaded machine
constexpr auto kEndLimit = 20s;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// One machine for the test: a home of its own and free ports for its servers.
class PlayMachine {
public:
    PlayMachine() : base_(vocantis::test::FreePortsBase()) {}

    int base() const { return base_; }
    std::filesystem::path dataHome() const { return folder_.path() / "data"; }
    std::filesystem::path configHome() const { return folder_.path() / "config"; }
    Environment env() const {
        return {{"HOME", folder_.path().string()},
                {"XDG_DATA_HOME", dataHome().string()},
                {"XDG_CONFIG_HOME", configHome().string()},
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""},
                vocantis::test::WithoutLeakCheck()};
    }
    std::vector<std::string> Play(std::vector<std::string> args) const {
        args.insert(args.begin(), {"play", "--ports-base", std::to_string(base_)});
        return args;
    }
    std::string Output(const std::string& name) const { return folder_.File(name + ".log"); }
    void WriteSettings(const std::string& text) const {
        std::filesystem::create_directories(configHome() / "vocantis");
        std::ofstream(configHome() / "vocantis" / "settings.json") << text;
    }
    // The line that says all three servers were started by that run.
    std::string StartedAll() const {
        return Replace(
            Replace(Replace(kStartedAll, "%R", std::to_string(base_)), "%B", std::to_string(base_ + 1)), "%P",
            std::to_string(base_ + 2));
    }

private:
    vocantis::test::TempFolder folder_{"play-machine"};
    int base_;
};

// Runs to the end and gives the output.
std::string RunToEnd(const PlayMachine& machine, const std::vector<std::string>& args,
                     const std::string& name, int* exitCode) {
    Program game(machine.Play(args), machine.env(), machine.Output(name));
    const std::optional<int> code = game.Wait(60s);
    *exitCode = code.value_or(-100);
    return game.Output();
}

TEST(VocantisPlay, WithNoServersRunningStartsItsOwnAndReachesTheLobby) {
    const PlayMachine machine;
    ASSERT_GT(machine.base(), 0);
    int code = 0;
    const std::string out = RunToEnd(machine, {"--headless", "--frames", kLobbyFrames}, "first", &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(CountLinesWith(out, machine.StartedAll()), 1) << out;
    EXPECT_EQ(CountLinesWith(out, kLobbyConnected), 1) << out;
    EXPECT_NE(out.find(std::string(kLobbyFrames) + " frames"), std::string::npos) << out;
    EXPECT_NE(out.find(kStoppedAll), std::string::npos) << out;
    // The backend keeps its accounts in the player's data folder, the game its preferences by profile.
    EXPECT_TRUE(std::filesystem::exists(machine.dataHome() / "vocantis" / "backend.db"));
    EXPECT_NE(out.find("prefs: " + (machine.dataHome() / "vocantis" / "default" / "prefs.json").string()),
              std::string::npos)
        << out;
}

TEST(VocantisPlay, ASecondGameOnTheMachineJoinsTheFirstOnesServers) {
    const PlayMachine machine;
    ASSERT_GT(machine.base(), 0);
    Program first(machine.Play({"--headless"}), machine.env(), machine.Output("first"));
    ASSERT_TRUE(first.WaitForOutput(kLobbyConnected, kStartLimit)) << first.Output();
    EXPECT_EQ(CountLinesWith(first.Output(), machine.StartedAll()), 1) << first.Output();

    int code = 0;
    const std::string second =
        RunToEnd(machine, {"--headless", "--profile", "b", "--frames", kLobbyFrames}, "second", &code);
    EXPECT_EQ(code, 0) << second;
    EXPECT_EQ(CountLinesWith(second, "(already running)"), 1) << second;
    EXPECT_EQ(second.find("(started here)"), std::string::npos) << second;
    EXPECT_EQ(CountLinesWith(second, kLobbyConnected), 1) << second;
    EXPECT_NE(second.find("prefs: " + (machine.dataHome() / "vocantis" / "b" / "prefs.json").string()),
              std::string::npos)
        << second;

    // Only the first game's relay listens on these ports: the second reached the lobby through it.
    first.Signal(SIGINT);
    EXPECT_EQ(first.Wait(kEndLimit), 0) << first.Output();
}

struct StopCase {
    const char* name;
    int signal;
    std::vector<std::string> args;
    Environment extraEnv;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

const StopCase kStops[] = {
    {"SigintHeadless", SIGINT, {"--headless"}, {}},
    {"SigtermHeadless", SIGTERM, {"--headless"}, {}},
    // The newcomer's check: the game as scripts/play starts it, on a machine without a display.
    {"SigintInAnOffscreenWindow", SIGINT, {}, {{"SDL_VIDEODRIVER", "offscreen"}}},
};

class VocantisPlayStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(VocantisPlayStop, EndsCleanlyFromTheMenu) {
    const StopCase& c = GetParam();
    const PlayMachine machine;
    ASSERT_GT(machine.base(), 0);
    Environment env = machine.env();
    env.insert(env.end(), c.extraEnv.begin(), c.extraEnv.end());
    Program game(machine.Play(c.args), env, machine.Output("game"));
    ASSERT_TRUE(game.WaitForOutput(kLobbyConnected, kStartLimit)) << game.Output();
    game.Signal(c.signal);
    EXPECT_EQ(game.Wait(kEndLimit), 0) << game.Output();
    const std::string out = game.Output();
    EXPECT_EQ(CountLinesWith(out, ": leaving the game"), 1) << out;
    EXPECT_NE(out.find("scene 0"), std::string::npos) << out; // still on the menu when it ended
    EXPECT_EQ(out.find("not saved"), std::string::npos) << out;
    EXPECT_NE(out.find(kStoppedAll), std::string::npos) << out;
    if (c.extraEnv.empty())
        return;
    EXPECT_EQ(out.find("no window"), std::string::npos) << "the offscreen window should open:\n" << out;
    EXPECT_EQ(out.find("no display found"), std::string::npos) << "the offscreen window was asked for:\n"
                                                               << out;
}

INSTANTIATE_TEST_SUITE_P(Cases, VocantisPlayStop, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- said once, plainly

TEST(VocantisPlay, ABadSettingsFileIsReportedOnceAndTheDefaultsAreUsed) {
    const PlayMachine machine;
    ASSERT_GT(machine.base(), 0);
    // Were the file used, the game would look for a relay at 127.0.0.1:1.
    machine.WriteSettings(R"({"relay": "127.0.0.1:1", "mic": )");
    int code = 0;
    const std::string out = RunToEnd(machine, {"--headless", "--frames", kLobbyFrames}, "game", &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(CountLinesWith(out, "settings.json"), 1) << out;
    EXPECT_EQ(CountLinesWith(out, "not valid JSON"), 1) << out;
    EXPECT_EQ(CountLinesWith(out, machine.StartedAll()), 1) << out;
    EXPECT_EQ(CountLinesWith(out, kLobbyConnected), 1) << out;
}

TEST(VocantisPlay, TheSettingsFileNamesServersAndAFlagWinsOverIt) {
    const PlayMachine machine;
    ASSERT_GT(machine.base(), 0);
    const vocantis::test::RefusingPort fileBackend, flagBackend;
    machine.WriteSettings(R"({"backend": ")" + fileBackend.base() + R"(", "presence": "127.0.0.1:)" +
                          std::to_string(flagBackend.port()) + R"("})");
    int code = 0;
    const std::string out =
        RunToEnd(machine, {"--headless", "--frames", "5", "--backend", flagBackend.base()}, "game", &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("backend " + flagBackend.base() + " (named)"), std::string::npos) << out;
    EXPECT_NE(out.find("presence server 127.0.0.1:" + std::to_string(flagBackend.port()) + " (named)"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find(fileBackend.base()), std::string::npos) << out;
    // Neither answers: each is said once, with what to do.
    EXPECT_EQ(CountLinesWith(out, "no backend answers at " + flagBackend.base()), 1) << out;
    EXPECT_EQ(CountLinesWith(out, "no presence server answers at"), 1) << out;
    // The relay was not named: this machine's own is started.
    EXPECT_NE(out.find("relay 127.0.0.1:" + std::to_string(machine.base()) + " (started here)"),
              std::string::npos)
        << out;
}

TEST(VocantisPlay, AMissingDisplayIsReportedOnce) {
    const PlayMachine machine;
    ASSERT_GT(machine.base(), 0);
    Environment env = machine.env();
    env.push_back({"SDL_VIDEODRIVER", ""});
    Program game(machine.Play({"--frames", "30"}), env, machine.Output("game"));
    EXPECT_EQ(game.Wait(60s), 0) << game.Output();
    // Without a display SDL either fails or falls back on an offscreen window: either way the player hears
    // it once, with what to do.
    const std::string out = game.Output();
    EXPECT_EQ(CountLinesWith(out, "no display"), 1) << out;
    EXPECT_EQ(CountLinesWith(out, "give --headless"), 1) << out;
    EXPECT_NE(out.find("30 frames"), std::string::npos) << out;
}

TEST(VocantisPlay, AMissingMicrophoneFileIsReportedOnce) {
    const PlayMachine machine;
    ASSERT_GT(machine.base(), 0);
    int code = 0;
    const std::string out =
        RunToEnd(machine, {"--headless", "--frames", "30", "--mic", "/no/such/voice.wav"}, "game", &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(CountLinesWith(out, "/no/such/voice.wav"), 1) << out;
    EXPECT_EQ(CountLinesWith(out, "--mic"), 1) << out;
}

} // namespace
