#pragma once
// The vocantis program run as a user runs it: a child process with its own environment, its output (stdout
// and stderr together) in a file that the test reads while it runs.

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vocantis::test {

inline const std::string kProgram = std::string(VOCANTIS_BINARY_DIR) + "/apps/vocantis/vocantis";

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline int CountLinesWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(part) != std::string::npos;
    return count;
}

using Environment = std::vector<std::pair<std::string, std::string>>;

class Program {
public:
    // Starts `vocantis ARGS...` with the variables of `env` set (an empty value unsets one).
    Program(const std::vector<std::string>& args, const Environment& env, std::filesystem::path outputFile)
        : outputFile_(std::move(outputFile)) {
        pid_ = fork();
        if (pid_ != 0)
            return;
        const int out = open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        for (const auto& [name, value] : env)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(kProgram.c_str(), argv.data());
        _exit(127);
    }
    // Whatever the test's outcome, the program goes with it (an orphan would hold ctest's output pipe).
    ~Program() {
        if (!exited_ && kill(pid_, SIGKILL) == 0)
            waitpid(pid_, nullptr, 0);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    std::string Output() const { return ReadFile(outputFile_); }

    // True once the output holds `text`; false when the program ended or the time ran out first.
    bool WaitForOutput(const std::string& text, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (Output().find(text) != std::string::npos)
                return true;
            if (Poll())
                return Output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void Signal(int signal) const { kill(pid_, signal); }

    // The exit code once the program ends (-1 when a signal ended it), or nothing when the time ran out.
    std::optional<int> Wait(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!Poll() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!exited_)
            return std::nullopt;
        return exitCode_;
    }

private:
    bool Poll() {
        if (exited_)
            return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return false;
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }

    std::filesystem::path outputFile_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
};

// ASAN_OPTIONS as this test has them, with `option` added (a later option wins over an earlier one).
inline std::string AsanOptionsWith(const std::string& option) {
    const char* options = getenv("ASAN_OPTIONS");
    return (options && *options ? std::string(options) + ":" : std::string()) + option;
}

// A sanitizer build's leak check, off. The GL driver (Mesa) that SDL unloads at exit leaves its allocations
// behind with no module left to name them, so no suppression can keep them apart from the game's: runs that
// draw skip the check, and a run without GL (VocantisApp.PlayRunsTheNumberOfFramesAsked) turns it on, also
// where the tests themselves run without it.
inline std::pair<std::string, std::string> WithoutLeakCheck() {
    return {"ASAN_OPTIONS", AsanOptionsWith("detect_leaks=0")};
}

inline bool CanBind(int type, int port) {
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return free;
}

// A base for `vocantis play --ports-base`: UDP base and TCP base + 1 and base + 2 were free a moment ago.
// Drawn below the kernel's range for outgoing ports, so no client connection takes one meanwhile.
inline int FreePortsBase() {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> bases(20'000, 32'000);
    for (int tries = 0; tries < 200; ++tries) {
        const int base = bases(random);
        if (CanBind(SOCK_DGRAM, base) && CanBind(SOCK_STREAM, base + 1) && CanBind(SOCK_STREAM, base + 2))
            return base;
    }
    return 0;
}

} // namespace vocantis::test
