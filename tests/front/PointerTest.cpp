// Pointer routing without a window: presses, drags, releases and clicks reach the engine's pointer events,
// input fields take the keyboard, the joystick follows the finger.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/front/PointerRouter.h"
#include "engine/front/UiList.h"
#include "engine/ui/Ui.h"

using namespace engine;
using namespace engine::front;

namespace {

// Drives PointerRouter with made-up presses, moves, releases and typing over boxes on a canvas of
// 800 by 600, and checks what the elements under them receive. Boxes are made first, Layout then
// gathers them into ui, and each pointer call of the router searches that gathered list, so Layout
// has to come between the last Box and the first Press. The router carries state from call to
// call: the element each pointer holds and the field with the keyboard. Trace turns its events
// into strings, so one vector comparison checks order, pointer, position and delta together.
struct Trace : Component, PointerHandler {
    std::vector<std::string> events;
    void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
    void OnDrag(const PointerEventData& e) override { Add("drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("click", e); }
    // Coordinates are cut to whole numbers, which keeps the strings exact: a move from 100,100 to
    // 130,90 by pointer 0 reads "drag 0 130,90 d30,-10".
    void Add(const char* what, const PointerEventData& e) {
        events.push_back(std::string(what) + " " + std::to_string(e.pointerId) + " " +
                         std::to_string(int(e.x)) + "," + std::to_string(int(e.y)) + " d" +
                         std::to_string(int(e.dx)) + "," + std::to_string(int(e.dy)));
    }
};

struct RouterFixture : ::testing::Test {
    World w{WorldOptions{.name = "ui", .echoLog = false}};
    // Must stay declared after w: members are initialised in order, and this reference binds to an
    // object that w creates.
    GameObject& canvas = w.CreateObject("Canvas");
    PointerRouter router;
    UiList ui;

    void SetUp() override { canvas.AddComponent<Canvas>(); }
    // With anchor and pivot both at 0,0 the position is the box's corner nearest the origin, so r
    // can be read directly as screen coordinates in the tests.
    GameObject& Box(std::string name, UiRect r) {
        GameObject& o = w.CreateObject(std::move(name), &canvas.transform());
        RectTransform& t = o.AddComponent<RectTransform>();
        t.SetAnchor({0, 0});
        t.pivot = {0, 0};
        t.position = {r.x, r.y};
        t.size = {r.width, r.height};
        return o;
    }
    void Layout() { CollectUi(w, 800, 600, ui); }
};

} // namespace

TEST_F(RouterFixture, APressDragAndReleaseGoToThePressedElementAndEndInAClickOnlyOverIt) {
    Trace& look = Box("TouchPanel", {0, 0, 400, 600}).AddComponent<Trace>();
    Layout();
    router.Press(ui, 0, 100, 100);
    router.Move(ui, 0, 130, 90);
    router.Move(ui, 1, 50, 50);  // a finger never pressed here
    router.Move(ui, 0, 500, 90); // dragged beyond the element: the drags still come
    router.Release(ui, 0, 500, 90);
    router.Press(ui, -1, 10, 10);
    router.Release(ui, -1, 12, 11);
    // Each drag's delta counts from the same pointer's last position: 500 - 130 = 370. The first
    // release, at x 500, is past the panel's right edge at 400, so it ends without a click; the
    // second has moved by 2,1 but is still inside, so it clicks. Pointer 1 leaves no entry.
    EXPECT_EQ(look.events,
              (std::vector<std::string>{"down 0 100,100 d0,0", "drag 0 130,90 d30,-10",
                                        "drag 0 500,90 d370,0", "up 0 500,90 d0,0", "down -1 10,10 d0,0",
                                        "up -1 12,11 d0,0", "click -1 12,11 d0,0"}));
    EXPECT_EQ(router.pressed(0), nullptr);
}

TEST_F(RouterFixture, TwoFingersHoldTwoElementsAtOnce) {
    Trace& left = Box("Left", {0, 0, 100, 100}).AddComponent<Trace>();
    Trace& right = Box("Right", {200, 0, 100, 100}).AddComponent<Trace>();
    Layout();
    router.Press(ui, 0, 10, 10);
    router.Press(ui, 1, 210, 10);
    EXPECT_EQ(router.pressed(0), &left.gameObject());
    EXPECT_EQ(router.pressed(1), &right.gameObject());
    // The delta comes from finger 1's own press at 210, giving 10, and not from finger 0's
    // position.
    router.Move(ui, 1, 220, 10);
    router.Release(ui, 0, 10, 10);
    // The click is sent after the up, so it is the last entry. Finger 1 is still down, and the
    // right box hears nothing of this release.
    EXPECT_EQ(left.events.back(), "click 0 10,10 d0,0");
    EXPECT_EQ(right.events.back(), "drag 1 220,10 d10,0");
}

TEST_F(RouterFixture, AButtonThatADragHidesMidwayGetsNoClick) {
    Button& button = Box("Start", {0, 0, 100, 50}).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    Layout();
    router.Press(ui, -1, 10, 10);
    // Layout is not run again, so the release works with the list gathered while the button still
    // showed; the click has to be withheld by the button's state at that moment.
    button.gameObject().SetActive(false);
    router.Release(ui, -1, 10, 10);
    EXPECT_EQ(clicks, 0);
    button.gameObject().SetActive(true);
    router.Press(ui, -1, 10, 10);
    router.Release(ui, -1, 10, 10);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RouterFixture, AFieldTakesTheKeyboardOnAPressAndEndsItsEditWhenItLetsGo) {
    InputField& name = Box("Name", {0, 0, 200, 30}).AddComponent<InputField>();
    InputField& code = Box("Code", {0, 50, 200, 30}).AddComponent<InputField>();
    std::vector<std::string> ended;
    name.onEndEdit.AddListener([&](const std::string& t) { ended.push_back("name:" + t); });
    code.onEndEdit.AddListener([&](const std::string& t) { ended.push_back("code:" + t); });
    Layout();

    router.Type("lost"); // no field has the keyboard yet
    router.Press(ui, -1, 5, 5);
    router.Release(ui, -1, 5, 5);
    EXPECT_EQ(router.focused(), &name);
    // The é is two bytes in UTF-8, C3 A9. Removing a single byte would leave a stray C3 before the
    // next letter, and the comparison with "Zoe" would fail.
    router.Type("Zo\xC3\xA9");
    router.Backspace(); // the é goes whole
    router.Type("e");
    EXPECT_EQ(name.text(), "Zoe");
    router.Press(ui, -1, 5, 55); // to the other field
    EXPECT_EQ(router.focused(), &code);
    router.Type("AB12");
    // Ends the edit and frees the keyboard, so the "x" typed next reaches no field and code keeps
    // "AB12".
    router.Submit();
    EXPECT_EQ(router.focused(), nullptr);
    router.Type("x");
    router.Press(ui, -1, 5, 5);
    router.Press(ui, -1, 700, 500); // nowhere: the field lets go
    // The name field reports twice: losing the keyboard ends an edit even when nothing was typed
    // since the press.
    EXPECT_EQ(ended, (std::vector<std::string>{"name:Zoe", "code:AB12", "name:Zoe"}));
    EXPECT_EQ(code.text(), "AB12");
}

TEST_F(RouterFixture, TheJoystickFollowsTheFingerWithinItsRectAndCentresOnRelease) {
    Joystick& stick = Box("Joystick", {100, 300, 200, 200}).AddComponent<Joystick>();
    Layout();
    struct Case {
        float x, y, horizontal, vertical;
    };
    // The rect's middle is 200,400 and half its side is 100, so horizontal is (x - 200) / 100 and
    // vertical is (400 - y) / 100, positive towards smaller y. 150,450 gives -0.5,-0.5; 400,400
    // would give 2 and is held at 1.
    const Case cases[] = {
        {200, 400, 0, 0}, {300, 400, 1, 0}, {200, 300, 0, 1}, {150, 450, -0.5f, -0.5f}, {400, 400, 1, 0},
    };
    router.Press(ui, 3, 200, 400);
    for (const Case& c : cases) {
        router.Move(ui, 3, c.x, c.y);
        EXPECT_NEAR(stick.Horizontal(), c.horizontal, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(stick.Vertical(), c.vertical, 1e-5) << c.x << "," << c.y;
    }
    router.Release(ui, 3, 400, 400);
    EXPECT_EQ(stick.Horizontal(), 0);
    EXPECT_EQ(stick.Vertical(), 0);
}
