// UI layout without a window: rects resolved from anchors, what a frame draws and in which order, and which
// element the pointer finds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/front/UiList.h"
#include "engine/front/UiPainter.h"
#include "engine/ui/Ui.h"

namespace engine {
// Failure messages show a rect's numbers.
void PrintTo(const UiRect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}
} // namespace engine

using namespace engine;
using namespace engine::front;

namespace {

// One row's settings for a RectTransform, in the order in which the table below lists them.
struct Layout {
    UiPoint anchorMin, anchorMax, pivot, position, size;
};

struct UiFixture : ::testing::Test {
    World w{WorldOptions{.name = "ui", .echoLog = false}};

    // The canvas gets no RectTransform, so its rect is the whole screen. Canvases left at the
    // default order tie with each other.
    GameObject& MakeCanvas(std::string name, int order = 0) {
        GameObject& c = w.CreateObject(std::move(name));
        c.AddComponent<Canvas>().sortingOrder = order;
        return c;
    }
    // Zero anchor and pivot make r a plain offset and size inside the parent, so expected screen
    // rects are sums of corners: 100 + 20 = 120.
    GameObject& Box(std::string name, GameObject& parent, UiRect r) {
        GameObject& o = w.CreateObject(std::move(name), &parent.transform());
        RectTransform& t = o.AddComponent<RectTransform>();
        t.SetAnchor({0, 0});
        t.pivot = {0, 0};
        t.position = {r.x, r.y};
        t.size = {r.width, r.height};
        return o;
    }
    // Keeps the list's order and adds a name per item, so an element collected twice would show up
    // twice. Call it while the listed components are alive, as it reads their objects.
    std::vector<std::string> DrawnNames(const UiList& ui) const {
        std::vector<std::string> names;
        for (const UiItem& item : ui.items)
            names.push_back(item.component->gameObject().name);
        return names;
    }
};

} // namespace

TEST(RectTransform, ResolvesAnchorsPivotPositionAndSizeInTheParentsRect) {
    const UiRect parent{100, 50, 800, 600};
    struct Case {
        const char* what;
        Layout layout;
        UiRect expected;
    };
    // The size is added to the span between the anchors, and the pivot says which point of the
    // rect sits at the anchor plus position. Centred: the anchor is at (500, 350), less half of
    // 200 x 100, which gives (400, 300). Stretched: 800 - 20 = 780 wide, centred on 500, so x is
    // 110.
    const Case cases[] = {
        {"centred, fixed size",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {400, 300, 200, 100}},
        {"top-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 40}}, {110, 70, 50, 40}},
        {"bottom-right, pivot at its own corner",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 40}},
         {840, 600, 50, 40}},
        {"stretched across with a margin",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}},
         {110, 60, 780, 580}},
        {"a bar along the top", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}}, {100, 55, 800, 30}},
        {"pivot moved off the middle",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {0, 0}, {100, 100}},
         {475, 250, 100, 100}},
    };
    World w{WorldOptions{.echoLog = false}};
    // One transform serves the whole table, so the loop has to set all five fields each time.
    // Resolve gets the parent's rect as an argument, so the object needs neither a parent nor a
    // canvas.
    RectTransform& t = w.CreateObject("e").AddComponent<RectTransform>();
    for (const Case& c : cases) {
        t.anchorMin = c.layout.anchorMin;
        t.anchorMax = c.layout.anchorMax;
        t.pivot = c.layout.pivot;
        t.position = c.layout.position;
        t.size = c.layout.size;
        EXPECT_EQ(t.Resolve(parent), c.expected) << c.what;
    }
    // The transform still carries the last row's off-centre pivot and fixed size, and Stretch must
    // replace them with an even margin: 800 - 2 * 8 = 784 wide, starting at 100 + 8.
    t.Stretch(8);
    EXPECT_EQ(t.Resolve(parent), (UiRect{108, 58, 784, 584}));
}

TEST_F(UiFixture, AnElementWithoutARectFillsItsParentAndRectsNestDownFromTheCanvas) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& panel = Box("Panel", canvas, {100, 100, 300, 200});
    GameObject& button = Box("Button", panel, {20, 30, 100, 40});
    // Left without a RectTransform on purpose, to take over the button's rect.
    GameObject& label = w.CreateObject("Label", &button.transform());
    const UiRect screen{0, 0, 1280, 720};
    EXPECT_EQ(ScreenRect(canvas, screen), screen);
    EXPECT_EQ(ScreenRect(button, screen), (UiRect{120, 130, 100, 40}));
    EXPECT_EQ(ScreenRect(label, screen), ScreenRect(button, screen));

    label.AddComponent<Text>().text = "Go";
    button.AddComponent<Button>();
    UiList ui;
    CollectUi(w, 1280, 720, ui);
    // Canvas and panel have nothing to draw, so they add no items; the list holds the button and
    // then its label.
    ASSERT_EQ(ui.items.size(), 2u);
    EXPECT_EQ(ui.items[1].kind, UiKind::Text);
    EXPECT_EQ(ui.items[1].rect, (UiRect{120, 130, 100, 40})) << "the label has the button's rect";
}

TEST_F(UiFixture, CanvasesDrawBySortingOrderAndParentsBeforeChildren) {
    // Created first but with the higher order, so its bar must come last. Menu and Late share
    // order 0 and fall back on the order of creation.
    GameObject& hud = MakeCanvas("Hud", 1);
    GameObject& menu = MakeCanvas("Menu", 0);
    GameObject& late = MakeCanvas("Late", 0);
    Box("HudBar", hud, {0, 0, 10, 10}).AddComponent<Image>();
    GameObject& panel = Box("MenuPanel", menu, {0, 0, 100, 100});
    panel.AddComponent<Image>();
    Box("MenuButton", panel, {0, 0, 10, 10}).AddComponent<Button>();
    Box("LateText", late, {0, 0, 10, 10}).AddComponent<Text>();
    UiList ui;
    CollectUi(w, 800, 600, ui);
    EXPECT_EQ(DrawnNames(ui), (std::vector<std::string>{"MenuPanel", "MenuButton", "LateText", "HudBar"}));
}

TEST_F(UiFixture, HiddenDisabledAndNestedElementsAreLeftOutOrDrawnOnce) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& shown = Box("Shown", canvas, {0, 0, 10, 10});
    shown.AddComponent<Image>();
    GameObject& hidden = Box("Hidden", canvas, {0, 0, 10, 10});
    hidden.AddComponent<Image>();
    Box("UnderHidden", hidden, {0, 0, 10, 10}).AddComponent<Image>();
    // Switches off the parent alone; UnderHidden keeps its own active flag and must still be left
    // out.
    hidden.SetActive(false);
    Box("Disabled", canvas, {0, 0, 10, 10}).AddComponent<Image>().SetEnabled(false);
    GameObject& inner = Box("InnerCanvas", canvas, {0, 0, 50, 50});
    // The inner canvas can be reached as a child of the outer one and as a canvas of its own, yet
    // its text must be listed once. It has no graphic, so its own name does not appear.
    inner.AddComponent<Canvas>();
    Box("InInner", inner, {0, 0, 10, 10}).AddComponent<Text>();
    GameObject& off = MakeCanvas("OffCanvas");
    Box("InOff", off, {0, 0, 10, 10}).AddComponent<Image>();
    // Here the component is disabled while its object stays active, and that alone must drop
    // everything below it.
    off.GetComponent<Canvas>()->SetEnabled(false);
    UiList ui;
    CollectUi(w, 800, 600, ui);
    EXPECT_EQ(DrawnNames(ui), (std::vector<std::string>{"Shown", "InInner"}));
}

TEST_F(UiFixture, ThePointerFindsTheTopmostElementThatTakesIt) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& panel = Box("Panel", canvas, {0, 0, 400, 400});
    panel.AddComponent<Image>();
    GameObject& button = Box("Button", panel, {50, 50, 100, 50});
    button.AddComponent<Button>();
    // A label over the button lets the pointer through to it.
    Box("Caption", panel, {50, 50, 100, 50}).AddComponent<Text>();
    GameObject& shown = Box("Popup", canvas, {300, 300, 200, 200});
    shown.AddComponent<Image>();
    UiList ui;
    CollectUi(w, 800, 600, ui);
    struct Case {
        float x, y;
        GameObject* expected;
    };
    // Rects include their left and top edges but not the right and bottom ones: the button covers
    // x 50 to 149, so 149 hits it and 150 falls to the panel. At (350, 350) panel and popup
    // overlap and the popup wins, being drawn later. At (700, 100) there is only the canvas, which
    // takes nothing.
    const Case cases[] = {
        {60, 60, &button},  {149, 99, &button}, {150, 60, &panel},   {10, 10, &panel},
        {350, 350, &shown}, {399, 399, &shown}, {700, 100, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui.HitTest(c.x, c.y), c.expected) << c.x << "," << c.y;
    // The list is not collected again, so the popup's item is still in it. HitTest has to notice
    // that the object is gone and go on to the panel below.
    w.DestroyImmediate(&shown);
    EXPECT_EQ(ui.HitTest(350, 350), &panel) << "a destroyed element takes nothing, even in this frame's list";
}

TEST(UiPainter, AMaskedFieldShowsOneMarkPerCharacter) {
    World w{WorldOptions{.echoLog = false}};
    InputField& field = w.CreateObject("password").AddComponent<InputField>();
    struct Case {
        std::string text;
        bool masked;
        std::string shown;
    };
    const Case cases[] = {
        {"hunter2", false, "hunter2"},
        {"hunter2", true, "*******"},
        {"", true, ""},
        {"\xC3\xA9\xF0\x9F\x98\x80z", true, "***"}, // é, an emoji and z: three characters, seven bytes
    };
    // The same field is used for each row, so both text and masked are set anew before checking.
    for (const Case& c : cases) {
        field.SetText(c.text);
        field.masked = c.masked;
        // Shown needs no painter object, so the masking can be checked without a window. Marks are
        // counted per character, so an empty field shows none.
        EXPECT_EQ(UiPainter::Shown(field), c.shown) << c.text;
        EXPECT_EQ(field.text(), c.text) << "the field keeps what was typed";
    }
}
