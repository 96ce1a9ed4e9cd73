#include "services/speech/EngineLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include <err.h>

namespace services::speech {

namespace {
std::atomic<int> logLevel{0};
std::mutex logMutex;
std::once_flag firstUse;
} // namespace

void SetLogLevel(int level) {
    std::lock_guard lock(logMutex);
    logLevel = level;
    // PocketSphinx logs through one process-wide stream; it only speaks when asked for more than errors.
    err_set_logfp(level > 0 ? stderr : nullptr);
}

int LogLevel() {
    return logLevel;
}

void QuietOnFirstUse() {
    std::call_once(firstUse, [] { SetLogLevel(logLevel); });
}

void LogError(std::string_view text) {
    if (logLevel < 0)
        return;
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "vocantis-speech: %.*s\n", int(text.size()), text.data());
}

} // namespace services::speech
