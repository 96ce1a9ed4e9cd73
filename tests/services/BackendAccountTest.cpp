// The account paths of the backend: register, log in, load and save, against the records' shapes.

#include "ServiceTestSupport.h"

#include "services/backend/SessionTokens.h"

#include <sqlite3.h>

#include <array>
#include <barrier>
#include <cctype>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace services::test {
namespace {

using nlohmann::ordered_json;

// The order counts as well as the names: KeysInOrder returns a sequence, so a reply with the same
// members in another order fails.
const std::vector<std::string> kPlayerDataKeys = {"idPlayer",       "Username", "EmailPlayer", "Role",
                                                  "PasswordPlayer", "coins",    "points",      "ownedItems",
                                                  "equipItems",     "skins"};
// Register and login: the record, then the session token.
const std::vector<std::string> kRecordAndSessionKeys = {
    "idPlayer", "Username",   "EmailPlayer", "Role",  "PasswordPlayer", "coins",
    "points",   "ownedItems", "equipItems",  "skins", "sessionToken"};

bool IsHexToken(const ordered_json& value) {
    // The type is tested first because reading a number as a string throws. The size test also
    // keeps out the empty string, which would pass the search for foreign characters. 64
    // hexadecimal digits stand for 32 bytes.
    if (!value.is_string() || value.get<std::string>().size() != 64)
        return false;
    return value.get<std::string>().find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Takes its argument by value, so the caller's reply keeps its token.
ordered_json WithoutToken(ordered_json reply) {
    reply.erase("sessionToken");
    return reply;
}

// This works because ordered_json keeps members in the order they were parsed. The plain json type
// sorts them by key and would hide a wrong order.
std::vector<std::string> KeysInOrder(const ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// The identity members are sent blank, so a server that stored them would wipe the name and e-mail
// and be noticed on the next load. This form carries no session token.
ordered_json SaveBody(int id, int coins, int points, std::vector<std::string> owned,
                      std::vector<std::string> equipped, std::vector<int> skins) {
    return {{"idPlayer", id},         {"Username", ""}, {"EmailPlayer", ""}, {"Role", ""},
            {"PasswordPlayer", ""},   {"coins", coins}, {"points", points},  {"ownedItems", owned},
            {"equipItems", equipped}, {"skins", skins}};
}

// The same body with the account's own token added, which is what an accepted save needs.
ordered_json SaveBody(const Account& account, int coins, int points, std::vector<std::string> owned,
                      std::vector<std::string> equipped, std::vector<int> skins) {
    return WithToken(SaveBody(account.id, coins, points, owned, equipped, skins), account.token);
}

using ServicesBackendAccount = BackendFixture;

TEST_F(ServicesBackendAccount, RegisterRepliesWithTheNewRecordAtItsStartingValues) {
    const HttpReply reply =
        Post("/register-account", RegisterBody("mia@example.com", "s3cret", "Mia", "Tester"));
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(KeysInOrder(reply.json), kRecordAndSessionKeys);
    EXPECT_TRUE(IsHexToken(reply.json["sessionToken"])) << reply.text;
    EXPECT_GT(reply.json["idPlayer"].get<int>(), 0);
    EXPECT_EQ(reply.json["Username"], "Mia");
    EXPECT_EQ(reply.json["EmailPlayer"], "mia@example.com");
    EXPECT_EQ(reply.json["Role"], "Tester"); // kept as sent
    // The member stays in the reply to keep the record's shape, but its value is empty.
    EXPECT_EQ(reply.json["PasswordPlayer"], "");
    EXPECT_EQ(reply.json["coins"], 0);
    EXPECT_EQ(reply.json["points"], 0);
    EXPECT_EQ(reply.json["ownedItems"], ordered_json::array());
    EXPECT_EQ(reply.json["equipItems"], ordered_json::array());
    EXPECT_EQ(reply.json["skins"], ordered_json({0, 0, 0}));

    // A second account must share neither the id nor the token with the first.
    const Account second = Register("noor@example.com", "another");
    EXPECT_NE(second.id, reply.json["idPlayer"].get<int>());
    EXPECT_NE(second.token, reply.json["sessionToken"]);
}

TEST_F(ServicesBackendAccount, RegisterRefusesAnEmailTakenInAnyLetterCase) {
    Register("Mia@Example.com", "first");
    // The two spellings differ in both the name part and the domain, and they still count as one
    // address.
    const HttpReply reply = Post("/register-account", RegisterBody("mia@example.COM", "second"));
    EXPECT_EQ(reply.status, 409);
    EXPECT_TRUE(reply.IsErrorWrapper()) << reply.text;
    EXPECT_NE(reply.Error().find("already registered"), std::string::npos) << reply.Error();
    // The first account's password still opens it, the second one's does not.
    EXPECT_EQ(
        Post("/login-account", ordered_json{{"email", "mia@example.com"}, {"password", "first"}}).status,
        200);
    EXPECT_EQ(
        Post("/login-account", ordered_json{{"email", "mia@example.com"}, {"password", "second"}}).status,
        401);
}

TEST_F(ServicesBackendAccount, RegisterRefusesMissingEmptyOrMistypedFields) {
    struct Case {
        const char* what;
        ordered_json body;
        const char* errorFragment;
    };
    // Starts from a body that is valid apart from the erased member, so each refusal has a single
    // cause.
    auto without = [](const char* key) {
        ordered_json body = RegisterBody("x@example.com", "pw");
        body.erase(key);
        return body;
    };
    // The member is present but holds a number, which must be reported differently from an absent
    // one.
    ordered_json mistyped = RegisterBody("x@example.com", "pw");
    mistyped["Role"] = 5;
    // With every field empty the e-mail is the one reported, so its check comes before those of
    // the user name and the password.
    const std::vector<Case> cases = {
        {"no e-mail", without("EmailPlayer"), "EmailPlayer is missing"},
        {"no role", without("Role"), "Role is missing"},
        {"no user name", without("Username"), "Username is missing"},
        {"no password", without("PasswordPlayer"), "PasswordPlayer is missing"},
        {"every field empty", RegisterBody("", "", "", "Player"), "e-mail is empty"},
        {"empty user name", RegisterBody("x@example.com", "pw", ""), "user name is empty"},
        {"empty password", RegisterBody("x@example.com", ""), "password is empty"},
        {"role not a string", mistyped, "Role must be a string"},
    };
    for (const Case& c : cases) {
        const HttpReply reply = Post("/register-account", c.body);
        EXPECT_EQ(reply.status, 400) << c.what;
        EXPECT_TRUE(reply.IsErrorWrapper()) << c.what << ": " << reply.text;
        EXPECT_NE(reply.Error().find(c.errorFragment), std::string::npos) << c.what << ": " << reply.Error();
    }
    // None of them made an account.
    EXPECT_EQ(Post("/login-account", ordered_json{{"email", "x@example.com"}, {"password", "pw"}}).status,
              401);
}

TEST_F(ServicesBackendAccount, LoginChecksThePairWithoutTellingWhichHalfWasWrong) {
    // Registered with capitals and logged in without them: the lookup ignores letter case, while
    // the reply gives the address as it was registered.
    const Account registered = Register("Lina@Example.com", "correct horse");
    Register("other@example.com", "correct horse 2");

    const HttpReply good =
        Post("/login-account", ordered_json{{"email", "lina@example.com"}, {"password", "correct horse"}});
    ASSERT_EQ(good.status, 200) << good.text;
    EXPECT_EQ(KeysInOrder(good.json), kRecordAndSessionKeys);
    EXPECT_EQ(good.json["idPlayer"], registered.id);
    EXPECT_TRUE(IsHexToken(good.json["sessionToken"])) << good.text;
    // A login makes a new token and does not hand out the one from the registration.
    EXPECT_NE(good.json["sessionToken"], registered.token);
    EXPECT_EQ(good.json["EmailPlayer"], "Lina@Example.com");
    EXPECT_EQ(good.json["PasswordPlayer"], "");

    // This password is the right one for the other account, so the test also shows that the pair
    // is checked together and not the password alone.
    const HttpReply wrongPassword =
        Post("/login-account", ordered_json{{"email", "lina@example.com"}, {"password", "correct horse 2"}});
    const HttpReply unknownEmail =
        Post("/login-account", ordered_json{{"email", "nobody@example.com"}, {"password", "correct horse"}});
    EXPECT_EQ(wrongPassword.status, 401);
    EXPECT_TRUE(wrongPassword.IsErrorWrapper()) << wrongPassword.text;
    EXPECT_EQ(unknownEmail.status, wrongPassword.status);
    // The whole text is compared and not just the status, since a differing message would reveal
    // which addresses have accounts.
    EXPECT_EQ(unknownEmail.text, wrongPassword.text);

    // A request without a password is malformed and gets 400, while a wrong password gets 401.
    const HttpReply noPassword = Post("/login-account", ordered_json{{"email", "lina@example.com"}});
    EXPECT_EQ(noPassword.status, 400);
    EXPECT_NE(noPassword.Error().find("password is missing"), std::string::npos) << noPassword.text;
}

TEST_F(ServicesBackendAccount, LoadGameRepliesWithTheRecordOrAccountNotFound) {
    const HttpReply registered = Post("/register-account", RegisterBody("load@example.com", "pw"));
    const Account account{registered.json["idPlayer"], registered.json["sessionToken"]};

    // The game sends a whole PlayerData holding its guest values; only the id (and the session) counts.
    const HttpReply loaded = Post("/load-game", SaveBody(account, 999, 999, {"x"}, {"y"}, {9}));
    ASSERT_EQ(loaded.status, 200) << loaded.text;
    EXPECT_EQ(KeysInOrder(loaded.json), kPlayerDataKeys);
    // Nothing was saved since the registration, so apart from the token both replies must be the
    // same.
    EXPECT_EQ(loaded.json, WithoutToken(registered.json));

    // An id that names no account is a success reply holding the words the game signs out on, with or
    // without a token of another account.
    for (const int missing : {0, account.id + 100, -1})
        for (const std::string& token : {std::string(), account.token}) {
            const HttpReply reply = Post("/load-game", WithToken(SaveBody(missing, 0, 0, {}, {}, {}), token));
            // The status is 200 although the reply carries an error, so a caller has to look at
            // the body. A save for an unknown id gets 404 instead.
            EXPECT_EQ(reply.status, 200) << missing;
            EXPECT_EQ(reply.json, ordered_json({{"error", "Account not found"}})) << reply.text;
        }
}

// What a load or save needs besides the id: a token handed out for that account that has not expired.
TEST_F(ServicesBackendAccount, LoadAndSaveOpenAnAccountOnlyWithItsOwnLiveToken) {
    const Account mine = Register("mine@example.com", "pw");
    const Account theirs = Register("theirs@example.com", "pw2");
    // The record gets values unlike those of a new account and unlike the 999 tried below, so both
    // a reset and a wrongly accepted save would show.
    ASSERT_EQ(Post("/save-game", SaveBody(mine, 40, 50, {"Spell%Faster"}, {}, {1, 0, 0})).status, 200);
    const ordered_json stored = Load(mine).json;
    const auto lifetime = backend::kSessionLifetime.count();

    struct Case {
        const char* what;
        std::optional<std::string> token; // nullopt: the member is absent
        int64_t age;                      // seconds the server's clock has moved on since the token was made
        int status;
    };
    const std::vector<Case> cases = {
        {"no token member", std::nullopt, 0, 401},
        {"an empty token", "", 0, 401},
        {"a made-up token", std::string(64, 'a'), 0, 401},
        {"the token in capitals",
         [&] {
             // toupper needs the cast because a negative char is outside the range it accepts. The
             // result has the right length and the same digits, so only a comparison that is exact
             // about letter case refuses it.
             std::string upper = mine.token;
             for (char& c : upper)
                 c = char(std::toupper(static_cast<unsigned char>(c)));
             return upper;
         }(),
         0, 401},
        {"another account's token", theirs.token, 0, 401},
        {"its own token, a second before it expires", mine.token, lifetime - 1, 200},
        {"its own token, expired", mine.token, lifetime, 401},
        {"its own token, long expired", mine.token, lifetime * 12, 401},
    };
    // The last moment of a token is exclusive: at an age of lifetime - 1 seconds it still opens
    // the account, at exactly lifetime it no longer does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets the shift outright and does not add to the one before, so the order of
        // the cases does not matter.
        clockAhead = c.age;
        ordered_json load = {{"idPlayer", mine.id}};
        ordered_json save = SaveBody(mine.id, 999, 999, {"Spell%BlackHole"}, {"BlackHole"}, {2, 2, 2});
        // An absent token leaves the member out of the body, while an empty string is sent as
        // such. These are two different requests.
        if (c.token) {
            load["sessionToken"] = *c.token;
            save["sessionToken"] = *c.token;
        }
        const HttpReply loaded = Post("/load-game", load);
        EXPECT_EQ(loaded.status, c.status) << loaded.text;
        if (c.status == 200) {
            EXPECT_EQ(loaded.json, stored);
            continue; // a save that may pass is tried below
        }
        EXPECT_TRUE(loaded.IsErrorWrapper()) << loaded.text;
        EXPECT_NE(loaded.Error().find("log in again"), std::string::npos) << loaded.text;
        // The refusal must not carry the record along with the error.
        EXPECT_EQ(loaded.text.find("\"coins\""), std::string::npos) << loaded.text;
        const HttpReply saved = Post("/save-game", save);
        EXPECT_EQ(saved.status, 401) << saved.text;
        EXPECT_TRUE(saved.IsErrorWrapper()) << saved.text;
    }
    // The clock goes back first, since the last case left it far beyond the token's lifetime and
    // the next load would be refused.
    clockAhead = 0;
    EXPECT_EQ(Load(mine).json, stored); // no refused save reached the record

    // A token of the right type is required when the member is there.
    EXPECT_EQ(Post("/load-game", ordered_json{{"idPlayer", mine.id}, {"sessionToken", 5}}).status, 400);

    // Its own live token saves; a login hands out another token and both keep working (two devices).
    ASSERT_EQ(Post("/save-game", SaveBody(mine, 1, 2, {}, {}, {0, 0, 0})).status, 200);
    const HttpReply login =
        Post("/login-account", ordered_json{{"email", "mine@example.com"}, {"password", "pw"}});
    ASSERT_EQ(login.status, 200);
    const Account secondDevice{mine.id, login.json["sessionToken"]};
    // The older token must survive the second login, so both are tried after it. The coins read
    // through the first one are those of the save just made.
    EXPECT_EQ(Load(secondDevice).status, 200);
    EXPECT_EQ(Load(mine).status, 200);
    EXPECT_EQ(Load(mine).json["coins"], 1);
    // The other account's own token still opens only that one.
    EXPECT_EQ(Load(theirs).json["EmailPlayer"], "theirs@example.com");
}

TEST_F(ServicesBackendAccount, TheServerKeepsOnlyAHashOfEachToken) {
    const Account account = Register("hash@example.com", "pw");
    ASSERT_FALSE(account.token.empty());
    // The token is used once before the logs are searched, so they cover checking a token as well
    // as making one.
    ASSERT_EQ(Load(account).status, 200);
    for (const engine::LogLine& line : log.Captured())
        EXPECT_EQ(line.text.find(account.token), std::string::npos) << line.text;
    // The server is stopped first, so the database is read after it has finished with the file.
    StopBackend();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT token_hash, account_id FROM sessions", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The hash is raw bytes that may include zeros, so its length has to be passed. SQLite's
    // pointer is valid only until the statement moves on, so the bytes are copied before the next
    // step.
    const std::string hash(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                           size_t(sqlite3_column_bytes(statement, 0)));
    EXPECT_EQ(sqlite3_column_int(statement, 1), account.id);
    // One registration made one session, so there must be no second row.
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    EXPECT_EQ(hash, backend::SessionTokenHash(account.token));
    EXPECT_EQ(hash.size(), 32u);

    // No file the backend wrote holds the token's text.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        // The files are read as raw bytes, which also covers any side files that SQLite keeps next
        // to the database.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().find(account.token), std::string::npos) << entry.path();
    }
}

TEST_F(ServicesBackendAccount, SaveReplacesTheWalletListsAndSkinsButNeverTheIdentity) {
    const HttpReply registered =
        Post("/register-account", RegisterBody("save@example.com", "pw", "Saver", "Player"));
    const Account account{registered.json["idPlayer"], registered.json["sessionToken"]};

    // Negative coins and a fourth skin entry are stored as sent: the save neither clamps the
    // wallet nor cuts the list to the three entries of a new account.
    ordered_json save =
        SaveBody(account, -20, 300, {"Spell%BlackHole", "Skin1"}, {"BlackHole"}, {2, 0, 1, 4});
    // The token is valid and the save succeeds, so these four members have to be ignored and not
    // refused.
    save["Username"] = "Intruder";
    save["EmailPlayer"] = "intruder@example.com";
    save["Role"] = "Admin";
    save["PasswordPlayer"] = "new password";
    const HttpReply saved = Post("/save-game", save);
    ASSERT_EQ(saved.status, 200) << saved.text;

    const HttpReply loaded = Load(account);
    ASSERT_EQ(loaded.status, 200) << loaded.text;
    EXPECT_EQ(loaded.json["coins"], -20);
    EXPECT_EQ(loaded.json["points"], 300);
    EXPECT_EQ(loaded.json["ownedItems"], ordered_json({"Spell%BlackHole", "Skin1"}));
    EXPECT_EQ(loaded.json["equipItems"], ordered_json({"BlackHole"}));
    EXPECT_EQ(loaded.json["skins"], ordered_json({2, 0, 1, 4}));
    EXPECT_EQ(loaded.json["Username"], "Saver");
    EXPECT_EQ(loaded.json["EmailPlayer"], "save@example.com");
    EXPECT_EQ(loaded.json["Role"], "Player");
    // The reply to a save is the stored record, the same one that a load gives afterwards, and it
    // holds no new token.
    EXPECT_EQ(saved.json, loaded.json);

    // The login has to work with the old password and address and fail with those sent in the
    // save, as the record itself shows only an empty password.
    EXPECT_EQ(Post("/login-account", ordered_json{{"email", "save@example.com"}, {"password", "pw"}}).status,
              200);
    EXPECT_EQ(
        Post("/login-account", ordered_json{{"email", "save@example.com"}, {"password", "new password"}})
            .status,
        401);
    EXPECT_EQ(
        Post("/login-account", ordered_json{{"email", "intruder@example.com"}, {"password", "pw"}}).status,
        401);
}

TEST_F(ServicesBackendAccount, RefusedSavesLeaveTheStoredRecordAlone) {
    const Account account = Register("keep@example.com", "pw");
    const int id = account.id;
    ASSERT_EQ(Post("/save-game", SaveBody(account, 50, 60, {"a"}, {"b"}, {1, 1, 1})).status, 200);
    const HttpReply before = Load(account);

    ordered_json missingSkins = SaveBody(account, 1, 1, {}, {}, {});
    missingSkins.erase("skins");
    ordered_json badItem = SaveBody(account, 1, 1, {}, {}, {});
    // The first element is valid and only the second is not, so a list stored piece by piece would
    // leave a trace in the record.
    badItem["ownedItems"] = ordered_json::array({"ok", 7});
    // The last two bodies carry no token and still get different answers: an unknown id is
    // reported as 404 and a known one as 401, so the account is looked up before the session is
    // judged.
    const std::vector<std::pair<ordered_json, int>> cases = {
        {missingSkins, 400},
        {badItem, 400},
        {SaveBody(id + 1000, 1, 1, {}, {}, {}), 404},
        {SaveBody(id, 1, 1, {}, {}, {}), 401},
    };
    for (const auto& [body, status] : cases) {
        const HttpReply reply = Post("/save-game", body);
        EXPECT_EQ(reply.status, status) << body.dump();
        EXPECT_TRUE(reply.IsErrorWrapper()) << reply.text;
    }
    EXPECT_NE(Post("/save-game", SaveBody(id + 1000, 1, 1, {}, {}, {})).text.find("Account not found"),
              std::string::npos);
    // The whole record is compared with the one read before the refusals, so a change to any
    // member shows.
    EXPECT_EQ(Load(account).json, before.json);
}

TEST_F(ServicesBackendAccount, NoReplyLogLineOrStoredValueHoldsThePassword) {
    const std::string password = "Pa55-word-that-must-stay-secret";
    // The collected replies include a wrong password and a repeated registration, because an error
    // message could repeat its input too.
    std::vector<HttpReply> replies;
    replies.push_back(Post("/register-account", RegisterBody("secret@example.com", password)));
    const Account account{replies.back().json["idPlayer"], replies.back().json["sessionToken"]};
    replies.push_back(
        Post("/login-account", ordered_json{{"email", "secret@example.com"}, {"password", password}}));
    replies.push_back(
        Post("/login-account", ordered_json{{"email", "secret@example.com"}, {"password", "nope"}}));
    replies.push_back(Load(account));
    replies.push_back(Post("/save-game", SaveBody(account, 1, 2, {}, {}, {0, 0, 0})));
    replies.push_back(Post("/register-account", RegisterBody("secret@example.com", password)));
    for (const HttpReply& reply : replies) {
        // A status of 0 would mean that no reply came, and the searches below would then pass on
        // an empty text.
        EXPECT_NE(reply.status, 0);
        EXPECT_EQ(reply.text.find(password), std::string::npos) << reply.text;
        // The stored hash must stay inside the server as well, and this is the text it begins
        // with.
        EXPECT_EQ(reply.text.find("$argon2"), std::string::npos) << reply.text;
    }
    for (const engine::LogLine& line : log.Captured()) {
        EXPECT_EQ(line.text.find(password), std::string::npos);
        EXPECT_EQ(line.text.find(account.token), std::string::npos);
    }

    // The file holds a salted Argon2id hash, never the password itself.
    StopBackend();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT password_hash FROM accounts", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The text belongs to the statement and goes when that is finalized, so it is copied into a
    // string first.
    const std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    EXPECT_TRUE(hash.starts_with("$argon2id$")) << hash;
    EXPECT_EQ(hash.find(password), std::string::npos);
}

TEST_F(ServicesBackendAccount, FiftyConcurrentSavesOfOneAccountLeaveOneOfThemWhole) {
    const Account account = Register("race@example.com", "pw");
    constexpr int kSavers = 50;
    // Save i is recognisable in every member, so a mix of two saves shows.
    auto saveOf = [&account](int i) {
        std::vector<std::string> owned;
        for (int k = 0; k < 20; ++k)
            owned.push_back("Spell%" + std::to_string(i) + "-" + std::to_string(k));
        return SaveBody(account, i, i * 10, owned, {"Equip" + std::to_string(i)}, {i, i, i});
    };
    // Holds the threads back until all 50 have arrived and then lets them go together. The count
    // must equal the number of threads, or those waiting would never be released.
    std::barrier start(kSavers);
    // Each thread writes only its own element, so no lock is needed. The values are read after the
    // threads have been joined.
    std::array<int, kSavers> statuses{};
    std::vector<std::thread> savers;
    for (int i = 0; i < kSavers; ++i)
        savers.emplace_back([&, i] {
            // Every thread has its own client, so the requests travel on separate connections and
            // can overlap.
            httplib::Client own("127.0.0.1", port);
            // The body is built before the barrier to keep that work from spreading the requests
            // out.
            const std::string body = saveOf(i).dump();
            start.arrive_and_wait();
            // The qualified name is needed because the fixture's own Post would hide the free
            // function that takes a client.
            statuses[size_t(i)] = test::Post(own, "/save-game", body).status;
        });
    for (std::thread& t : savers)
        t.join();
    for (const int status : statuses)
        EXPECT_EQ(status, 200);

    const HttpReply loaded = Load(account);
    ASSERT_EQ(loaded.status, 200);
    // The coins tell which save came last, and the other members must then match that save. Even
    // if save 0 wins, its item names tell it from a record that was never saved.
    const int winner = loaded.json["coins"];
    ASSERT_GE(winner, 0);
    ASSERT_LT(winner, kSavers);
    const ordered_json expected = saveOf(winner);
    for (const char* key : {"coins", "points", "ownedItems", "equipItems", "skins"})
        EXPECT_EQ(loaded.json[key], expected[key]) << key;
}

TEST_F(ServicesBackendAccount, AccountsOutliveARestartOnTheSameFile) {
    const Account account = Register("Stay@Example.com", "pw");
    const int id = account.id;
    ASSERT_EQ(
        Post("/save-game", SaveBody(account, 75, 100, {"Spell%FlameBall"}, {"FlameBall"}, {1, 2, 0})).status,
        200);
    // A stopped server reports port 0, and the same object is started again on the same file
    // below.
    StopBackend();
    EXPECT_FALSE(server->Running());
    EXPECT_EQ(server->Port(), 0);

    StartBackend();
    const HttpReply login =
        Post("/login-account", ordered_json{{"email", "stay@example.com"}, {"password", "pw"}});
    ASSERT_EQ(login.status, 200) << login.text;
    EXPECT_EQ(login.json["idPlayer"], id);
    EXPECT_EQ(login.json["coins"], 75);
    EXPECT_EQ(login.json["points"], 100);
    EXPECT_EQ(login.json["ownedItems"], ordered_json({"Spell%FlameBall"}));
    EXPECT_EQ(login.json["equipItems"], ordered_json({"FlameBall"}));
    EXPECT_EQ(login.json["skins"], ordered_json({1, 2, 0}));
    // Sessions are kept in the file too: the token from before the restart still opens the account.
    EXPECT_EQ(Load(account).json["coins"], 75);
    // The e-mail stays taken, and new ids do not reuse old ones.
    EXPECT_EQ(Post("/register-account", RegisterBody("stay@example.com", "x")).status, 409);
    // The new id must be greater than the old one and not merely different, so numbering goes on
    // from where it was before the restart.
    EXPECT_GT(Register("new@example.com", "pw").id, id);

    StopBackend();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // SQLite records write-ahead logging in the database file, so a new connection sees the mode
    // that the server chose.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(ServicesBackendAccount, AStartThatCannotOpenItsFileOrPortFailsPlainly) {
    backend::ServerOptions options;
    // SQLite can create a database file but not the folders above it, so this path cannot be
    // opened.
    options.databasePath = folder.File("no/such/folder/backend.db");
    options.log = &log;
    backend::Server broken(options);
    std::string error;
    // Port 0 lets the system pick a free one, so the port cannot be the reason for this failure.
    EXPECT_EQ(broken.Start("127.0.0.1", 0, &error), -1);
    EXPECT_NE(error.find("cannot open the database"), std::string::npos) << error;
    EXPECT_FALSE(broken.Running());

    // This file can be created, so here the port already in use is the only thing left to fail.
    // The same error string is used again and must now hold the new message.
    options.databasePath = folder.File("second.db");
    backend::Server second(options);
    EXPECT_EQ(second.Start("127.0.0.1", port, &error), -1); // the fixture's server holds that port
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
}

} // namespace
} // namespace services::test
