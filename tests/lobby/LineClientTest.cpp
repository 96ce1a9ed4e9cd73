// The engine's send-only TCP line client: lines in order with one line feed each, a close after the last
// queued line, a new connection that lets the retired one finish, and the failures (refused, no answer,
// a server that never reads or drops the connection) each reported once while frames go on.

#include "LobbyTestSupport.h"

#include <fcntl.h>

#include "engine/net/LineClient.h"

namespace game::test {
namespace {

using engine::LineClient;

// One call of the client's failure callback, kept so that tests can count the reports as well as
// read them.
struct Reported {
    LineClient::Failure failure;
    std::string why;
};

class LineClientTest : public ::testing::Test {
protected:
    // Replaces any onFailure in the options with one that records into reports. A second call
    // would destroy the client made before, and with it the reference returned earlier.
    LineClient& Client(LineClient::Options options = {}) {
        options.onFailure = [this](LineClient::Failure f, const std::string& why) {
            reports.push_back({f, why});
        };
        client = std::make_unique<LineClient>(world, std::move(options));
        return *client;
    }
    // Each frame is 1/60 s of the world's clock but about 200 microseconds of real time, so 60
    // frames pass a simulated second quickly while the sockets still get time to work.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Bounded by WaitFor's five real seconds, not by a number of frames.
    bool FramesUntil(const std::function<bool()>& done) {
        return WaitFor([&] {
            Frames(1);
            return done();
        });
    }

    engine::World world{engine::WorldOptions{.name = "lines", .echoLog = false}};
    // Declared after the world it is built on, so it is destroyed first.
    std::unique_ptr<LineClient> client;
    std::vector<Reported> reports;
};

TEST_F(LineClientTest, LinesGoOutInOrderAndTheCloseWaitsForTheLast) {
    RawServer server(RawServer::Kind::Records);
    LineClient& c = Client();
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port()));
    // A non-blocking socket keeps a slow peer from stalling a frame.
    EXPECT_NE(fcntl(c.socketForTesting(), F_GETFL) & O_NONBLOCK, 0);
    // Queued while the connect is still under way.
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        const std::string line = "line " + std::to_string(i) + " ✓";
        EXPECT_TRUE(c.SendLine(line));
        expected += line + "\n";
    }
    c.Close();
    EXPECT_FALSE(c.SendLine("after close"));
    // The server counts a connection as ended only after reading it to its end, so the bytes are
    // complete by then.
    ASSERT_TRUE(FramesUntil([&] { return server.ended() == 1; }));
    EXPECT_EQ(server.bytes(), expected);
    EXPECT_EQ(c.state(), LineClient::State::Closed);
    EXPECT_TRUE(reports.empty());
}

TEST_F(LineClientTest, ALineWithALineBreakIsRefusedWhole) {
    RawServer server(RawServer::Kind::Records);
    LineClient& c = Client();
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port()));
    // The line feed marks the end of a line, so the first text would reach the server as two
    // messages. Nothing of a refused line is sent, and each refusal is reported.
    for (const char* bad : {"join:a\nleave:b", "a\r", "\n"})
        EXPECT_FALSE(c.SendLine(bad)) << bad;
    EXPECT_TRUE(c.SendLine("ok"));
    c.Close();
    ASSERT_TRUE(FramesUntil([&] { return server.ended() == 1; }));
    EXPECT_EQ(server.bytes(), "ok\n");
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(LineClientTest, ANewConnectLetsTheRetiredConnectionFinishItsLines) {
    RawServer server(RawServer::Kind::Records);
    LineClient& c = Client();
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port()));
    c.SendLine("first:1");
    c.SendLine("first:2");
    // No Close comes before this: connecting again retires the first connection, which still has
    // to deliver its two lines.
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port()));
    c.SendLine("second:1");
    // The server reads one connection after the other: the first has to end before the second is read.
    ASSERT_TRUE(FramesUntil([&] { return server.ended() == 1; }));
    // Two lines of eight bytes each, line feeds included. Only this prefix is compared because
    // bytes of the second connection may have arrived already.
    EXPECT_EQ(server.bytes().substr(0, 16), "first:1\nfirst:2\n");
    EXPECT_EQ(c.openConnections(), 1u);
    c.Close();
    ASSERT_TRUE(FramesUntil([&] { return server.ended() == 2; }));
    EXPECT_EQ(server.bytes(), "first:1\nfirst:2\nsecond:1\n");
    EXPECT_EQ(c.openConnections(), 0u);
}

TEST_F(LineClientTest, ARefusedConnectIsReportedOnceAndLaterLinesAreDroppedQuietly) {
    vocantis::test::RefusingPort down;
    LineClient& c = Client();
    c.Connect("127.0.0.1", down.port());
    c.SendLine("join:r1");
    Frames(60);
    EXPECT_EQ(c.state(), LineClient::State::Closed);
    EXPECT_FALSE(c.SendLine("leave:r1"));
    // Another simulated second, in which a repeated report for the dropped line would show.
    Frames(60);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].failure, LineClient::Failure::Connect);
    EXPECT_NE(reports[0].why.find("127.0.0.1:" + std::to_string(down.port())), std::string::npos);
}

TEST_F(LineClientTest, AnAddressThatIsNoIpv4AddressFailsAtOnce) {
    LineClient& c = Client();
    // Only dotted IPv4 text is accepted: a host name is not looked up, and IPv6 is refused.
    for (const char* address : {"presence.example", "", "1.2.3", "::1"}) {
        EXPECT_FALSE(c.Connect(address, 6565)) << address;
        EXPECT_FALSE(c.SendLine("join:r1"));
    }
    EXPECT_FALSE(c.Connect("127.0.0.1", 0));
    EXPECT_FALSE(c.Connect("127.0.0.1", 70000));
    // Four addresses and two ports outside 1 to 65535 make six; the refused lines add no reports.
    EXPECT_EQ(reports.size(), 6u);
}

TEST_F(LineClientTest, AConnectWithoutAnswerFailsAfterItsTimeOfFramesNotBefore) {
    RawServer server(RawServer::Kind::NeverAccepts);
    LineClient& c = Client({.connectTimeout = 2});
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port()));
    c.SendLine("join:r1");
    Frames(100); // 1.67 s of the world's clock
    EXPECT_EQ(c.state(), LineClient::State::Connecting);
    EXPECT_TRUE(reports.empty());
    // That makes 130 frames, about 2.17 s, which is past the limit of 2 s.
    Frames(30);
    EXPECT_EQ(c.state(), LineClient::State::Closed);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].failure, LineClient::Failure::Connect);
}

TEST_F(LineClientTest, AServerThatNeverReadsFillsABoundedQueueAndFramesGoOn) {
    RawServer server(RawServer::Kind::NeverReads);
    // Room for four of the thousand-character lines below, but not for a fifth.
    LineClient& c = Client({.maxQueuedBytes = 4096});
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(FramesUntil([&] { return c.state() == LineClient::State::Open; }));
    const std::string line(1000, 'x');
    int refused = 0;
    // Far more than the kernel's buffers and the queue hold together.
    for (int i = 0; i < 20000; ++i) {
        // The loop offers about 20 MB, with a frame after every hundredth line or so, and SendLine
        // has to return each time instead of waiting for room.
        if (!c.SendLine(line))
            ++refused;
        if (i % 100 == 0)
            Frames(1);
    }
    EXPECT_GT(refused, 0);
    EXPECT_LE(c.queuedBytes(), 4096u);
    EXPECT_EQ(c.state(), LineClient::State::Open);
    // However many lines were refused, the full queue is reported once, and the connection stays
    // open.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].failure, LineClient::Failure::QueueFull);
}

TEST_F(LineClientTest, AServerThatDropsTheConnectionIsReportedOnceAsAWriteFailure) {
    RawServer server(RawServer::Kind::Drops);
    LineClient& c = Client();
    ASSERT_TRUE(c.Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(FramesUntil([&] { return server.acceptedCount() == 1; }));
    // The first write after the peer has closed can still succeed, because the reset comes back
    // only later. So a line is sent each frame until the client notices.
    ASSERT_TRUE(FramesUntil([&] {
        c.SendLine("ping");
        return c.state() == LineClient::State::Closed;
    }));
    // Extra frames, so that a second report of the same loss would be caught.
    Frames(10);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].failure, LineClient::Failure::Write);
}

} // namespace
} // namespace game::test
