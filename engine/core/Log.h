#pragma once
// The engine's log: timestamped lines to stderr and to any number of sinks (tests read a capture sink).
// Texts are passed through byte for byte, so UTF-8 (Arabic, emoji) survives.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);

    // Prefix shown on stderr lines ("client 2", "relay"), so several worlds in one process can be told apart.
    void SetName(std::string name);
    // stderr echo on or off (tests that capture keep stderr quiet unless VOCANTIS_LOG is set).
    void SetEcho(bool echo) { echo_ = echo; }

    // Capture: every line written from now on is kept and can be read back.
    void StartCapture();
    std::vector<LogLine> Captured() const;
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void ClearCapture();

private:
    mutable std::mutex mutex_;
    std::string name_;
    bool echo_ = true;
    bool capturing_ = false;
    std::vector<LogLine> captured_;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSink_ = 1;
};

} // namespace engine
