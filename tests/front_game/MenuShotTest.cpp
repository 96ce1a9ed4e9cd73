// The menu drawn in a window: its panels and buttons where the layout puts them, and a click on Play that
// starts the way into a match.

#include <gtest/gtest.h>

#include "engine/front/UiList.h"
#include "engine/media/Camera.h"
#include "engine/ui/Ui.h"
#include "game/content/UiLayout.h"
#include "tests/front_game/MenuWorld.h"
#include "tests/front_game/ShotSupport.h"

using namespace game;
using namespace game::shots;

namespace {

struct MenuShot : ::testing::Test {
    std::unique_ptr<engine::front::FrontEnd> front;
    std::unique_ptr<engine::World> world;

    void SetUp() override {
        auto opened = OpenWindow();
        if (!opened.frontEnd)
            GTEST_SKIP() << "no GL window here, the menu is not drawn: " << opened.error;
        front = std::move(opened.frontEnd);
        world = MakeMenuWorld();
        Lobby(*world).OnJoinedLobby(); // the lobby is joined: Play shows
    }

    engine::front::Pixels Draw() {
        world->Step(0.02f);
        front->Frame(*world);
        return front->Capture();
    }
    engine::UiRect RectOf(const char* path) {
        return engine::ScreenRect(world->Find("Canvas")->transform().Find(path)->gameObject(),
                                  {0, 0, kWidth, kHeight});
    }
    Rgb Background() const {
        return ToRgb(world->Find("MenuCamera")->GetComponent<engine::Camera>()->backgroundColor);
    }
};

} // namespace

TEST_F(MenuShot, ThePanelsAndButtonsShowWhereTheyAreLaidOut) {
    const engine::front::Pixels p = Draw();
    ASSERT_TRUE(front->Screenshot(ShotPath("menu")));

    // The Play button: the button's colour across its face, left and right of its caption.
    const engine::UiRect play = RectOf("Play");
    EXPECT_EQ(play, (engine::UiRect{480, 554, 320, 70}));
    const int playY = int(play.center().y);
    for (const int x : {int(play.x) + 20, int(play.x + play.width) - 20})
        ExpectNear(Mean(p, x, playY), ToRgb(kPlayColour), 12, "Play button");
    // Above it and far beside it the button's colour is nowhere.
    struct Spot {
        const char* what;
        int x, y;
    };
    const Spot away[] = {{"above Play", 640, 300},
                         {"left of Play", 300, 600},
                         {"right of Play", 1000, 600},
                         {"top left", 60, 60},
                         {"top centre", 640, 160}};
    for (const Spot& s : away)
        EXPECT_GT(Distance(Mean(p, s.x, s.y), ToRgb(kPlayColour)), 60) << s.what;

    // The panel of menu buttons on the left: the panel's colour between its buttons, a button face on each.
    const engine::UiRect panel = RectOf("SkinBtn");
    EXPECT_LT(panel.x + panel.width, 300);
    ExpectNear(Mean(p, int(panel.x) + 5, int(panel.center().y), 2), Over(kPanelColour, Background()), 10,
               "menu panel beside its buttons");
    for (const char* button : {"SkinBtn/OpenSpells", "SkinBtn/OpenShop", "SkinBtn/Close"}) {
        const engine::UiRect r = RectOf(button);
        ExpectNear(Mean(p, int(r.x) + 12, int(r.center().y), 3), {219, 219, 219}, 12, button);
    }
    // The coin counter's panel in the top-right corner, and the empty screen between the panels.
    const engine::UiRect coins = RectOf("CoinsPanel");
    EXPECT_GT(coins.x, kWidth / 2);
    ExpectNear(Mean(p, int(coins.x) + 8, int(coins.center().y), 2), Over(kPanelColour, Background()), 10,
               "coin panel");
    ExpectNear(Mean(p, 900, 400), Background(), 6, "the screen between the panels");
}

TEST_F(MenuShot, AClickOnPlayStartsTheWayIntoAMatch) {
    Multiplayer& lobby = Lobby(*world);
    Draw(); // the first frame lays the menu out
    const engine::UiRect play = RectOf("Play");
    struct Case {
        const char* what;
        int x, y;
        bool starts;
    };
    const Case cases[] = {
        {"just right of Play", int(play.x + play.width) + 4, int(play.center().y), false},
        {"just above Play", int(play.center().x), int(play.y) - 2, false},
        {"on Play", int(play.center().x), int(play.center().y), true},
    };
    for (const Case& c : cases) {
        PushClick(c.x, c.y);
        Draw();
        EXPECT_EQ(lobby.selectplay, c.starts) << c.what;
        EXPECT_EQ(lobby.JoinBar->activeInHierarchy(), c.starts) << c.what;
    }
    ASSERT_TRUE(front->Screenshot(ShotPath("menu-after-play")));
    // After the join delay the lobby asks the room registry (which is not there: the attempt fails).
    for (int i = 0; i < 150 && !world->log.Contains("calling func joiningb"); ++i)
        Draw();
    EXPECT_TRUE(world->log.Contains("calling func joiningb"));
}
