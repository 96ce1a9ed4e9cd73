#include "game/content/MenuScene.h"

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/account/GooglePlayManager.h"
#include "game/content/MenuScreens.h"
#include "game/lobby/Multiplayer.h"
#include "game/lobby/ServerSocketManager.h"

namespace game {

namespace {

// The menu on a 1280 x 720 screen: the counters in the top-right corner, the greeting and the account's
// messages along the top, the panel of menu buttons on the left, the Play button with the nickname above
// it and the loading bars below it at the bottom centre, the windows and screens in the middle.
constexpr engine::UiPoint kTopLeft = {0, 0}, kTop = {0.5f, 0}, kTopRight = {1, 0}, kLeft = {0, 0.5f},
                          kCentre = {0.5f, 0.5f}, kRight = {1, 0.5f}, kBottomLeft = {0, 1},
                          kBottom = {0.5f, 1}, kBottomRight = {1, 1};
constexpr engine::UiPoint kWindowButton = {180, 50};
constexpr float kMenuButtonGap = 60;

const UiPlace kMenuLayout[] = {
    // The counters.
    At("CoinsPanel", kTopRight, {-20, 20}, {180, 40}, kPanelColour),
    At("PointsPanel", kTopRight, {-20, 70}, {180, 40}, kPanelColour),
    At("WarLocksCounters", kTopRight, {-20, 120}, {180, 80}, kPanelColour),
    Span("WarLocksCounters/countsuian", {0, 0}, {1, 0.5f}),
    Span("WarLocksCounters/pointsuian", {0, 0.5f}, {1, 1}),
    At("SettingsCounters", kTopRight, {-20, 210}, {180, 80}, kPanelColour),
    Span("SettingsCounters/countsuiset", {0, 0}, {1, 0.5f}),
    Span("SettingsCounters/pointsset", {0, 0.5f}, {1, 1}),
    // The top: sign-in, greeting, the account's messages.
    At("SignIn", kTopLeft, {20, 20}, {200, 40}),
    At("playername", kTop, {0, 20}, {520, 40}),
    At("errorte", kTop, {0, 66}, {640, 30}),
    At("loger", kTop, {0, 100}, {640, 30}),
    // The menu buttons on the left.
    At("SkinBtn", kLeft, {20, 0}, {220, 10 + 6 * kMenuButtonGap}, kPanelColour),
    At("SkinBtn/OpenSpells", kTop, {0, 10}, {200, 50}),
    At("SkinBtn/OpenBook", kTop, {0, 10 + kMenuButtonGap}, {200, 50}),
    At("SkinBtn/OpenShop", kTop, {0, 10 + 2 * kMenuButtonGap}, {200, 50}),
    At("SkinBtn/ChooseSkinVV", kTop, {0, 10 + 3 * kMenuButtonGap}, {200, 50}),
    At("SkinBtn/TryOpenWarLocks", kTop, {0, 10 + 4 * kMenuButtonGap}, {200, 50}),
    At("SkinBtn/Close", kTop, {0, 10 + 5 * kMenuButtonGap}, {200, 50}),
    // Play and what goes with it, at the bottom centre.
    At("LoadingText", kBottom, {0, -260}, {360, 36}),
    At("JoinText", kBottom, {0, -222}, {420, 30}),
    At("nick", kBottom, {0, -176}, {320, 40}),
    At("Play", kBottom, {0, -96}, {320, 70}, kPlayColour),
    At("Friends", kBottom, {-260, -106}, {180, 50}),
    At("Settings", kBottom, {260, -106}, {180, 50}),
    At("JoinBar", kBottom, {0, -62}, {320, 24}, kPanelColour),
    At("LoadingGame", kBottom, {0, -30}, {640, 16}),
    At("BackButton", kBottomLeft, {20, -20}, {160, 50}),
    At("rlbtnback", kBottomLeft, {20, -20}, {160, 50}),
    // The private room window.
    At("FriendsUI", kCentre, {0, 0}, {440, 260}, kPanelColour),
    Band("FriendsUI/RoomCodeLabel", 16, 30),
    Band("FriendsUI/joinroompr", 54, 40, 60),
    Band("FriendsUI/notjoining", 104, 30),
    At("FriendsUI/CreateRoomPrivate", kBottomLeft, {20, -20}, kWindowButton),
    At("FriendsUI/JoinRoomPrivate", kBottomRight, {-20, -20}, kWindowButton),
    // The settings window.
    At("SettingsV", kCentre, {0, 0}, {360, 200}, kPanelColour),
    At("SettingsV/SpeechTest", kCentre, {0, 0}, {240, 50}),
    // The account's windows.
    At("PopWindow", kCentre, {0, 0}, {460, 240}, kPanelColour),
    Band("PopWindow/Message", 20, 80),
    At("PopWindow/RegisterBtn", kBottomLeft, {20, -20}, {130, 50}),
    At("PopWindow/LoginBtn", kBottom, {0, -20}, {130, 50}),
    At("PopWindow/CloseBtn", kBottomRight, {-20, -20}, {130, 50}),
    At("RegisterW", kCentre, {0, 0}, {460, 380}, kPanelColour),
    Band("RegisterW/EmailUI", 20, 40),
    Band("RegisterW/UsernameUI", 74, 40),
    Band("RegisterW/PasswordUI", 128, 40),
    Band("RegisterW/RegisterError", 182, 60),
    At("RegisterW/RegisterFinal", kBottomLeft, {20, -20}, kWindowButton),
    At("RegisterW/CloseBtn", kBottomRight, {-20, -20}, kWindowButton),
    At("LoginW", kCentre, {0, 0}, {460, 320}, kPanelColour),
    Band("LoginW/EmailUIL", 20, 40),
    Band("LoginW/PasswordUIL", 74, 40),
    Band("LoginW/LoginError", 128, 60),
    At("LoginW/LoginFinal", kBottomLeft, {20, -20}, kWindowButton),
    At("LoginW/CloseBtn", kBottomRight, {-20, -20}, kWindowButton),
    // The message popup: a dimmed screen that holds the pointer, its window in the middle.
    {"PopUp", {0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0}, {0, 0, 0, 0.45f}},
    At("PopUp/PopUpWindow", kCentre, {0, 0}, {480, 220}, kPanelColour),
    Band("PopUp/PopUpWindow/messagete", 20, 100),
    At("PopUp/PopUpWindow/Yes", kBottomLeft, {20, -20}, kWindowButton),
    At("PopUp/PopUpWindow/No", kBottomRight, {-20, -20}, kWindowButton),
    // The shops, the book and the skins (their lists and buttons are laid out where they are built).
    At("SpellSection", kCentre, {120, 0}, {920, 500}, kPanelColour),
    At("ShopSection", kCentre, {120, 0}, {920, 500}, kPanelColour),
    At("ShopSelect", kTop, {120, 130}, {920, 4}),
    At("BookSection", kCentre, {120, 0}, {920, 500}, kPanelColour),
    At("BookSelect", kTop, {120, 130}, {920, 4}),
    At("BookSection/CloseBook", kBottomRight, {-20, -20}, {160, 50}),
    At("SkinSection", kRight, {-20, 0}, {320, 440}, kPanelColour),
    At("SkinSelect", kBottom, {0, -20}, {660, 70}, kPanelColour),
    At("SkinSelect/Slot MrFrog", kLeft, {10, 0}, {200, 50}),
    At("SkinSelect/Slot Switch", kCentre, {0, 0}, {200, 50}),
    At("SkinSelect/Slot Mask", kRight, {-10, 0}, {200, 50}),
    At("ChooseSkinV", kBottomRight, {-20, -20}, {200, 60}),
};

// The buttons' captions: dark on the light button faces.
constexpr engine::Color kCaptionColour = {0.1f, 0.1f, 0.12f, 1};

// The style chosen in each of the three skin slots before any account is loaded.
const std::vector<int32_t> kDefaultSkins = {0, 0, 0};

engine::GameObject& Panel(engine::World& world, std::string name, engine::Transform& parent,
                          bool shown = true) {
    engine::GameObject& panel = world.CreateObject(std::move(name), &parent);
    panel.SetActive(shown);
    return panel;
}

engine::Text& Label(engine::World& world, std::string name, engine::Transform& parent,
                    std::string text = "") {
    engine::Text& label = world.CreateObject(std::move(name), &parent).AddComponent<engine::Text>();
    label.text = std::move(text);
    return label;
}

engine::InputField& Input(engine::World& world, std::string name, engine::Transform& parent,
                          bool masked = false) {
    engine::InputField& input =
        world.CreateObject(std::move(name), &parent).AddComponent<engine::InputField>();
    input.masked = masked;
    return input;
}

// A button with its caption as a child label; a press calls `action` on the account object while it lives.
template <class Action>
engine::Button& AccountButton(engine::World& world, std::string name, engine::Transform& parent,
                              std::string caption, GooglePlayManager& account, Action action) {
    engine::GameObject& object = world.CreateObject(std::move(name), &parent);
    Label(world, "Text", object.transform(), std::move(caption)).color = kCaptionColour;
    engine::Button& button = object.AddComponent<engine::Button>();
    button.onClick.AddListener([target = engine::Ref<GooglePlayManager>(account), action] {
        if (target)
            action(*target);
    });
    return button;
}

// The account prompt from which the register and login windows open; hidden until the menu asks for it.
void BuildAccountPrompt(engine::World& world, engine::Transform& canvas, GooglePlayManager& account) {
    engine::GameObject& prompt = Panel(world, "PopWindow", canvas, false);
    Label(world, "Message", prompt.transform(), "Sign in to keep your coins, points and spells");
    AccountButton(world, "RegisterBtn", prompt.transform(), "Register", account,
                  [](GooglePlayManager& a) { a.RegisterBtn(); });
    AccountButton(world, "LoginBtn", prompt.transform(), "Login", account,
                  [](GooglePlayManager& a) { a.LoginBtn(); });
    AccountButton(world, "CloseBtn", prompt.transform(), "Close", account,
                  [](GooglePlayManager& a) { a.Close("GlobalWindow"); });
    account.PopWindow = prompt;
}

void BuildRegisterWindow(engine::World& world, engine::Transform& canvas, GooglePlayManager& account) {
    engine::GameObject& window = Panel(world, "RegisterW", canvas, false);
    engine::Transform& w = window.transform();
    account.EmailUI = Input(world, "EmailUI", w);
    account.UsernameUI = Input(world, "UsernameUI", w);
    account.PasswordUI = Input(world, "PasswordUI", w, true);
    account.RegisterError = Label(world, "RegisterError", w);
    AccountButton(world, "RegisterFinal", w, "Register", account,
                  [](GooglePlayManager& a) { a.RegisterFinal(); });
    AccountButton(world, "CloseBtn", w, "Close", account, [](GooglePlayManager& a) { a.Close("Register"); });
    account.RegisterW = window;
}

void BuildLoginWindow(engine::World& world, engine::Transform& canvas, GooglePlayManager& account) {
    engine::GameObject& window = Panel(world, "LoginW", canvas, false);
    engine::Transform& w = window.transform();
    account.EmailUIL = Input(world, "EmailUIL", w);
    account.PasswordUIL = Input(world, "PasswordUIL", w, true);
    account.LoginError = Label(world, "LoginError", w);
    AccountButton(world, "LoginFinal", w, "Login", account, [](GooglePlayManager& a) { a.LoginFinal(); });
    AccountButton(world, "CloseBtn", w, "Close", account, [](GooglePlayManager& a) { a.Close("Login"); });
    account.LoginW = window;
}

// A button with its caption as a child label; a press calls `action` on the lobby while it lives.
template <class Action>
engine::Button& LobbyButton(engine::World& world, std::string name, engine::Transform& parent,
                            std::string caption, Multiplayer& lobby, Action action, bool shown = true) {
    engine::GameObject& object = Panel(world, std::move(name), parent, shown);
    Label(world, "Text", object.transform(), std::move(caption)).color = kCaptionColour;
    engine::Button& button = object.AddComponent<engine::Button>();
    button.onClick.AddListener([target = engine::Ref<Multiplayer>(lobby), action] {
        if (target)
            action(*target);
    });
    return button;
}

engine::AudioSource& Sound(engine::World& world, std::string name, engine::Transform& parent) {
    return world.CreateObject(std::move(name), &parent).AddComponent<engine::AudioSource>();
}

// The lobby's own objects: the connecting notice, the greeting, the nickname, the Play button with its join
// bar, the full-room notice, the private-room panel (code input, its caption and errors), the settings
// panel with the way to the speech test, and the loading bar with the marker it follows.
void BuildLobby(engine::World& world, engine::Transform& canvas, Multiplayer& lobby) {
    engine::GameObject& loading = Panel(world, "LoadingText", canvas, false);
    Label(world, "Text", loading.transform(), "Connecting...");
    lobby.LoadingText = loading;
    lobby.SignIn = Panel(world, "SignIn", canvas);
    lobby.SkinBtn = Panel(world, "SkinBtn", canvas);
    lobby.playername = Label(world, "playername", canvas);
    lobby.nick = Input(world, "nick", canvas);

    lobby.Play = LobbyButton(
                     world, "Play", canvas, "Play", lobby, [](Multiplayer& m) { m.JoinGame(); }, false)
                     .gameObject();
    engine::GameObject& joinBar = Panel(world, "JoinBar", canvas, false);
    Label(world, "JoinLabel", joinBar.transform());
    lobby.JoinBar = joinBar;
    engine::GameObject& joinText = Panel(world, "JoinText", canvas);
    joinText.AddComponent<engine::Text>();
    lobby.JoinText = joinText;
    lobby.BackButton =
        LobbyButton(
            world, "BackButton", canvas, "Back", lobby, [](Multiplayer& m) { m.Back(); }, false)
            .gameObject();

    LobbyButton(world, "Friends", canvas, "Play with friends", lobby,
                [](Multiplayer& m) { m.OpenFriends(); });
    engine::GameObject& friends = Panel(world, "FriendsUI", canvas, false);
    engine::Transform& f = friends.transform();
    Label(world, "RoomCodeLabel", f, "Room code");
    lobby.joinroompr = Input(world, "joinroompr", f);
    lobby.notjoining = Label(world, "notjoining", f);
    LobbyButton(world, "CreateRoomPrivate", f, "Create room", lobby,
                [](Multiplayer& m) { m.CreateRoomPrivate(); });
    LobbyButton(world, "JoinRoomPrivate", f, "Join room", lobby, [](Multiplayer& m) { m.JoinRoomPrivate(); });
    lobby.FriendsUI = friends;

    LobbyButton(world, "Settings", canvas, "Settings", lobby, [](Multiplayer& m) { m.OpenSettings(); });
    engine::GameObject& settings = Panel(world, "SettingsV", canvas, false);
    LobbyButton(world, "SpeechTest", settings.transform(), "Speech test", lobby,
                [](Multiplayer& m) { m.testspeech(); });
    lobby.SettingsV = settings;

    lobby.LoadingGame = world.CreateObject("LoadingGame", &canvas).AddComponent<engine::Slider>();
    lobby.LoadingAnim = world.CreateObject("LoadingAnim");
    lobby.btnsound = Sound(world, "btnsound", canvas);
    lobby.btnplaysound = Sound(world, "btnplaysound", canvas);
}

// The coin and point counters that the account object writes every frame: the home panels, the war locks
// view and the settings panel.
void BuildCounters(engine::World& world, engine::Transform& canvas, Multiplayer& lobby) {
    engine::GameObject& coins = Panel(world, "CoinsPanel", canvas);
    lobby.countsui = Label(world, "countsui", coins.transform(), "0");
    engine::GameObject& points = Panel(world, "PointsPanel", canvas);
    lobby.pointsui = Label(world, "pointsui", points.transform(), "0");

    engine::GameObject& warlocks = Panel(world, "WarLocksCounters", canvas, false);
    lobby.countsuian = Label(world, "countsuian", warlocks.transform(), "0");
    lobby.pointsuian = Label(world, "pointsuian", warlocks.transform(), "0");

    engine::GameObject& settings = Panel(world, "SettingsCounters", canvas, false);
    lobby.countsuiset = Label(world, "countsuiset", settings.transform(), "0");
    lobby.pointsset = Label(world, "pointsset", settings.transform(), "0");
}

} // namespace

void BuildMenuScene(engine::World& world) {
    engine::GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    engine::Transform& canvas = canvasObject.transform();

    // The account object wakes before the lobby, which starts by loading the account.
    GooglePlayManager& account = world.CreateObject("GooglePlay").AddComponent<GooglePlayManager>();
    // The presence notifier; its first room name is empty.
    world.CreateObject("SocketManager").AddComponent<ServerSocketManager>();

    Multiplayer& lobby = world.CreateObject("Multiplayer").AddComponent<Multiplayer>();
    BuildCounters(world, canvas, lobby);
    BuildLobby(world, canvas, lobby);

    account.skins = kDefaultSkins;
    account.mp = lobby;
    account.errorte = Label(world, "errorte", canvas);
    account.loger = Label(world, "loger", canvas);
    BuildAccountPrompt(world, canvas, account);
    BuildRegisterWindow(world, canvas, account);
    BuildLoginWindow(world, canvas, account);
    BuildMenuScreens(world, canvas, lobby, account);
    for (const std::string& path : ApplyLayout(canvas, MenuLayout()))
        world.log.Warning("The menu has no element " + path + " to place");
}

std::span<const UiPlace> MenuLayout() {
    return kMenuLayout;
}

} // namespace game
