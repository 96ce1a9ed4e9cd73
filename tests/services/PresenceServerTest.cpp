// The presence server over real TCP connections on 127.0.0.1.

#include "PresenceTestSupport.h"

#include "engine/core/Log.h"
#include "services/presence/PresenceServer.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace services::test {
namespace {

using namespace std::chrono_literals;
using presence::PresenceOptions;
using presence::PresenceServer;

// Drives a presence server with raw bytes over real sockets and checks the room counts, the log
// text and when a connection is ended. A test starts its server through StartServer on a port the
// system picks, then connects LineClient objects to it. The server works on a thread of its own,
// so a test waits for a room count, a line total or a connection total before it compares exact
// values. The server writes to the fixture's log, which the tests search for the reason behind a
// count.
class ServicesPresence : public ::testing::Test {
protected:
    // Capture starts before any server exists, so its first lines can be searched too. Echo is on
    // whenever VOCANTIS_LOG is set, even to an empty value.
    void SetUp() override {
        log.SetEcho(std::getenv("VOCANTIS_LOG") != nullptr);
        log.StartCapture();
    }

    // The fixture's log replaces any log the caller put in the options. Port 0 lets the system
    // choose a free port, and the port that Start returns is the one the clients need.
    void StartServer(PresenceOptions options = {}) {
        options.log = &log;
        server = std::make_unique<PresenceServer>(std::move(options));
        std::string error;
        port = server->Start("127.0.0.1", 0, &error);
        ASSERT_GT(port, 0) << error;
    }

    // Polls for up to five seconds, the default of WaitUntil. The match is exact, so wait for a
    // value the count settles at, not one it only passes through.
    bool CountBecomes(const std::string& room, int count) {
        return WaitUntil([&] { return server->Count(room) == count; });
    }
    // The total runs over all connections and includes dropped lines, so a test passes the sum of
    // all lines sent so far. Tests compare counts right after it, relying on a counted line having
    // taken effect.
    bool LinesReach(uint64_t lines) {
        return WaitUntil([&] { return server->LinesRead() >= lines; });
    }

    // Declared before the server, so it is destroyed after it and the pointer in the server's
    // options stays valid.
    engine::Log log;
    std::unique_ptr<PresenceServer> server;
    int port = 0;
};

TEST_F(ServicesPresence, JoinAndLeaveLinesMoveTheRoomCounts) {
    StartServer();
    LineClient a(port), b(port), c(port);
    ASSERT_TRUE(a.Connected() && b.Connected() && c.Connected());
    a.Send("join:r1\n");
    b.Send("join:r1\n");
    c.Send("join:r2\n");
    ASSERT_TRUE(CountBecomes("r1", 2));
    ASSERT_TRUE(CountBecomes("r2", 1));
    // The inner parentheses keep the macro from splitting its argument at the commas of the map.
    EXPECT_EQ((server->Counts()), (std::map<std::string, int>{{"r1", 2}, {"r2", 1}}));

    // The game's leave: the line, then the end of the connection; the end adds no second leave.
    a.Send("leave:r1\n");
    ASSERT_TRUE(CountBecomes("r1", 1));
    a.Close();
    // Waits until the end of the connection has been handled; checked earlier, the count would
    // still be 1 even if a second leave were on its way.
    ASSERT_TRUE(WaitUntil([&] { return server->Connections() == 2; }));
    EXPECT_EQ(server->Count("r1"), 1);

    // A quit sends the leave and leaves the connection open.
    b.Send("leave:r1\n");
    ASSERT_TRUE(CountBecomes("r1", 0));
    // A room that falls to zero is gone from the map, not kept with a count of 0.
    EXPECT_EQ(server->Counts().count("r1"), 0u);

    EXPECT_TRUE(log.Contains("join:r1 from 127.0.0.1:"));
    EXPECT_TRUE(log.Contains("leave:r1 from 127.0.0.1:"));
    EXPECT_EQ(log.Count("join:r2 from 127.0.0.1:"), 1);
}

TEST_F(ServicesPresence, LinesMayBeSplitAcrossWritesOrShareOne) {
    StartServer();
    LineClient a(port);
    a.Send("jo");
    // The pauses let the server read each fragment by itself; without them TCP may deliver the
    // pieces joined.
    std::this_thread::sleep_for(20ms);
    a.Send("in:r1");
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(server->Count("r1"), 0); // no line feed yet
    // The first line feed completes join:r1 and three whole lines follow, which makes four. The
    // last "join:" waits for its rest.
    a.Send("\njoin:r2\njoin:r3\nleave:r2\njoin:");
    ASSERT_TRUE(LinesReach(4));
    a.Send("r1\n");
    ASSERT_TRUE(LinesReach(5));
    // One connection joined r1 twice and counts twice; r2 was joined and left, so it is absent.
    EXPECT_EQ((server->Counts()), (std::map<std::string, int>{{"r1", 2}, {"r3", 1}}));
}

TEST_F(ServicesPresence, RoomNamesAreCountedByTheirUtf8Bytes) {
    StartServer();
    const std::string arabic = "غرفة-١";
    const std::string emoji = "🔥room";
    LineClient a(port);
    a.Send("join:" + arabic + "\njoin:" + emoji + "\njoin:Room\njoin:room\n");
    ASSERT_TRUE(LinesReach(4));
    EXPECT_EQ(server->Count(arabic), 1);
    EXPECT_EQ(server->Count(emoji), 1);
    EXPECT_EQ(server->Count("Room"), 1);
    EXPECT_EQ(server->Count("room"), 1);
    EXPECT_TRUE(log.Contains("join:" + arabic + " from"));
}

TEST_F(ServicesPresence, UnknownVerbsAndBadBytesAreDroppedAndTheConnectionStays) {
    StartServer();
    LineClient a(port);
    // Five lines: hello, JOIN:r1 and the escape sequence are unknown verbs, one join has bad
    // bytes, and the last is valid.
    a.Send("hello\nJOIN:r1\njoin:\xff\xfe\n\x1b[2Jclear\njoin:r1\n");
    ASSERT_TRUE(LinesReach(5));
    EXPECT_EQ((server->Counts()), (std::map<std::string, int>{{"r1", 1}}));
    EXPECT_EQ(log.Count("unknown verb"), 3);
    EXPECT_EQ(log.Count("not UTF-8"), 1);
    EXPECT_TRUE(log.Contains("\\x1B[2Jclear")); // escape bytes never reach the log raw
    EXPECT_FALSE(a.EndedByServer(50ms));
    EXPECT_EQ(server->Connections(), 1u);
}

TEST_F(ServicesPresence, ALineOver1KiBEndsTheConnection) {
    StartServer();
    // The 5 is the length of "join:". The limit leaves out the line feed, so this line passes
    // although 1025 bytes are sent.
    const std::string longest = "join:" + std::string(1024 - 5, 'n'); // exactly 1024 bytes
    LineClient fits(port);
    fits.Send(longest + "\n");
    ASSERT_TRUE(CountBecomes(longest.substr(5), 1));
    EXPECT_FALSE(fits.EndedByServer(50ms));

    LineClient tooLong(port);
    tooLong.Send("join:r1\n" + longest + "x\n");
    EXPECT_TRUE(tooLong.EndedByServer(5000ms));
    // Its earlier join is left with it.
    ASSERT_TRUE(CountBecomes("r1", 0));
    EXPECT_TRUE(log.Contains("a line longer than 1024 bytes"));

    // Bytes without any line feed are cut off at the same length.
    LineClient endless(port);
    endless.Send(std::string(4000, 'x'));
    EXPECT_TRUE(endless.EndedByServer(5000ms));
    EXPECT_EQ(log.Count("a line longer than 1024 bytes"), 2);
    EXPECT_EQ(server->Count(longest.substr(5)), 1);
}

TEST_F(ServicesPresence, ALeaveCountsOnlyForARoomItsConnectionJoined) {
    StartServer();
    LineClient player(port), stranger(port);
    player.Send("join:r1\n");
    ASSERT_TRUE(CountBecomes("r1", 1));
    stranger.Send("leave:r1\nleave:nowhere\n");
    // One join and two leaves, from both connections together.
    ASSERT_TRUE(LinesReach(3));
    EXPECT_EQ(server->Count("r1"), 1);
    EXPECT_EQ(log.Count("this connection has not joined that room"), 2);

    player.Send("leave:r1\nleave:r1\n"); // a second leave of one join
    ASSERT_TRUE(LinesReach(5));
    EXPECT_EQ(server->Count("r1"), 0);
    EXPECT_EQ(log.Count("this connection has not joined that room"), 3);
}

TEST_F(ServicesPresence, AConnectionThatEndsInARoomLeavesIt) {
    StartServer();
    LineClient crashed(port), other(port);
    // Three joins are held here, two of them of r1. With the other client's join r1 reaches 3, and
    // the disconnect takes it back to 1 and logs three leaves.
    crashed.Send("join:r1\njoin:r1\njoin:r2\n");
    other.Send("join:r1\n");
    ASSERT_TRUE(CountBecomes("r1", 3));
    crashed.Close();
    ASSERT_TRUE(WaitUntil([&] { return server->Connections() == 1; }));
    EXPECT_EQ((server->Counts()), (std::map<std::string, int>{{"r1", 1}}));
    EXPECT_EQ(log.Count("by disconnecting"), 3);
}

TEST_F(ServicesPresence, SilentPeersWithoutARoomAreDisconnected) {
    PresenceOptions options;
    options.idleTimeout = 150ms;
    StartServer(options);

    LineClient silent(port);
    LineClient inRoom(port);
    inRoom.Send("join:r1\n");
    ASSERT_TRUE(CountBecomes("r1", 1));
    EXPECT_TRUE(silent.EndedByServer(5000ms));
    EXPECT_TRUE(log.Contains("sent nothing for 150 ms"));

    // A player in a room sends nothing until its leave; it is kept well past the limit.
    EXPECT_FALSE(inRoom.EndedByServer(600ms));
    EXPECT_EQ(server->Count("r1"), 1);
    // Once it has left, silence counts again.
    inRoom.Send("leave:r1\n");
    EXPECT_TRUE(inRoom.EndedByServer(5000ms));
    EXPECT_EQ(log.Count("sent nothing for 150 ms"), 2);
}

TEST_F(ServicesPresence, HundredsOfConnectionsAtOnce) {
    StartServer();
    // Client and server share the process, so each peer takes two descriptors, 800 in all.
    constexpr int kPeers = 400;
    std::vector<std::unique_ptr<LineClient>> peers;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<LineClient>(port));
        ASSERT_TRUE(peers.back()->Connected()) << i;
    }
    for (int i = 0; i < kPeers; ++i)
        peers[size_t(i)]->Send("join:r" + std::to_string(i % 8) + "\n");
    ASSERT_TRUE(LinesReach(kPeers));
    EXPECT_EQ(server->Connections(), size_t(kPeers));
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(server->Count("r" + std::to_string(r)), kPeers / 8);

    // Even peers are in the even rooms and leave by a line; odd peers are in the odd rooms and
    // just close. Both ways have to empty their rooms.
    for (int i = 0; i < kPeers; i += 2)
        peers[size_t(i)]->Send("leave:r" + std::to_string(i % 8) + "\n");
    for (int i = 1; i < kPeers; i += 2)
        peers[size_t(i)]->Close();
    ASSERT_TRUE(WaitUntil([&] { return server->Counts().empty(); }));
}

TEST_F(ServicesPresence, StartAndStopAreClean) {
    StartServer();
    std::string error;
    PresenceServer second(PresenceOptions{.log = &log});
    // The first server still holds the port, so the second cannot listen on it and Start returns
    // -1.
    EXPECT_EQ(second.Start("127.0.0.1", port, &error), -1);
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;

    LineClient a(port);
    a.Send("join:r1\n");
    ASSERT_TRUE(CountBecomes("r1", 1));
    server->Stop();
    EXPECT_FALSE(server->Running());
    EXPECT_TRUE(a.EndedByServer(5000ms));

    // Started again, it begins with no rooms.
    ASSERT_GT(server->Start("127.0.0.1", 0), 0);
    EXPECT_TRUE(server->Counts().empty());
    // The restart asked for port 0 again, so the fixture's stored port may be out of date.
    LineClient b(server->Port());
    b.Send("join:r1\n");
    EXPECT_TRUE(CountBecomes("r1", 1));
}

} // namespace
} // namespace services::test
