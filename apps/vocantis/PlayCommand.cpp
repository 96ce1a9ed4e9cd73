// vocantis play: the game's world in a window. The world starts on the menu scene and steps once a frame,
// then the front end draws it and hands it the player's input. Headless, the window is an offscreen
// surface and the world steps at a fixed 60 frames a second of simulated time. Without a display the game
// says so once and runs without a window. --smoke runs the engine's smoke program instead.

#include <cstdio>
#include <memory>
#include <string>

#include "Commands.h"
#include "Smoke.h"
#include "engine/core/World.h"
#include "engine/front/FrontEnd.h"
#include "game/common/Names.h"
#include "game/content/GameContent.h"

namespace {

struct PlayOptions {
    int frames = 0; // 0: until the window closes (180 without a window)
    bool headless = false;
    bool smoke = false;
    std::string profile = "default";
    std::string screenshot;
};

constexpr int kFramesWithoutWindow = 180;
constexpr float kFixedFrame = 1.0f / 60;

int Play(const PlayOptions& options) {
    engine::World world(engine::WorldOptions{.content = game::MakeGameContent(), .name = "vocantis"});
    world.prefs.Open(engine::Prefs::DefaultFile(options.profile));
    world.LoadScene(game::Scenes::Menu);

    auto opened = engine::front::FrontEnd::Open({.headless = options.headless});
    engine::front::FrontEnd* front = opened.frontEnd.get();
    if (!front)
        std::fprintf(stderr, "vocantis play: no window (%s); the game runs without one.\n",
                     opened.error.c_str());
    const bool realTime = front && !options.headless;
    const int frames = options.frames > 0 ? options.frames : (realTime ? 0 : kFramesWithoutWindow);

    int played = 0;
    while ((frames == 0 || played < frames) && !(front && front->quitRequested())) {
        if (realTime)
            world.StepRealtime();
        else
            world.Step(kFixedFrame);
        if (front)
            front->Frame(world);
        ++played;
    }
    if (front && !options.screenshot.empty()) {
        std::string error;
        if (!front->Screenshot(options.screenshot, &error))
            std::fprintf(stderr, "vocantis play: no screenshot: %s\n", error.c_str());
    }
    world.Quit();
    world.prefs.Save();
    std::printf("vocantis play: %d frames, %.2f s of game time, scene %d, %s (prefs: %s)\n", played,
                world.time.time, world.sceneIndex(), front ? front->renderer().c_str() : "no window",
                world.prefs.file().c_str());
    return 0;
}

} // namespace

Command AddPlayCommand(CLI::App& app) {
    auto options = std::make_shared<PlayOptions>();
    auto* cmd = app.add_subcommand("play", "Run the game");
    cmd->add_option("--frames", options->frames,
                    "Stop after this many frames (default: until the window closes)")
        ->check(CLI::PositiveNumber);
    cmd->add_flag(
        "--headless", options->headless,
        "Draw into an offscreen surface (SDL's offscreen driver) and step at a fixed 60 frames a second");
    cmd->add_option("--profile", options->profile, "Player profile: the folder of its preferences")
        ->check([](const std::string& name) {
            const bool plain = !name.empty() && name.find_first_of("/\\") == std::string::npos &&
                               name != "." && name != "..";
            return plain ? std::string() : std::string("a profile is a plain folder name");
        });
    cmd->add_option("--screenshot", options->screenshot, "Write the last frame to this PNG file");
    cmd->add_flag("--smoke", options->smoke, "Run the engine's smoke program instead of the game");
    return [cmd, options]() {
        if (!cmd->parsed())
            return -1;
        if (options->smoke)
            return RunEngineSmoke(options->frames > 0 ? options->frames : kFramesWithoutWindow);
        return Play(*options);
    };
}
