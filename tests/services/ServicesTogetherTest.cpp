// The backend and the presence server in one process: presence lines move the registry's counts. And
// `vocantis backend`, which runs the two, describes their options.

#include "PresenceTestSupport.h"
#include "ServiceTestSupport.h"

#include "services/backend/RoomRegistry.h"
#include "services/presence/PresenceServer.h"

#include <sys/wait.h>

#include <cstdio>

namespace services::test {
namespace {

using nlohmann::ordered_json;

class ServicesTogether : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        presence::PresenceOptions options;
        options.log = &log;
        backend::RoomRegistry& rooms = server->Rooms();
        options.onCountChange = [&rooms](const std::string& room, int delta) {
            rooms.MovePlayerCount(room, delta);
        };
        presenceServer = std::make_unique<presence::PresenceServer>(options);
        presencePort = presenceServer->Start("127.0.0.1", 0);
        ASSERT_GT(presencePort, 0);
    }
    void TearDown() override { presenceServer->Stop(); }

    int RegistryCount(const std::string& room) {
        const auto found = server->Rooms().Find(room);
        return found ? found->playerCount : -1;
    }

    std::unique_ptr<presence::PresenceServer> presenceServer;
    int presencePort = 0;
};

TEST_F(ServicesTogether, PresenceLinesMoveTheRegistryCounts) {
    const std::string room = Post("/join", std::string("{\"name\":\"\"}")).json["room"]["name"];
    std::vector<std::unique_ptr<LineClient>> players;
    for (int i = 0; i < 6; ++i) {
        players.push_back(std::make_unique<LineClient>(presencePort));
        players.back()->Send("join:" + room + "\n");
    }
    ASSERT_TRUE(WaitUntil([&] { return RegistryCount(room) == 6; }));

    // Six players: the next /join gets a room of its own.
    const HttpReply full = Post("/join", std::string("{\"name\":\"\"}"));
    EXPECT_EQ(full.json["status"], "Created");
    EXPECT_NE(full.json["room"]["name"], room);

    players[0]->Send("leave:" + room + "\n");
    players[1]->Close(); // gone without a word
    ASSERT_TRUE(WaitUntil([&] { return RegistryCount(room) == 4; }));
    const HttpReply joined = Post("/join", std::string("{\"name\":\"\"}"));
    EXPECT_EQ(joined.json["status"], "Joined");
    EXPECT_EQ(joined.json["room"]["name"], room);
    EXPECT_EQ(joined.json["room"]["playerCount"], 4);

    // Rooms the registry does not hold (private ones) are counted by the presence server alone.
    LineClient other(presencePort);
    other.Send("join:abcDEF\n");
    ASSERT_TRUE(WaitUntil([&] { return presenceServer->Count("abcDEF") == 1; }));
    EXPECT_EQ(RegistryCount("abcDEF"), -1);
}

// Runs a program and returns its exit status and what it printed.
std::pair<int, std::string> RunProgram(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, output};
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    return {pclose(pipe), output};
}

// `vocantis backend` runs both servers: its help names the options of each, with the presence port's default.
TEST(ServicesProgram, BackendCommandDescribesBothServers) {
    const auto [status, output] = RunProgram("'" VOCANTIS_PROGRAM "' backend --help");
    EXPECT_EQ(status, 0) << output;
    for (const char* option : {"--host", "--port", "--presence-port", "--db"})
        EXPECT_NE(output.find(option), std::string::npos) << option << " missing in:\n" << output;
    EXPECT_NE(output.find(std::to_string(presence::kDefaultPort)), std::string::npos) << output;
}

TEST(ServicesProgram, BackendCommandRefusesPortsOutOfRange) {
    for (const std::string option : {"--port", "--presence-port"}) {
        const auto [status, output] = RunProgram("'" VOCANTIS_PROGRAM "' backend " + option + " 70000");
        ASSERT_TRUE(WIFEXITED(status)) << option;
        EXPECT_EQ(WEXITSTATUS(status), 2) << option << ": " << output;
        EXPECT_NE(output.find(option), std::string::npos) << output;
    }
}

} // namespace
} // namespace services::test
