// The front end's cost per frame at 1280x720: a whole drawn frame (CPU and Mesa's software renderer, the
// GL finished before the clock stops) on SDL's offscreen driver, and the CPU work alone (gathering the scene
// and the UI, painting the UI into ImGui's draw lists) without any GL.
//
// The scene: a floor and walls, six avatar-like trees of shapes (body, head, arms, legs, a hat, a name
// label, dust particles) and a HUD canvas with bars, texts, buttons and the joystick.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <imgui.h>

#include "engine/core/Engine.h"
#include "engine/front/FrontEnd.h"
#include "engine/front/MeshShapes.h"
#include "engine/front/SceneCollector.h"
#include "engine/front/UiList.h"
#include "engine/front/UiPainter.h"
#include "engine/media/Media.h"
#include "engine/ui/Ui.h"

using namespace engine;
using namespace engine::front;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kAvatars = 6;

// Three meshes shared by all the parts through shared_ptr, so a scene adds objects and materials
// but no further geometry.
struct Shapes {
    std::shared_ptr<Mesh> box = MakeBox(), sphere = MakeSphere(0.5f, 12, 16), floor = MakePlane(60, 60);
};

// Position and scale are relative to `parent`; a null parent makes a root object. Every call
// creates its own material, so changing one part's color leaves the others alone.
GameObject& Part(World& w, std::string name, Transform* parent, const std::shared_ptr<Mesh>& mesh, Vector3 at,
                 Vector3 scale, Color color) {
    GameObject& o = w.CreateObject(std::move(name), parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalScale(scale);
    o.AddComponent<MeshFilter>().mesh = mesh;
    auto material = std::make_shared<Material>();
    material->color = color;
    o.AddComponent<MeshRenderer>().SetMaterial(material);
    return o;
}

void BuildAvatar(World& w, const Shapes& s, int i) {
    const Color team = i % 2 ? Color{0.85f, 0.2f, 0.2f, 1} : Color{0.2f, 0.35f, 0.9f, 1};
    GameObject& root = w.CreateObject("Player" + std::to_string(i));
    // kAvatars / 2 is 3, so avatar 0 stands at x -7.5 and avatar 5 at x 5, while z cycles through
    // 0, 2 and 4.
    root.transform().SetPosition({float(i - kAvatars / 2) * 2.5f, 1, float(i % 3) * 2.0f});
    root.transform().SetEulerAngles({0, float(i) * 40, 0});
    Transform* t = &root.transform();
    GameObject& body = Part(w, "body", t, s.sphere, {0, 0, 0}, {0.9f, 1.4f, 0.7f}, team);
    Part(w, "head", t, s.sphere, {0, 1.0f, 0}, {0.6f, 0.6f, 0.6f}, {0.95f, 0.8f, 0.65f, 1});
    Part(w, "hat", t, s.box, {0, 1.35f, 0}, {0.5f, 0.2f, 0.5f}, {0.1f, 0.1f, 0.1f, 1});
    // The sign mirrors the limbs: arms at x -0.55 and 0.55, legs at -0.22 and 0.22.
    for (const float side : {-1.0f, 1.0f}) {
        Part(w, "arm", t, s.box, {0.55f * side, 0.2f, 0}, {0.2f, 0.8f, 0.2f}, team);
        Part(w, "leg", t, s.box, {0.22f * side, -0.9f, 0}, {0.25f, 0.8f, 0.25f}, {0.2f, 0.2f, 0.25f, 1});
    }
    (void)body;
    GameObject& label = w.CreateObject("NicknameT", t);
    label.transform().SetLocalPosition({0, 1.9f, 0});
    label.AddComponent<TextMesh>().text = "Player " + std::to_string(i + 1);
    GameObject& dust = w.CreateObject("effectspeeddirt", t);
    dust.transform().SetLocalPosition({0, -1.3f, 0});
    ParticleSystem& p = dust.AddComponent<ParticleSystem>();
    p.startColor = {0.7f, 0.6f, 0.4f, 0.8f};
    // Started here so that the warm-up steps of both benchmarks already fill the dust.
    p.Play();
}

GameObject& Box(World& w, std::string name, Transform& parent, UiRect r) {
    GameObject& o = w.CreateObject(std::move(name), &parent);
    RectTransform& t = o.AddComponent<RectTransform>();
    // Anchor and pivot are both {0, 0}, so r.x and r.y are the offset between matching corners of
    // the box and its parent, whatever their sizes.
    t.SetAnchor({0, 0});
    t.pivot = {0, 0};
    t.position = {r.x, r.y};
    t.size = {r.width, r.height};
    return o;
}

void BuildHud(World& w) {
    GameObject& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Transform& hud = canvas.transform();
    Box(w, "healthSlider", hud, {20, 20, 300, 24}).AddComponent<Slider>().SetValue(0.7f);
    Box(w, "realheal", hud, {20, 50, 300, 16}).AddComponent<Slider>().SetValue(0.4f);
    const char* labels[] = {"Round 1", "1/3", "Waiting for players...", "0", "0", "roomid 4821"};
    // The 6 is the length of `labels`; change both together. Rows start at y 20, 60 and so on up
    // to 220, each 36 high with a gap of 4.
    for (int i = 0; i < 6; ++i) {
        Text& text = Box(w, "label", hud, {float(900), float(20 + 40 * i), 360, 36}).AddComponent<Text>();
        text.text = labels[i];
        text.fontSize = 22;
    }
    for (int i = 0; i < 3; ++i) {
        // The buttons start at x 1000, 1090 and 1180, so the last ends at 1260, inside the width
        // of 1280.
        GameObject& b = Box(w, "btn", hud, {float(1000 + 90 * i), 600, 80, 80});
        b.AddComponent<Button>();
        Box(w, "Text", b.transform(), {0, 0, 80, 80}).AddComponent<Text>().text = "B";
    }
    Box(w, "Joystick", hud, {40, 480, 200, 200}).AddComponent<Joystick>();
    Box(w, "panel", hud, {400, 640, 480, 60}).AddComponent<Image>().color = {0, 0, 0, 0.4f};
}

// Makes 47 mesh parts: a floor, four walls and seven for each of the six avatars. The camera at z
// -12 and the walls at z 12 have the avatars between them.
void BuildScene(World& w, const Shapes& s) {
    GameObject& eye = w.CreateObject("Camera");
    eye.transform().SetPosition({0, 4, -12});
    eye.transform().SetEulerAngles({15, 0, 0});
    eye.AddComponent<Camera>();
    Part(w, "Floor", nullptr, s.floor, {0, 0, 0}, Vector3::one(), {0.5f, 0.55f, 0.5f, 1});
    for (int i = 0; i < 4; ++i)
        Part(w, "Wall", nullptr, s.box, {float(i * 10 - 15), 2, 12}, {6, 4, 0.5f}, {0.6f, 0.6f, 0.65f, 1});
    for (int i = 0; i < kAvatars; ++i)
        BuildAvatar(w, s, i);
    BuildHud(w);
}

void BM_DrawnFrame(benchmark::State& state) {
    // Has to come before Open, since Mesa reads it while GL starts. The final 0 keeps a value
    // already set in the environment.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    auto opened = FrontEnd::Open({.width = kWidth, .height = kHeight, .headless = true, .vsync = false});
    // `frontEnd` is null on failure, so the function must leave before it is dereferenced; the run
    // is reported as an error with the reason.
    if (!opened.frontEnd) {
        state.SkipWithError(opened.error.c_str());
        return;
    }
    FrontEnd& front = *opened.frontEnd;
    World world{WorldOptions{.name = "bench", .echoLog = false}};
    const Shapes shapes;
    if (state.range(0))
        BuildScene(world, shapes);
    for (int i = 0; i < 30; ++i) { // warm up: meshes uploaded, particles all born
        world.Step(1.0f / 60);
        front.Draw(world);
    }
    // Drains the warm-up's GL work, which would otherwise be charged to the first timed frame.
    front.Finish();
    // Taken before the timed loop, so the picture costs nothing in the figures; the empty world
    // writes none.
    if (const char* shot = std::getenv("VOCANTIS_BENCH_SHOT"); shot && state.range(0))
        front.Screenshot(shot);
    for (auto _ : state) {
        world.Step(1.0f / 60);
        front.Draw(world);
        // GL may return before the pixels are drawn. Without this the clock would miss that work
        // or charge it to a later frame.
        front.Finish();
    }
    state.counters["meshes"] = double(front.scene().meshCount());
    state.counters["particles"] = double(front.scene().particles.size() / 6);
    state.SetLabel(front.renderer());
}
// 1: the scene; 0: an empty world, the cost of a frame itself (clear, UI pass, copy to the window).
BENCHMARK(BM_DrawnFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_FrontCpuWork(benchmark::State& state) {
    World world{WorldOptions{.name = "bench", .echoLog = false}};
    const Shapes shapes;
    BuildScene(world, shapes);
    // All stepping happens here. The timed loop never advances the world, so it measures gathering
    // and painting without game updates.
    for (int i = 0; i < 30; ++i)
        world.Step(1.0f / 60);
    ImGuiContext* imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null stops ImGui from reading or writing a layout file, which would add disk work and carry
    // state between runs.
    io.IniFilename = nullptr;
    // No window or platform backend fills this in, so the size is set by hand before the first
    // NewFrame.
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.Fonts->AddFontDefault();
    unsigned char* atlas = nullptr;
    int aw = 0, ah = 0;
    io.Fonts->GetTexDataAsRGBA32(&atlas, &aw, &ah); // the atlas is built on the CPU; no texture is made
    SceneCollector collector;
    UiPainter painter;
    // Both lists live outside the loop because the counters read them after the last iteration.
    SceneList scene;
    UiList ui;
    for (auto _ : state) {
        collector.Collect(world, kWidth, kHeight, scene);
        CollectUi(world, kWidth, kHeight, ui);
        // ImGui accepts drawing only between NewFrame and Render, so both painters run inside that
        // pair; GetDrawData is valid after Render.
        ImGui::NewFrame();
        painter.PaintLabels(scene);
        painter.Paint(ui, {});
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    state.counters["meshes"] = double(scene.meshCount());
    state.counters["uiItems"] = double(ui.items.size());
    // The benchmark library may call this function several times while it settles on an iteration
    // count, so each call must free the context it made.
    ImGui::DestroyContext(imgui);
}
BENCHMARK(BM_FrontCpuWork)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
