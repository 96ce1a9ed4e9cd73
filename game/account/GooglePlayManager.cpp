/*
 * Holds the live account record and moves it between the game, the menu and the backend. Register,
 * login and load each post a request, wait for the reply, and replace the whole record through
 * Copy only when the reply parses as one. Wallet and inventory methods test the stored sign-in
 * preference, change the record, then hand a snapshot of it to the SaveQueue. Register and login
 * store the id and session token that later loads and saves depend on. Update writes the balances
 * to the menu labels each frame.
 */
#include "game/account/GooglePlayManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/World.h"
#include "engine/http/HttpResponse.h"
#include "engine/json/Json.h"
#include "game/account/AccountRecord.h"
#include "game/account/BackendWebService.h"
#include "game/account/ErrorWrapper.h"
#include "game/account/LoginRequest.h"
#include "game/account/RegisterRequest.h"
#include "game/account/SaveQueue.h"
#include "game/account/SessionToken.h"
#include "game/account/WithoutSecrets.h"
#include "game/common/GameSettings.h"
#include "game/common/KeepOnePerRun.h"
#include "game/common/Names.h"
#include "game/lobby/Multiplayer.h"

namespace game {

namespace {

constexpr std::string_view kRegisterPath = "/register-account";
constexpr std::string_view kLoginPath = "/login-account";
constexpr std::string_view kLoadPath = "/load-game";
constexpr std::string_view kSavePath = "/save-game";
constexpr std::string_view kPlayerRole = "Player";
constexpr std::string_view kAccountNotFound = "Account not found";

// The menu's counters, written every frame in this order.
struct MenuLabel {
    // Label and value are pointers to members, so the table holds no object and is applied to
    // whichever menu and account exist in that frame.
    engine::Ref<engine::Text> Multiplayer::*label;
    const char* name;
    int32_t GooglePlayManager::*value;
};
const MenuLabel kMenuLabels[] = {
    {&Multiplayer::pointsui, "pointsui", &GooglePlayManager::points},
    {&Multiplayer::pointsuian, "pointsuian", &GooglePlayManager::points},
    {&Multiplayer::countsui, "countsui", &GooglePlayManager::coins},
    {&Multiplayer::countsuian, "countsuian", &GooglePlayManager::coins},
    {&Multiplayer::countsuiset, "countsuiset", &GooglePlayManager::coins},
    {&Multiplayer::pointsset, "pointsset", &GooglePlayManager::points},
};

// A missing input field reads as empty text, so the request is still sent and the backend decides
// about it.
std::string TextOf(const engine::Ref<engine::InputField>& input) {
    return input ? input->text() : std::string();
}

void Hide(const engine::Ref<engine::GameObject>& window) {
    if (window)
        window->SetActive(false);
}

void Show(const engine::Ref<engine::GameObject>& window) {
    if (window)
        window->SetActive(true);
}

void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (label)
        label->text = std::move(text);
}

void Clear(const engine::Ref<engine::InputField>& input) {
    if (input)
        input->SetText("");
}

// Coins and points move by amounts that come from replies and room messages: a result past the int range
// stops at its limit instead of wrapping.
int32_t Saturated(int64_t value) {
    // The sum must already be 64 bits wide when it gets here. 2147483640 + 10 arrives as
    // 2147483650 and comes back as 2147483647.
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Shows the "error" text of a failure reply; a reply that is not an ErrorWrapper leaves the label as it was.
void ShowError(const engine::Ref<engine::Text>& label, const std::string& replyText) {
    // The label is touched only when parsing succeeds, so an HTML error page, for example, never
    // shows up in the window.
    if (engine::JsonResult<ErrorWrapper> reply = engine::FromJson<ErrorWrapper>(replyText))
        SetLabel(label, reply->error);
}

} // namespace

engine::Ref<GooglePlayManager>& GooglePlayManager::Instance(engine::World& world) {
    return world.Instance<GooglePlayManager>();
}

void GooglePlayManager::Awake() {
    baseUrl = GameSettings::Of(world()).backendBaseUrl;
    // The flag matters because a later copy may still get an Update before it is gone; it would
    // write its own counters over the live account's.
    if (!KeepOnePerRun(*this))
        laterCopy_ = true;
}

void GooglePlayManager::Update() {
    if (laterCopy_)
        return;
    WriteMenuLabels();
}

void GooglePlayManager::WriteMenuLabels() {
    // In the arena the labels fail every frame: the two lines are logged when the failure begins, and again
    // only once the labels have been written whole and then fail anew.
    auto fail = [this](const std::string& message) {
        // Returning here keeps a lasting failure from filling the log at frame rate.
        if (labelsFailing_)
            return;
        labelsFailing_ = true;
        log().Info(message);
        log().Info("Error cuz the google play service is offline");
    };
    const Multiplayer* menu = mp.Get();
    if (!menu)
        return fail("The menu's lobby component (mp) does not exist");
    // The pass stops at the first missing label. If countsui is gone, pointsui and pointsuian are
    // already updated in this frame, and the labels after countsui keep their old text.
    for (const MenuLabel& step : kMenuLabels) {
        engine::Text* label = (menu->*step.label).Get();
        if (!label)
            return fail(std::string("The menu label ") + step.name + " does not exist");
        label->text = std::to_string(this->*step.value);
    }
    // Reached only after a whole pass, which arms the log for the next failure.
    labelsFailing_ = false;
}

// ---------------------------------------------------------------- wallet and inventory

bool GooglePlayManager::SignInGateOpen() const {
    // The gate reads the stored preference, not the menu's signedin flag, so SetSignedIn alone
    // neither opens nor closes it.
    return world().prefs.GetString(PrefKeys::LogIn) == PrefKeys::SignedIn;
}

void GooglePlayManager::AddCoins(int amount) {
    if (!SignInGateOpen())
        return;
    // Widening comes before the addition; adding two ints first could overflow, which is
    // undefined, before Saturated sees the result.
    coins = Saturated(int64_t(coins) + amount);
    SaveGame();
}

void GooglePlayManager::RemoveCoins(int amount) {
    if (!SignInGateOpen())
        return;
    // Subtracts in 64 bits instead of negating the amount, since the lowest int has no positive
    // counterpart. 0 minus -2147483648 gives 2147483648, which stops at 2147483647.
    coins = Saturated(int64_t(coins) - amount);
    SaveGame();
}

void GooglePlayManager::AddPoints(int amount) {
    if (!SignInGateOpen())
        return;
    points = Saturated(int64_t(points) + amount);
    SaveGame();
}

void GooglePlayManager::RemovePoints(int amount) {
    if (!SignInGateOpen())
        return;
    points = Saturated(int64_t(points) - amount);
    SaveGame();
}

void GooglePlayManager::AddItem(std::string itemName) {
    // A closed gate or a duplicate returns before the push, so neither causes a save.
    if (!SignInGateOpen() || std::ranges::find(ownedItems, itemName) != ownedItems.end())
        return;
    ownedItems.push_back(std::move(itemName));
    SaveGame();
}

void GooglePlayManager::EquipItem(std::string itemName) {
    if (!SignInGateOpen() || std::ranges::find(equipItems, itemName) != equipItems.end())
        return;
    equipItems.push_back(std::move(itemName));
    SaveGame();
}

void GooglePlayManager::NotEquipItem(std::string itemName) {
    if (!SignInGateOpen())
        return;
    const auto equipped = std::ranges::find(equipItems, itemName);
    // Erasing the end iterator is undefined, so an item that is not equipped must leave here.
    if (equipped == equipItems.end())
        return;
    equipItems.erase(equipped);
    SaveGame();
}

void GooglePlayManager::SaveGame() {
    // Record() is evaluated right here, so the snapshot holds the values of this moment, and a
    // change made afterwards needs its own save.
    StartRoutine(SaveGame(Record()));
}

// ---------------------------------------------------------------- record

PlayerData GooglePlayManager::Record() const {
    // The lists are copied into the result, so a pending request shares nothing with the live
    // record. The arguments must follow PlayerData's field order: neighbouring strings or ints
    // that were swapped would still compile.
    return PlayerData(idPlayer, Username, EmailPlayer, Role, PasswordPlayer, coins, points, ownedItems,
                      equipItems, skins);
}

// Replaces every field and merges nothing: a local change that the received record lacks is lost.
// A field added to the record needs a line both here and in Record.
void GooglePlayManager::Copy(PlayerData received) {
    idPlayer = received.idPlayer;
    Username = std::move(received.Username);
    EmailPlayer = std::move(received.EmailPlayer);
    Role = std::move(received.Role);
    PasswordPlayer = std::move(received.PasswordPlayer);
    coins = received.coins;
    points = received.points;
    ownedItems = std::move(received.ownedItems);
    equipItems = std::move(received.equipItems);
    skins = std::move(received.skins);
}

void GooglePlayManager::SetSignedIn(bool signedIn) {
    if (Multiplayer* menu = mp.Get())
        menu->signedin = signedIn;
}

// Reads Username from the record, so Copy has to run first; otherwise the menu would get the
// previous name.
void GooglePlayManager::MarkSignedIn() {
    if (Multiplayer* menu = mp.Get())
        menu->playerngoogle = Username;
    SetSignedIn(true);
}

// Takes the id from the record, so this too must follow Copy. Writing the preference opens the
// gate for the wallet and inventory methods.
void GooglePlayManager::StoreSignIn(std::string_view sessionToken) {
    engine::Prefs& prefs = world().prefs;
    prefs.SetInt(PrefKeys::IdPlayer, idPlayer);
    prefs.SetString(PrefKeys::LogIn, PrefKeys::SignedIn);
    // A token of an earlier account must not travel with this one's id.
    if (sessionToken.empty())
        prefs.DeleteKey(kSessionTokenPref);
    else
        prefs.SetString(kSessionTokenPref, sessionToken);
}

std::string GooglePlayManager::SessionToken() const {
    return world().prefs.GetString(kSessionTokenPref);
}

// ---------------------------------------------------------------- requests

engine::Routine GooglePlayManager::RegisterAccount(std::string email, std::string UsernameV, std::string role,
                                                   std::string password) {
    // The initializers follow RegisterRequest's declaration order, with role before user name,
    // unlike the parameters. All four are strings, so a mix-up would compile and send the values
    // under the wrong keys.
    const RegisterRequest request{std::move(email), std::move(role), std::move(UsernameV),
                                  std::move(password)};
    const engine::HttpResponse reply = co_await BackendWebService::PostTo(
        world(), baseUrl + std::string(kRegisterPath), engine::ToJson(request));
    if (!reply.success) {
        log().Error("Register Failed: " + reply.error + " | " + WithoutSecrets(reply.body));
        SetSignedIn(false);
        ShowError(RegisterError, reply.body);
        co_return;
    }
    log().Info("Register Success: " + WithoutSecrets(reply.body));
    engine::JsonResult<PlayerData> account = ReadAccountRecord(reply.body);
    // A success reply that is no record changes nothing: the window stays open, and the record,
    // the menu flag and the stored sign-in keep their values.
    if (!account) {
        log().Error("Register: the reply is not an account record (" + account.error + ")");
        co_return;
    }
    // Copy comes before the three steps below that read the record: the id log, MarkSignedIn and
    // StoreSignIn.
    Copy(std::move(*account));
    log().Info(std::to_string(skins.size()));
    log().Info("Registered Account ID: " + std::to_string(idPlayer));
    Hide(RegisterW);
    MarkSignedIn();
    StoreSignIn(SessionTokenOf(reply.body));
}

engine::Routine GooglePlayManager::LoginAccount(std::string email, std::string password) {
    // The parameters are taken by value because the coroutine keeps running after the button
    // handler that started it has returned.
    const LoginRequest request{std::move(email), std::move(password)};
    const engine::HttpResponse reply = co_await BackendWebService::PostTo(
        world(), baseUrl + std::string(kLoginPath), engine::ToJson(request));
    if (!reply.success) {
        log().Error("Login Failed: " + reply.error + " | " + WithoutSecrets(reply.body));
        // Only the menu's flag goes down. The record, the stored id and the token of an earlier
        // sign-in stay as they are.
        SetSignedIn(false);
        ShowError(LoginError, reply.body);
        co_return;
    }
    log().Info("Login Success: " + WithoutSecrets(reply.body));
    engine::JsonResult<PlayerData> account = ReadAccountRecord(reply.body);
    if (!account) {
        log().Error("Login: the reply is not an account record (" + account.error + ")");
        co_return;
    }
    Copy(std::move(*account));
    log().Info("Logged in as: " + EmailPlayer + " (ID: " + std::to_string(idPlayer) + ")");
    Hide(LoginW);
    MarkSignedIn();
    StoreSignIn(SessionTokenOf(reply.body));
}

void GooglePlayManager::LoadGame() {
    // The argument only selects the routine overload; its value is ignored.
    StartRoutine(LoadGame(0));
}

engine::Routine GooglePlayManager::LoadGame(int /*idPlayerv*/) {
    PlayerData request = Record();
    // The id stored at sign-in replaces the one in the record, so a load works before any reply
    // has filled the record in this run.
    request.idPlayer = world().prefs.GetInt(PrefKeys::IdPlayer, 0);
    const std::string token = SessionToken();
    if (token.empty()) {
        // The backend opens an account only with its session: the player has to log in again.
        log().Error("LoadGame Error: no session is stored for this account; log in again");
        SetSignedIn(false);
        co_return;
    }
    const engine::HttpResponse reply = co_await BackendWebService::PostTo(
        world(), baseUrl + std::string(kLoadPath), RecordBody(request, token));
    if (!reply.success) {
        log().Error("LoadGame Error: " + reply.error);
        SetSignedIn(false);
        co_return;
    }
    log().Info("LoadGame Success: " + WithoutSecrets(reply.body));
    engine::JsonResult<PlayerData> account = ReadAccountRecord(reply.body);
    if (!account) {
        // Only a reply that is no record can say the account is gone: a record may hold the words anywhere
        // (a user named "Account not found").
        if (reply.body.find(kAccountNotFound) != std::string::npos) {
            SetSignedIn(false);
            co_return;
        }
        log().Error("LoadGame: the reply is not an account record (" + account.error + ")");
        // The words were not found, so the signed-in flag is left alone: an unreadable reply does
        // not prove that the account is gone.
        co_return;
    }
    log().Info(std::to_string(account->idPlayer));
    Copy(std::move(*account));
    log().Info(std::to_string(skins.size()) + " skins");
    // Unlike register and login, nothing is stored here: the id and token that opened this record
    // came from the preferences.
    MarkSignedIn();
    log().Info("Loaded Player: " + EmailPlayer);
}

engine::Routine GooglePlayManager::SaveGame(PlayerData account) {
    SaveQueue& queue = SaveQueue::Of(world());
    // The body, with the token of this moment, is built and queued before the first wait.
    const SaveQueue::Ticket ticket =
        queue.Submit(account.idPlayer, baseUrl + std::string(kSavePath), RecordBody(account, SessionToken()));
    // The ticket is captured by value and the queue by reference, so the queue must outlive the
    // waiting routine. Ending here does not prove that the backend accepted the save.
    co_await engine::Until([&queue, ticket] { return queue.Settled(ticket); });
}

// ---------------------------------------------------------------- windows

void GooglePlayManager::RegisterBtn() {
    // Clearing comes first, so the window opens without an earlier error or a password typed
    // before.
    RefreshUIL();
    Hide(PopWindow);
    Show(RegisterW);
}

void GooglePlayManager::LoginBtn() {
    RefreshUIL();
    Hide(PopWindow);
    Show(LoginW);
}

void GooglePlayManager::RegisterFinal() {
    // The field texts are read now and passed as copies, so edits made while the request is under
    // way do not alter it.
    StartRoutine(
        RegisterAccount(TextOf(EmailUI), TextOf(UsernameUI), std::string(kPlayerRole), TextOf(PasswordUI)));
}

void GooglePlayManager::LoginFinal() {
    StartRoutine(LoginAccount(TextOf(EmailUIL), TextOf(PasswordUIL)));
}

void GooglePlayManager::Close(std::string_view type) {
    // "GlobalWindow" stands for the account prompt, PopWindow. The match is exact, and an unknown
    // name closes nothing.
    if (type == "GlobalWindow")
        Hide(PopWindow);
    else if (type == "Login")
        Hide(LoginW);
    else if (type == "Register")
        Hide(RegisterW);
}

// Empties both windows whichever one is about to open, so text typed in one does not linger while
// the other is used.
void GooglePlayManager::RefreshUIL() {
    SetLabel(LoginError, "");
    SetLabel(RegisterError, "");
    Clear(EmailUI);
    Clear(EmailUIL);
    Clear(PasswordUI);
    Clear(PasswordUIL);
    Clear(UsernameUI);
}

void GooglePlayManager::Login() {}

} // namespace game
