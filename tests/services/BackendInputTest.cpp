// Bad input to the backend: every refusal is a 4xx with an ErrorWrapper, never a 500, and changes nothing.

#include "ServiceTestSupport.h"

#include <string>
#include <vector>

namespace services::test {
namespace {

using nlohmann::ordered_json;

// The paths the malformed-body test runs through. With its twelve bodies that makes 108 requests,
// and a path missing from this list gets no such check.
const std::vector<std::string> kPaths = {
    "/register-account", "/login-account", "/load-game",       "/save-game",       "/join",
    "/to_open_false",    "/remove_room",   "/increase_player", "/decrement_player"};

using ServicesBackendInput = BackendFixture;

TEST_F(ServicesBackendInput, BodiesThatAreNotAJsonObjectAreRefusedOnEveryPath) {
    // Some bodies are not JSON at all, others are valid JSON whose top level is an array, null, a
    // string or a number. The nested one is 40000 bytes of balanced brackets, which stays under 64
    // KiB, so depth and type are tested there rather than size. In the last one the name's string
    // ends at once and the word quoted is left as stray text: {"name":""quoted""}.
    const std::vector<std::string> bodies = {
        "",
        "{",
        "not json",
        "{\"name\":\"unterminated}",
        "{\"name\":\"a\"} trailing",
        "[1, 2]",
        "null",
        "\"text\"",
        "42",
        std::string("{\"name\":\"\xff\xfe\"}"), // not UTF-8
        std::string(20000, '[') + std::string(20000, ']'),
        "{\"name\":\"" + std::string("\"quoted\"") + "\"}", // a room name sent without escaping
    };
    for (const std::string& path : kPaths)
        for (const std::string& body : bodies) {
            const HttpReply reply = Post(path, body);
            // The range is checked rather than one code, as any 4xx will do here. Messages carry
            // only the first 40 characters of the body, which keeps the 40000-byte one out of the
            // output.
            EXPECT_GE(reply.status, 400) << path << " " << body.substr(0, 40);
            EXPECT_LT(reply.status, 500) << path << " " << body.substr(0, 40);
            EXPECT_TRUE(reply.IsErrorWrapper()) << path << ": " << reply.text;
        }
}

TEST_F(ServicesBackendInput, MembersOfTheWrongTypeAreRefusedWithTheirName) {
    const Account account = Register("types@example.com", "pw");
    // A well-formed body that each case below spoils in one member, so the refusal can only come
    // from that member. It carries a real id and token, so a case cannot pass merely because the
    // login was refused.
    const ordered_json whole = WithToken({{"idPlayer", account.id},
                                          {"Username", ""},
                                          {"EmailPlayer", ""},
                                          {"Role", ""},
                                          {"PasswordPlayer", ""},
                                          {"coins", 1},
                                          {"points", 2},
                                          {"ownedItems", {"a"}},
                                          {"equipItems", {"b"}},
                                          {"skins", {0, 1, 2}}},
                                         account.token);
    // Copies the whole body before changing it, so cases don't affect one another. Assigning to a
    // key that is already there replaces its value.
    auto with = [&](const char* key, ordered_json value) {
        ordered_json body = whole;
        body[key] = std::move(value);
        return body;
    };
    struct Case {
        const char* path;
        ordered_json body;
        const char* member;
    };
    // Covers wrong types, missing members, wrong element types inside arrays, and whole numbers
    // just outside a 32-bit int: 2147483648 is one above the largest and -2147483649 one below the
    // smallest. A braced value such as {1} becomes a JSON array with one element. For an empty
    // object sent to /load-game, idPlayer is the member that must be named, though the token is
    // missing too.
    const std::vector<Case> cases = {
        {"/load-game", with("idPlayer", "1"), "idPlayer"},
        {"/load-game", with("idPlayer", 1.5), "idPlayer"},
        {"/load-game", with("idPlayer", 2147483648LL), "idPlayer"},
        {"/load-game", ordered_json::object(), "idPlayer"},
        {"/save-game", with("coins", -2147483649LL), "coins"},
        {"/save-game", with("points", true), "points"},
        {"/save-game", with("ownedItems", "Spell%BlackHole"), "ownedItems"},
        {"/save-game", with("equipItems", {1}), "equipItems"},
        {"/save-game", with("skins", {"0"}), "skins"},
        {"/save-game", with("skins", {1LL << 40}), "skins"},
        {"/save-game", with("Username", 3), "Username"},
        {"/save-game", with("sessionToken", 3), "sessionToken"},
        {"/load-game", with("sessionToken", {"t"}), "sessionToken"},
        {"/login-account", {{"email", nullptr}, {"password", "pw"}}, "email"},
        {"/register-account",
         {{"EmailPlayer", {"a"}}, {"Role", "Player"}, {"Username", "u"}, {"PasswordPlayer", "p"}},
         "EmailPlayer"},
        {"/join", {{"name", 5}}, "name"},
        {"/to_open_false", ordered_json::object(), "name"},
        {"/increase_player", {{"name", {{"nested", 1}}}}, "name"},
    };
    for (const Case& c : cases) {
        const HttpReply reply = Post(c.path, c.body);
        EXPECT_EQ(reply.status, 400) << c.path << " " << c.body.dump();
        // The status alone would not show which check refused the body, so the error text must
        // contain the member's name.
        EXPECT_NE(reply.Error().find(c.member), std::string::npos) << c.path << ": " << reply.text;
    }
    // The extremes of a 32-bit int are fine, and the account kept its last good save.
    ASSERT_EQ(Post("/save-game", with("coins", -2147483648LL)).status, 200);
    ASSERT_EQ(Post("/save-game", with("coins", 2147483647LL)).status, 200);
    // Two saves were accepted, first the smallest int and then the largest, so the load must
    // return the later one.
    EXPECT_EQ(Load(account).json["coins"], 2147483647LL);
}

// The limit is tested from both sides: a body of exactly kMaxBodyBytes passes and one byte more
// gives 413. The chunked requests then repeat this for bodies whose size the server learns only
// while reading.
TEST_F(ServicesBackendInput, BodiesOver64KiBAreRefusedWithOrWithoutALength) {
    // Padding with blanks keeps the body valid JSON, so only its size can be the reason.
    auto padded = [](size_t size) {
        const std::string json = "{\"name\":\"r\"}";
        // The size must be at least the 12 characters of the JSON, or the unsigned subtraction
        // wraps round. For a size of 100 it puts 88 blanks in front.
        return std::string(size - json.size(), ' ') + json;
    };
    const HttpReply atLimit = Post("/join", padded(backend::kMaxBodyBytes));
    EXPECT_EQ(atLimit.status, 200) << atLimit.text;

    const HttpReply over = Post("/join", padded(backend::kMaxBodyBytes + 1));
    EXPECT_EQ(over.status, 413);
    EXPECT_TRUE(over.IsErrorWrapper()) << over.text;

    // Chunked: no length announced up front.
    auto postChunked = [this](const std::string& path, const std::vector<std::string>& pieces) {
        // Uses its own connection, so a reset by the server does not touch the fixture's client.
        httplib::Client chunked("127.0.0.1", port);
        size_t next = 0;
        // httplib calls the provider again and again until done() is called on the sink. Each call
        // sends one piece and returns true to go on; returning false would cancel the request. The
        // counter can be captured by reference because Post returns only when the exchange is
        // over.
        return chunked.Post(
            path.c_str(),
            [&](size_t, httplib::DataSink& sink) {
                if (next < pieces.size()) {
                    sink.write(pieces[next].data(), pieces[next].size());
                    ++next;
                } else {
                    sink.done();
                }
                return true;
            },
            "application/json");
    };
    // The JSON is cut between the key and its value, so the request succeeds only if the server
    // joins the pieces before parsing.
    const httplib::Result small = postChunked("/join", {"{\"name\":", "\"r\"}"});
    ASSERT_TRUE(small) << httplib::to_string(small.error());
    EXPECT_EQ(small->status, 200) << small->body;

    // Five pieces of 16384 blanks make 81920 bytes. Four of them come to exactly 65536, so the
    // fifth one crosses the limit.
    const httplib::Result large =
        postChunked("/save-game", std::vector<std::string>(5, std::string(16 * 1024, ' ')));
    // The server stops reading at the limit and ends the connection; depending on timing the client reads the
    // 413 or sees the connection reset under its last write.
    if (large) {
        EXPECT_EQ(large->status, 413);
        EXPECT_NE(large->body.find("64 KiB"), std::string::npos) << large->body;
    }
    // This holds whether or not the client got to read the reply. The path ties the entry to the
    // chunked request, since the earlier 413 was for /join.
    EXPECT_TRUE(log.Contains("/save-game from 127.0.0.1 answered 413"));
    // The server is still in service.
    EXPECT_EQ(Post("/join", std::string("{\"name\":\"r\"}")).status, 200);
}

TEST_F(ServicesBackendInput, UnknownPathsAndOtherMethodsGetAnErrorWrapper) {
    // The body is a proper JSON object, so only the path can be the reason for the 404.
    const HttpReply unknown = Post("/delete-everything", ordered_json{{"name", "x"}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_TRUE(unknown.IsErrorWrapper()) << unknown.text;

    // The path exists for POST, so this tests the method alone. The raw httplib result is used
    // here, which is why the wrapper is recognised by its "error" key in the body text.
    const httplib::Result get = client->Get("/load-game");
    ASSERT_TRUE(get);
    EXPECT_GE(get->status, 400);
    EXPECT_LT(get->status, 500);
    EXPECT_NE(get->body.find("\"error\""), std::string::npos) << get->body;
}

TEST_F(ServicesBackendInput, SqlInTheFieldsIsStoredAsPlainText) {
    // The email closes a single-quoted SQL string and the name a double-quoted one, so both
    // quoting styles are tried. The name's quotes must also survive the JSON encoding in both
    // directions.
    const std::string email = "x'); DROP TABLE accounts; --@example.com";
    const std::string name = "Robert\"); DELETE FROM accounts WHERE (\"1\"=\"1";
    // A second account that the hostile text never names. That it still loads later shows that
    // neither the DROP nor the DELETE was run.
    const Account keeper = Register("keeper@example.com", "pw");
    const HttpReply reply = Post("/register-account", RegisterBody(email, "' OR '1'='1", name));
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(reply.json["EmailPlayer"], email);
    EXPECT_EQ(reply.json["Username"], name);

    // Pasted into a query, this email would make the condition true for every row. The password is
    // the one just registered, so the 401 rests on no account having that email.
    EXPECT_EQ(
        Post("/login-account", ordered_json{{"email", "' OR '1'='1"}, {"password", "' OR '1'='1"}}).status,
        401);
    // The same password text opens the account when the email is right, so it is compared as plain
    // text.
    EXPECT_EQ(Post("/login-account", ordered_json{{"email", email}, {"password", "' OR '1'='1"}}).status,
              200);
    EXPECT_EQ(Load(keeper).status, 200);
    // Built from the registration reply, so the save below runs under the session that registering
    // opened.
    const Account account{reply.json["idPlayer"], reply.json["sessionToken"]};
    EXPECT_EQ(Post("/save-game", WithToken({{"idPlayer", account.id},
                                            {"coins", 1},
                                            {"points", 1},
                                            {"ownedItems", {"'); DROP TABLE accounts; --"}},
                                            {"equipItems", ordered_json::array()},
                                            {"skins", {0}}},
                                           account.token))
                  .status,
              200);
    // The item must come back character for character, neither cut at the quote nor escaped.
    EXPECT_EQ(Load(account).json["ownedItems"], ordered_json({"'); DROP TABLE accounts; --"}));
    EXPECT_EQ(Load(keeper).status, 200);
    // A token with SQL in it is only a token that opens nothing.
    EXPECT_EQ(Post("/load-game", WithToken({{"idPlayer", keeper.id}}, "' OR '1'='1")).status, 401);
}

} // namespace
} // namespace services::test
