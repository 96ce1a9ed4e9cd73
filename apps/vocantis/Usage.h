#pragma once
// What vocantis says when its command line is wrong, and the exit code it gives then.

#include <CLI/CLI.hpp>

#include <optional>

// The exit code of a command line that vocantis cannot run.
constexpr int kUsageError = 2;

// When the command line does not start with a command (or --help), or names one vocantis lacks, says so
// with the commands there are and returns kUsageError. Returns nothing otherwise.
std::optional<int> RejectMissingCommand(const CLI::App& app, int argc, const char* const* argv);

// Prints what parsing stopped at: the help that was asked for (returning 0), or what was wrong and where to
// read the options (returning kUsageError).
int ReportParseError(const CLI::App& app, const CLI::ParseError& error);
