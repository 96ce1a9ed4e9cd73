/*
 * Drives the menu from connecting to the realtime service up to entering the arena. Reaching the
 * lobby reveals Play; a matchmade join then waits, asks the room registry over HTTP for a room,
 * and creates or joins that room. Private rooms skip the registry and use a code. Results come
 * back through the room callbacks, and failed attempts end in AttemptFailed, which re-arms Play.
 * The counter refusals_ tells whether a refusal was already handled, and announced_ whether the
 * presence notifier has to be told to leave.
 */
#include "game/lobby/Multiplayer.h"

#include "engine/core/World.h"
#include "engine/http/HttpResponse.h"
#include "engine/json/Json.h"
#include "engine/net/NetClient.h"
#include "engine/net/wire/WireCodec.h"
#include "engine/tween/TweenService.h"
#include "game/account/BackendWebService.h"
#include "game/account/GooglePlayManager.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/lobby/ServerSocketManager.h"

namespace game {

namespace {

// It holds no digits, so a generated private code cannot start with one and passes the check in
// JoinRoomPrivate.
constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ#@_-!?";
constexpr int32_t kMatchmadeCapacity = 6;
constexpr double kPingInterval = 0.5;
constexpr double kJoinDelay = 2;
constexpr float kLoadingAnimStep = 0.35f, kLoadingAnimDone = 1, kLoadingAnimSeconds = 0.5f;
constexpr int kGuestMin = 10, kGuestMax = 9999;
constexpr int kPrivateCodeLength = 6;

// This helper and the two below skip a reference that is unset, so callers can name menu parts
// without testing each one.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void Sound(const engine::Ref<engine::AudioSource>& source) {
    if (source)
        source->Play();
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (label)
        label->text = std::move(text);
}

} // namespace

Multiplayer::~Multiplayer() = default;

std::string_view Multiplayer::characters() {
    return kAlphabet;
}

// ---------------------------------------------------------------- start-up

void Multiplayer::Awake() {
    // The paths are appended as they are, so the base setting has to come without a trailing
    // slash; with one, the address would contain "//join".
    const std::string& base = GameSettings::Of(world()).backendBaseUrl;
    serverUrl = base + "/join";
    removeRoomUrl = base + "/remove_room";
    decrementPlayerUrl = base + "/decrement_player";

    // The account has to be found before the next steps: readstyle returns at once without it, and
    // ConnectServer loads the saved game through it.
    if (engine::GameObject* account = world().Find("GooglePlay"))
        gmp = account->GetComponent<GooglePlayManager>();
    readstyle();
    log().Info("Connecting");
    ConnectServer();
    StartRoutine("CheckPing", &Multiplayer::CheckPing);
}

void Multiplayer::ConnectServer() {
    signedin = world().prefs.GetString(PrefKeys::LogIn) == PrefKeys::SignedIn;
    if (signedin && gmp)
        gmp->LoadGame();
    SetShown(SignIn, false);
    engine::NetClient& client = net();
    // The relay address from the settings is used only when no hub is set; otherwise host and port
    // stay as they are.
    if (!client.settings.hub) {
        const GameSettings& settings = GameSettings::Of(world());
        client.settings.host = settings.relayHost;
        client.settings.port = uint16_t(settings.relayPort);
    }
    // A client in any other state is left alone, so returning to the menu does not start a second
    // connection.
    if (client.state() == engine::NetState::Disconnected)
        client.ConnectUsingSettings();
    SetShown(LoadingText, true);
}

// Repeats by starting itself again after the wait instead of looping, which logs the ping about
// every half second.
engine::Routine Multiplayer::CheckPing() {
    log().Info("Ping: " + std::to_string(net().GetPing()) + " ms");
    co_await engine::Wait(kPingInterval);
    StartRoutine("CheckPing", &Multiplayer::CheckPing);
}

// The object's x position serves as the progress value: MoveLoadingAnim tweens it, and this copies
// it to the slider each frame. It heads for 0.35 when Play is pressed and for 1 once the registry
// has replied.
void Multiplayer::Update() {
    if (LoadingGame && LoadingAnim)
        LoadingGame->SetValue(LoadingAnim->transform().position().x);
}

void Multiplayer::readstyle() {
    if (!gmp)
        return;
    const std::vector<int32_t>& styles = gmp->skins;
    // Stops at the shorter of the two lists, so a slot without a saved style keeps the look it has
    // in the scene.
    for (size_t slot = 0; slot < Skins.size() && slot < styles.size(); ++slot) {
        const int32_t style = styles[slot];
        if (engine::GameObject* model = Skins[slot].Get()) {
            engine::Transform& t = model->transform();
            // Child number `style` is shown and its siblings are hidden. With three models and
            // style 1 only the middle one stays; an index outside the range hides them all.
            for (int i = 0; i < t.childCount(); ++i)
                t.GetChild(i)->gameObject().SetActive(i == style);
        }
        if (slot >= skinssections.size() || !skinssections[slot])
            continue;
        engine::Transform& buttons = skinssections[slot]->transform();
        for (int i = 0; i < buttons.childCount(); ++i) {
            engine::Transform& button = *buttons.GetChild(i);
            // Child 1 exists only on a button with two or more children; it is shown on the button
            // whose index equals the style.
            if (button.childCount() >= 2)
                button.GetChild(1)->gameObject().SetActive(i == style);
        }
    }
}

// ---------------------------------------------------------------- service events in the menu

void Multiplayer::OnConnectedToMaster() {
    log().Info("Server Connected");
    net().JoinLobby();
}

// After a full room was turned down, `leaved` is set and this returns early, so the menu stays as
// it is until Back clears the flag.
void Multiplayer::OnJoinedLobby() {
    if (leaved)
        return;
    log().Info("Connected To Lobby");
    SetShown(LoadingText, false);
    SetShown(Play, true);
    SetText(playername, "Welcome " + playerngoogle);
}

// ---------------------------------------------------------------- Play

void Multiplayer::JoinGame() {
    // Ignores further presses while an attempt is running; AttemptFailed lowers the flag again.
    if (selectplay)
        return;
    joining = true;
    SetShown(JoinBar, true);
    MoveLoadingAnim(kLoadingAnimStep);
    Sound(btnplaysound);

    // The account name wins over a typed one. With neither, a random guest name such as "Guest:
    // 4821" is used.
    std::string nickname;
    if (signedin)
        nickname = playerngoogle;
    else if (nick && !nick->text().empty())
        nickname = nick->text();
    else
        nickname = "Guest: " + std::to_string(world().random.Int(kGuestMin, kGuestMax));
    net().SetNickname(nickname);
    world().prefs.SetString(PrefKeys::Nick, nickname);

    // The routine begins with a 2 s wait, so `selectplay` below is set before any failure in it
    // could clear the flag.
    StartRoutine("JoiningBV", &Multiplayer::JoiningBV);
    selectplay = true;
}

engine::Routine Multiplayer::JoiningBV() {
    co_await engine::Wait(kJoinDelay);
    log().Info("calling func joiningb");
    const ServerSocketManager* notifier = ServerSocketManager::Find(world());
    // Sends the room name the notifier currently holds, or an empty one when there is no notifier.
    const std::string body = BackendWebService::JoinBody(notifier ? notifier->RoomName : std::string());
    const engine::HttpResponse reply = co_await BackendWebService::PostTo(world(), serverUrl, body);
    if (!reply.success) {
        log().Error("Error: " + reply.error);
        AttemptFailed();
        co_return;
    }
    log().Info("Server Response: " + reply.body);
    const RegistryAnswer answer = ReadJoinReply(reply.body);
    if (!answer.problem.empty()) {
        RegistryReplyUnusable(answer.problem);
    } else {
        EnterMatchmadeRoom(answer);
        if (selectplay) // the service may refuse at once, which has re-armed Play
            SetJoinLabel("Joining", engine::Color::green());
    }
    MoveLoadingAnim(kLoadingAnimDone);
}

// An empty `problem` marks a usable answer. The JSON, the status and the room name are checked in
// that order, and the first failure is returned. The status must match exactly: "Created" gives
// create = true, "Joined" gives false, and "joined" is a problem.
Multiplayer::RegistryAnswer Multiplayer::ReadJoinReply(std::string_view replyText) {
    engine::JsonResult<ServerRoomResponse> reply = engine::FromJson<ServerRoomResponse>(replyText);
    if (!reply)
        return {.problem = reply.error};
    const bool joined = reply->status == "Joined", created = reply->status == "Created";
    if (!joined && !created)
        return {.problem = "the status is neither Joined nor Created"};
    // A room that the service would refuse by its name: 1 to 64 bytes of text without control characters.
    if (!engine::IsValidRoomName(reply->room.name))
        return {.problem = "the reply names no room that can be joined"};
    return {.create = created, .room = std::move(reply->room.name)};
}

// The exact reason goes to the log only; the player sees just "Error", and Play can be pressed
// again.
void Multiplayer::RegistryReplyUnusable(const std::string& why) {
    log().Error("Error parsing server response.");
    log().Info("The room registry's reply: " + why);
    SetJoinLabel("Error", engine::Color::red());
    AttemptFailed();
}

void Multiplayer::EnterMatchmadeRoom(const RegistryAnswer& answer) {
    engine::NetClient& client = net();
    // Sampled before the request, because the failure callback may run inside CreateRoom or
    // JoinRoom and raise the counter before they return.
    const int refusals = refusals_;
    bool asked;
    if (answer.create) {
        asked = client.CreateRoom(answer.room,
                                  {.maxPlayers = kMatchmadeCapacity, .isOpen = true, .isVisible = true});
        log().Info("No open room found, creating new Nimbrel room: " + answer.room);
    } else {
        asked = client.JoinRoom(answer.room);
        log().Info("Joining Nimbrel room: " + answer.room);
    }
    if (!asked) {
        NotAsked(refusals);
        return;
    }
    // Presence is announced only after the request was accepted for sending. The join can still
    // fail later, and announced_ then makes AttemptFailed take the announcement back.
    if (ServerSocketManager* notifier = ServerSocketManager::Find(world())) {
        notifier->RoomName = answer.room;
        notifier->ConnectToTCPServer();
        announced_ = true;
    }
}

// ---------------------------------------------------------------- room events

void Multiplayer::OnCreatedRoom() {
    if (gmp && gmp->privateroom) {
        SetShown(LoadingText, true);
        SetShown(FriendsUI, false);
    }
}

void Multiplayer::OnJoinedRoom() {
    engine::NetClient& client = net();
    const engine::NetRoom* room = client.room();
    if (!room)
        return;
    log().Info("Joined Room: " + room->name);
    // The comparison is strict: a count equal to maxplayers still enters the arena, and one more
    // turns back.
    if (room->playerCount() > maxplayers) {
        log().Info("Max Players reached");
        if (JoinText)
            if (auto* text = JoinText->GetComponent<engine::Text>())
                text->text = "Full Players";
        SetShown(BackButton, true);
        // Set before leaving, so that a lobby callback which follows from the leave already sees
        // it.
        leaved = true;
        client.LeaveRoom(true);
        AttemptFailed();
        return;
    }
    log().Info("Joining The Game");
    client.LoadLevel(Scenes::Arena);
}

// Failed joins and failed creations are handled alike, and the numeric code is not used.
void Multiplayer::OnJoinRoomFailed(short /*code*/, const std::string& message) {
    JoinRefused(message);
}

void Multiplayer::OnCreateRoomFailed(short /*code*/, const std::string& message) {
    JoinRefused(message);
}

// If the counter was 2 before the request and is 3 now, the callback has already done the work. If
// it is still 2, the refusal is handled here. Without the comparison a refused name would be
// processed twice.
void Multiplayer::NotAsked(int refusalsBefore) {
    // The service refuses a name it cannot take through the failure callback; when it was not connected or
    // another join was under way it was never asked, and no callback comes.
    if (refusals_ == refusalsBefore)
        JoinRefused("the realtime service could not be asked for the room");
}

void Multiplayer::JoinRefused(const std::string& message) {
    ++refusals_;
    joining = false;
    SetText(notjoining, "Room Name invalid");
    log().Info("فشل الانضمام: " + message);
    AttemptFailed();
}

// The common end of a failed attempt, matchmade or private. It may run when nothing was started,
// since it only resets flags.
void Multiplayer::AttemptFailed() {
    selectplay = false;
    joining = false;
    // ArenaLeaveHandler skips the notifier's leave message while this flag is up, so it must not
    // carry over from a failed private attempt into a matchmade game.
    if (gmp)
        gmp->privateroom = false;
    // Leave is sent only for an attempt that was announced, and clearing the flag keeps a second
    // failure from sending it again.
    if (announced_) {
        if (ServerSocketManager* notifier = ServerSocketManager::Find(world()))
            notifier->Leave();
        announced_ = false;
    }
}

void Multiplayer::Back() {
    MoveCamera(View::Home);
    SetShown(SkinBtn, true);
    SetShown(Play, true);
    SetShown(JoinBar, false);
    SetShown(BackButton, false);
    if (JoinText)
        if (auto* text = JoinText->GetComponent<engine::Text>())
            text->text.clear();
    // From here on, the next arrival in the lobby may show Play again.
    leaved = false;
}

void Multiplayer::OpenFriends() {
    Sound(btnsound);
    SetShown(FriendsUI, true);
    SetShown(Play, false);
}

void Multiplayer::OpenSettings() {
    Sound(btnsound);
    SetShown(SettingsV, true);
    SetShown(Play, false);
}

// ---------------------------------------------------------------- private rooms

void Multiplayer::CreateRoomPrivate() {
    SetShown(LoadingText, true);
    SetShown(FriendsUI, false);
    Sound(btnsound);
    // Raised before the request because OnCreatedRoom reads it, and because a refusal during the
    // call has to be able to lower it afterwards.
    if (gmp)
        gmp->privateroom = true;
    const int refusals = refusals_;
    if (!net().CreateRoom(GenerateRandomText(kPrivateCodeLength)))
        NotAsked(refusals);
    log().Info("Creating Room");
}

void Multiplayer::JoinRoomPrivate() {
    Sound(btnsound);
    // A missing input field counts as an empty code and ends in the same message.
    const std::string code = joinroompr ? joinroompr->text() : std::string();
    if (code.empty()) {
        SetText(notjoining, "Room Name emoty");
        return;
    }
    if (StartsWithNumber(code)) {
        SetText(notjoining, "Room Name must start a letter");
        return;
    }
    // The flag goes up only for a join that is actually asked for; a refusal takes it down again.
    if (gmp)
        gmp->privateroom = true;
    const int refusals = refusals_;
    if (!net().JoinRoom(code))
        NotAsked(refusals);
    log().Info("Joining Room");
}

// Draws each character independently, with repeats allowed. The 58 characters allow about 38
// billion codes of length six. A length of zero or less gives an empty string.
std::string Multiplayer::GenerateRandomText(int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
        text.push_back(kAlphabet[world().random.Index(kAlphabet.size())]);
    return text;
}

// Only the ASCII digits 0 to 9 count. Empty text yields false, which is why the caller tests for
// it separately.
bool Multiplayer::StartsWithNumber(std::string_view str) {
    return !str.empty() && str.front() >= '0' && str.front() <= '9';
}

// ---------------------------------------------------------------- speech test exit

void Multiplayer::testspeech() {
    // Refused while a matchmade join is under way, since the disconnect below would cut it off.
    if (joining)
        return;
    Sound(btnsound);
    SetShown(Play, false);
    // The exits of the speech test scene do not disconnect, so it is done here. On the next visit
    // to the menu, ConnectServer finds the client disconnected and connects again.
    net().Disconnect();
    SetShown(SettingsV, false);
    SetShown(LoadingText, true);
    // The next visit of the menu brings a fresh account object, which loads the account again.
    if (gmp)
        world().Destroy(&gmp->gameObject());
    world().LoadScene(Scenes::SpeechTest);
}

// ---------------------------------------------------------------- helpers

void Multiplayer::SetJoinLabel(const std::string& text, engine::Color color) {
    // The label is found by position, as the first child of JoinBar. If another child is put
    // before it, the text is no longer updated.
    if (!JoinBar || JoinBar->transform().childCount() == 0)
        return;
    if (auto* label = JoinBar->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()) {
        label->text = text;
        label->color = color;
    }
}

void Multiplayer::MoveLoadingAnim(float x) {
    if (LoadingAnim)
        world().Service<engine::TweenService>().MoveX(LoadingAnim->transform(), x, kLoadingAnimSeconds);
}

} // namespace game
