// The vocantis program as a user runs it.
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "tests/support/Sockets.h"
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using vocantis::test::CountLinesWith;
using vocantis::test::kProgram;
using vocantis::test::ReadFile;

// The exit code expected for each command line in the table that the program refuses. Help
// requests that succeed expect 0.
constexpr int kUsageError = 2;

struct ProgramRun {
    int exitCode = -1;  // -1: killed or not run
    std::string output; // stdout and stderr together
};

// `env` is put before the program on the shell's command line ("env NAME=VALUE ... ").
ProgramRun RunProgram(const std::string& args, const std::string& env = "") {
    // exitCode starts at -1 and keeps that value when popen fails, so a run that never began
    // cannot pass for exit code 0.
    ProgramRun run;
    // A shell runs this line, so it splits and unquotes args. The prefix is joined to the
    // program's path with nothing between them, so a non-empty env must end in a space.
    FILE* p = popen((env + kProgram + " " + args + " 2>&1").c_str(), "r");
    if (!p)
        return run;
    std::array<char, 512> buf{};
    // One call takes at most 511 characters, and a longer line arrives in pieces that the append
    // joins again. Reading to the end before pclose keeps the child from blocking on a full pipe.
    while (fgets(buf.data(), int(buf.size()), p))
        run.output += buf.data();
    // pclose waits for the shell and returns a wait status, not an exit code: on Linux exit code 2
    // arrives as 512, so it has to be unpacked with WEXITSTATUS.
    const int status = pclose(p);
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

// ---------------------------------------------------------------- the command line

struct CommandLineCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there.
    const char* name;
    const char* args;
    int exitCode;
    // Plain substrings, each looked for anywhere in the output, so their order and the layout of
    // the help text do not matter.
    std::vector<std::string> says;
    std::vector<std::string> neverSays;
};

// GoogleTest finds this function through the argument's namespace and prints a failing case as its
// command line. It must stay in the same namespace as CommandLineCase.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << "vocantis " << c.args;
}

// The top-level help lists the commands under this heading; a command's own help does not.
const std::string kTopHelp = "Subcommands:";
// Each command's one-line description, as the command list shows it.
const std::vector<std::string> kCommandList = {"play ", "relay ", "backend "};

// Takes its first list by value, so the shared lists stay unchanged. Plus({kTopHelp},
// kCommandList) gives four strings: the heading and the three commands.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Built at start-up in the order of definition, so kTopHelp and kCommandList must stay above it.
// In PortsBaseTooHigh, base + 2 would be 65536, one past the last port.
const CommandLineCase kCommandLines[] = {
    {"TopHelp", "--help", 0, Plus({kTopHelp}, kCommandList), {}},
    {"BackendHelp",
     "backend --help",
     0,
     {"vocantis backend", "--host", "--port", "--presence-port", "6565", "--db"},
     {kTopHelp, "Run the game"}},
    {"RelayHelp", "relay --help", 0, {"vocantis relay", "--port", "--bind"}, {kTopHelp}},
    {"PlayHelp",
     "play --help",
     0,
     {"vocantis play", "--frames", "--headless", "--relay", "--backend", "--presence", "--mic",
      "--ports-base", "settings.json"},
     {kTopHelp}},
    {"NoCommand", "", kUsageError, Plus({"name a command"}, kCommandList), {}},
    {"UnknownCommand", "fly", kUsageError, Plus({"\"fly\" is not a command"}, kCommandList), {}},
    {"PresenceLivesInBackend",
     "presence",
     kUsageError,
     Plus({"\"presence\" is not a command", "inside \"vocantis backend\"", "--presence-port"}, kCommandList),
     {}},
    {"PresenceHelpSaysTheSame",
     "presence --help",
     kUsageError,
     {"inside \"vocantis backend\"", "--presence-port"},
     {kTopHelp}},
    {"OptionBeforeCommand", "--port 8080", kUsageError, Plus({"name a command"}, kCommandList), {}},
    {"PortOutOfRange",
     "backend --presence-port 70000",
     kUsageError,
     {"--presence-port", "70000", "vocantis backend --help"},
     {}},
    {"UnknownOption", "relay --colour red", kUsageError, {"--colour", "vocantis relay --help"}, {}},
    {"RelayWithoutPort",
     "play --relay play.example.org",
     kUsageError,
     {"--relay", "HOST:PORT", "no port"},
     {}},
    {"PresencePortOutOfRange", "play --presence h:70000", kUsageError, {"--presence", "1 to 65535"}, {}},
    {"BackendNotAUrl", "play --backend play.example.org:8080", kUsageError, {"--backend", "http://"}, {}},
    {"PortsBaseTooHigh",
     "play --ports-base 65534",
     kUsageError,
     {"--ports-base", "vocantis play --help"},
     {}},
};

class VocantisCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(VocantisCommandLine, SaysWhatItDoesAndExitsAccordingly) {
    const CommandLineCase& c = GetParam();
    const ProgramRun run = RunProgram(c.args);
    // EXPECT rather than ASSERT here and in the loops: a wrong exit code does not hide missing
    // texts, and one run reports them all.
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    for (const std::string& text : c.says)
        EXPECT_NE(run.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n"
                                                            << run.output;
    for (const std::string& text : c.neverSays)
        EXPECT_EQ(run.output.find(text), std::string::npos) << "unexpected \"" << text << "\" in:\n"
                                                            << run.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, VocantisCommandLine, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the commands

TEST(VocantisApp, PlayRunsTheNumberOfFramesAsked) {
    // Its own folders and ports: never the player's, nor those of a game on the default ports. SDL's dummy
    // driver has no GL, so the game runs without a window and a sanitizer build checks it for leaks whole:
    // its servers, its world and their ends.
    const vocantis::test::TempFolder home("vocantis-app");
    // The env command sets these variables for this one child and leaves the test's own
    // environment alone. The quotes keep the shell from interpreting inherited sanitizer options,
    // and RunProgram needs the trailing space.
    const std::string env = "env HOME=" + home.path().string() + " XDG_DATA_HOME=" + home.File("data") +
                            " XDG_CONFIG_HOME=" + home.File("config") + " SDL_VIDEODRIVER=dummy" +
                            " ASAN_OPTIONS='" + vocantis::test::AsanOptionsWith("detect_leaks=1") + "' ";
    // The frame limit is what ends this run: RunProgram reads until the output closes and has no
    // time limit of its own.
    const ProgramRun run =
        RunProgram("play --frames 60 --ports-base " + std::to_string(vocantis::test::FreePortsBase()), env);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("60 frames"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("started here"), std::string::npos) << run.output;
}

TEST(VocantisApp, BackendServesJoinAndPresenceMovesRoomCounts) {
    // Both ports are picked before the fork, so the child that listens and the parent that
    // connects hold the same numbers.
    const int httpPort = vocantis::test::FreeLoopbackPort(),
              presencePort = vocantis::test::FreeLoopbackPort();
    const vocantis::test::TempFolder folder("vocantis-app");
    const std::string db = folder.File("backend.db"), logFile = folder.File("backend.log");
    const pid_t child = fork();
    // Must come before the Reaper exists: with a pid of -1 its kill would go to every process this
    // user may signal.
    ASSERT_GE(child, 0);
    // Whatever the test's outcome, the server goes with it (an orphan would hold ctest's output pipe).
    struct Reaper {
        pid_t pid;
        // Also runs when a failed ASSERT leaves the test early. After the normal ending the child
        // has already been collected, so kill fails and nothing is waited for twice.
        ~Reaper() {
            if (kill(pid, SIGKILL) == 0)
                waitpid(pid, nullptr, 0);
        }
    } reaper{child};
    if (child == 0) {
        const int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Both streams share one open file and so one write position, which keeps them from
        // overwriting each other.
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // The path is given twice, as the file to run and as argv[0]. The strings made by
        // to_string live until the whole expression ends, so their pointers hold during the call.
        execl(kProgram.c_str(), kProgram.c_str(), "backend", "--port", std::to_string(httpPort).c_str(),
              "--presence-port", std::to_string(presencePort).c_str(), "--db", db.c_str(), nullptr);
        // Reached only when execl fails. It must not be a return: the child's copy of reaper holds
        // pid 0, and kill with 0 signals the whole process group.
        _exit(127);
    }
    httplib::Client http("127.0.0.1", httpPort);
    auto join = http.Post("/join", R"({"name":"lobby"})", "application/json");
    // The first request can come before the server listens, so it is repeated up to 100 times, 50
    // ms apart. Any HTTP reply ends the loop, an error status too, which the next check then
    // catches.
    for (int i = 0; i < 100 && !join; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        join = http.Post("/join", R"({"name":"lobby"})", "application/json");
    }
    ASSERT_TRUE(join);
    ASSERT_EQ(join->status, 200);
    const auto reply = nlohmann::json::parse(join->body);
    // The database lies in this test's own new folder, so no room from an earlier run can turn
    // this into a join.
    EXPECT_EQ(reply["status"], "Created");
    const std::string room = reply["room"]["name"];

    // A player enters that room through the presence server; the registry still hands it out, now with 1.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(presencePort));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The room's name comes from the reply, not from the request, and the newline ends the
    // message.
    const std::string line = "join:" + room + "\n";
    ASSERT_EQ(write(fd, line.data(), line.size()), ssize_t(line.size()));
    std::string status;
    // The count reaches the registry some time after the write, so the test asks again, up to 100
    // times, 20 ms apart. Each question is itself a join request, and the last reply's status is
    // checked below.
    for (int i = 0; i < 100; ++i) {
        auto again = http.Post("/join", R"({"name":"lobby"})", "application/json");
        ASSERT_TRUE(again);
        const auto j = nlohmann::json::parse(again->body);
        status = j["status"];
        // value() yields 0 when the reply has no playerCount, so a missing field counts as an
        // empty room instead of throwing.
        if (j["room"]["name"] == room && j["room"].value("playerCount", 0) == 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(status, "Joined");
    close(fd);
    kill(child, SIGTERM);
    int exitStatus = 0;
    waitpid(child, &exitStatus, 0);
    // Exit code 0 shows that the server handled SIGTERM and shut down in order; the signal's
    // default action would make WIFEXITED false.
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);

    // Each server says once where it listens.
    const std::string log = ReadFile(logFile);
    // The log is read after the child has ended, so it is complete. Lines are counted, not
    // occurrences.
    EXPECT_EQ(CountLinesWith(log, ":" + std::to_string(httpPort)), 1) << log;
    EXPECT_EQ(CountLinesWith(log, ":" + std::to_string(presencePort)), 1) << log;
}

} // namespace
