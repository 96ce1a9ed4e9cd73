#pragma once
// `vocantis relay` as a child process whose stderr the test reads, and a real-clock wait that can step a
// client world meanwhile.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"

namespace nettest {

class RelayProcess {
public:
    // The arguments after the program name, e.g. {"relay", "--port", "0"}.
    explicit RelayProcess(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        std::vector<char*> argv{const_cast<char*>("vocantis")};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            execv(RELAY_BINARY, argv.data());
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
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    // Reads whatever the relay printed so far.
    const std::string& Output() {
        char buf[4096];
        pollfd p{fd_, POLLIN, 0};
        while (fd_ >= 0 && poll(&p, 1, 0) > 0) {
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0)
                break;
            output_.append(buf, size_t(n));
        }
        return output_;
    }
    // Sends SIGTERM and returns the exit status (-1 when it did not exit normally).
    int Stop() {
        if (pid_ <= 0)
            return -1;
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

// Waits on the real clock until done() or the time is up, stepping the world (if any) in between.
inline bool Within(double seconds, const std::function<bool()>& done, engine::World* world = nullptr) {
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

} // namespace nettest
