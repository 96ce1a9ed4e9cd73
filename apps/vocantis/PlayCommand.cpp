// vocantis play: the game. Until the game's scenes are assembled it runs the engine's smoke program.

#include <cstdio>
#include <memory>

#include "Commands.h"
#include "Smoke.h"

Command AddPlayCommand(CLI::App& app) {
    auto frames = std::make_shared<int>(180);
    auto* cmd = app.add_subcommand("play", "Run the game");
    cmd->add_option("--frames", *frames, "Frames of the headless engine run")->check(CLI::PositiveNumber);
    return [cmd, frames]() {
        if (!cmd->parsed())
            return -1;
        std::printf("The playable game is not assembled yet; running the engine smoke program instead.\n");
        return RunEngineSmoke(*frames);
    };
}
