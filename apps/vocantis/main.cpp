// vocantis: the one executable of the game.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "Smoke.h"

int main(int argc, char** argv) {
    CLI::App app{"Vocantis: a voice-cast team battle game"};
    app.require_subcommand(1);

    auto* play = app.add_subcommand("play", "Run the game");
    int frames = 180;
    play->add_option("--frames", frames, "Frames of the headless engine run")->check(CLI::PositiveNumber);

    CLI11_PARSE(app, argc, argv);

    if (play->parsed()) {
        std::printf("The playable game is not assembled yet; running the engine smoke program instead.\n");
        return RunEngineSmoke(frames);
    }
    return 0;
}
