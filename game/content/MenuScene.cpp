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
    Label(world, "Text", object.transform(), std::move(caption));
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
    Label(world, "Text", object.transform(), std::move(caption));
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
}

} // namespace game
