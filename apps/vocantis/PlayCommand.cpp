// vocantis play: the game's world in a window. Before the menu is built the game learns where its servers
// are (named by the settings file or flags, else this machine's own, started here when none answers) and
// which microphone it hears. The world then steps once a frame and the front end draws it and hands it the
// player's input, until the window closes or SIGINT/SIGTERM ask the game to end: then it quits, saves the
// preferences, stops the servers it started and exits with 0. Headless, the window is an offscreen surface
// and the world steps at a fixed 60 frames a second, kept to the wall clock so it plays against real
// servers. Without a display the game says so once and runs without a window. --smoke runs the engine's
// smoke program instead.

#include <SDL.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Commands.h"
#include "PlayMicrophone.h"
#include "PlayServers.h"
#include "PlaySettings.h"
#include "Smoke.h"
#include "engine/audio/AudioDevices.h"
#include "engine/audio/SdlAudio.h"
#include "engine/core/World.h"
#include "engine/front/FrontEnd.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/content/GameContent.h"
#include "services/backend/DatabasePath.h"

namespace {

struct PlayOptions {
    int frames = 0; // 0: until the window closes or a stop signal
    bool headless = false;
    bool smoke = false;
    int portsBase = 0; // 0: the default ports
    std::string profile = "default";
    std::string screenshot;
    // As typed; only the ones given on the command line count (see Given).
    std::string relay, backend, presence, mic, speechLibrary;
    int microphoneIndex = 0;
};

constexpr int kSmokeFrames = 180;
constexpr float kFixedFrame = 1.0f / 60;
// A window without vsync would otherwise draw as fast as it can for nothing; one on SDL's offscreen driver,
// which nobody sees, draws at the headless rate (software GL would take every core otherwise).
constexpr auto kShortestFrame = std::chrono::microseconds(1'000'000 / 240);
constexpr auto kShortestHiddenFrame = std::chrono::microseconds(1'000'000 / 60);
// A fixed-step run that fell this far behind the wall clock starts counting again from now.
constexpr auto kMostBehind = std::chrono::milliseconds(250);

// SIGINT and SIGTERM are blocked on every thread (the servers', SDL's, the audio's, which all start after
// this) and taken by the frame loop, so the game ends between two frames, never inside one.
class StopRequests {
public:
    StopRequests() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    }
    // The signal that asked the game to end, or 0.
    int Taken() const {
        const timespec now{};
        const int signal = sigtimedwait(&set_, nullptr, &now);
        return signal > 0 ? signal : 0;
    }

private:
    sigset_t set_;
};

// Keeps the frame loop to the wall clock: a fixed-step run at its 60 frames a second (making up for a short
// stall, not a long one), a window at most one frame every `shortest`.
class FramePacer {
public:
    FramePacer(bool fixedStep, std::chrono::microseconds shortest)
        : fixedStep_(fixedStep), shortest_(shortest) {}

    // Sleeps until the next frame is due.
    void Wait() {
        if (fixedStep_) {
            due_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kFixedFrame));
            if (Clock::now() - due_ > kMostBehind)
                due_ = Clock::now();
        } else {
            due_ = frameStart_ + shortest_;
        }
        std::this_thread::sleep_until(due_);
        frameStart_ = Clock::now();
    }

private:
    using Clock = std::chrono::steady_clock;
    bool fixedStep_;
    std::chrono::microseconds shortest_;
    Clock::time_point due_ = Clock::now(), frameStart_ = due_;
};

const char* SignalName(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

void Say(const std::string& text) {
    std::fprintf(stderr, "vocantis play: %s\n", text.c_str());
}

// The window is on SDL's offscreen (or dummy) driver: nobody sees it.
bool WindowIsHidden() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Without a display SDL may fall back on its offscreen driver by itself: the game then plays in a window that
// nobody sees. Chosen on purpose (SDL_VIDEODRIVER), that is what was asked for.
void ReportHiddenWindow() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (WindowIsHidden() && !(asked && std::strcmp(asked, driver) == 0))
        Say(std::string("no display found (SDL fell back on its ") + driver +
            " driver): the game runs, but no window shows. Start it from a desktop session to play in a "
            "window, or give --headless to run without one on purpose.");
}

// The settings file, reported once when it cannot be used, under the flags.
PlaySettings LoadSettings(const PlaySettings& flags) {
    const std::filesystem::path path = DefaultSettingsFile();
    const SettingsFile file = ReadSettingsFile(path);
    if (!file.error.empty())
        Say("the settings file " + path.string() + " is not used: " + file.error +
            ". The game plays with its default settings; fix the file or remove it.");
    return Layer(file.settings, flags);
}

const char* OriginText(ServerOrigin origin) {
    switch (origin) {
    case ServerOrigin::Named:
        return "named";
    case ServerOrigin::Running:
        return "already running";
    case ServerOrigin::Started:
        return "started here";
    case ServerOrigin::Missing:
        return "missing";
    }
    return "?";
}

// One line saying where the servers are, then one line for each server that is not there.
void ReportServers(const PlayServers& servers) {
    std::string line = "servers:";
    for (const ServerPlace& place : servers.places())
        line += std::string(" ") + place.kind + " " + place.address + " (" + OriginText(place.origin) + ");";
    line.pop_back();
    Say(line);
    for (const ServerPlace& place : servers.places())
        if (!place.problem.empty())
            Say(place.problem + ".");
}

void ApplySettings(engine::World& world, const PlaySettings& settings, const PlayServers& servers) {
    game::GameSettings& game = game::GameSettings::Of(world);
    game.relayHost = servers.relay().host;
    game.relayPort = servers.relay().port;
    game.backendBaseUrl = servers.backendUrl();
    game.presenceHost = servers.presence().host;
    game.presencePort = servers.presence().port;
    game.speechLibrary = settings.speechLibrary.value_or(game.speechLibrary);
    game.microphoneIndex = settings.microphoneIndex.value_or(game.microphoneIndex);
}

int Play(const PlayOptions& options, const PlaySettings& flags) {
    const StopRequests stop; // before any thread starts
    const PlaySettings settings = LoadSettings(flags);

    auto opened = engine::front::FrontEnd::Open({.headless = options.headless});
    std::unique_ptr<engine::front::FrontEnd> front = std::move(opened.frontEnd);
    if (!front)
        Say("no window (" + opened.error + "); the game runs without one." +
            (options.headless ? std::string()
                              : " Start it from a desktop session to play in a window, or give --headless to "
                                "run without one on purpose."));
    else if (!options.headless)
        ReportHiddenWindow();
    const bool window = front && !options.headless;

    PlayServers servers;
    servers.Find(settings, options.portsBase ? LocalPorts::From(options.portsBase) : LocalPorts::Defaults(),
                 services::backend::DefaultDatabasePath());
    ReportServers(servers);

    auto world = std::make_unique<engine::World>(
        engine::WorldOptions{.content = game::MakeGameContent(), .name = "vocantis"});
    world->prefs.Open(engine::Prefs::DefaultFile(options.profile));
    ApplySettings(*world, settings, servers);
    const MicrophoneChoice mic = ChooseMicrophone(settings.mic, window, engine::SdlCaptureDeviceNames);
    if (!mic.problem.empty())
        Say(mic.problem);
    world->Service<engine::AudioDevices>().Configure(
        {.microphone = mic.microphone, .output = window ? "sdl" : "null"});
    world->LoadScene(game::Scenes::Menu);

    FramePacer pacer(!window, window && WindowIsHidden() ? kShortestHiddenFrame : kShortestFrame);
    int played = 0, signal = 0;
    while ((options.frames == 0 || played < options.frames) && !(front && front->quitRequested())) {
        if ((signal = stop.Taken()) != 0)
            break;
        if (window)
            world->StepRealtime();
        else
            world->Step(kFixedFrame);
        if (front)
            front->Frame(*world);
        ++played;
        pacer.Wait();
    }
    if (signal)
        Say(std::string(SignalName(signal)) + ": leaving the game");
    if (front && !options.screenshot.empty()) {
        std::string error;
        if (!front->Screenshot(options.screenshot, &error))
            Say("no screenshot: " + error);
    }
    world->Quit();
    const bool saved = world->prefs.Save();
    std::printf("vocantis play: %d frames, %.2f s of game time, scene %d, %s (prefs: %s%s)\n", played,
                world->time.time, world->sceneIndex(), front ? front->renderer().c_str() : "no window",
                world->prefs.file().c_str(), saved ? "" : ", not saved");
    std::fflush(stdout);
    // The world says goodbye to the servers before the ones started here stop.
    world.reset();
    front.reset();
    std::string stopped;
    for (const ServerPlace& place : servers.places())
        if (place.origin == ServerOrigin::Started)
            stopped += (stopped.empty() ? "" : ", ") + std::string(place.kind);
    servers.Stop();
    if (!stopped.empty())
        Say("stopped the servers started here: " + stopped);
    return 0;
}

bool Given(const CLI::Option* option) {
    return option->count() > 0;
}

std::string CheckAddress(const std::string& text) {
    std::string error;
    return ParseServerAddress(text, &error) ? std::string() : error;
}

std::string CheckUrl(const std::string& text) {
    const bool url = text.starts_with("http://") || text.starts_with("https://");
    return url ? std::string() : "\"" + text + "\" is not a URL starting with http:// or https://";
}

} // namespace

Command AddPlayCommand(CLI::App& app) {
    auto options = std::make_shared<PlayOptions>();
    auto* cmd = app.add_subcommand("play", "Run the game");
    cmd->footer("Settings also come from $XDG_CONFIG_HOME/vocantis/settings.json (~/.config/vocantis/...): "
                "a JSON object with \"relay\", \"backend\", \"presence\", \"mic\", \"microphoneIndex\" and "
                "\"speechLibrary\". Flags win over the file.");
    cmd->add_option("--frames", options->frames,
                    "Stop after this many frames (default: until the window closes, SIGINT or SIGTERM)")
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
    auto* relay = cmd->add_option("--relay", options->relay,
                                  "A shared relay, HOST:PORT (default: this "
                                  "machine's on UDP 5055, started when none runs)")
                      ->check(CheckAddress);
    auto* backend = cmd->add_option("--backend", options->backend,
                                    "A shared backend's base URL (default: this machine's on "
                                    "http://127.0.0.1:8080, started when none runs)")
                        ->check(CheckUrl);
    auto* presence = cmd->add_option("--presence", options->presence,
                                     "A shared presence server, HOST:PORT (default: this machine's on "
                                     "TCP 6565, started when none runs)")
                         ->check(CheckAddress);
    cmd->add_option("--ports-base", options->portsBase,
                    "This machine's servers on ports N (relay, UDP), N+1 (backend) and N+2 (presence) "
                    "instead of 5055, 8080 and 6565")
        ->check(CLI::Range(1, 65533));
    auto* mic = cmd->add_option("--mic", options->mic,
                                "Microphone: a device name, \"sdl\" (every SDL device), a .wav file, or "
                                "\"null\" (default: sdl in a window, null headless)");
    auto* micIndex = cmd->add_option("--mic-index", options->microphoneIndex,
                                     "Which of the microphones voice commands listen to")
                         ->check(CLI::Range(0, 1000));
    auto* speech = cmd->add_option("--speech-library", options->speechLibrary,
                                   "Speech engine library (default: the game's own)");
    cmd->add_option("--screenshot", options->screenshot, "Write the last frame to this PNG file");
    cmd->add_flag("--smoke", options->smoke, "Run the engine's smoke program instead of the game");
    return [=]() {
        if (!cmd->parsed())
            return -1;
        if (options->smoke)
            return RunEngineSmoke(options->frames > 0 ? options->frames : kSmokeFrames);
        PlaySettings flags;
        if (Given(relay))
            flags.relay = ParseServerAddress(options->relay);
        if (Given(backend))
            flags.backend = options->backend;
        if (Given(presence))
            flags.presence = ParseServerAddress(options->presence);
        if (Given(mic))
            flags.mic = options->mic;
        if (Given(micIndex))
            flags.microphoneIndex = options->microphoneIndex;
        if (Given(speech))
            flags.speechLibrary = options->speechLibrary;
        return Play(*options, flags);
    };
}
