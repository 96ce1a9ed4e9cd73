#pragma once
// The engine's own diagnostics: plain lines on stderr, governed by vosk_set_log_level
// (below 0 silent, 0 errors only, above 0 also PocketSphinx's own log).

#include <string_view>

namespace services::speech {

void SetLogLevel(int level);
int LogLevel();
void LogError(std::string_view text);
// Applies the current level to PocketSphinx once, before its first use.
void QuietOnFirstUse();

} // namespace services::speech
