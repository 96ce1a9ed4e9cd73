// `vocantis relay`: starts on a free UDP port, serves a client, logs rooms opening and closing, and
// stops cleanly on SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "NetTestSupport.h"

using namespace nettest;

namespace {

class RelayProcess {
public:
    RelayProcess() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            execl(RELAY_BINARY, "vocantis", "relay", "--port", "0", "--bind", "127.0.0.1",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        fd_ = fds[0];
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~RelayProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0)
            close(fd_);
    }
    // Reads whatever the relay printed so far.
    const std::string& Output() {
        char buf[4096];
        pollfd p{fd_, POLLIN, 0};
        while (poll(&p, 1, 0) > 0) {
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0)
                break;
            output_.append(buf, size_t(n));
        }
        return output_;
    }
    int Stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string output_;
};

bool Within(double seconds, const std::function<bool()>& done, World* world = nullptr) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        if (world)
            world->Step(1.0f / 120);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(NetRelayApp, ServesRoomsAndLogsThemOpeningAndClosing) {
    RelayProcess relay;
    std::smatch match;
    const std::regex listening("listening on UDP 127\\.0\\.0\\.1:([0-9]+)");
    ASSERT_TRUE(Within(5, [&] { return std::regex_search(relay.Output(), match, listening); }))
        << relay.Output();
    const uint16_t port = uint16_t(std::stoi(match[1]));

    World w({.name = "client", .echoLog = false});
    NetClient& net = w.Service<NetClient>();
    net.settings = NetSettings{.host = "127.0.0.1", .port = port};
    ASSERT_TRUE(net.ConnectUsingSettings());
    ASSERT_TRUE(Within(
        5, [&] { return net.isConnected(); }, &w));
    net.CreateRoom("r1", {.maxPlayers = 6});
    ASSERT_TRUE(Within(
        5, [&] { return net.inRoom(); }, &w));
    ASSERT_TRUE(Within(5, [&] { return relay.Output().find("room opened: r1") != std::string::npos; }));
    net.LeaveRoom();
    ASSERT_TRUE(Within(
        5, [&] { return relay.Output().find("room closed: r1") != std::string::npos; }, &w));
    net.Disconnect();
    EXPECT_EQ(relay.Stop(), 0);
}

} // namespace
