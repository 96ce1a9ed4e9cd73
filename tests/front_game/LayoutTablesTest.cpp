// The laid-out screens without a window: every place of the menu's and the HUD's tables names an element,
// and every element that takes the pointer is the one the pointer finds at its own middle (nothing drawn
// later covers it).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/front/UiList.h"
#include "engine/ui/Ui.h"
#include "game/content/PlayerTemplate.h"
#include "tests/avatar/ArenaHarness.h"
#include "tests/front_game/MenuWorld.h"

using namespace game;
using namespace game::shots;

namespace {

// Lays out the menu, the HUD and a small canvas tree at 1280 by 720 and checks by hit testing that
// what should take the pointer can be reached. A test brings the world into the state to be
// judged, opening windows and letting slides finish, and only then calls CollectUi, because the
// UiList describes the screen at that moment. CoveredTargets makes the shared check: it hit-tests
// the middle of each control and returns the names of those that fail, so a failed comparison
// prints the culprits. The last test uses a world of its own to pin down the drawing order on
// which such hits depend.
constexpr float kScreenWidth = 1280, kScreenHeight = 720;

// Climbs from found through its parents until it meets element. The element itself counts, so does
// a label inside a button; a null found, where the pointer hits nothing, gives false.
bool IsAtOrBelow(const engine::GameObject* found, const engine::GameObject& element) {
    for (const engine::Transform* t = found ? &found->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &element)
            return true;
    return false;
}

// Whether the element is something to press or to hold: a button, an input field or a joystick.
bool IsControl(const engine::GameObject& element) {
    return element.GetComponent<engine::Button>() || element.GetComponent<engine::InputField>() ||
           element.GetComponent<engine::Joystick>();
}

// The names of the controls that another element covers at their middle, or that lie off screen. An
// open window (if any) may cover what lies under it, but nothing may cover its own elements.
std::vector<std::string> CoveredTargets(const engine::front::UiList& ui,
                                        const engine::GameObject* window = nullptr) {
    std::vector<std::string> covered;
    for (const engine::front::UiTarget& target : ui.targets) {
        const engine::GameObject* element = target.object.Get();
        if (!IsControl(*element))
            continue;
        const engine::UiPoint c = target.rect.center();
        // The far edges are excluded: pixels run from 0 to 1279 across and 0 to 719 down.
        const bool onScreen = c.x >= 0 && c.y >= 0 && c.x < kScreenWidth && c.y < kScreenHeight;
        const engine::GameObject* found = ui.HitTest(c.x, c.y);
        // Excuses a control only if it is outside the window and the hit is inside it. A home
        // button under the settings window passes; the same button under another home panel is
        // reported, and so is a window's own button covered by the window's picture.
        const bool underWindow = window && !IsAtOrBelow(element, *window) && IsAtOrBelow(found, *window);
        // Being off screen is reported in any case; an open window does not excuse it.
        if (!onScreen || !(IsAtOrBelow(found, *element) || underWindow))
            covered.push_back(element->name);
    }
    return covered;
}

} // namespace

TEST(MenuLayout, EveryPlaceNamesAnElementAndTheShownButtonsAreFreeToPress) {
    auto world = MakeMenuWorld();
    engine::Transform& canvas = world->Find("Canvas")->transform();
    // ApplyLayout returns the names it could not find under the canvas, so an empty vector means
    // that the whole table matched.
    EXPECT_EQ(ApplyLayout(canvas, MenuLayout()), std::vector<std::string>{});
    EXPECT_EQ(ApplyLayout(canvas, std::vector<UiPlace>{At("NoSuchPanel", {0, 0}, {0, 0}, {10, 10})}),
              std::vector<std::string>{"NoSuchPanel"});
    // Holds even after the unknown name just above: ApplyLayout hands such names back and does not
    // write this phrase to the log itself.
    EXPECT_FALSE(world->log.Contains("to place"));

    Lobby(*world).OnJoinedLobby(); // Play shows once the lobby is joined
    struct Case {
        const char* what;
        const char* shown; // a window opened over the home screen, or none
    };
    const Case cases[] = {
        {"home screen", nullptr},
        {"private room window", "FriendsUI"},
        {"settings", "SettingsV"},
        {"account prompt", "PopWindow"},
        {"register window", "RegisterW"},
        {"login window", "LoginW"},
        {"popup", "PopUp"},
    };
    // All cases use the same world, so each window is closed again at the end of its turn; left
    // open, it would cover the next one's controls.
    for (const Case& c : cases) {
        engine::Transform* shown = c.shown ? canvas.Find(c.shown) : nullptr;
        engine::GameObject* window = shown ? &shown->gameObject() : nullptr;
        if (c.shown) {
            ASSERT_NE(window, nullptr) << c.what;
            window->SetActive(true);
        }
        engine::front::UiList ui;
        engine::front::CollectUi(*world, kScreenWidth, kScreenHeight, ui);
        EXPECT_EQ(CoveredTargets(ui, window), std::vector<std::string>{}) << c.what;
        // Play stays among the targets even while a window covers it, since the list holds what
        // takes the pointer and leaves it to HitTest to say what is in front.
        const engine::UiRect* play = ui.TargetRect(*Lobby(*world).Play);
        ASSERT_NE(play, nullptr) << c.what;
        // The limit is 92160 square pixels, a tenth of 1280 * 720 = 921600, so a Play stretched
        // over the screen would fail.
        EXPECT_LT(play->width * play->height, kScreenWidth * kScreenHeight / 10) << "Play is one button";
        if (window)
            window->SetActive(false);
    }
}

TEST(HudLayout, EveryPlaceNamesAnElementAndTheRoundsButtonsAreFreeToPress) {
    game::testing::ArenaHarness a;
    a.Join("Ann");
    a.Join("Bob");
    a.Settle();
    PlayerManager& ann = *a.Owned(0);
    engine::Transform& hud = ann.Canvas->transform();
    EXPECT_EQ(ApplyLayout(hud, HudLayout()), std::vector<std::string>{});
    EXPECT_FALSE(a.world(0).log.Contains("to place"));

    // Has to come before CollectUi: elements in a hidden tree are not gathered, and the buttons
    // would be missing from the targets.
    ann.btns->SetActive(true); // as at a round's start
    engine::front::UiList ui;
    engine::front::CollectUi(a.world(0), kScreenWidth, kScreenHeight, ui);
    // Eight is the number of names looked up below. Without this check an empty list would pass
    // the next one, having no control to report.
    ASSERT_GE(ui.targets.size(), 8u) << "the HUD shows";
    // No window is passed, so no covering is excused.
    EXPECT_EQ(CoveredTargets(ui), std::vector<std::string>{});
    for (const char* name :
         {"shieldb", "Flashb", "JumpBtn", "MuteBtn", "Joystick", "Mr Frog", "Switch", "Mask"}) {
        // The names are spread over two parents: what is not found under btns is looked for under
        // BackgroundChoose, and only a miss in both fails.
        const engine::Transform* element = hud.Find(std::string("btns/") + name);
        if (!element)
            element = hud.Find(std::string("BackgroundChoose/") + name);
        ASSERT_NE(element, nullptr) << name;
        const engine::UiRect* rect = ui.TargetRect(element->gameObject());
        ASSERT_NE(rect, nullptr) << name << " takes the pointer";
        EXPECT_LT(rect->width * rect->height, kScreenWidth * kScreenHeight / 4) << name << " is laid out";
    }
    // The health bar sits in the top-left corner and the flash lies over it.
    const engine::UiRect bar =
        engine::ScreenRect(ann.healthSlider->gameObject(), {0, 0, kScreenWidth, kScreenHeight});
    // Compared exactly. The mana bar's top then has to be 20 + 26 + 16 = 62.
    EXPECT_EQ(bar, (engine::UiRect{20, 20, 320, 26}));
    EXPECT_EQ(
        engine::ScreenRect(ann.healthSlider->gameObject().transform().parent()->Find("manasta")->gameObject(),
                           {0, 0, kScreenWidth, kScreenHeight})
            .y,
        bar.y + bar.height + 16)
        << "the mana bar sits under the health bars";
    EXPECT_EQ(engine::ScreenRect(ann.HealBar[0]->gameObject(), {0, 0, kScreenWidth, kScreenHeight}), bar);
}

TEST(MenuLayout, TheShopsTheBookAndTheSkinSlotsOpenLaidOutOnTheScreen) {
    struct Case {
        const char* what;
        void (*open)(Multiplayer&);
        const char* section;
        // Taken from the game's own tables for the spells and the skins, so a longer table raises
        // the number that must show.
        size_t controls; // at least this many controls of the section show
    };
    const Case cases[] = {
        {"spell shop", [](Multiplayer& m) { m.OpenSpells(); }, "SpellSection", kShopSpells.size()},
        {"book", [](Multiplayer& m) { m.OpenBook(); }, "BookSection", 1},
        {"skins of the first slot", [](Multiplayer& m) { m.OpenSkins(0); }, "SkinSection", kStylesOfSlot[0]},
    };
    for (const Case& c : cases) {
        // A new world for each case, so a section opened earlier cannot lie over this one.
        auto world = MakeMenuWorld();
        Multiplayer& lobby = Lobby(*world);
        c.open(lobby);
        // 150 steps of 0.02 make 3 seconds of game time. Entries gathered in mid-slide could still
        // lie outside their panel.
        for (int i = 0; i < 150; ++i) // the lists slide in
            world->Step(0.02f);
        engine::Transform* section = world->Find("Canvas")->transform().Find(c.section);
        ASSERT_NE(section, nullptr) << c.what;
        ASSERT_TRUE(section->gameObject().activeInHierarchy()) << c.what;
        const engine::UiRect panel =
            engine::ScreenRect(section->gameObject(), {0, 0, kScreenWidth, kScreenHeight});
        engine::front::UiList ui;
        engine::front::CollectUi(*world, kScreenWidth, kScreenHeight, ui);
        size_t inside = 0;
        for (const engine::front::UiTarget& target : ui.targets) {
            // Only the section's own controls are measured against its panel; CoveredTargets below
            // looks at the others.
            if (!IsAtOrBelow(target.object.Get(), section->gameObject()) || !IsControl(*target.object))
                continue;
            ++inside;
            const engine::UiRect& r = target.rect;
            // Touching an edge is allowed: an entry may fill the panel's full width or height.
            EXPECT_TRUE(r.x >= panel.x && r.y >= panel.y && r.x + r.width <= panel.x + panel.width &&
                        r.y + r.height <= panel.y + panel.height)
                << c.what << ": " << target.object->name << " lies outside its panel";
        }
        // The loop above passes when it finds nothing, so this count is what catches a section
        // that opened empty.
        EXPECT_GE(inside, c.controls) << c.what;
        EXPECT_EQ(CoveredTargets(ui, &section->gameObject()), std::vector<std::string>{}) << c.what;
    }
}

TEST(MenuLayout, ThePopupStandsOverTheShopThatOpenedIt) {
    auto world = MakeMenuWorld();
    Multiplayer& lobby = Lobby(*world);
    lobby.OpenSpells();
    for (int i = 0; i < 150; ++i)
        world->Step(0.02f);
    engine::GameObject& popup = world->Find("Canvas")->transform().Find("PopUp")->gameObject();
    popup.SetActive(true); // as a purchase that cannot be paid shows it
    engine::front::UiList ui;
    engine::front::CollectUi(*world, kScreenWidth, kScreenHeight, ui);
    // With the popup given as the window, the shop's controls beneath it are excused, but its own
    // buttons must be free.
    EXPECT_EQ(CoveredTargets(ui, &popup), std::vector<std::string>{});
    for (const char* button : {"PopUpWindow/Yes", "PopUpWindow/No"}) {
        engine::GameObject& element = popup.transform().Find(button)->gameObject();
        const engine::UiRect* rect = ui.TargetRect(element);
        ASSERT_NE(rect, nullptr) << button;
        // Stricter than CoveredTargets: the hit must be the button itself, not something inside
        // it.
        EXPECT_EQ(ui.HitTest(rect->center().x, rect->center().y), &element) << button << " is on top";
    }
    // A shop entry under the popup takes no press: the popup (its dimmed screen or its window) takes it.
    const engine::GameObject& entry = lobby.SpellSection->transform().GetChild(0)->GetChild(0)->gameObject();
    // The covered entry keeps its rect in the list, which gives the point to press.
    const engine::UiPoint at = ui.TargetRect(entry)->center();
    EXPECT_TRUE(IsAtOrBelow(ui.HitTest(at.x, at.y), popup));
}

TEST(CanvasSorting, ANestedCanvasThatOverridesTheSortingDrawsOverLaterPanelsWhileItsTreeShows) {
    engine::World w{engine::WorldOptions{.name = "ui", .echoLog = false}};
    engine::GameObject& root = w.CreateObject("Root");
    engine::Canvas& rootCanvas = root.AddComponent<engine::Canvas>();
    engine::GameObject& popup = w.CreateObject("Popup", &root.transform());
    popup.AddComponent<engine::Image>();
    w.CreateObject("PopupButton", &popup.transform()).AddComponent<engine::Button>();
    w.CreateObject("LaterPanel", &root.transform()).AddComponent<engine::Image>();
    // Gathers anew on each call, since the changes between calls do not reach an old list. Items
    // come in drawing order, the last on top, while the hit at 10,10 is the front element. That
    // object belongs to w, so the pointer outlives the local list.
    auto drawn = [&] {
        engine::front::UiList ui;
        engine::front::CollectUi(w, kScreenWidth, kScreenHeight, ui);
        std::vector<std::string> names;
        for (const engine::front::UiItem& item : ui.items)
            names.push_back(item.component->gameObject().name);
        return std::pair{names, ui.HitTest(10, 10)};
    };
    EXPECT_EQ(drawn().first, (std::vector<std::string>{"Popup", "PopupButton", "LaterPanel"}))
        << "a plain nested element draws in its tree's order";

    engine::Canvas& layer = popup.AddComponent<engine::Canvas>();
    // The order alone has no effect; it counts only once overrideSorting is set.
    layer.sortingOrder = 5;
    EXPECT_EQ(drawn().first, (std::vector<std::string>{"Popup", "PopupButton", "LaterPanel"}))
        << "a nested canvas without the override is part of its tree";
    layer.overrideSorting = true;
    const auto [names, hit] = drawn();
    // The popup moves as a whole: its button goes with it and still draws after it, both now over
    // LaterPanel.
    EXPECT_EQ(names, (std::vector<std::string>{"LaterPanel", "Popup", "PopupButton"}));
    EXPECT_EQ(hit->name, "PopupButton") << "it takes the pointer first";

    // Overriding the sorting changes the order only. The popup still hangs under the root and
    // disappears with the root's canvas.
    rootCanvas.SetEnabled(false);
    EXPECT_TRUE(drawn().first.empty()) << "a hidden tree hides its popup";
    rootCanvas.SetEnabled(true);
    popup.SetActive(false);
    EXPECT_EQ(drawn().first, std::vector<std::string>{"LaterPanel"});
}
