// What the lobby makes of the room registry: the /join body it sends, and every kind of reply it may get
// back. A reply that is no room-registry record this client can act on ends in the failure path (red
// "Error", Play again, nothing announced), never in a hang; the room name of the body is escaped as JSON.

#include "LobbyTestSupport.h"

namespace game::test {
namespace {

class RegistryReply : public ::testing::Test {
protected:
    Services services; // the presence server (its registry half stays unused)
    CannedServer registry;
    Lobby lobby;

    size_t Player() {
        const size_t i = lobby.AddPlayer("p", {registry.Url(), services.presencePort});
        EXPECT_TRUE(lobby.RunUntil([&] { return lobby.PlayShown(i); }));
        return i;
    }
};

struct BadReply {
    const char* what;
    int status;
    const char* body;
    const char* logged; // the error line
    bool parsingLine;   // the routine got as far as reading the reply
};

void PrintTo(const BadReply& c, std::ostream* os) {
    *os << c.what;
}

class UnusableReply : public RegistryReply, public ::testing::WithParamInterface<BadReply> {};

TEST_P(UnusableReply, EndsInTheFailurePathWithPlayArmedAgain) {
    const BadReply& c = GetParam();
    registry.Answer("/join", {c.status, c.body});
    const size_t p = Player();
    Multiplayer& menu = *lobby.Menu(p);
    ASSERT_TRUE(lobby.Press(p, "Play"));
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.world(p).log.Contains(c.logged); }));
    lobby.Run(0.6);

    EXPECT_FALSE(menu.selectplay);
    EXPECT_FALSE(menu.joining);
    EXPECT_FALSE(lobby.net(p).inRoom());
    EXPECT_EQ(lobby.world(p).sceneIndex(), Scenes::Menu);
    if (c.parsingLine) {
        EXPECT_EQ(lobby.JoinLabel(p), "Error");
        EXPECT_EQ(menu.JoinBar->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->color,
                  engine::Color::red());
        EXPECT_FLOAT_EQ(menu.LoadingAnim->transform().position().x, 1.0f);
    } else {
        EXPECT_EQ(lobby.JoinLabel(p), "");
    }
    // Nothing was announced, and the notifier's room name is what it was.
    EXPECT_EQ(services.presence->LinesRead(), 0u);
    EXPECT_EQ(services.presence->Connections(), 0u);
    EXPECT_EQ(lobby.Notifier(p)->RoomName, "");

    // Play works again: a good reply now takes the player in.
    registry.Answer("/join", {200, R"({"room":{"name":"r1","playerCount":0},"status":"Created"})"});
    ASSERT_TRUE(lobby.Press(p, "Play"));
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.InArena(p); }));
    EXPECT_EQ(lobby.RoomOf(p), "r1");
    EXPECT_EQ(registry.Bodies("/join").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Lobby, UnusableReply,
    ::testing::Values(
        BadReply{"HttpError", 500, "oops", "Error: HTTP/1.1 500", false},
        BadReply{"NotJson", 200, "oops", "Error parsing server response.", true},
        BadReply{"Empty", 200, "", "Error parsing server response.", true},
        BadReply{"JsonArray", 200, "[1,2]", "Error parsing server response.", true},
        BadReply{"NoRoom", 200, R"({"status":"Joined"})", "Error parsing server response.", true},
        BadReply{"RoomWithoutName", 200, R"({"room":{},"status":"Created"})",
                 "Error parsing server response.", true},
        BadReply{"UnknownStatus", 200, R"({"room":{"name":"r1"},"status":"Maybe"})",
                 "Error parsing server response.", true},
        BadReply{"NoStatus", 200, R"({"room":{"name":"r1"}})", "Error parsing server response.", true},
        // A line feed in the name would put a line of the server's choosing into the presence stream.
        BadReply{"NameWithLineFeed", 200, R"({"room":{"name":"r1\nleave:r2"},"status":"Joined"})",
                 "Error parsing server response.", true},
        BadReply{"NameTooLong", 200,
                 R"({"room":{"name":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},)"
                 R"("status":"Created"})",
                 "Error parsing server response.", true}),
    [](const ::testing::TestParamInfo<BadReply>& info) { return std::string(info.param.what); });

TEST_F(RegistryReply, ABackendThatIsDownLogsTheErrorAndRearmsPlay) {
    vocantis::test::RefusingPort down;
    const size_t p = lobby.AddPlayer("p", {down.base(), services.presencePort});
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.PlayShown(p); }));
    ASSERT_TRUE(lobby.Press(p, "Play"));
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.world(p).log.Contains("Error: "); }));
    EXPECT_FALSE(lobby.Menu(p)->selectplay);
    EXPECT_EQ(lobby.world(p).log.Count("calling func joiningb"), 1);
    // A second press is accepted and asks again.
    ASSERT_TRUE(lobby.Press(p, "Play"));
    EXPECT_TRUE(lobby.Menu(p)->selectplay);
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.world(p).log.Count("calling func joiningb") == 2; }));
}

TEST_F(RegistryReply, APressWhileAnAttemptRunsIsIgnored) {
    registry.Answer("/join", {200, R"({"room":{"name":"r1"},"status":"Created"})"});
    const size_t p = Player();
    ASSERT_TRUE(lobby.Press(p, "Play"));
    ASSERT_TRUE(lobby.Press(p, "Play"));
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.InArena(p); }));
    EXPECT_EQ(registry.Bodies("/join").size(), 1u);
    EXPECT_EQ(lobby.world(p).log.Count("calling func joiningb"), 1);
}

TEST_F(RegistryReply, TheJoinBodyCarriesTheNotifiersRoomNameEscapedAsJson) {
    struct Case {
        std::string room;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"", R"({"name":""})"},
        {"room-0123456789ab", R"({"name":"room-0123456789ab"})"},
        {"aB#@_-!?", R"({"name":"aB#@_-!?"})"},
        {"غرفة ✨", "{\"name\":\"غرفة ✨\"}"}, // UTF-8 passes unchanged
        {"a\"b", R"({"name":"a\"b"})"},
        {"a\\b", R"({"name":"a\\b"})"},
        {"a\"}, \"x\":\"y", R"({"name":"a\"}, \"x\":\"y"})"},
        {"line\nfeed", R"({"name":"line\nfeed"})"},
    };
    registry.Answer("/join", {500, ""});
    const size_t p = Player();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].room);
        lobby.Notifier(p)->RoomName = cases[i].room;
        ASSERT_TRUE(lobby.Press(p, "Play"));
        ASSERT_TRUE(lobby.RunUntil([&] { return registry.Bodies("/join").size() == i + 1; }));
        EXPECT_EQ(registry.Bodies("/join")[i], cases[i].body);
        ASSERT_TRUE(lobby.RunUntil([&] { return !lobby.Menu(p)->selectplay; }));
    }
}

} // namespace
} // namespace game::test
