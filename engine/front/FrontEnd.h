#pragma once
// The window of a world: an SDL2 window with an OpenGL 3.3 core context that, once per frame after the
// world's step, draws what the world holds (the scene through its camera, then the UI of its canvases) and
// hands the player's input back to it. It reads media and UI state and writes nothing back but input.
//
//   auto opened = FrontEnd::Open({.headless = true});
//   if (!opened.frontEnd) { print opened.error; }
//   while (!front.quitRequested()) { world.StepRealtime(); front.Frame(world); }
//
// Headless, the window is an offscreen surface (SDL's offscreen driver), drawn and captured as usual.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/front/SceneCollector.h"
#include "engine/front/SceneList.h"
#include "engine/front/UiList.h"

namespace engine {
class World;
}

namespace engine::front {

struct FrontOptions {
    std::string title = "Vocantis";
    int width = 1280, height = 720;
    bool headless = false;
    bool fullscreen = false; // F11 toggles it
    bool vsync = true;       // not headless
    // Drawn at every text size; a missing file falls back to ImGui's own small font.
    std::string fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

// A frame as pixels, top row first, four bytes (RGBA) each.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    struct Rgba {
        uint8_t r, g, b, a;
    };
    Rgba at(int x, int y) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// Writes RGBA pixels as a PNG file; false with the reason when it cannot.
bool WritePng(const std::string& path, const Pixels& pixels, std::string* error = nullptr);

class FrontEnd {
public:
    struct Opened {
        std::unique_ptr<FrontEnd> frontEnd;
        std::string error; // why there is none
    };
    static Opened Open(const FrontOptions& options);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Draw, then pump the input for the next step.
    void Frame(World& world);
    void Draw(World& world);
    void PumpInput(World& world);

    // Blocks until the GL has finished the frames drawn so far (benchmarks time the whole frame so).
    void Finish() const;
    // The last frame drawn.
    Pixels Capture() const;
    bool Screenshot(const std::string& path, std::string* error = nullptr) const;

    // The window was closed.
    bool quitRequested() const { return quitRequested_; }
    bool fullscreen() const;
    void SetFullscreen(bool on);
    // The framebuffer's size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    bool headless() const { return options_.headless; }
    // What the last frame drew (tests, diagnostics).
    const SceneList& scene() const { return scene_; }
    const UiList& ui() const { return ui_; }
    const std::string& renderer() const { return rendererName_; }
    // The GL copies of meshes held now.
    size_t gpuMeshes() const;
    uint64_t gpuMeshBuilds() const;

    SceneCollector collector;

private:
    struct Impl;
    FrontEnd(FrontOptions options, std::unique_ptr<Impl> impl);
    void ResizeTarget();

    FrontOptions options_;
    std::unique_ptr<Impl> impl_;
    SceneList scene_;
    UiList ui_;
    int width_ = 0, height_ = 0;
    bool quitRequested_ = false;
    std::string rendererName_;
};

} // namespace engine::front
