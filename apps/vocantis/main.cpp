// vocantis: the one executable of the game.
#include <vector>

#include "Commands.h"
#include "Usage.h"

int main(int argc, char** argv) {
    CLI::App app{"Vocantis: a voice-cast team battle game", "vocantis"};
    app.require_subcommand(1);
    // Each call registers a command on `app` and returns the function that may run it, so all must
    // come before parsing.
    const std::vector<Command> commands = {AddPlayCommand(app), AddRelayCommand(app), AddBackendCommand(app)};
    app.footer("Run \"vocantis COMMAND --help\" for the options of one."); // after the commands: not theirs
    if (const std::optional<int> code = RejectMissingCommand(app, argc, argv))
        return *code;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return ReportParseError(app, error);
    }
    // A negative result moves on to the next command; the first one from 0 up is the exit code.
    for (const Command& run : commands)
        if (const int code = run(); code >= 0)
            return code;
    return 0;
}
