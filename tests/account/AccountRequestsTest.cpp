// Register, log in, load and save against the real backend on 127.0.0.1 (and a canned server for replies
// the backend never gives), through the menu's windows where the player uses them.

#include "AccountTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <optional>

namespace game::test {
namespace {

using nlohmann::json;

// Used for nearly every register and login in these tests, so LogHasNo(kPassword) searches the log
// for exactly the text that was sent.
constexpr const char* kPassword = "Tr1cky-Pa55word";

// False when the window has no child of that name, otherwise whatever Click() returns. A child
// that is found must carry a Button, because the component pointer is used without a check.
bool Press(engine::GameObject& window, std::string_view button) {
    engine::Transform* child = window.transform().Find(button);
    return child && child->gameObject().GetComponent<engine::Button>()->Click();
}

// GoogleTest builds a new fixture for each test, so every test starts with its own backend and
// menu, and no account or preference carries over from another test.
class AccountRequests : public ::testing::Test {
protected:
    AccountRequests() : menu(backend.Url()) {}

    // Registers through the register window and steps until the reply has been handled.
    void RegisterThroughWindow(const std::string& email, const std::string& username,
                               const std::string& password) {
        GooglePlayManager& account = *menu.account;
        // Opening the window clears its fields, so the texts must be set after this call, or they
        // would be wiped before the button is pressed.
        account.RegisterBtn();
        account.EmailUI->SetText(email);
        account.UsernameUI->SetText(username);
        account.PasswordUI->SetText(password);
        // Counted before the press, so that only a line logged by this request can end the wait.
        // Lines left from earlier steps don't matter.
        const size_t lines = menu.world->log.Captured().size();
        ASSERT_TRUE(Press(*account.RegisterW, "RegisterFinal"));
        // Any new line will do, success or failure, which lets the same helper serve registrations
        // that are meant to be refused. A failed ASSERT leaves only this helper and not the
        // calling test, so callers check the outcome again themselves.
        ASSERT_TRUE(StepUntil(*menu.world, [&] { return menu.world->log.Captured().size() > lines; }));
    }

    // Talks to the backend without going through the menu, so the menu's record, labels and
    // preferences are still untouched afterwards. The returned account carries the id and the
    // session token that a test needs to save or load directly.
    Backend::Account RegisterDirectly(const std::string& email, const std::string& password,
                                      const std::string& username = "Kavi") {
        return backend.Register(email, password, username);
    }

    // Must stay declared before the menu: members are initialised in declaration order, and the
    // menu's constructor argument is this backend's URL. Destruction runs the other way, so the
    // menu goes while the backend still exists.
    Backend backend;
    Menu menu;
};

TEST_F(AccountRequests, RegisterThroughTheWindowSignsInAndStoresTheAccount) {
    GooglePlayManager& account = *menu.account;
    // The popup, the error label and the e-mail field are all dirtied first; otherwise the checks
    // after RegisterBtn would pass even if it cleared nothing.
    account.PopWindow->SetActive(true);
    account.RegisterError->text = "old error";
    account.EmailUI->SetText("left over");
    account.RegisterBtn();
    EXPECT_FALSE(account.PopWindow->activeSelf());
    EXPECT_TRUE(account.RegisterW->activeSelf());
    EXPECT_EQ(account.RegisterError->text, "");
    EXPECT_EQ(account.EmailUI->text(), "");

    RegisterThroughWindow("mia@example.com", "Mia", kPassword);
    const auto& log = menu.world->log;
    ASSERT_TRUE(log.Contains("Register Success: ")) << "no success line";
    EXPECT_GT(account.idPlayer, 0);
    EXPECT_EQ(account.Username, "Mia");
    EXPECT_EQ(account.EmailPlayer, "mia@example.com");
    EXPECT_EQ(account.Role, "Player");
    EXPECT_EQ(account.skins, (std::vector<int32_t>{0, 0, 0}));
    // Right after the success line: the bare number of skins, then the id.
    const std::vector<engine::LogLine> lines = log.Captured();
    // Finds the success line by its prefix, since its position depends on what was logged before
    // it.
    const auto success = std::find_if(lines.begin(), lines.end(), [](const engine::LogLine& l) {
        return l.text.starts_with("Register Success: ");
    });
    // Guards success[1] and success[2]. The success line and the two after it make three; if the
    // line were not found the difference would be 0 and the test would stop here instead of
    // reading past the end.
    ASSERT_GE(lines.end() - success, 3);
    // The count matches the three zero skins checked above.
    EXPECT_EQ(success[1].text, "3");
    EXPECT_EQ(success[2].text, "Registered Account ID: " + std::to_string(account.idPlayer));
    EXPECT_FALSE(account.RegisterW->activeSelf());
    EXPECT_TRUE(menu.lobby->signedin);
    EXPECT_EQ(menu.lobby->playerngoogle, "Mia");
    EXPECT_EQ(menu.world->prefs.GetInt(PrefKeys::IdPlayer), account.idPlayer);
    EXPECT_EQ(menu.world->prefs.GetString(PrefKeys::LogIn), "C");
    EXPECT_TRUE(account.SignInGateOpen());
    // The session token is stored beside the id, opens the account, and is never logged.
    const std::string token = menu.world->prefs.GetString(kSessionTokenPref);
    EXPECT_EQ(token.size(), 64u);
    // Asking the backend with the stored pair shows that the token is a live session for this id
    // and not just a string of the right length.
    EXPECT_EQ(backend.Load({account.idPlayer, token})["EmailPlayer"], "mia@example.com");
    EXPECT_TRUE(menu.LogHasNo(token));
    EXPECT_TRUE(menu.LogHasNo(kPassword));
}

TEST_F(AccountRequests, RegisterWithEveryFieldEmptyShowsTheBackendsErrorText) {
    GooglePlayManager& account = *menu.account;
    // Set to true beforehand, so that the false expected below can only come from the failed
    // registration.
    menu.lobby->signedin = true;
    RegisterThroughWindow("", "", "");
    // The label gets only the value of the reply's error member, while the log line below holds
    // the status line and the raw body, joined by a bar.
    EXPECT_EQ(account.RegisterError->text, "The e-mail is empty");
    EXPECT_FALSE(menu.lobby->signedin);
    EXPECT_TRUE(account.RegisterW->activeSelf());
    EXPECT_TRUE(menu.world->log.Contains(
        "Register Failed: HTTP/1.1 400 Bad Request | {\"error\":\"The e-mail is empty\"}"));
    // A refused registration must leave no stored sign-in, or the next start would find an account
    // that was never created.
    EXPECT_FALSE(menu.world->prefs.HasKey(PrefKeys::LogIn));
    EXPECT_FALSE(menu.world->prefs.HasKey(PrefKeys::IdPlayer));
}

TEST_F(AccountRequests, ALoginFailureShowsTheErrorAndLeavesThePreferences) {
    // The account has to exist, so that the 401 is about the wrong password and not about an
    // unknown e-mail.
    RegisterDirectly("noor@example.com", kPassword);
    GooglePlayManager& account = *menu.account;
    menu.lobby->signedin = true;
    account.LoginBtn();
    account.EmailUIL->SetText("noor@example.com");
    account.PasswordUIL->SetText("not-the-password");
    // Runs the routine to its end directly instead of pressing the button, so there is no need to
    // wait for a log line.
    ASSERT_TRUE(menu.Run(account.LoginAccount(account.EmailUIL->text(), account.PasswordUIL->text())));
    EXPECT_EQ(account.LoginError->text, "Wrong e-mail or password");
    EXPECT_TRUE(menu.world->log.Contains("Login Failed: HTTP/1.1 401 Unauthorized | "));
    EXPECT_FALSE(menu.lobby->signedin);
    // Still the value of a record that was never filled: the failed login copied nothing into it.
    EXPECT_EQ(account.idPlayer, 0);
    EXPECT_FALSE(menu.world->prefs.HasKey(PrefKeys::LogIn));
    EXPECT_FALSE(menu.world->prefs.HasKey(PrefKeys::IdPlayer));
    EXPECT_FALSE(menu.world->prefs.HasKey(kSessionTokenPref));
    EXPECT_TRUE(account.LoginW->activeSelf());
    EXPECT_TRUE(menu.LogHasNo("not-the-password"));
}

TEST_F(AccountRequests, ALoginSuccessCopiesTheRecordAndClosesOnlyTheLoginWindow) {
    const Backend::Account registered = RegisterDirectly("noor@example.com", kPassword);
    const int id = registered.id;
    // Every value differs from what a fresh account holds, so finding them in the menu's record
    // shows that they came from the login reply.
    backend.Save(registered, {{"coins", 75},
                              {"points", 300},
                              {"ownedItems", {"Spell%BlackHole"}},
                              {"equipItems", {"BlackHole"}},
                              {"skins", {2, 0, 1}}});
    GooglePlayManager& account = *menu.account;
    account.PopWindow->SetActive(true);
    account.LoginBtn();
    account.RegisterW->SetActive(true); // a window the login must leave alone
    account.EmailUIL->SetText("noor@example.com");
    account.PasswordUIL->SetText(kPassword);
    // Taken after the windows are prepared and before the press, for the same reason as in
    // RegisterThroughWindow.
    const size_t lines = menu.world->log.Captured().size();
    ASSERT_TRUE(Press(*account.LoginW, "LoginFinal"));
    ASSERT_TRUE(StepUntil(*menu.world, [&] { return menu.world->log.Captured().size() > lines; }));

    EXPECT_TRUE(menu.world->log.Contains("Login Success: "));
    EXPECT_TRUE(menu.world->log.Contains("Logged in as: noor@example.com (ID: " + std::to_string(id) + ")"));
    EXPECT_EQ(account.idPlayer, id);
    EXPECT_EQ(account.coins, 75);
    EXPECT_EQ(account.points, 300);
    EXPECT_EQ(account.ownedItems, std::vector<std::string>{"Spell%BlackHole"});
    EXPECT_EQ(account.equipItems, std::vector<std::string>{"BlackHole"});
    EXPECT_EQ(account.skins, (std::vector<int32_t>{2, 0, 1}));
    EXPECT_FALSE(account.LoginW->activeSelf());
    EXPECT_FALSE(account.PopWindow->activeSelf());
    EXPECT_TRUE(account.RegisterW->activeSelf());
    EXPECT_TRUE(menu.lobby->signedin);
    // The default name given by RegisterDirectly, so the lobby's name came out of the reply;
    // nothing typed in the login window contains it.
    EXPECT_EQ(menu.lobby->playerngoogle, "Kavi");
    EXPECT_EQ(menu.world->prefs.GetInt(PrefKeys::IdPlayer), id);
    EXPECT_EQ(menu.world->prefs.GetString(PrefKeys::LogIn), "C");
    // The login's own session, not the one register handed out.
    const std::string token = menu.world->prefs.GetString(kSessionTokenPref);
    EXPECT_FALSE(token.empty());
    EXPECT_NE(token, registered.token);
    // The new session opens the same record that was saved through the registration's session.
    EXPECT_EQ(backend.Load({id, token})["coins"], 75);
    EXPECT_TRUE(menu.LogHasNo(token));
    EXPECT_TRUE(menu.LogHasNo(kPassword));
}

TEST_F(AccountRequests, LoadCopiesTheStoredAccountAndWritesNoPreference) {
    const Backend::Account registered = RegisterDirectly("lee@example.com", kPassword);
    const int id = registered.id;
    backend.Save(registered, {{"coins", 12},
                              {"points", 8},
                              {"ownedItems", json::array()},
                              {"equipItems", json::array()},
                              {"skins", {1, 1, 1, 1}}});
    // Only the id and the token are stored, by hand. The LogIn key is left out on purpose, so that
    // its absence at the end shows that loading did not write it.
    menu.world->prefs.SetInt(PrefKeys::IdPlayer, id);
    menu.world->prefs.SetString(kSessionTokenPref, registered.token);
    GooglePlayManager& account = *menu.account;
    account.LoadGame();
    // Waits for the last line a successful load logs. Waiting for the first one could let the
    // checks run before the record was copied.
    ASSERT_TRUE(StepUntil(*menu.world, [&] { return menu.world->log.Contains("Loaded Player: "); }));

    const std::vector<engine::LogLine> lines = menu.world->log.Captured();
    std::vector<std::string> texts;
    for (const engine::LogLine& line : lines)
        texts.push_back(line.text);
    const auto success = std::find_if(
        texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("LoadGame Success: "); });
    ASSERT_NE(success, texts.end());
    // Four lines are read from here: success, id, number of skins and the loaded player. Fewer
    // would make the indexing below run past the end.
    ASSERT_GE(texts.end() - success, 4);
    EXPECT_EQ(success[1], std::to_string(id));
    // Four skins were saved, one more than a new account has, so the count follows the stored list
    // and isn't fixed at three.
    EXPECT_EQ(success[2], "4 skins");
    EXPECT_EQ(success[3], "Loaded Player: lee@example.com");
    EXPECT_EQ(account.coins, 12);
    EXPECT_EQ(account.skins, (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_TRUE(menu.lobby->signedin);
    EXPECT_EQ(menu.lobby->playerngoogle, "Kavi");
    EXPECT_FALSE(menu.world->prefs.HasKey(PrefKeys::LogIn));
}

TEST_F(AccountRequests, LoadOfAnUnknownAccountTakesTheAccountNotFoundBranch) {
    menu.StoreSession(4242, "a token of a database that was wiped");
    GooglePlayManager& account = *menu.account;
    // Values no reply supplies. If the branch copied anything into the record, 33 coins or the
    // single item would change.
    account.coins = 33;
    account.ownedItems = {"Spell%Faster"};
    menu.lobby->signedin = true;
    ASSERT_TRUE(menu.Run(account.LoadGame(0)));
    // A success reply that holds the words, not an error status.
    EXPECT_TRUE(menu.world->log.Contains(R"(LoadGame Success: {"error":"Account not found"})"));
    // The backend answers an unknown id with a success status, so this case must pass neither
    // through the HTTP error path nor through the check for a malformed record.
    EXPECT_FALSE(menu.world->log.Contains("LoadGame Error"));
    EXPECT_FALSE(menu.world->log.Contains("not an account record"));
    EXPECT_FALSE(menu.lobby->signedin);
    EXPECT_EQ(account.coins, 33);
    EXPECT_EQ(account.ownedItems, std::vector<std::string>{"Spell%Faster"});
    // The sign-in state is dropped for this run only; the stored id and LogIn value stay as they
    // were.
    EXPECT_EQ(menu.world->prefs.GetInt(PrefKeys::IdPlayer), 4242);
    EXPECT_EQ(menu.world->prefs.GetString(PrefKeys::LogIn), "C");
}

// The words that mark a missing account are ordinary data when they sit inside a whole record. A
// load that merely searched the reply's text for them would sign this player out, because both the
// name and an owned item contain them.
TEST_F(AccountRequests, AnAccountNamedAccountNotFoundLoads) {
    const Backend::Account registered = RegisterDirectly("odd@example.com", kPassword, "Account not found");
    backend.Save(registered, {{"coins", 7},
                              {"points", 0},
                              {"ownedItems", {"Account not found"}},
                              {"equipItems", json::array()},
                              {"skins", {0, 0, 0}}});
    menu.StoreSession(registered.id, registered.token);
    // Starts signed out, so the true below has to come from this load.
    menu.lobby->signedin = false;
    ASSERT_TRUE(menu.Run(menu.account->LoadGame(0)));
    EXPECT_TRUE(menu.world->log.Contains("Loaded Player: odd@example.com"));
    EXPECT_EQ(menu.account->Username, "Account not found");
    EXPECT_EQ(menu.account->coins, 7);
    EXPECT_TRUE(menu.lobby->signedin);
    EXPECT_EQ(menu.lobby->playerngoogle, "Account not found");
}

// An id alone must not open an account. With no token the load stops before sending, and with a
// token that doesn't belong to the id the backend answers 401; both end signed out with an empty
// record.
TEST_F(AccountRequests, ALoadWithoutTheAccountsLiveSessionSignsOut) {
    const Backend::Account mine = RegisterDirectly("mine@example.com", kPassword);
    const Backend::Account theirs = RegisterDirectly("theirs@example.com", kPassword);
    struct Case {
        const char* what;
        std::optional<std::string> token; // nullopt: none stored
        const char* logged;
    };
    const std::vector<Case> cases = {
        // An id stored before sessions existed: nothing is sent.
        {"no stored token", std::nullopt,
         "LoadGame Error: no session is stored for this account; log in again"},
        {"another account's token", theirs.token, "LoadGame Error: HTTP/1.1 401 Unauthorized"},
        {"a made-up token", std::string(64, '0'), "LoadGame Error: HTTP/1.1 401 Unauthorized"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate menu for each case, all on one backend. The log starts fresh, so the count of
        // 1 below covers this case alone, and no record is left from the case before.
        Menu device(backend.Url());
        device.StoreSession(mine.id, c.token.value_or(""));
        // StoreSession writes a token whatever it is given, so the key is deleted afterwards to
        // get the state where none was ever stored.
        if (!c.token)
            device.world->prefs.DeleteKey(kSessionTokenPref);
        device.lobby->signedin = true;
        ASSERT_TRUE(device.Run(device.account->LoadGame(0)));
        EXPECT_EQ(device.world->log.Count(c.logged), 1);
        EXPECT_FALSE(device.lobby->signedin);
        EXPECT_EQ(device.account->idPlayer, 0);
        EXPECT_EQ(device.account->EmailPlayer, "");
        // The stored sign-in stays; the player is asked to log in as for any failed load.
        EXPECT_EQ(device.world->prefs.GetInt(PrefKeys::IdPlayer), mine.id);
        EXPECT_EQ(device.world->prefs.GetString(PrefKeys::LogIn), "C");
    }
}

TEST_F(AccountRequests, RegisterLoadAndSaveWorkEndToEndAcrossARestart) {
    TempFolder profile;
    const std::filesystem::path prefsFile = profile.File("prefs.json");
    // Has to come before the registration, so that the id and token are stored in the preferences
    // bound to this file.
    menu.world->prefs.Open(prefsFile);
    RegisterThroughWindow("eve@example.com", "Eve", kPassword);
    const int id = menu.account->idPlayer;
    ASSERT_GT(id, 0);
    // Written explicitly, because the second menu reads the file while the first one is still
    // alive.
    ASSERT_TRUE(menu.world->prefs.Save());
    // The preferences file holds the session, for its owner's eyes only.
    const auto permissions = std::filesystem::status(prefsFile).permissions();
    // Masking with perms::all keeps only the nine read, write and execute bits, so special bits
    // such as set-group-id don't affect the comparison. What remains must be 0600.
    EXPECT_EQ(permissions & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The next start of the game: a fresh world with the same preferences file loads and saves the account.
    Menu next(backend.Url());
    next.world->prefs.Open(prefsFile);
    ASSERT_FALSE(next.world->prefs.GetString(kSessionTokenPref).empty());
    next.account->LoadGame();
    ASSERT_TRUE(StepUntil(*next.world, [&] { return next.world->log.Contains("Loaded Player: "); }));
    EXPECT_EQ(next.account->idPlayer, id);
    EXPECT_TRUE(next.lobby->signedin);
    next.account->AddCoins(25);
    next.account->AddItem("Spell%BlackHole");
    // Two changes were made, so the queue has to be empty before the backend is asked; reading
    // earlier could show the coins without the item.
    ASSERT_TRUE(next.SettleSaves());
    EXPECT_EQ(next.world->log.Count("SaveGame Error"), 0);
    // Read from the backend itself, since the menu's own record would show the changes even if no
    // save had arrived.
    const json stored = backend.Load({id, next.world->prefs.GetString(kSessionTokenPref)});
    EXPECT_EQ(stored["coins"], 25);
    EXPECT_EQ(stored["ownedItems"], json({"Spell%BlackHole"}));
    EXPECT_TRUE(next.LogHasNo(next.world->prefs.GetString(kSessionTokenPref)));
}

TEST_F(AccountRequests, SavesGoOneAtATimeAndTheBackendEndsWithTheLastRecord) {
    RegisterThroughWindow("ana@example.com", "Ana", kPassword);
    GooglePlayManager& account = *menu.account;
    ASSERT_GT(account.idPlayer, 0);
    // Finishes whatever the registration may have queued and clears the log, so that the count of
    // two below belongs to the three changes alone.
    ASSERT_TRUE(menu.SettleSaves());
    menu.world->log.ClearCapture();

    // Three rapid changes in one frame: the first is sent, the second waits and is replaced by the third.
    account.AddCoins(10);
    account.AddItem("Spell%FlameBall");
    account.EquipItem("FlameBall");
    SaveQueue& saves = SaveQueue::Of(*menu.world);
    EXPECT_TRUE(saves.saving());
    // AddCoins is in flight, AddItem took the one waiting place, and EquipItem replaced it there,
    // which leaves one waiting.
    EXPECT_EQ(saves.waitingCount(), 1u);
    ASSERT_TRUE(menu.SettleSaves());
    EXPECT_EQ(menu.world->log.Count("SaveGame Success: "), 2);

    // The coins and the item arrive although the second snapshot was never sent: each snapshot is
    // the whole record, so the third one includes what the first two changed.
    const json stored = backend.Load({account.idPlayer, menu.world->prefs.GetString(kSessionTokenPref)});
    EXPECT_EQ(stored["coins"], 10);
    EXPECT_EQ(stored["ownedItems"], json({"Spell%FlameBall"}));
    EXPECT_EQ(stored["equipItems"], json({"FlameBall"}));
    EXPECT_TRUE(menu.LogHasNo(kPassword));
}

TEST_F(AccountRequests, ASaveHandedOverStillReachesTheBackendWhenTheAccountObjectGoes) {
    const Backend::Account registered = RegisterDirectly("sam@example.com", kPassword);
    menu.StoreSession(registered.id, registered.token);
    GooglePlayManager& account = *menu.account;
    // Nothing was loaded, so the id is set by hand; the save is made from the record and needs it
    // to reach the right account.
    account.idPlayer = registered.id;
    account.AddPoints(100); // a match won, then the player leaves at once
    // Destroys the account object with its save still open. The queue is obtained from the world
    // and not from the object, so it outlives it. The account reference must not be used from here
    // on.
    menu.world->Destroy(&account.gameObject());
    ASSERT_TRUE(menu.SettleSaves());
    EXPECT_FALSE(menu.account);
    EXPECT_EQ(backend.Load(registered)["points"], 100);
}

// A guest has no registered id, so the backend answers 404. The refusal must not undo the local
// change: the chosen skin stays 2 for this run.
TEST_F(AccountRequests, AGuestSaveIsRefusedAndOnlyLogged) {
    GooglePlayManager& account = *menu.account;
    account.skins[0] = 2;
    account.SaveGame();
    ASSERT_TRUE(menu.SettleSaves());
    EXPECT_TRUE(menu.world->log.Contains("SaveGame Error: HTTP/1.1 404 Not Found"));
    EXPECT_EQ(account.skins, (std::vector<int32_t>{2, 0, 0}));
}

// ---------------------------------------------------------------- no server

TEST(AccountNoServer, ConnectionRefusedIsLoggedOnceAndSignsOutWithoutTouchingTheRecord) {
    // Nothing listens on this port, so every request fails at the connection, before any HTTP
    // status or body exists.
    Menu menu("http://127.0.0.1:" + std::to_string(ClosedPort()));
    menu.world->prefs.SetString(kSessionTokenPref, "a stored session"); // so the load is sent
    GooglePlayManager& account = *menu.account;
    // Coins and both labels are given marks, to show that a connection failure neither touches the
    // record nor puts text in the windows.
    account.coins = 5;
    account.RegisterError->text = "kept";
    account.LoginError->text = "kept too";
    struct Case {
        const char* what;
        // A function that makes the routine rather than the routine itself, so each request is
        // created in its own pass, after signedin has been set.
        std::function<engine::Routine()> request;
        const char* prefix;
    };
    const std::vector<Case> cases = {
        {"register", [&] { return account.RegisterAccount("a@b.c", "A", "Player", kPassword); },
         "Register Failed: "},
        {"login", [&] { return account.LoginAccount("a@b.c", kPassword); }, "Login Failed: "},
        {"load", [&] { return account.LoadGame(0); }, "LoadGame Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset on every pass, because the request before it has already signed out.
        menu.lobby->signedin = true;
        ASSERT_TRUE(menu.Run(c.request()));
        EXPECT_EQ(menu.world->log.Count(c.prefix), 1);
        // The connection error stands where a reply would have put its HTTP status line.
        EXPECT_TRUE(menu.world->log.Contains(std::string(c.prefix) + "Failed to connect to 127.0.0.1"));
        EXPECT_FALSE(menu.lobby->signedin);
    }
    account.SaveGame();
    ASSERT_TRUE(menu.SettleSaves());
    EXPECT_EQ(menu.world->log.Count("SaveGame Error: Failed to connect to 127.0.0.1"), 1);
    EXPECT_EQ(account.coins, 5);
    EXPECT_EQ(account.RegisterError->text, "kept");
    EXPECT_EQ(account.LoginError->text, "kept too");
    EXPECT_FALSE(menu.world->prefs.HasKey(PrefKeys::LogIn));
    EXPECT_TRUE(menu.LogHasNo(kPassword));
}

// ---------------------------------------------------------------- replies the backend never gives

class AccountOddReplies : public ::testing::Test {
protected:
    AccountOddReplies() : menu(stub.Url()) {
        // A load without a stored token sends nothing, so the load tests here need one before they
        // can reach the stub.
        menu.world->prefs.SetString(kSessionTokenPref, kStubToken);
        GooglePlayManager& account = *menu.account;
        // This record is the baseline for ExpectRecordUnchanged: both places must hold the same
        // values. They also differ from the stub's replies, so a wrongly copied reply would show.
        account.idPlayer = 3;
        account.coins = 21;
        account.ownedItems = {"Spell%Faster"};
        account.skins = {1, 2, 0};
    }
    // Uses EXPECT and not ASSERT, so one failing member doesn't hide the others.
    void ExpectRecordUnchanged() const {
        const GooglePlayManager& account = *menu.account;
        EXPECT_EQ(account.idPlayer, 3);
        EXPECT_EQ(account.coins, 21);
        EXPECT_EQ(account.ownedItems, std::vector<std::string>{"Spell%Faster"});
        EXPECT_EQ(account.skins, (std::vector<int32_t>{1, 2, 0}));
    }
    static constexpr const char* kStubToken = "token-of-the-stub";
    // Declared before the menu, which takes the stub's URL in its constructor.
    StubServer stub;
    Menu menu;
};

TEST_F(AccountOddReplies, ASuccessReplyThatIsNotJsonLeavesTheRecordUnchanged) {
    for (const char* path : {"/login-account", "/register-account", "/load-game"})
        stub.Answer(path, {200, "<html>maintenance</html>"});
    GooglePlayManager& account = *menu.account;
    // Starts signed out: a 200 status alone must not sign the player in when the body can't be
    // read as a record.
    menu.lobby->signedin = false;
    ASSERT_TRUE(menu.Run(account.LoginAccount("a@b.c", kPassword)));
    ASSERT_TRUE(menu.Run(account.RegisterAccount("a@b.c", "A", "Player", kPassword)));
    ASSERT_TRUE(menu.Run(account.LoadGame(0)));
    ExpectRecordUnchanged();
    EXPECT_TRUE(menu.world->log.Contains("Login Success: <html>maintenance</html>"));
    EXPECT_TRUE(menu.world->log.Contains("LoadGame Success: <html>maintenance</html>"));
    // One line for each of the three requests, so each of them recognised the bad body.
    EXPECT_EQ(menu.world->log.Count("not an account record"), 3);
    EXPECT_FALSE(menu.lobby->signedin);
    EXPECT_FALSE(menu.world->prefs.HasKey(PrefKeys::LogIn));
    EXPECT_FALSE(menu.world->prefs.HasKey(PrefKeys::IdPlayer));
}

// A success reply is an account record only when it has every member of PlayerData with its type. Copying
// anything less would put the values at construction into the record, and the next save would store them
// over the real account.
TEST_F(AccountOddReplies, ASuccessReplyThatIsNotAWholeRecordChangesNothing) {
    // The valid record the single-fault replies are built from. Each of those differs from it in
    // one member, so a rejection can only be due to that member.
    const std::string whole = R"({"idPlayer":5,"Username":"Ravi","EmailPlayer":"r@x","Role":"Player",)"
                              R"("PasswordPlayer":"","coins":9,"points":0,"ownedItems":[],"equipItems":[],)"
                              R"("skins":[0,0,0]})";
    // Replaces one member of a fresh copy of the whole record, keeping the rest valid.
    auto withMember = [&](const std::string& key, json value) {
        json record = json::parse(whole);
        record[key] = std::move(value);
        return record.dump();
    };
    auto withoutMember = [&](const std::string& key) {
        json record = json::parse(whole);
        record.erase(key);
        return record.dump();
    };
    // Several of these would look harmless after a careless conversion: 9.5 coins would become 9,
    // and 4294967296 points, which is 2 to the power of 32, would become 0 in 32 bits. One number
    // among the strings of ownedItems is enough to refuse the whole record.
    const std::vector<std::string> replies = {
        "{}",
        R"({"status":"ok"})",
        R"({"idPlayer":"3","coins":"21"})",
        R"({"idPlayer":5})",
        withoutMember("skins"),
        withoutMember("PasswordPlayer"),
        withMember("coins", 9.5),
        withMember("points", 4294967296LL),
        withMember("Username", nullptr),
        withMember("ownedItems", {"Spell%Faster", 3}),
        withMember("skins", {"0"}),
        withMember("equipItems", "BlackHole"),
    };
    GooglePlayManager& account = *menu.account;
    menu.SignIn();
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply);
        for (const char* path : {"/login-account", "/register-account", "/load-game"})
            stub.Answer(path, {200, reply});
        // Cleared for each reply, so that the count of 3 below covers this reply's login,
        // registration and load only.
        menu.world->log.ClearCapture();
        // Starts signed in, the opposite of the test above: a malformed record must not sign the
        // player out either.
        menu.lobby->signedin = true;
        // Both windows are opened because a successful login or registration closes its own; they
        // must stay open here.
        account.LoginW->SetActive(true);
        account.RegisterW->SetActive(true);
        ASSERT_TRUE(menu.Run(account.LoginAccount("a@b.c", kPassword)));
        ASSERT_TRUE(menu.Run(account.RegisterAccount("a@b.c", "A", "Player", kPassword)));
        ASSERT_TRUE(menu.Run(account.LoadGame(0)));
        ExpectRecordUnchanged();
        EXPECT_EQ(menu.world->log.Count("not an account record"), 3);
        EXPECT_TRUE(menu.lobby->signedin);
        EXPECT_TRUE(account.LoginW->activeSelf());
        EXPECT_TRUE(account.RegisterW->activeSelf());
        EXPECT_FALSE(menu.world->prefs.HasKey(PrefKeys::IdPlayer));
        // The token is kept along with the record, so later saves still carry the session that
        // belongs to id 3.
        EXPECT_EQ(menu.world->prefs.GetString(kSessionTokenPref), kStubToken);
    }
    // The next wallet change saves the record that was held all along.
    stub.Answer("/save-game", {200, "{}"});
    account.AddCoins(1);
    ASSERT_TRUE(menu.SettleSaves());
    // The save is the last request the stub received, after all the logins, registrations and
    // loads of the loop.
    const json save = json::parse(stub.Requests().back().body);
    EXPECT_EQ(save["idPlayer"], 3);
    // 21 held coins plus 1. A reply copied along the way would show here, for example as 10 from
    // the whole record's 9.
    EXPECT_EQ(save["coins"], 22);
    EXPECT_EQ(save["ownedItems"], json({"Spell%Faster"}));
    EXPECT_EQ(save["skins"], json({1, 2, 0}));
}

// The label changes only when the failure's body has an error text to show. Plain text and an
// empty body have none, so the earlier message stays and the details go to the log.
TEST_F(AccountOddReplies, AFailureReplyThatIsNotAnErrorWrapperKeepsTheLabel) {
    stub.Answer("/login-account", {500, "Internal Server Error"});
    stub.Answer("/register-account", {502, ""});
    GooglePlayManager& account = *menu.account;
    account.LoginError->text = "earlier";
    account.RegisterError->text = "earlier too";
    ASSERT_TRUE(menu.Run(account.LoginAccount("a@b.c", kPassword)));
    ASSERT_TRUE(menu.Run(account.RegisterAccount("a@b.c", "A", "Player", kPassword)));
    EXPECT_EQ(account.LoginError->text, "earlier");
    EXPECT_EQ(account.RegisterError->text, "earlier too");
    // The phrase appears twice because the first is the reason in the status line and the second
    // is the body.
    EXPECT_TRUE(
        menu.world->log.Contains("Login Failed: HTTP/1.1 500 Internal Server Error | Internal Server Error"));
    ExpectRecordUnchanged();
}

// This body isn't JSON, yet the words in it still mean a missing account. Together with the
// account that bears this name, it sets the rule: outside a whole record the words sign the player
// out, inside one they are data.
TEST_F(AccountOddReplies, AnAccountNotFoundTextInASuccessReplySignsOutAndStops) {
    stub.Answer("/load-game", {200, "Account not found for this id"});
    menu.lobby->signedin = true;
    ASSERT_TRUE(menu.Run(menu.account->LoadGame(0)));
    EXPECT_TRUE(menu.world->log.Contains("LoadGame Success: Account not found for this id"));
    // The load stops at the words, so the body never reaches the check that would report a
    // malformed record.
    EXPECT_FALSE(menu.world->log.Contains("not an account record"));
    EXPECT_FALSE(menu.lobby->signedin);
    ExpectRecordUnchanged();
}

TEST_F(AccountOddReplies, LoadSendsTheStoredIdOrZeroWithTheHeldValuesAndTheSession) {
    stub.Answer("/load-game", {200, "{\"error\":\"Account not found\"}"});
    // No id is in the preferences yet, so 0 is sent although the record holds 3: the id comes from
    // the preferences and not from the record.
    ASSERT_TRUE(menu.Run(menu.account->LoadGame(99))); // the argument is not used
    menu.world->prefs.SetInt(PrefKeys::IdPlayer, 17);
    ASSERT_TRUE(menu.Run(menu.account->LoadGame(99)));
    // Without a stored token nothing is sent.
    menu.world->prefs.DeleteKey(kSessionTokenPref);
    ASSERT_TRUE(menu.Run(menu.account->LoadGame(99)));
    const std::vector<StubServer::Request> sent = stub.Requests();
    // Three loads but two requests, as the one without a token stays local. Being fatal, this also
    // guards the indexing below.
    ASSERT_EQ(sent.size(), 2u);
    for (const StubServer::Request& r : sent) {
        EXPECT_EQ(r.path, "/load-game");
        EXPECT_EQ(r.contentType, "application/json");
        EXPECT_EQ(json::parse(r.body)["sessionToken"], kStubToken);
    }
    EXPECT_EQ(json::parse(sent[0].body)["idPlayer"], 0);
    EXPECT_EQ(json::parse(sent[1].body)["idPlayer"], 17);
    // The id was taken from the preferences, but the other members come from the record as it is
    // held.
    EXPECT_EQ(json::parse(sent[1].body)["coins"], 21);
    EXPECT_EQ(json::parse(sent[1].body)["skins"], json({1, 2, 0}));
    EXPECT_TRUE(menu.LogHasNo(kStubToken));
}

TEST_F(AccountOddReplies, RegisterWithEmptyFieldsSendsEmptyStringsAndThePlayerRole) {
    stub.Answer("/register-account", {400, "{\"error\":\"The e-mail is empty\"}"});
    GooglePlayManager& account = *menu.account;
    account.RegisterBtn();
    const size_t lines = menu.world->log.Captured().size();
    // Calls the button's handler directly; it starts the request and returns, so the reply has to
    // be waited for.
    account.RegisterFinal();
    ASSERT_TRUE(StepUntil(*menu.world, [&] { return menu.world->log.Captured().size() > lines; }));
    ASSERT_EQ(stub.Requests().size(), 1u);
    // Compared as raw text, so the order of the members and the absence of any others are checked
    // too. Empty fields travel as empty strings, not as null or left out, and it is left to the
    // backend to refuse them.
    EXPECT_EQ(stub.Requests()[0].body,
              R"({"EmailPlayer":"","Role":"Player","Username":"","PasswordPlayer":""})");
    EXPECT_EQ(account.RegisterError->text, "The e-mail is empty");
}

TEST_F(AccountOddReplies, ThePasswordAndTokenOfAReplyAreLeftOutOfTheLogButKeptForSaves) {
    const std::string reply =
        R"({"idPlayer":5,"Username":"Ravi","EmailPlayer":"ravi@example.com","Role":"Player",)"
        R"("PasswordPlayer":"h4sh-or-secret","coins":9,"points":0,"ownedItems":[],)"
        R"("equipItems":[],"skins":[0,0,0],"sessionToken":"t0ken-secret"})";
    // All three routes return the same reply, secrets included, so the logging of login, load and
    // save is tested with the same data.
    stub.Answer("/login-account", {200, reply});
    stub.Answer("/load-game", {200, reply});
    stub.Answer("/save-game", {200, reply});
    GooglePlayManager& account = *menu.account;
    ASSERT_TRUE(menu.Run(account.LoginAccount("ravi@example.com", kPassword)));
    ASSERT_TRUE(menu.Run(account.LoadGame(0)));
    account.AddCoins(1);
    ASSERT_TRUE(menu.SettleSaves());

    // The reply without PasswordPlayer and sessionToken, with the remaining members in the order
    // they were received.
    const std::string expected =
        R"({"idPlayer":5,"Username":"Ravi","EmailPlayer":"ravi@example.com","Role":"Player","coins":9,)"
        R"("points":0,"ownedItems":[],"equipItems":[],"skins":[0,0,0]})";
    EXPECT_TRUE(menu.world->log.Contains("Login Success: " + expected));
    EXPECT_TRUE(menu.world->log.Contains("LoadGame Success: " + expected));
    EXPECT_TRUE(menu.world->log.Contains("SaveGame Success: " + expected));
    EXPECT_TRUE(menu.LogHasNo("h4sh-or-secret"));
    EXPECT_TRUE(menu.LogHasNo("t0ken-secret"));
    EXPECT_TRUE(menu.LogHasNo(kPassword));
    // The login stored the reply's token in place of the old one; loads and saves carry it.
    EXPECT_EQ(menu.world->prefs.GetString(kSessionTokenPref), "t0ken-secret");
    // The login is skipped because it is the request that obtains the token; every request after
    // it must carry the new one.
    for (const StubServer::Request& r : stub.Requests())
        if (r.path != "/login-account")
            EXPECT_EQ(json::parse(r.body)["sessionToken"], "t0ken-secret") << r.path;
    // The record keeps the member as received and sends it back inside the save's body only.
    EXPECT_EQ(account.PasswordPlayer, "h4sh-or-secret");
    const StubServer::Request save = stub.Requests().back();
    ASSERT_EQ(save.path, "/save-game");
    EXPECT_EQ(json::parse(save.body)["PasswordPlayer"], "h4sh-or-secret");
    // The 9 coins of the reply plus the 1 added, so the save was made from the record that the
    // login and load copied.
    EXPECT_EQ(json::parse(save.body)["coins"], 10);
}

TEST_F(AccountOddReplies, ASnapshotWaitingBehindASlowSaveIsReplacedByTheNewerOne) {
    // The answer must be slow enough that the first save is still open when the next two changes
    // are made; with a quick answer 23 could be sent as well.
    stub.Answer("/save-game", {200, "{}", 150});
    menu.SignIn();
    GooglePlayManager& account = *menu.account;
    account.AddCoins(1); // 22: sent at once
    // Lets the world run a few frames without waiting for the answer, so the later changes come in
    // other frames than the first and not all at once.
    StepFrames(*menu.world, 3);
    account.AddCoins(1); // 23: waits
    account.AddCoins(1); // 24: replaces 23
    ASSERT_TRUE(menu.SettleSaves());
    std::vector<int> sentCoins;
    for (const StubServer::Request& r : stub.Requests())
        sentCoins.push_back(json::parse(r.body)["coins"]);
    // 23 is missing because 24 took its place, and 24 already includes that coin.
    EXPECT_EQ(sentCoins, (std::vector<int>{22, 24}));
    EXPECT_EQ(menu.world->log.Count("SaveGame Success: "), 2);
}

// Replacing is limited to snapshots of the same account. If the queue kept a single waiting place
// for all accounts, account 2's save would be dropped when account 1 submits again.
TEST_F(AccountOddReplies, EachAccountKeepsItsOwnWaitingSnapshot) {
    stub.Answer("/save-game", {200, "{}", 100});
    SaveQueue& saves = SaveQueue::Of(*menu.world);
    const std::string url = stub.Url() + "/save-game";
    const SaveQueue::Ticket first = saves.Submit(1, url, R"({"idPlayer":1,"coins":1})");
    const SaveQueue::Ticket older = saves.Submit(1, url, R"({"idPlayer":1,"coins":2})");
    const SaveQueue::Ticket other = saves.Submit(2, url, R"({"idPlayer":2,"coins":7})");
    const SaveQueue::Ticket newer = saves.Submit(1, url, R"({"idPlayer":1,"coins":3})");
    // The first is in flight and not counted. Waiting are account 1's coins 3, which replaced
    // coins 2, and account 2's coins 7.
    EXPECT_EQ(saves.waitingCount(), 2u);
    // A replaced ticket counts as settled at once, so that whoever waits on it isn't left waiting
    // for an answer that will never come.
    EXPECT_TRUE(saves.Settled(older)); // replaced, never sent
    for (SaveQueue::Ticket t : {first, other, newer})
        EXPECT_FALSE(saves.Settled(t));

    ASSERT_TRUE(menu.SettleSaves());
    for (SaveQueue::Ticket t : {first, other, newer})
        EXPECT_TRUE(saves.Settled(t));
    std::vector<std::string> bodies;
    for (const StubServer::Request& r : stub.Requests())
        bodies.push_back(r.body);
    // Submitted as 1, 2, 7, 3 but sent as 1, 3, 7: the newer snapshot takes over the older one's
    // turn and doesn't go behind account 2.
    EXPECT_EQ(bodies, (std::vector<std::string>{R"({"idPlayer":1,"coins":1})", R"({"idPlayer":1,"coins":3})",
                                                R"({"idPlayer":2,"coins":7})"}));
}

TEST_F(AccountOddReplies, TheSaveRoutineEndsOnceItsSnapshotIsAnsweredOrReplaced) {
    stub.Answer("/save-game", {200, "{}", 100});
    GooglePlayManager& account = *menu.account;
    // Shared, so that each started routine holds the list through its own pointer.
    auto ended = std::make_shared<std::vector<int>>();
    auto watch = [&](int coins) {
        account.coins = coins;
        // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in
        // the coroutine's frame, whereas captures would live in the lambda object, a temporary
        // that is gone by the time the routine resumes.
        account.StartRoutine(
            [](engine::Routine save, std::shared_ptr<std::vector<int>> out, int c) -> engine::Routine {
                // Resumes only when the save routine has ended, so the order of the numbers in the
                // list is the order in which the saves ended.
                co_await std::move(save);
                out->push_back(c);
            }(account.SaveGame(PlayerData(3, "", "", "", "", coins, 0, {}, {}, {0, 0, 0})), ended, coins));
    };
    watch(1);
    watch(2);
    watch(3);
    // A few frames for the replaced save's routine to notice and for the one awaiting it to run,
    // while the slow answer to the first is still outstanding.
    StepFrames(*menu.world, 2);
    EXPECT_EQ(*ended, std::vector<int>{2}); // replaced by 3 while 1 is in flight
    ASSERT_TRUE(menu.SettleSaves());
    StepFrames(*menu.world, 2);
    // Saves 1 and 3 end in the order they were answered, after the replaced 2.
    EXPECT_EQ(*ended, (std::vector<int>{2, 1, 3}));
}

} // namespace
} // namespace game::test
