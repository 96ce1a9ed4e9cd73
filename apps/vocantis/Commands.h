#pragma once
// The subcommands of the vocantis program, one file each.

#include <CLI/CLI.hpp>

#include <functional>

// Registers the subcommand on app and returns what runs it once parsed.
using Command = std::function<int()>;

// The presence server runs inside `vocantis backend`; this option of that command sets its port.
inline constexpr const char* kPresencePortFlag = "--presence-port";

Command AddPlayCommand(CLI::App& app);
Command AddBackendCommand(CLI::App& app);
Command AddRelayCommand(CLI::App& app);
