/*
 * Opens an SDL window with an OpenGL context and Dear ImGui, draws a world into an offscreen
 * framebuffer and copies that to the window. Open gathers everything in Impl and returns either a
 * FrontEnd or an error, and Impl's destructor undoes whatever part was reached. Draw refreshes the
 * size, the scene list and the UI list; PumpInput then relies on the size and the UI list to
 * handle events, so Draw has to come first. Capture reads the offscreen framebuffer rather than
 * the window, so it still works after the swap.
 */
#include "engine/front/FrontEnd.h"

#include <cstdio>
#include <stdexcept>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/core/World.h"
#include "engine/front/Gl.h"
#include "engine/front/GlScene.h"
#include "engine/front/SdlInput.h"
#include "engine/front/UiPainter.h"

namespace engine::front {

namespace {

// Text is rasterised once at this size and scaled to the size each label asks for.
constexpr float kFontPixels = 32;

} // namespace

// Owns the SDL, GL and ImGui handles, each null or false until Open has made it. Open creates it
// only after SDL_InitSubSystem has succeeded, because the destructor gives that one initialisation
// back.
struct FrontEnd::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ImGuiContext* imgui = nullptr;
    bool imguiSdl = false, imguiGl = false;
    std::unique_ptr<GlScene> scene;
    SdlInput input;
    UiPainter painter;
    GLuint target = 0, color = 0, depth = 0;
    int targetWidth = 0, targetHeight = 0;

    void MakeCurrent() const {
        SDL_GL_MakeCurrent(window, context);
        ImGui::SetCurrentContext(imgui);
    }

    // Tears down in reverse order of creation and copes with a half-built Impl, which is what the
    // later error returns in Open leave behind.
    ~Impl() {
        if (context) {
            MakeCurrent();
            // The scene's GL objects and the framebuffer belong to the context, so they go while
            // it is current. Left to the member's own destructor, the scene would be freed after
            // SDL_GL_DeleteContext.
            scene.reset();
            if (target) {
                glDeleteFramebuffers(1, &target);
                glDeleteRenderbuffers(1, &color);
                glDeleteRenderbuffers(1, &depth);
            }
            if (imguiGl)
                ImGui_ImplOpenGL3_Shutdown();
        }
        if (imguiSdl)
            ImGui_ImplSDL2_Shutdown();
        if (imgui)
            ImGui::DestroyContext(imgui);
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

FrontEnd::Opened FrontEnd::Open(const FrontOptions& options) {
    // SDL picks its video driver when the subsystem starts, so the hint has to be set before that.
    if (options.headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return {nullptr,
                std::string("no display: set SDL_VIDEODRIVER=offscreen for a headless window (SDL: ") +
                    SDL_GetError() + ")"};
    auto impl = std::make_unique<Impl>();
    // These have to be set before the window is created, since SDL chooses the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window)
        return {nullptr, std::string("no window: ") + SDL_GetError()};
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context)
        return {nullptr, std::string("no OpenGL 3.3 core context (") + SDL_GetError() +
                             "): without a GPU, install Mesa's software renderer (libgl1-mesa-dri) or set "
                             "LIBGL_ALWAYS_SOFTWARE=1"};
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // Waiting for the display's refresh makes sense only for a visible window; headless frames run
    // unthrottled even with vsync on.
    SDL_GL_SetSwapInterval(options.vsync && !options.headless ? 1 : 0);
    try {
        // Compiles the shaders, so it needs the context made current above. A build failure
        // arrives as an exception and leaves as Opened's error text.
        impl->scene = std::make_unique<GlScene>();
    } catch (const std::exception& e) {
        return {nullptr, e.what()};
    }

    IMGUI_CHECKVERSION();
    impl->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the UI's layout is the game's, not a file's
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange; // the cursor is the world's (captured or free)
    // Dear ImGui asserts on a font file it cannot open, so the file is probed first. An empty
    // path, a missing file or a failed load leaves painter.font null, and the default font takes
    // its place.
    if (!options.fontFile.empty())
        if (std::FILE* f = std::fopen(options.fontFile.c_str(), "rb")) {
            std::fclose(f);
            impl->painter.font = io.Fonts->AddFontFromFileTTF(options.fontFile.c_str(), kFontPixels);
        }
    if (!impl->painter.font)
        impl->painter.font = io.Fonts->AddFontDefault();
    // Each result is kept on its own, so that if just one backend starts, the destructor shuts
    // down that one alone.
    impl->imguiSdl = ImGui_ImplSDL2_InitForOpenGL(impl->window, impl->context);
    impl->imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!impl->imguiSdl || !impl->imguiGl)
        return {nullptr, "the UI renderer (Dear ImGui's SDL2 and OpenGL3 backends) does not start"};

    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<FrontEnd> front(new FrontEnd(options, std::move(impl)));
    front->rendererName_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return {std::move(front), {}};
}

FrontEnd::FrontEnd(FrontOptions options, std::unique_ptr<Impl> impl)
    : options_(std::move(options)), impl_(std::move(impl)) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
FrontEnd::~FrontEnd() = default;

// Makes the offscreen framebuffer on first use and gives its renderbuffers new storage when the
// drawable size changes. The GL names stay the same: going from 1280x720 to 1920x1080 replaces the
// storage, not the objects. The old picture is lost, so a full redraw has to follow, as it does in
// Draw.
void FrontEnd::ResizeTarget() {
    Impl& s = *impl_;
    if (s.target && s.targetWidth == width_ && s.targetHeight == height_)
        return;
    if (!s.target) {
        glGenFramebuffers(1, &s.target);
        glGenRenderbuffers(1, &s.color);
        glGenRenderbuffers(1, &s.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, s.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, s.target);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    s.targetWidth = width_;
    s.targetHeight = height_;
}

// Drawing first means the events are handled against the UI list and size of the frame just shown.
void FrontEnd::Frame(World& world) {
    Draw(world);
    PumpInput(world);
}

void FrontEnd::Draw(World& world) {
    Impl& s = *impl_;
    s.MakeCurrent();
    SDL_GL_GetDrawableSize(s.window, &width_, &height_);
    // A zero-sized attachment would make the framebuffer incomplete, so each side is at least one
    // pixel.
    width_ = std::max(width_, 1);
    height_ = std::max(height_, 1);
    world.input.screenWidth = float(width_);
    world.input.screenHeight = float(height_);
    ResizeTarget();

    collector.Collect(world, width_, height_, scene_);
    CollectUi(world, float(width_), float(height_), ui_);

    glBindFramebuffer(GL_FRAMEBUFFER, s.target);
    glViewport(0, 0, width_, height_);
    s.scene->Draw(scene_);

    // The SDL backend sets DisplaySize from the window's size in its NewFrame, so the override
    // below has to come after it and before ImGui::NewFrame, which uses the value.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The UI is laid out in framebuffer pixels, as the pointer is handed to it.
    io.DisplaySize = ImVec2(float(width_), float(height_));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();
    // Within Frame, this is the pointer as the previous frame's PumpInput left it.
    const PointerState pointer{s.input.mouseX(), s.input.mouseY(), s.input.router().pressed(-1),
                               s.input.router().focused()};
    s.painter.PaintLabels(scene_);
    s.painter.Paint(ui_, pointer);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    // Source and destination have the same size, so GL_NEAREST copies pixel for pixel. The
    // offscreen copy stays intact, whereas the window's back buffer is undefined after the swap.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(s.window);
}

void FrontEnd::PumpInput(World& world) {
    Impl& s = *impl_;
    s.MakeCurrent();
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(s.window, &windowWidth, &windowHeight);
    // SDL reports the pointer in window units while the UI is laid out in framebuffer pixels. On a
    // high-DPI display a 1280-wide window with a 2560-wide framebuffer gives sx = 2, so x = 100
    // becomes 200.
    const float sx = windowWidth > 0 ? float(width_) / float(windowWidth) : 1;
    const float sy = windowHeight > 0 ? float(height_) / float(windowHeight) : 1;
    const Uint32 id = SDL_GetWindowID(s.window);
    s.input.Begin(world);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        // A close event counts only when it carries this window's id; SDL_QUIT counts regardless.
        if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.windowID == id &&
                                       event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            quitRequested_ = true;
            continue;
        }
        // Key repeats are excluded here so that holding F11 toggles once. The first press is
        // consumed and does not reach SdlInput.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
            SetFullscreen(!fullscreen());
            continue;
        }
        s.input.Handle(event, world, ui_, sx, sy);
    }
    s.input.End(world, s.window);
}

bool FrontEnd::fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this one test
    // covers both kinds of fullscreen.
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void FrontEnd::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void FrontEnd::Finish() const {
    impl_->MakeCurrent();
    glFinish();
}

// Returns empty Pixels before the first Draw. Otherwise it uses the target's own size, which is
// that of the last frame drawn even if the window has been resized since.
Pixels FrontEnd::Capture() const {
    const Impl& s = *impl_;
    s.MakeCurrent();
    Pixels out;
    if (!s.target)
        return out;
    out.width = s.targetWidth;
    out.height = s.targetHeight;
    std::vector<uint8_t> raw(size_t(out.width) * size_t(out.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.target);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom up.
    out.rgba.resize(raw.size());
    const size_t row = size_t(out.width) * 4;
    // Flips the rows: at height 720, output row 0 comes from raw row 719 and output row 719 from
    // raw row 0.
    for (int y = 0; y < out.height; ++y)
        std::copy_n(raw.data() + size_t(out.height - 1 - y) * row, row, out.rgba.data() + size_t(y) * row);
    return out;
}

bool FrontEnd::Screenshot(const std::string& path, std::string* error) const {
    return WritePng(path, Capture(), error);
}

size_t FrontEnd::gpuMeshes() const {
    // The scene is never null here, as Open hands out a FrontEnd only after making it.
    return impl_->scene->meshes().size();
}

uint64_t FrontEnd::gpuMeshBuilds() const {
    return impl_->scene->meshes().builds();
}

} // namespace engine::front
