// The menu's screens on a simulated clock: what each panel handler shows and hides, the camera's three
// views, the list slides reaching their ends after `duration`, the skin slots, the war locks gate and the
// loading bar following its marker.

#include "MenusTestSupport.h"

#include <cmath>
#include <functional>

#include "engine/media/ParticleSystem.h"
#include "engine/ui/Slider.h"

namespace game::test {
namespace {

using Member = engine::Ref<engine::GameObject> Multiplayer::*;
using Handler = std::function<void(Multiplayer&)>;

// Runs one menu against a stub backend; the helpers read the state that the tests compare.
class MenuScreens : public ::testing::Test {
protected:
    // The comma expression prepares the stub's answer before its URL goes to the menu, so a save
    // sent while the menu is being built already gets a reply.
    MenuScreens() : menu((stub.Answer("/save-game", {200, "{}"}), stub.Url())) {}

    // Reads the panel's own active flag, which says nothing about a hidden parent.
    bool Shown(Member m) const { return (menu.lobby.Get()->*m)->activeSelf(); }
    float SpellListX() const { return menu.lobby->listTransform->position.x; }
    float ShopListX() const { return menu.lobby->listTransformS->position.x; }
    engine::Vector3 CameraPosition() const { return menu.lobby->Camera->transform().position(); }
    engine::Quaternion CameraRotation() const { return menu.lobby->Camera->transform().rotation(); }
    // Rounds instead of cutting, as a float quotient just under a whole number would otherwise
    // lose a frame.
    int FramesOf(float seconds) const { return int(std::lround(seconds / MenuWorld::kDt)); }

    // Must be declared before menu: members are built in this order and destroyed in reverse, so
    // the stub is there for the menu's whole life.
    StubServer stub;
    MenuWorld menu;
};

bool Near(engine::Vector3 a, engine::Vector3 b) {
    return engine::Vector3::Distance(a, b) < 1e-3f;
}
// q and -q are the same rotation, so the sign of the dot product is dropped. For unit quaternions
// a value near 1 means equal.
bool Near(engine::Quaternion a, engine::Quaternion b) {
    const float dot = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return dot > 1 - 1e-5f;
}

// One row per handler: the panels it must leave shown and those it must leave hidden. A panel in
// neither list is not checked, and modelsHidden = false makes no claim about the skin models.
struct PanelCase {
    const char* name;
    Handler handler;
    std::vector<Member> shown, hidden;
    bool modelsHidden;
};

// Rows share one menu and run in this order. BackFromUI is the row that expects Play to be shown
// again, while OpenFriends and OpenSettings expect it hidden.
const std::vector<PanelCase> kPanelCases = {
    {"BackFromUI",
     [](Multiplayer& m) { m.BackFromUI(); },
     {&Multiplayer::SkinBtn, &Multiplayer::Play},
     {&Multiplayer::WarLocks, &Multiplayer::FriendsUI, &Multiplayer::ShopSection, &Multiplayer::ShopSelect,
      &Multiplayer::SettingsV, &Multiplayer::SkinSection, &Multiplayer::SkinSelect,
      &Multiplayer::CloseSelect},
     true},
    {"Close",
     [](Multiplayer& m) { m.Close(); },
     {&Multiplayer::SkinBtn, &Multiplayer::rlbtnback, &Multiplayer::CloseSelect},
     {&Multiplayer::ChooseSkinV, &Multiplayer::SkinSelect, &Multiplayer::SkinSection,
      &Multiplayer::BookSelect, &Multiplayer::BookSection},
     true},
    {"OpenShop",
     [](Multiplayer& m) { m.OpenShop(); },
     {&Multiplayer::SkinBtn, &Multiplayer::ShopSection, &Multiplayer::ShopSelect},
     {&Multiplayer::ChooseSkinV, &Multiplayer::SkinSelect, &Multiplayer::SkinSection,
      &Multiplayer::BookSelect, &Multiplayer::BookSection, &Multiplayer::CloseSelect},
     true},
    {"OpenSkinsL",
     [](Multiplayer& m) { m.OpenSkinsL(); },
     {&Multiplayer::SkinSelect, &Multiplayer::SkinSection},
     {&Multiplayer::SkinBtn, &Multiplayer::ShopSection, &Multiplayer::ShopSelect, &Multiplayer::BookSelect,
      &Multiplayer::BookSection, &Multiplayer::ChooseSkinV, &Multiplayer::CloseSelect},
     false},
    {"OpenBook",
     [](Multiplayer& m) { m.OpenBook(); },
     {&Multiplayer::SkinBtn, &Multiplayer::BookSelect, &Multiplayer::BookSection},
     {&Multiplayer::ShopSection, &Multiplayer::ShopSelect, &Multiplayer::SkinSelect,
      &Multiplayer::ChooseSkinV, &Multiplayer::SkinSection, &Multiplayer::CloseSelect},
     true},
    {"OpenSpells",
     [](Multiplayer& m) { m.OpenSpells(); },
     {&Multiplayer::SkinBtn, &Multiplayer::SpellSection},
     {&Multiplayer::ShopSection, &Multiplayer::SkinSelect, &Multiplayer::SkinSection,
      &Multiplayer::ChooseSkinV, &Multiplayer::ShopSelect, &Multiplayer::BookSelect,
      &Multiplayer::BookSection, &Multiplayer::CloseSelect},
     true},
    {"OpenFriends",
     [](Multiplayer& m) { m.OpenFriends(); },
     {&Multiplayer::FriendsUI},
     {&Multiplayer::Play},
     false},
    {"OpenSettings",
     [](Multiplayer& m) { m.OpenSettings(); },
     {&Multiplayer::SettingsV},
     {&Multiplayer::Play},
     false},
    {"ChooseSkinVV", [](Multiplayer& m) { m.ChooseSkinVV(); }, {&Multiplayer::ChooseSkinV}, {}, false},
};

// Presets each listed panel to the wrong state first, so a handler that forgets one fails even if
// an earlier row had left it right.
TEST_F(MenuScreens, EachPanelHandlerShowsAndHidesItsPanels) {
    for (const PanelCase& c : kPanelCases) {
        SCOPED_TRACE(c.name);
        // Start from the opposite of what the handler should leave.
        for (Member m : c.shown)
            (menu.lobby.Get()->*m)->SetActive(false);
        for (Member m : c.hidden)
            (menu.lobby.Get()->*m)->SetActive(true);
        for (const auto& model : menu.lobby->Skins)
            model->SetActive(true);
        // Taken just before the call, so that only sounds started by this handler raise the count.
        const int sounds = menu.lobby->btnsound->playCount();
        c.handler(*menu.lobby);
        for (Member m : c.shown)
            EXPECT_TRUE(Shown(m));
        for (Member m : c.hidden)
            EXPECT_FALSE(Shown(m));
        if (c.modelsHidden)
            for (const auto& model : menu.lobby->Skins)
                EXPECT_FALSE(model->activeSelf());
        EXPECT_GT(menu.lobby->btnsound->playCount(), sounds);
        // Lets a slide started by this handler finish, two frames to spare, so that its late
        // hiding of a list does not fall into the next row.
        menu.Step(FramesOf(menu.lobby->duration) + 2);
    }
}

// Neighbouring cases expect different views, so from the second case on a handler that leaves the
// camera alone cannot pass.
TEST_F(MenuScreens, TheCameraMovesToTheViewOfEachHandler) {
    const std::vector<engine::Vector3>& at = menu.lobby->camlocations;
    // Both entries 0 and 1 are read below; without them the test stops here.
    ASSERT_GE(at.size(), 2u);
    struct View {
        engine::Vector3 position, angles;
    };
    // The home view uses the second camera location; the first belongs to the skin view.
    const View home{at[1], {-4.9f, -105.2f, 0}};
    const View panel{{595.5f, 155.4f, -540.2f}, {0, -84.6f, 0}};
    const View skin{at[0], {0, -78.1f, 0}};
    struct Case {
        const char* name;
        Handler handler;
        View view;
    };
    const std::vector<Case> cases = {
        {"Close", [](Multiplayer& m) { m.Close(); }, panel},
        {"BackFromUI", [](Multiplayer& m) { m.BackFromUI(); }, home},
        {"OpenShop", [](Multiplayer& m) { m.OpenShop(); }, panel},
        {"Back", [](Multiplayer& m) { m.Back(); }, home},
        {"OpenSkins", [](Multiplayer& m) { m.OpenSkins(1); }, skin},
        {"OpenBook", [](Multiplayer& m) { m.OpenBook(); }, panel},
        {"BackFromUI again", [](Multiplayer& m) { m.BackFromUI(); }, home},
        {"OpenSpells", [](Multiplayer& m) { m.OpenSpells(); }, panel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.handler(*menu.lobby);
        // No frame is stepped between the call and the check: the camera jumps within the handler
        // and does not glide.
        EXPECT_TRUE(Near(CameraPosition(), c.view.position));
        EXPECT_TRUE(Near(CameraRotation(), engine::Quaternion::Euler(c.view.angles)));
    }
    // Handlers that keep the view where it is.
    const engine::Vector3 before = CameraPosition();
    // The last case left the panel view, and these three handlers must not change it.
    menu.lobby->OpenSkinsL();
    menu.lobby->OpenFriends();
    menu.lobby->ChooseSkinVV();
    EXPECT_TRUE(Near(CameraPosition(), before));
}

// A list is out of view at x = 2000 and in view at x = 0. Its object is shown when the slide-in
// starts, and hidden only when the slide-out has ended.
TEST_F(MenuScreens, TheListsSlideInAndOutOverTheDuration) {
    Multiplayer& lobby = *menu.lobby;
    // The frame counts and the halfway value below rest on this duration.
    ASSERT_FLOAT_EQ(lobby.duration, 2.0f);
    const int slide = FramesOf(lobby.duration);
    ASSERT_EQ(SpellListX(), 2000);

    lobby.OpenSpells();
    EXPECT_TRUE(lobby.targetObject->activeSelf());
    // Half of the frames bring x from 2000 to about 1000; the margin of 40 allows for a frame or
    // so of offset.
    menu.Step(slide / 2);
    EXPECT_NEAR(SpellListX(), 1000, 40); // linear: half the way after half the time
    // One frame short of the duration the list is still on its way. Two frames later it must stand
    // at exactly 0, so the slide has to set its end value and not just come near it.
    menu.Step(slide / 2 - 1);
    EXPECT_GT(SpellListX(), 0);
    menu.Step(2);
    EXPECT_EQ(SpellListX(), 0);

    lobby.OpenShop(); // spell list out, shop list in
    EXPECT_TRUE(lobby.targetObjectS->activeSelf());
    // Two frames before the end the leaving list is still shown and short of 2000; three more
    // frames carry it past the end.
    menu.Step(slide - 2);
    EXPECT_TRUE(lobby.targetObject->activeSelf());
    EXPECT_LT(SpellListX(), 2000);
    menu.Step(3);
    EXPECT_EQ(SpellListX(), 2000);
    EXPECT_EQ(ShopListX(), 0);
    EXPECT_FALSE(lobby.targetObject->activeSelf());
    EXPECT_TRUE(lobby.targetObjectS->activeSelf());

    // Two slide-outs in a row: both lists hidden after the duration.
    lobby.BackFromUI();
    // The second call comes in the same frame, while the shop list has only begun to leave. It
    // must neither cancel the hiding nor leave a list on screen.
    lobby.BackFromUI();
    menu.Step(slide - 2);
    EXPECT_TRUE(lobby.targetObjectS->activeSelf());
    menu.Step(3);
    EXPECT_EQ(ShopListX(), 2000);
    EXPECT_FALSE(lobby.targetObject->activeSelf());
    EXPECT_FALSE(lobby.targetObjectS->activeSelf());
}

// Guards against the end of an abandoned slide-out hiding a list that has since been called back.
TEST_F(MenuScreens, AListBroughtBackWhileLeavingStaysInView) {
    Multiplayer& lobby = *menu.lobby;
    const int slide = FramesOf(lobby.duration);
    lobby.OpenSpells();
    // One frame more than the slide, so the list is fully in view before it is sent away.
    menu.Step(slide + 1);
    lobby.BackFromUI(); // the spell list starts to leave...
    menu.Step(slide / 4);
    lobby.OpenSpells(); // ...and is called back before it is gone
    // The abandoned slide-out would have ended three quarters of a slide after the recall. Two
    // whole slides cover that moment and the end of the new slide-in as well.
    menu.Step(2 * slide);
    EXPECT_TRUE(lobby.targetObject->activeSelf());
    EXPECT_EQ(SpellListX(), 0);
}

// Follows one slot from opening it, through choosing a style, to the save that reaches the
// backend.
TEST_F(MenuScreens, OpenSkinsMakesItsSlotCurrentAndShowsOnlyThatSlot) {
    menu.SignIn();
    Multiplayer& lobby = *menu.lobby;
    const int bolts = lobby.LightBolt->playCount();
    lobby.OpenSkins(2);
    EXPECT_EQ(lobby.skinindex, 2);
    EXPECT_GT(lobby.LightBolt->playCount(), bolts);
    // Checks the other slots too, since the one opened must be the only one shown, both as model
    // and as section.
    for (int slot = 0; slot < kSkinSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(lobby.Skins[slot]->activeSelf(), slot == 2);
        EXPECT_EQ(lobby.skinssections[slot]->activeSelf(), slot == 2);
    }
    menu.Step();
    // Waits for saves already under way, so that the count taken next is a firm base and the +1
    // below belongs to choosestyle alone.
    ASSERT_TRUE(menu.SettleSaves());
    const size_t saves = stub.Count("/save-game");
    lobby.choosestyle(2);
    // The list is indexed by slot: slot 2 now holds 2, and the others keep 0.
    EXPECT_EQ(menu.account->skins, (std::vector<int32_t>{0, 0, 2}));
    ASSERT_TRUE(menu.SettleSaves());
    EXPECT_EQ(stub.Count("/save-game"), saves + 1);
    EXPECT_EQ(Saves(stub).back()["skins"], nlohmann::json({0, 0, 2}));

    // Opening the skin list gives up the chosen slot and goes back to slot 0.
    lobby.OpenSkinsL();
    EXPECT_EQ(lobby.skinindex, 0);
}

// Calls the same handler twice, first as a guest and then signed in; the signedin flag alone
// decides which way it goes.
TEST_F(MenuScreens, WarLocksOpenForASignedInPlayerAndAGuestGetsTheAccountPromptOnly) {
    Multiplayer& lobby = *menu.lobby;
    ASSERT_FALSE(lobby.signedin);
    std::vector<bool> before;
    const std::vector<Member> panels = {&Multiplayer::WarLocks, &Multiplayer::rlbtnback,
                                        &Multiplayer::SkinBtn, &Multiplayer::ChooseSkinV,
                                        &Multiplayer::RealBackground};
    // The guest's call is compared with this snapshot, so the test does not depend on which panels
    // the menu starts with.
    for (Member m : panels)
        before.push_back(Shown(m));
    const engine::Vector3 camera = CameraPosition();
    lobby.TryOpenWarLocks();
    EXPECT_TRUE(lobby.PopWindowAccount->activeSelf());
    for (size_t i = 0; i < panels.size(); ++i)
        EXPECT_EQ(Shown(panels[i]), before[i]);
    EXPECT_TRUE(Near(CameraPosition(), camera));

    // The prompt is closed by hand, so that finding it closed afterwards proves the second call
    // did not open it.
    lobby.PopWindowAccount->SetActive(false);
    lobby.signedin = true;
    // Any slot but 0 would do: it makes the reset to 0 at the end visible.
    lobby.skinindex = 2;
    lobby.TryOpenWarLocks();
    EXPECT_FALSE(lobby.PopWindowAccount->activeSelf());
    EXPECT_TRUE(Shown(&Multiplayer::WarLocks));
    EXPECT_TRUE(Shown(&Multiplayer::rlbtnback));
    EXPECT_FALSE(Shown(&Multiplayer::RealBackground));
    EXPECT_FALSE(Shown(&Multiplayer::Play));
    // The handler hides the parent object of the counters, so the flag is read there and not on
    // countsui.
    EXPECT_FALSE(lobby.countsui->transform().parent()->gameObject().activeSelf());
    EXPECT_EQ(lobby.skinindex, 0);
}

// The marker's x position is the value of the bar; whatever moves the marker drives the bar
// through it.
TEST_F(MenuScreens, TheLoadingBarShowsItsMarkersXEveryFrame) {
    Multiplayer& lobby = *menu.lobby;
    // With a maximum of 1 the three positions, up to 1.0 itself, are all within the bar's range.
    lobby.LoadingGame->SetMaxValue(1);
    for (float x : {0.25f, 0.7f, 1.0f}) {
        lobby.LoadingAnim->transform().SetPosition({x, 0, 0});
        // One frame is enough: the bar takes over the position as it is, without easing towards
        // it.
        menu.Step();
        EXPECT_FLOAT_EQ(lobby.LoadingGame->value(), x);
    }
}

} // namespace
} // namespace game::test
