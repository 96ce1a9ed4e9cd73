// The account object's life in a world: one live Instance that survives scene loads, a later copy that
// destroys itself, and the menu counters it writes every frame (and their failure log once the menu is gone).

#include "AccountTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game::test {
namespace {

constexpr const char* kOffline = "Error cuz the google play service is offline";

std::vector<GooglePlayManager*> AccountObjects(engine::World& world) {
    return world.FindObjectsOfType<GooglePlayManager>();
}

TEST(AccountObject, TheMenuSceneGivesTheGuestRecordAndWiresTheWindows) {
    Menu menu("http://127.0.0.1:1");
    GooglePlayManager& account = *menu.account;
    EXPECT_EQ(GooglePlayManager::Instance(*menu.world), &account);
    EXPECT_EQ(account.SAVE_NAME, "player_save");
    EXPECT_EQ(account.idPlayer, 0);
    EXPECT_EQ(account.coins, 0);
    EXPECT_EQ(account.points, 0);
    EXPECT_TRUE(account.ownedItems.empty());
    EXPECT_TRUE(account.equipItems.empty());
    EXPECT_EQ(account.skins, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_FALSE(account.privateroom);
    EXPECT_EQ(account.baseUrl, "http://127.0.0.1:1");
    EXPECT_EQ(account.mp, menu.lobby.Get());
    for (bool wired :
         {bool(account.UsernameUI), bool(account.EmailUI), bool(account.PasswordUI),
          bool(account.RegisterError), bool(account.EmailUIL), bool(account.PasswordUIL),
          bool(account.LoginError), bool(account.PopWindow), bool(account.RegisterW), bool(account.LoginW)})
        EXPECT_TRUE(wired);
    // The password fields are drawn masked; the others are not.
    EXPECT_TRUE(account.PasswordUI->masked);
    EXPECT_TRUE(account.PasswordUIL->masked);
    EXPECT_FALSE(account.EmailUI->masked);
    // The prompt and both windows start hidden.
    EXPECT_FALSE(account.PopWindow->activeSelf());
    EXPECT_FALSE(account.RegisterW->activeSelf());
    EXPECT_FALSE(account.LoginW->activeSelf());
}

// Presses the button of that path under a window (inactive windows are opened for the press).
bool Press(engine::GameObject& window, std::string_view path) {
    engine::Transform* child = window.transform().Find(path);
    if (!child)
        return false;
    const bool wasShown = window.activeSelf();
    window.SetActive(true);
    const bool reached = child->gameObject().GetComponent<engine::Button>()->Click();
    if (!wasShown && window.activeSelf())
        window.SetActive(false);
    return reached;
}

TEST(AccountObject, WindowOperationsShowHideAndClearAsTheirButtonsSay) {
    Menu menu("http://127.0.0.1:1");
    GooglePlayManager& account = *menu.account;
    engine::GameObject& prompt = *account.PopWindow;
    engine::GameObject& reg = *account.RegisterW;
    engine::GameObject& login = *account.LoginW;
    auto fill = [&] {
        for (engine::InputField* input :
             {account.EmailUI.Get(), account.UsernameUI.Get(), account.PasswordUI.Get(),
              account.EmailUIL.Get(), account.PasswordUIL.Get()})
            input->SetText("typed");
        account.RegisterError->text = "error";
        account.LoginError->text = "error";
    };
    auto shown = [&] { return std::vector<bool>{prompt.activeSelf(), reg.activeSelf(), login.activeSelf()}; };

    // The prompt's register button: inputs and errors cleared, prompt hidden, register window shown.
    prompt.SetActive(true);
    fill();
    ASSERT_TRUE(Press(prompt, "RegisterBtn"));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    for (engine::InputField* input :
         {account.EmailUI.Get(), account.UsernameUI.Get(), account.PasswordUI.Get(), account.EmailUIL.Get(),
          account.PasswordUIL.Get()})
        EXPECT_EQ(input->text(), "");
    EXPECT_EQ(account.RegisterError->text, "");
    EXPECT_EQ(account.LoginError->text, "");

    ASSERT_TRUE(Press(reg, "CloseBtn"));
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    prompt.SetActive(true);
    fill();
    ASSERT_TRUE(Press(prompt, "LoginBtn"));
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(account.PasswordUIL->text(), "");

    // Close by type; any other value (and Login) does nothing.
    struct Case {
        const char* type;
        std::vector<bool> after;
    };
    const std::vector<Case> cases = {
        {"Shop", {true, true, true}},   {"", {true, true, true}},
        {"login", {true, true, true}},  {"GlobalWindow", {false, true, true}},
        {"Login", {true, true, false}}, {"Register", {true, false, true}},
    };
    for (const Case& c : cases) {
        for (engine::GameObject* w : {&prompt, &reg, &login})
            w->SetActive(true);
        account.Close(c.type);
        EXPECT_EQ(shown(), c.after) << c.type;
    }
    for (engine::GameObject* w : {&prompt, &reg, &login})
        w->SetActive(true);
    fill();
    account.Login();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(account.EmailUIL->text(), "typed");
    EXPECT_EQ(account.LoginError->text, "error");
    ASSERT_TRUE(Press(prompt, "CloseBtn"));
    EXPECT_FALSE(prompt.activeSelf());
}

TEST(AccountObject, ASecondGooglePlayDestroysItselfAndTheFirstKeepsItsRecord) {
    Menu menu("http://127.0.0.1:1");
    GooglePlayManager* first = menu.account.Get();
    first->coins = 40;
    first->ownedItems = {"Spell%Faster"};
    first->privateroom = true;

    // The menu loaded again while the first lives: the scene's new copy goes.
    menu.world->LoadScene(Scenes::Menu);
    StepFrames(*menu.world, 2);
    ASSERT_EQ(AccountObjects(*menu.world).size(), 1u);
    EXPECT_EQ(AccountObjects(*menu.world)[0], first);
    EXPECT_EQ(GooglePlayManager::Instance(*menu.world), first);
    EXPECT_EQ(first->coins, 40);
    EXPECT_EQ(first->ownedItems, std::vector<std::string>{"Spell%Faster"});
    EXPECT_TRUE(first->privateroom);

    // A copy made outside a scene goes too.
    engine::GameObject& extra = menu.world->CreateObject("GooglePlay");
    engine::Ref<GooglePlayManager> copy = extra.AddComponent<GooglePlayManager>();
    EXPECT_EQ(GooglePlayManager::Instance(*menu.world), first);
    StepFrames(*menu.world, 1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(GooglePlayManager::Instance(*menu.world), first);

    // It survives the move to the arena.
    menu.world->LoadScene(Scenes::Arena);
    StepFrames(*menu.world, 1);
    EXPECT_EQ(GooglePlayManager::Instance(*menu.world), first);
}

TEST(AccountObject, AfterTheAccountObjectIsDestroyedTheNextMenuBringsAFreshOne) {
    Menu menu("http://127.0.0.1:1");
    menu.account->coins = 40;
    menu.account->privateroom = true;
    menu.world->Destroy(&menu.account->gameObject());
    menu.world->LoadScene(Scenes::Menu);
    StepFrames(*menu.world, 1);

    GooglePlayManager* fresh = GooglePlayManager::Instance(*menu.world).Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(menu.account);
    EXPECT_EQ(fresh->coins, 0);
    EXPECT_FALSE(fresh->privateroom);
    EXPECT_EQ(fresh->skins, (std::vector<int32_t>{0, 0, 0}));

    // Destroyed earlier in the same frame (it still exists until the frame ends): a new copy takes over.
    menu.world->Destroy(&fresh->gameObject());
    engine::GameObject& next = menu.world->CreateObject("GooglePlay");
    engine::Ref<GooglePlayManager> taker = next.AddComponent<GooglePlayManager>();
    EXPECT_EQ(GooglePlayManager::Instance(*menu.world), taker.Get());
    StepFrames(*menu.world, 1);
    ASSERT_TRUE(taker);
    EXPECT_EQ(AccountObjects(*menu.world), std::vector<GooglePlayManager*>{taker.Get()});
}

TEST(AccountObject, TheCountersShowPointsAndCoinsEveryFrame) {
    Menu menu("http://127.0.0.1:1");
    Multiplayer& lobby = *menu.lobby;
    menu.account->points = 140;
    menu.account->coins = -20;
    StepFrames(*menu.world, 1);
    for (engine::Text* label : {lobby.pointsui.Get(), lobby.pointsuian.Get(), lobby.pointsset.Get()})
        EXPECT_EQ(label->text, "140");
    for (engine::Text* label : {lobby.countsui.Get(), lobby.countsuian.Get(), lobby.countsuiset.Get()})
        EXPECT_EQ(label->text, "-20");
    EXPECT_FALSE(menu.world->log.Contains(kOffline));
}

TEST(AccountObject, AMissingCounterSkipsTheRestOfThatFrameAndLogsTwoLines) {
    Menu menu("http://127.0.0.1:1");
    Multiplayer& lobby = *menu.lobby;
    menu.world->DestroyImmediate(&lobby.countsui->gameObject());
    menu.account->points = 5;
    menu.account->coins = 9;
    menu.world->log.ClearCapture();
    StepFrames(*menu.world, 1);

    // Points went into the two labels before the missing one; nothing after it was written.
    EXPECT_EQ(lobby.pointsui->text, "5");
    EXPECT_EQ(lobby.pointsuian->text, "5");
    EXPECT_EQ(lobby.countsuian->text, "0");
    EXPECT_EQ(lobby.countsuiset->text, "0");
    EXPECT_EQ(lobby.pointsset->text, "0");
    const std::vector<engine::LogLine> lines = menu.world->log.Captured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("countsui"), std::string::npos) << lines[0].text;
    EXPECT_EQ(lines[1].text, kOffline);

    // The next frame starts again from the first label; the failure goes on, so it is not logged again.
    menu.account->points = 6;
    StepFrames(*menu.world, 1);
    EXPECT_EQ(lobby.pointsui->text, "6");
    EXPECT_EQ(lobby.countsuian->text, "0");
    EXPECT_EQ(menu.world->log.Captured().size(), 2u);
}

// Six clients in the arena step about 3000 frames a minute each: the failure is logged when it begins, and
// again only once the labels have been written whole and then fail anew.
TEST(AccountObject, ALabelFailureIsLoggedWhenItBeginsAndAgainOnlyAfterItCameBack) {
    Menu menu("http://127.0.0.1:1");
    Multiplayer& lobby = *menu.lobby;
    menu.world->log.ClearCapture();
    auto logged = [&](std::string_view cause) {
        return std::pair(menu.world->log.Count(cause), menu.world->log.Count(kOffline));
    };
    auto newLabel = [&] {
        lobby.pointsset = menu.world->CreateObject("pointsset").AddComponent<engine::Text>();
    };

    // The menu with all its labels: nothing logged.
    StepFrames(*menu.world, 50);
    EXPECT_EQ(menu.world->log.Count(kOffline), 0);

    // A label goes: logged once however many frames it stays gone.
    menu.world->DestroyImmediate(&lobby.pointsset->gameObject());
    StepFrames(*menu.world, 500);
    EXPECT_EQ(logged("pointsset"), std::pair(1, 1));

    // It comes back for a frame, then goes again: logged a second time.
    newLabel();
    StepFrames(*menu.world, 1);
    EXPECT_EQ(lobby.pointsset->text, "0");
    menu.world->DestroyImmediate(&lobby.pointsset->gameObject());
    StepFrames(*menu.world, 500);
    EXPECT_EQ(logged("pointsset"), std::pair(2, 2));

    // The arena replaces the menu: the lobby component is gone for good, one more pair of lines.
    newLabel();
    StepFrames(*menu.world, 1);
    menu.world->LoadScene(Scenes::Arena);
    StepFrames(*menu.world, 3000);
    EXPECT_EQ(logged("(mp)"), std::pair(1, 3));
    EXPECT_EQ(menu.world->log.Count("does not exist"), 3);
    // The record is untouched by the failure.
    EXPECT_EQ(menu.account->coins, 0);
}

} // namespace
} // namespace game::test
