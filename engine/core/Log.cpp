/*
 * Formats log lines for stderr, keeps them while capturing and hands them to sinks. One mutex
 * guards the name, the captured lines and the sink list, and Write copies the sinks under it
 * before calling them.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {
const char* LevelTag(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warn";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(mutex_);
        if (echo_) {
            const auto now = std::chrono::system_clock::now();
            const std::time_t secs = std::chrono::system_clock::to_time_t(now);
            // Milliseconds since the epoch modulo 1000 give the part of the second that strftime
            // cannot print.
            const int millis = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
            std::tm tm{};
            localtime_r(&secs, &tm);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
            // The text is printed with an explicit length because a string_view need not end in a
            // null character.
            std::fprintf(stderr, "%s.%03d [%s]%s%s %.*s\n", stamp, millis, LevelTag(level),
                         name_.empty() ? "" : " ", name_.c_str(), int(text.size()), text.data());
        }
        if (capturing_)
            captured_.push_back(line);
        for (auto& [id, sink] : sinks_)
            sinks.push_back(sink);
    }
    // Sinks run after the lock is released, so a sink may itself log or add and remove sinks
    // without deadlock. A sink removed during a Write can therefore still receive that line.
    for (auto& sink : sinks)
        sink(line);
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.emplace_back(nextSink_, std::move(sink));
    // Ids count up and are not reused, so an old id cannot remove a newer sink.
    return nextSink_++;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Log::SetName(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

void Log::StartCapture() {
    std::lock_guard lock(mutex_);
    capturing_ = true;
}

std::vector<LogLine> Log::Captured() const {
    std::lock_guard lock(mutex_);
    return captured_;
}

bool Log::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

// Counts matching lines, not occurrences: a line with the fragment twice adds 1.
int Log::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& line : captured_)
        if (line.text.find(fragment) != std::string::npos)
            ++n;
    return n;
}

void Log::ClearCapture() {
    std::lock_guard lock(mutex_);
    captured_.clear();
}

} // namespace engine
