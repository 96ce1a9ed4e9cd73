// The vocantis program as a user runs it.
#include <gtest/gtest.h>

#include "tests/support/Sockets.h"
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
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace {

const std::string kProgram = std::string(VOCANTIS_BINARY_DIR) + "/apps/vocantis/vocantis";

std::string RunProgram(const std::string& args, int* status) {
    std::string out;
    FILE* p = popen((kProgram + " " + args + " 2>&1").c_str(), "r");
    std::array<char, 512> buf{};
    while (p && fgets(buf.data(), int(buf.size()), p)) out += buf.data();
    *status = p ? pclose(p) : -1;
    return out;
}

} // namespace

TEST(VocantisApp, HelpListsSubcommandsAndUnknownOnesFail) {
    int status = 0;
    const std::string help = RunProgram("--help", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(help.find("play"), std::string::npos);
    EXPECT_NE(help.find("backend"), std::string::npos);
    RunProgram("fly", &status);
    EXPECT_NE(status, 0);
}

TEST(VocantisApp, PlayRunsTheEngineSmokeProgram) {
    int status = 0;
    const std::string out = RunProgram("play --frames 60", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("60 frames"), std::string::npos) << out;
}

TEST(VocantisApp, BackendServesJoinAndPresenceMovesRoomCounts) {
    const int httpPort = vocantis::test::FreeLoopbackPort(), presencePort = vocantis::test::FreeLoopbackPort();
    const auto db = std::filesystem::temp_directory_path() / ("vocantis-app-" + std::to_string(getpid()) + ".db");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Whatever the test's outcome, the server goes with it (an orphan would hold ctest's output pipe).
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
        }
    } reaper{child};
    if (child == 0) {
        execl(kProgram.c_str(), kProgram.c_str(), "backend", "--port", std::to_string(httpPort).c_str(),
              "--presence-port", std::to_string(presencePort).c_str(), "--db", db.c_str(), nullptr);
        _exit(127);
    }
    httplib::Client http("127.0.0.1", httpPort);
    auto join = http.Post("/join", R"({"name":"lobby"})", "application/json");
    for (int i = 0; i < 100 && !join; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        join = http.Post("/join", R"({"name":"lobby"})", "application/json");
    }
    ASSERT_TRUE(join);
    ASSERT_EQ(join->status, 200);
    const auto reply = nlohmann::json::parse(join->body);
    EXPECT_EQ(reply["status"], "Created");
    const std::string room = reply["room"]["name"];

    // A player enters that room through the presence server; the registry still hands it out, now with 1.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(presencePort));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string line = "join:" + room + "\n";
    ASSERT_EQ(write(fd, line.data(), line.size()), ssize_t(line.size()));
    std::string status;
    for (int i = 0; i < 100; ++i) {
        auto again = http.Post("/join", R"({"name":"lobby"})", "application/json");
        ASSERT_TRUE(again);
        const auto j = nlohmann::json::parse(again->body);
        status = j["status"];
        if (j["room"]["name"] == room && j["room"].value("playerCount", 0) == 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(status, "Joined");
    close(fd);
    kill(child, SIGTERM);
    int exitStatus = 0;
    waitpid(child, &exitStatus, 0);
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
    std::filesystem::remove(db);
}
