// The one request shape of the backend web service, the room objects of the registry paths, the account
// records' JSON form and what counts as one in a reply, and the filter of secrets applied to every logged
// reply.

#include "AccountTestSupport.h"

#include "engine/json/Json.h"
#include "game/account/AccountRecord.h"
#include "game/account/AccountWrapper.h"
#include "game/account/BackendWebService.h"
#include "game/account/ErrorWrapper.h"
#include "game/account/LoginRequest.h"
#include "game/account/RegisterRequest.h"
#include "game/account/SessionToken.h"
#include "game/account/WithoutSecrets.h"

namespace game::test {
namespace {

class RoutineHost : public engine::Component {
public:
    engine::Routine PostOnce(std::string path, std::string body) {
        reply = co_await BackendWebService::Post(world(), path, std::move(body));
        done = true;
    }
    engine::HttpResponse reply;
    bool done = false;
};

TEST(AccountBackendRequestShape, APostGoesToTheBaseUrlAndPathWithAJsonBodyAndIsReadWhole) {
    StubServer stub;
    const std::string longReply(100000, 'x');
    stub.Answer("/increase_player", {200, longReply});
    auto world = MakeWorld();
    GameSettings::Of(*world).backendBaseUrl = stub.Url();
    EXPECT_EQ(BackendWebService::Url(*world, "/increase_player"), stub.Url() + "/increase_player");

    RoutineHost& host = world->CreateObject("host").AddComponent<RoutineHost>();
    host.StartRoutine(host.PostOnce("/increase_player", BackendWebService::RoomBody("Nimbrel ✨")));
    ASSERT_TRUE(StepUntil(*world, [&] { return host.done; }));
    EXPECT_TRUE(host.reply.success);
    EXPECT_EQ(host.reply.body, longReply);
    ASSERT_EQ(stub.Requests().size(), 1u);
    const StubServer::Request sent = stub.Requests()[0];
    EXPECT_EQ(sent.path, "/increase_player");
    EXPECT_EQ(sent.contentType, "application/json");
    EXPECT_EQ(sent.body, "{\"name\": \"Nimbrel ✨\"}");
}

TEST(AccountBackendRequestShape, RoomObjectsHaveTheirBlankRuleAndCannotBeBrokenByTheName) {
    struct Case {
        const char* name;
        const char* room;
        const char* join;
    };
    const std::vector<Case> cases = {
        {"r1", R"({"name": "r1"})", R"({"name":"r1"})"},
        {"", R"({"name": ""})", R"({"name":""})"},
        {"#ab@_-!?", R"({"name": "#ab@_-!?"})", R"({"name":"#ab@_-!?"})"},
        {"غرفة", R"({"name": "غرفة"})", R"({"name":"غرفة"})"},
        // A quote or backslash is escaped, so the body stays one object with one member.
        {R"(a"}, "x": "y)", R"({"name": "a\"}, \"x\": \"y"})", R"({"name":"a\"}, \"x\": \"y"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackendWebService::RoomBody(c.name), c.room);
        EXPECT_EQ(BackendWebService::JoinBody(c.name), c.join);
        const nlohmann::json parsed = nlohmann::json::parse(BackendWebService::RoomBody(c.name));
        EXPECT_EQ(parsed.size(), 1u);
        EXPECT_EQ(parsed["name"], c.name);
    }
}

TEST(AccountRecords, TravelAsObjectsKeyedByTheFieldNamesInOrder) {
    EXPECT_EQ(engine::ToJson(RegisterRequest{"e@x", "Player", "Eli", "pw"}),
              R"({"EmailPlayer":"e@x","Role":"Player","Username":"Eli","PasswordPlayer":"pw"})");
    EXPECT_EQ(engine::ToJson(LoginRequest{"e@x", "pw"}), R"({"email":"e@x","password":"pw"})");
    EXPECT_EQ(engine::ToJson(ErrorWrapper{"nope"}), R"({"error":"nope"})");
    const PlayerData record(4, "Eli", "e@x", "Player", "", -20, 7, {"Spell%Faster"}, {"Faster"}, {1, 0, 2});
    const std::string text = engine::ToJson(record);
    EXPECT_EQ(
        text,
        R"({"idPlayer":4,"Username":"Eli","EmailPlayer":"e@x","Role":"Player","PasswordPlayer":"",)"
        R"("coins":-20,"points":7,"ownedItems":["Spell%Faster"],"equipItems":["Faster"],"skins":[1,0,2]})");
    EXPECT_EQ(*engine::FromJson<PlayerData>(text), record);
    const std::string wrapped = engine::ToJson(AccountWrapper{record, "ok"});
    EXPECT_EQ(engine::FromJson<AccountWrapper>(wrapped)->account, record);
    EXPECT_EQ(engine::FromJson<AccountWrapper>(wrapped)->status, "ok");
}

TEST(AccountRecords, AReplyIsAnAccountRecordOnlyWithEveryMemberInItsType) {
    const PlayerData expected(4, "Eli", "e@x", "Player", "", -20, 7, {"Spell%Faster"}, {"Faster"}, {1, 0, 2});
    const nlohmann::ordered_json whole = engine::ToJsonValue(expected);
    auto with = [&](const char* key, nlohmann::ordered_json value) {
        nlohmann::ordered_json record = whole;
        record[key] = std::move(value);
        return record.dump();
    };
    auto without = [&](const char* key) {
        nlohmann::ordered_json record = whole;
        record.erase(key);
        return record.dump();
    };
    struct Case {
        std::string reply;
        const char* error; // empty: the reply is the record above
    };
    const std::vector<Case> cases = {
        {whole.dump(), ""},
        {with("sessionToken", "abc"), ""}, // members the record does not know are ignored
        {with("idPlayer", 4u), ""},
        {R"({"skins":[1,0,2],"idPlayer":4,"Username":"Eli","EmailPlayer":"e@x","Role":"Player",)"
         R"("PasswordPlayer":"","coins":-20,"points":7,"ownedItems":["Spell%Faster"],"equipItems":["Faster"]})",
         ""}, // in another order
        {"{}", "the member idPlayer is missing"},
        {R"({"status":"ok"})", "the member idPlayer is missing"},
        {without("PasswordPlayer"), "the member PasswordPlayer is missing"},
        {without("skins"), "the member skins is missing"},
        {with("idPlayer", "4"), "the member idPlayer is not of its type"},
        {with("idPlayer", 4.0), "the member idPlayer is not of its type"},
        {with("coins", 2147483648LL), "the member coins is not of its type"},
        {with("points", -2147483649LL), "the member points is not of its type"},
        {with("Role", nullptr), "the member Role is not of its type"},
        {with("Username", false), "the member Username is not of its type"},
        {with("ownedItems", "Spell%Faster"), "the member ownedItems is not of its type"},
        {with("equipItems", {"Faster", 1}), "the member equipItems is not of its type"},
        {with("skins", {1, 0, 2.5}), "the member skins is not of its type"},
        {with("skins", {1, 0, "2"}), "the member skins is not of its type"},
        {"[1,2]", "not a JSON object"},
        {"Account not found", "not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const engine::JsonResult<PlayerData> read = ReadAccountRecord(c.reply);
        if (*c.error == '\0') {
            ASSERT_TRUE(read) << read.error;
            EXPECT_EQ(*read, expected);
        } else {
            EXPECT_FALSE(read);
            EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
        }
    }
}

TEST(AccountRecords, LoadAndSaveBodiesCarryTheTokenAfterTheRecord) {
    const PlayerData record(4, "Eli", "e@x", "Player", "", 1, 2, {}, {}, {0});
    const std::string plain = engine::ToJson(record);
    EXPECT_EQ(RecordBody(record, ""), plain);
    EXPECT_EQ(RecordBody(record, "t\"ok"), plain.substr(0, plain.size() - 1) + R"(,"sessionToken":"t\"ok"})");
    EXPECT_EQ(SessionTokenOf(R"({"idPlayer":1,"sessionToken":"abc"})"), "abc");
    for (const char* reply : {R"({"idPlayer":1})", R"({"sessionToken":5})", "sessionToken", ""})
        EXPECT_EQ(SessionTokenOf(reply), "") << reply;
}

TEST(AccountWithoutSecrets, LeavesOutThePasswordAndTokenValuesOfEveryLoggedReply) {
    struct Case {
        const char* reply;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {R"({"idPlayer":1,"PasswordPlayer":"s3cret","coins":2})", R"({"idPlayer":1,"coins":2})"},
        {R"({"error":"Wrong e-mail or password"})", R"({"error":"Wrong e-mail or password"})"},
        {R"({ "a" : 1 })", R"({ "a" : 1 })"}, // nothing to leave out: the text is kept as it came
        {R"({"account":{"idPlayer":1,"PasswordPlayer":"s3cret"},"status":"ok"})",
         R"({"account":{"idPlayer":1},"status":"ok"})"},
        {R"([{"PasswordPlayer":"s3cret"},{"password":"s3cret"}])", R"([{},{}])"},
        {R"({"Password\u0050layer":"s3cret"})", R"({})"},
        {"", ""},
        {"Account not found", "Account not found"},
        {R"({"idPlayer":1,"PasswordPlayer":"s3cret")", R"({"idPlayer":1,"[rest left out])"},
        {"bad password: s3cret", "bad [rest left out]"},
        {R"({"idPlayer":1,"coins":2,"sessionToken":"s3cret"})", R"({"idPlayer":1,"coins":2})"},
        {R"({"idPlayer":1,"sessionToken":"s3cret")", R"({"idPlayer":1,"[rest left out])"},
        {"token SESSIONTOKEN=s3cret, password=s3cret", "token [rest left out]"},
    };
    for (const Case& c : cases) {
        const std::string logged = WithoutSecrets(c.reply);
        EXPECT_EQ(logged, c.logged) << c.reply;
        EXPECT_EQ(logged.find("s3cret"), std::string::npos) << c.reply;
    }
}

} // namespace
} // namespace game::test
