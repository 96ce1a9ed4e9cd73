// vocantis: the one executable of the game.
#include <vector>

#include "Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Vocantis: a voice-cast team battle game"};
    app.require_subcommand(1);
    const std::vector<Command> commands = {AddPlayCommand(app), AddRelayCommand(app), AddBackendCommand(app)};
    CLI11_PARSE(app, argc, argv);
    for (const Command& run : commands)
        if (const int code = run(); code >= 0)
            return code;
    return 0;
}
