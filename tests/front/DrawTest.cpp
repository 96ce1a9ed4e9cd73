// Frames drawn through the real window code on SDL's offscreen driver (Mesa's software renderer): regions
// of the picture are checked with a tolerance, and input arrives as SDL events.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/front/FrontEnd.h"
#include "engine/front/MeshShapes.h"
#include "engine/media/Media.h"
#include "engine/ui/Ui.h"
#include "tests/support/PixelMean.h"

using namespace engine;
using namespace engine::front;

namespace {

// Pixel positions in the tests, both projected and written out, assume this window size.
constexpr int kWidth = 640, kHeight = 480;
constexpr float kFov = 60;
const Vector3 kEye = {0, 1, -10}; // looking along +z

// Channels run from 0 to 1; ExpectColor scales them by 255 before comparing them with the picture.
const Color kFloor = {0.6f, 0.6f, 0.6f, 1};
const Color kRed = {0.9f, 0.1f, 0.1f, 1};
const Color kBlue = {0.1f, 0.2f, 0.9f, 1};
const Color kPanel = {0.1f, 0.35f, 0.2f, 1};

// Creates the folder on first use; create_directories accepts one that already exists, so tests
// can call this in any order.
std::string ShotPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(VOCANTIS_BINARY_DIR) / "front-shots";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

// Where a world point lands on the screen, worked out here by hand for a camera at kEye with no rotation.
struct ScreenPoint {
    int x, y;
};
// Perspective projection with kFov as the vertical angle; the point must lie in front of the eye,
// as d.z is a divisor. For (-1.5, 0.5, -0.5), d is (-1.5, -0.5, 9.5) and t is 0.577, giving ndc
// (-0.205, -0.091) and pixel (254, 261).
ScreenPoint Project(Vector3 p) {
    const Vector3 d = p - kEye;
    const float t = std::tan(kFov * 0.5f * Mathf::Deg2Rad);
    const float ndcX = d.x / d.z / (t * float(kWidth) / float(kHeight));
    const float ndcY = d.y / d.z / t;
    // Screen rows count downwards while world y points up, hence the minus for y.
    return {int((ndcX * 0.5f + 0.5f) * kWidth), int((0.5f - ndcY * 0.5f) * kHeight)};
}

using vocantis::test::Mean;
using vocantis::test::Rgb;

// Compares the mean around a pixel, not the single pixel, with the tolerance in steps of 0 to 255.
// Alpha is not compared.
void ExpectColor(const Pixels& p, int x, int y, Color expected, float tolerance, const char* what) {
    const Rgb m = Mean(p, x, y);
    EXPECT_NEAR(m.r, expected.r * 255, tolerance) << what << " at " << x << "," << y;
    EXPECT_NEAR(m.g, expected.g * 255, tolerance) << what << " at " << x << "," << y;
    EXPECT_NEAR(m.b, expected.b * 255, tolerance) << what << " at " << x << "," << y;
}

// Scales the colour channels and leaves alpha at 1, so a shaded surface is still expected to be
// opaque.
Color Lit(Color c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, 1};
}

struct DrawFixture : ::testing::Test {
    // Declared before world and therefore destroyed after it, so the front end is still there
    // while the world is torn down.
    std::unique_ptr<FrontEnd> front;
    World world{WorldOptions{.name = "front", .echoLog = false}};

    void SetUp() override {
        // Has to be set before the window opens, because Mesa reads it when GL starts. The final 0
        // keeps a value already set in the environment.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto opened = FrontEnd::Open({.width = kWidth, .height = kHeight, .headless = true});
        // Skipping in SetUp also skips the test body, so the tests can use front without checking
        // it for null.
        if (!opened.frontEnd)
            GTEST_SKIP() << "no GL window here, the drawing is not checked: " << opened.error;
        front = std::move(opened.frontEnd);
        // A camera, a lit floor and two coloured boxes.
        GameObject& eye = world.CreateObject("Camera");
        eye.transform().SetPosition(kEye);
        Camera& camera = eye.AddComponent<Camera>();
        // Must equal the angle that Project uses, or the computed pixels miss the objects.
        camera.fieldOfView = kFov;
        camera.backgroundColor = {0.2f, 0.3f, 0.5f, 1};
        Solid("Floor", MakePlane(20, 20), {0, 0, 0}, kFloor);
        // The tests project points at z = -0.5 for the near faces of both boxes, so moving a box
        // means changing those points as well.
        Solid("RedBox", MakeBox(), {-1.5f, 0.5f, 0}, kRed);
        Solid("BlueBox", MakeBox(), {1.5f, 0.5f, 0}, kBlue);
    }

    MeshRenderer& Solid(std::string name, std::shared_ptr<Mesh> mesh, Vector3 at, Color color,
                        const char* shader = Material::kStandardShader) {
        GameObject& o = world.CreateObject(std::move(name));
        o.transform().SetPosition(at);
        o.AddComponent<MeshFilter>().mesh = std::move(mesh);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        // A new material for each object, so that changing one, as the x-ray test does, leaves the
        // others alone.
        auto material = std::make_shared<Material>(shader);
        material->color = color;
        r.SetMaterial(material);
        return r;
    }

    GameObject& Element(std::string name, Transform& parent, UiRect rect) {
        GameObject& o = world.CreateObject(std::move(name), &parent);
        RectTransform& r = o.AddComponent<RectTransform>();
        // With anchor and pivot both at zero, position is simply the offset of the top-left corner
        // from the parent's. An element at (20, 60) in a panel at (20, 20) lands at (40, 80) on
        // the screen.
        r.SetAnchor({0, 0});
        r.pivot = {0, 0};
        r.position = {rect.x, rect.y};
        r.size = {rect.width, rect.height};
        return o;
    }

    Transform& Canvas() {
        GameObject& c = world.CreateObject("Canvas");
        // The qualified name is needed: inside this class plain Canvas means the method.
        c.AddComponent<engine::Canvas>();
        return c.transform();
    }

    // Steps the world before drawing it, so the picture shows the state after the step. Events
    // pushed beforehand have taken effect by the time this returns, and the tests rely on one call
    // being enough.
    Pixels Draw() {
        world.Step(1.0f / 60);
        front->Frame(world);
        return front->Capture();
    }

    // SDL copies the event into its queue, so a local is fine here. A failed ASSERT leaves this
    // helper and marks the test as failed, but the calling test runs on.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void PushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        // The event starts zeroed and the pressed state follows from the type, so the two cannot
        // disagree.
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    static void PushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        // Only the key code is filled in; the scancode stays zero, so key handling under test has
        // to go by the code.
        e.key.keysym.sym = key;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    static void PushText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Text longer than the event's fixed buffer is cut to fit and still terminated, so typed
        // strings should stay short.
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        Push(e);
    }
};

} // namespace

TEST_F(DrawFixture, TheBoxesShowTheirColoursWhereTheCameraSeesThemAndTheFloorIsLit) {
    const Pixels p = Draw();
    // Stops here on a wrong size, because the coordinates below would then point at other things
    // or outside the picture.
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    EXPECT_TRUE(front->Screenshot(ShotPath("scene")));

    // The lighting of a face turned towards the camera (-z) and of the floor (+y), from the sun's direction.
    const Vector3 toSun = Vector3{0.4f, 1, -0.6f}.normalized();
    const float ambient = 0.35f;
    // The dot product of the sun's direction with the normal (0, 0, -1). toSun is about (0.324,
    // 0.811, -0.487), so facing is 0.35 + 0.65 * 0.487 = 0.666 and floor is 0.877.
    const float facing = ambient + (1 - ambient) * toSun.z * -1;
    const float floor = ambient + (1 - ambient) * toSun.y;
    const ScreenPoint red = Project({-1.5f, 0.5f, -0.5f}), blue = Project({1.5f, 0.5f, -0.5f});
    ExpectColor(p, red.x, red.y, Lit(kRed, facing), 12, "red box");
    ExpectColor(p, blue.x, blue.y, Lit(kBlue, facing), 12, "blue box");
    // This spot is nearer to the camera than the boxes and midway between them, so neither can
    // cover it.
    const ScreenPoint ground = Project({0, 0, -6});
    ExpectColor(p, ground.x, ground.y, Lit(kFloor, floor), 12, "floor");
    // With ambient light alone the floor would read about 54; the sun lifts it to about 134, well
    // over the limit of 94.
    EXPECT_GT(Mean(p, ground.x, ground.y).g, kFloor.g * ambient * 255 + 40) << "the sun lights the floor";
    ExpectColor(p, kWidth / 2, 20, {0.2f, 0.3f, 0.5f, 1}, 3, "sky (the camera's background)");
    // Between the boxes, above the horizon: nothing but sky.
    ExpectColor(p, kWidth / 2, Project({0, 1.5f, 0}).y, {0.2f, 0.3f, 0.5f, 1}, 3, "sky between the boxes");
}

TEST_F(DrawFixture, TheCanvasShowsAPanelATextAndAButton) {
    Transform& canvas = Canvas();
    GameObject& panel = Element("Panel", canvas, {20, 20, 240, 120});
    panel.AddComponent<Image>().color = kPanel;
    GameObject& button = Element("Start", panel.transform(), {20, 60, 200, 40});
    button.AddComponent<Button>();
    // The label has no RectTransform and so takes the button's whole rect.
    Text& label = world.CreateObject("Text", &button.transform()).AddComponent<Text>();
    label.text = "START";
    label.fontSize = 24;
    label.color = Color::black();
    const Pixels p = Draw();
    EXPECT_TRUE(front->Screenshot(ShotPath("canvas")));

    // Inside the panel but above the button, which covers (40, 80) to (240, 120) on the screen.
    // Canvas colours are compared unlit, hence the small tolerance.
    ExpectColor(p, 40, 40, kPanel, 3, "panel");
    ExpectColor(p, 50, 90, {0.86f, 0.86f, 0.86f, 1}, 4, "button face left of the text");
    // The text is drawn in black across the middle of the button.
    int dark = 0;
    for (int y = 85; y < 115; ++y)
        for (int x = 90; x < 190; ++x)
            dark += p.at(x, y).r < 80;
    // The button face is about 219 in red, so a value under 80 has to come from the glyphs. The
    // area holds 3000 pixels, and 60 dark ones are enough to show text without fixing the font's
    // exact shapes.
    EXPECT_GT(dark, 60) << "dark pixels of the label START";
    // The scene still shows beside the canvas.
    const ScreenPoint blue = Project({1.5f, 0.5f, -0.5f});
    EXPECT_GT(Mean(p, blue.x, blue.y).b, 120);
}

TEST_F(DrawFixture, AClickOnTheButtonsRectReachesItsListeners) {
    Transform& canvas = Canvas();
    GameObject& object = Element("Start", canvas, {100, 100, 120, 40});
    Button& button = object.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    struct Case {
        const char* what;
        ScreenPoint press, release;
        bool interactable;
        int clicks;
    };
    // The rect takes x from 100 up to but not including 220, so its top-left corner counts as
    // inside and x = 220 does not. A click needs press and release both inside on an interactable
    // button.
    const Case cases[] = {
        {"press and release inside", {160, 120}, {165, 125}, true, 1},
        {"at the top-left corner", {100, 100}, {100, 100}, true, 1},
        {"press inside, release outside", {160, 120}, {300, 300}, true, 0},
        {"press outside, release inside", {300, 300}, {160, 120}, true, 0},
        {"just beyond the right edge", {220, 120}, {220, 120}, true, 0},
        {"not interactable", {160, 120}, {160, 120}, false, 0},
    };
    Draw(); // the first frame lays the canvas out
    for (const Case& c : cases) {
        clicks = 0;
        button.interactable = c.interactable;
        // Both events are queued before one Draw, so a press and release within a single frame
        // must still count as a click.
        PushMouse(SDL_MOUSEBUTTONDOWN, c.press.x, c.press.y);
        PushMouse(SDL_MOUSEBUTTONUP, c.release.x, c.release.y);
        Draw();
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(DrawFixture, ASlidersFillFollowsItsValue) {
    Transform& canvas = Canvas();
    Slider& slider = Element("healthSlider", canvas, {40, 300, 200, 20}).AddComponent<Slider>();
    slider.fillColor = {1, 0, 0, 1};
    slider.backgroundColor = {0, 0, 0, 1};
    slider.SetMaxValue(100);
    for (const float value : {0.0f, 25.0f, 60.0f, 100.0f}) {
        slider.SetValue(value);
        const Pixels p = Draw();
        int filled = 0;
        // Row 310 runs through the middle of the bar, which covers x from 40 to 239. Scanning from
        // 30 to 259 also catches fill that spills past either end. Value 25 of 100 should give 50
        // pixels, with 1.5 allowed for rounding at the edge.
        for (int x = 30; x < 260; ++x)
            filled += p.at(x, 310).r > 200 && p.at(x, 310).g < 50;
        EXPECT_NEAR(filled, 200 * value / 100, 1.5) << "value " << value;
    }
}

TEST_F(DrawFixture, AnXRayMaterialShowsThroughAWall) {
    // A grey wall between the camera and the red box.
    Solid("Wall", MakeBox({8, 4, 0.2f}), {0, 1, -3}, {0.5f, 0.5f, 0.5f, 1});
    MeshRenderer& box = *world.Find("RedBox")->GetComponent<MeshRenderer>();
    const ScreenPoint at = Project({-1.5f, 0.5f, -0.5f});
    const Rgb hidden = Mean(Draw(), at.x, at.y);
    // A grey surface has equal red and blue; the lit box would differ by about 136.
    EXPECT_NEAR(hidden.r, hidden.b, 6) << "the wall hides the box";

    auto xray = std::make_shared<Material>(Material::kXRayShader);
    xray->color = {1, 0.2f, 0.2f, 0.8f};
    // Only the material changes, while wall and box stay put, so a rise in red at this pixel comes
    // from the x-ray shader drawing over the nearer wall.
    box.SetMaterial(xray);
    const Pixels p = Draw();
    EXPECT_TRUE(front->Screenshot(ShotPath("xray")));
    const Rgb seen = Mean(p, at.x, at.y);
    EXPECT_GT(seen.r, hidden.r + 60) << "the x-ray tint shows over the wall";
    EXPECT_GT(seen.r, seen.b + 80);
    // Away from the box the wall looks as before.
    const ScreenPoint wall = Project({2.5f, 2.5f, -3.1f});
    // The factor is the same 0.666 as for a face towards the camera: 0.6 is the sun's share along
    // -z and 1.2329 the length of (0.4, 1, -0.6). The wall should read about 85.
    ExpectColor(p, wall.x, wall.y, Lit({0.5f, 0.5f, 0.5f, 1}, 0.35f + 0.65f * 0.6f / 1.2329f), 12, "wall");
}

TEST_F(DrawFixture, AMeshIsUploadedOnceAndAgainOnlyWhenItChanges) {
    // This shared pointer keeps the mesh alive after its object is gone, which is why it is reset
    // before the last count.
    std::shared_ptr<Mesh> mesh = world.Find("RedBox")->GetComponent<MeshFilter>()->mesh;
    Draw();
    // Builds counts uploads and keeps rising, while gpuMeshes counts the copies held now; the test
    // needs both to tell a new upload from a new mesh.
    const uint64_t builds = front->gpuMeshBuilds();
    const size_t held = front->gpuMeshes();
    EXPECT_EQ(held, 3u) << "floor and two boxes";
    Draw();
    EXPECT_EQ(front->gpuMeshBuilds(), builds) << "nothing changed";

    // Squash the box to half its height: the new shape shows, from one new upload.
    std::vector<Vector3> squashed = mesh->vertices();
    // Halves the height but keeps the base in place: y = 0.5 becomes 0 and y = -0.5 stays -0.5. In
    // the world the top drops from 1 to 0.5, so the probe at 0.85 now sees the sky, with red about
    // 51 instead of 153.
    for (Vector3& v : squashed)
        v.y = v.y * 0.5f - 0.25f;
    ASSERT_TRUE(mesh->SetVertices(squashed));
    const Pixels p = Draw();
    EXPECT_EQ(front->gpuMeshBuilds(), builds + 1);
    const ScreenPoint top = Project({-1.5f, 0.85f, -0.5f});
    EXPECT_LT(Mean(p, top.x, top.y).r, 120) << "the squashed box no longer reaches up here";

    // The box goes: its copy is freed.
    world.Destroy(world.Find("RedBox"));
    mesh.reset();
    Draw();
    EXPECT_EQ(front->gpuMeshes(), held - 1);
}

TEST_F(DrawFixture, KeysMoveTheAxesAndTypeIntoTheFocusedField) {
    Transform& canvas = Canvas();
    InputField& field = Element("nickname", canvas, {20, 400, 200, 30}).AddComponent<InputField>();
    std::string ended;
    field.onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    Draw();

    PushKey(SDL_KEYDOWN, SDLK_w);
    PushKey(SDL_KEYDOWN, SDLK_LEFT);
    Draw();
    // One frame takes the axis to its full value, and releasing the key takes it back to 0 at
    // once, with no smoothing.
    EXPECT_EQ(world.input.GetAxis("Vertical"), 1);
    EXPECT_EQ(world.input.GetAxis("Horizontal"), -1);
    EXPECT_TRUE(world.input.GetKey("w"));
    PushKey(SDL_KEYUP, SDLK_w);
    PushKey(SDL_KEYUP, SDLK_LEFT);
    Draw();
    EXPECT_EQ(world.input.GetAxis("Vertical"), 0);
    EXPECT_EQ(world.input.GetAxis("Horizontal"), 0);

    // A click gives the field the keyboard: typing goes in, the game sees no keys.
    PushMouse(SDL_MOUSEBUTTONDOWN, 30, 410);
    PushMouse(SDL_MOUSEBUTTONUP, 30, 410);
    Draw();
    // Without focus this key would push Horizontal to 1, so the checks below show that the field
    // kept it from the game.
    PushKey(SDL_KEYDOWN, SDLK_d);
    PushText("dé");
    // Backspace must remove the whole é, which is two bytes in UTF-8; taking one byte would leave
    // a broken character before the x.
    PushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
    PushText("x");
    Draw();
    EXPECT_EQ(field.text(), "dx");
    EXPECT_FALSE(world.input.GetKey("d"));
    EXPECT_EQ(world.input.GetAxis("Horizontal"), 0);
    // Enter ends the edit, which reports the text to onEndEdit and gives up the keyboard.
    PushKey(SDL_KEYDOWN, SDLK_RETURN);
    Draw();
    EXPECT_EQ(ended, "dx");
    PushText("y");
    Draw();
    EXPECT_EQ(field.text(), "dx") << "after Enter the field has no keyboard";
}

TEST_F(DrawFixture, ALockedCursorTurnsTheLookInsteadOfPressingTheUi) {
    Transform& canvas = Canvas();
    // Covers the whole window, so a click that got through to the canvas could not miss it.
    Button& button = Element("Start", canvas, {0, 0, kWidth, kHeight}).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    world.input.cursorLocked = true;
    Draw();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 200;
    motion.motion.y = 200;
    motion.motion.xrel = 30;
    motion.motion.yrel = -10;
    Push(motion);
    PushMouse(SDL_MOUSEBUTTONDOWN, 200, 200);
    PushMouse(SDL_MOUSEBUTTONUP, 200, 200);
    Draw();
    // Ten pixels of motion make one unit on the axis: 30 gives 3, and -10, which is upwards in
    // SDL, gives 1.
    EXPECT_FLOAT_EQ(world.input.GetAxis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(world.input.GetAxis("Mouse Y"), 1) << "up is positive";
    EXPECT_EQ(clicks, 0);
    Draw();
    EXPECT_EQ(world.input.GetAxis("Mouse X"), 0) << "the axes hold one frame's motion";

    world.input.cursorLocked = false;
    // A frame passes between unlocking and clicking, so the click arrives with the cursor already
    // free. The count of 1 also shows that the click made while locked was not kept for later.
    Draw();
    PushMouse(SDL_MOUSEBUTTONDOWN, 200, 200);
    PushMouse(SDL_MOUSEBUTTONUP, 200, 200);
    Draw();
    EXPECT_EQ(clicks, 1);
}
