/*
 * Judges the command line in two stages and explains on stderr what is wrong. RejectMissingCommand
 * looks at the first argument before CLI11 parses, so a missing or unknown command gets its own
 * message; ReportParseError handles what the parser throws afterwards. Both can list the commands
 * registered on the app, so these must be added before either is called.
 */
#include "Usage.h"

#include <cstdio>
#include <string>

#include "Commands.h"
#include "services/presence/PresenceServer.h"

namespace {

// Names people try that are not commands, with where the thing they want lives.
struct NotACommand {
    const char* name;
    std::string where;
};

// The table is static, so the returned pointer stays valid after the call. Null means the name is
// simply unknown.
const NotACommand* FindNotACommand(const std::string& name) {
    static const NotACommand kNotCommands[] = {
        {"presence", "the presence server runs inside \"vocantis backend\", which sets its port with " +
                         std::string(kPresencePortFlag) + " (default " +
                         std::to_string(services::presence::kDefaultPort) + ")"},
    };
    for (const NotACommand& entry : kNotCommands)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

// The filter matters for a second reason: without one, CLI11 returns just the subcommands that
// were parsed, and before parsing that list is empty.
std::vector<const CLI::App*> Commands(const CLI::App& app) {
    // Option groups are subcommands without a name to CLI11.
    return app.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); });
}

void PrintCommands(const CLI::App& app) {
    std::fprintf(stderr, "The commands are:\n");
    for (const CLI::App* command : Commands(app))
        std::fprintf(stderr, "  %-10s%s\n", command->get_name().c_str(), command->get_description().c_str());
    std::fprintf(stderr, "Run \"vocantis COMMAND --help\" for the options of one.\n");
}

// The command that was being read when parsing stopped, if any.
const CLI::App* CommandInUse(const CLI::App& app) {
    for (const CLI::App* command : Commands(app))
        if (command->parsed())
            return command;
    return nullptr;
}

} // namespace

std::optional<int> RejectMissingCommand(const CLI::App& app, int argc, const char* const* argv) {
    if (argc < 2) {
        std::fprintf(stderr, "vocantis: name a command.\n");
        PrintCommands(app);
        return kUsageError;
    }
    const std::string first = argv[1];
    if (first.starts_with("-")) {
        // Either pointer is null when that help flag is not set up. "-h" passes on to the parser,
        // while "--port" in first place is refused even though a command has it.
        for (const CLI::Option* help : {app.get_help_ptr(), app.get_help_all_ptr()})
            if (help && help->check_name(first))
                return std::nullopt;
        std::fprintf(stderr,
                     "vocantis: name a command before any option (\"%s\" is not one of vocantis itself).\n",
                     first.c_str());
        PrintCommands(app);
        return kUsageError;
    }
    for (const CLI::App* command : Commands(app))
        if (command->check_name(first))
            return std::nullopt;
    if (const NotACommand* known = FindNotACommand(first))
        std::fprintf(stderr, "vocantis: \"%s\" is not a command: %s.\n", first.c_str(), known->where.c_str());
    else
        std::fprintf(stderr, "vocantis: \"%s\" is not a command.\n", first.c_str());
    PrintCommands(app);
    return kUsageError;
}

int ReportParseError(const CLI::App& app, const CLI::ParseError& error) {
    // CLI11 throws for a help request too, with exit code 0.
    if (error.get_exit_code() == 0)
        return app.exit(error); // --help, --help-all: the help of the command named, or of vocantis
    // With `vocantis relay --port x` the relay command is already marked as parsed, so the message
    // names it and points to its own help.
    if (const CLI::App* command = CommandInUse(app)) {
        const std::string name = command->get_name();
        std::fprintf(stderr, "vocantis %s: %s\nRun \"vocantis %s --help\" for its options.\n", name.c_str(),
                     error.what(), name.c_str());
    } else {
        std::fprintf(stderr, "vocantis: %s\n", error.what());
        PrintCommands(app);
    }
    return kUsageError;
}
