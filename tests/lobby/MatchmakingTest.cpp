// Public matchmaking from the menu to the arena: players on the hub, the real room registry and presence
// server on loopback. Two players who press Play meet in one room; a room that is closed sends the next
// player to a new one; a private room goes by its code and is never announced; failed attempts leave Play
// working; one notifier serves the run and every game's "leave:" reaches the server.

#include "LobbyTestSupport.h"

#include <httplib.h>

#include "engine/ui/Button.h"
#include "game/account/SessionToken.h"

namespace game::test {
namespace {

class Matchmaking : public ::testing::Test {
protected:
    Services services;
    Lobby lobby;
    Servers servers{services.BackendUrl(), services.presencePort};

    int PresenceCount(const std::string& room) { return services.presence->Count(room); }
};

TEST_F(Matchmaking, TwoPlayersPressingPlayMeetInOneRoomAndTheArenaAndAreCounted) {
    const size_t a = lobby.AddPlayer("a", servers);
    const size_t b = lobby.AddPlayer("b", servers);
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.PlayShown(a) && lobby.PlayShown(b); }));
    EXPECT_TRUE(lobby.world(a).log.Contains("Connected To Lobby"));
    EXPECT_EQ(lobby.Menu(a)->playername->text, "Welcome ");

    lobby.Type(a, "nick", "Ana Maria");
    ASSERT_TRUE(lobby.Press(a, "Play"));
    // The registry has answered: the join label turns green while the service is asked for the room.
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.JoinLabel(a) == "Joining"; }));
    EXPECT_EQ(
        lobby.Menu(a)->JoinBar->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->color,
        engine::Color::green());
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.InArena(a); }));
    const std::string room = lobby.RoomOf(a);
    EXPECT_TRUE(lobby.world(a).log.Contains("No open room found, creating new Nimbrel room: " + room));
    ASSERT_TRUE(lobby.PlayToArena(b));
    EXPECT_EQ(lobby.RoomOf(b), room);
    EXPECT_TRUE(lobby.world(b).log.Contains("Joining Nimbrel room: " + room));
    EXPECT_EQ(lobby.net(a).room()->maxPlayers, 6);

    // Each player was named before the /join: the typed name as typed, or a guest number.
    EXPECT_EQ(lobby.world(a).prefs.GetString(PrefKeys::Nick), "Ana Maria");
    const std::string guest = lobby.world(b).prefs.GetString(PrefKeys::Nick);
    ASSERT_EQ(guest.rfind("Guest: ", 0), 0u) << guest;
    const int number = std::stoi(guest.substr(7));
    EXPECT_GE(number, 10);
    EXPECT_LE(number, 9999);
    EXPECT_EQ(lobby.net(b).nickname(), guest);

    // The presence server heard both "join:" lines, and its counts moved the registry's.
    EXPECT_TRUE(WaitFor([&] { return PresenceCount(room) == 2 && services.RegistryCount(room) == 2; }));
    for (size_t i : {a, b}) {
        EXPECT_EQ(lobby.Notifier(i)->RoomName, room);
        EXPECT_EQ(lobby.world(i).log.Count("Joined Room: " + room), 1);
    }
}

TEST_F(Matchmaking, ASignedInPlayerIsNamedByTheAccountLoadedAtStartUp) {
    httplib::Client backend("127.0.0.1", services.backendPort);
    const auto registered = backend.Post(
        "/register-account",
        R"({"EmailPlayer":"mia@example.com","Role":"Player","Username":"Mia K","PasswordPlayer":"secret-123"})",
        "application/json");
    ASSERT_TRUE(registered);
    const nlohmann::json account = nlohmann::json::parse(registered->body);

    // What an earlier login left in the preferences: the menu loads that account when it starts.
    engine::World& world = lobby.h.AddClient("mia", false);
    world.prefs.SetString(PrefKeys::LogIn, PrefKeys::SignedIn);
    world.prefs.SetInt(PrefKeys::IdPlayer, account["idPlayer"].get<int>());
    world.prefs.SetString(kSessionTokenPref, account["sessionToken"].get<std::string>());
    GameSettings::Of(world).backendBaseUrl = services.BackendUrl();
    GameSettings::Of(world).presencePort = services.presencePort;
    world.LoadScene(Scenes::Menu);
    ASSERT_TRUE(lobby.RunUntil([&] { return world.log.Contains("Loaded Player: mia@example.com"); }));
    EXPECT_TRUE(lobby.Menu(0)->signedin);

    lobby.Type(0, "nick", "typed name");
    ASSERT_TRUE(lobby.PlayToArena(0));
    EXPECT_EQ(world.prefs.GetString(PrefKeys::Nick), "Mia K");
    EXPECT_EQ(lobby.net(0).nickname(), "Mia K");
}

TEST_F(Matchmaking, AThirdPlayerAfterTheRoomIsClosedGetsANewRoom) {
    const size_t a = lobby.AddPlayer("a", servers);
    const size_t b = lobby.AddPlayer("b", servers);
    ASSERT_TRUE(lobby.PlayToArena(a));
    ASSERT_TRUE(lobby.PlayToArena(b));
    const std::string room = lobby.RoomOf(a);

    // The match has started: the room is reported closed, as the master does at game start.
    httplib::Client registry("127.0.0.1", services.backendPort);
    ASSERT_TRUE(registry.Post("/to_open_false", "{\"name\": \"" + room + "\"}", "application/json"));
    ASSERT_FALSE(services.RegistryOpen(room));

    const size_t c = lobby.AddPlayer("c", servers);
    ASSERT_TRUE(lobby.PlayToArena(c));
    const std::string other = lobby.RoomOf(c);
    EXPECT_NE(other, room);
    EXPECT_TRUE(lobby.world(c).log.Contains("No open room found, creating new Nimbrel room: " + other));
    EXPECT_EQ(lobby.net(c).room()->playerCount(), 1);
    EXPECT_TRUE(WaitFor([&] { return PresenceCount(other) == 1 && services.RegistryCount(other) == 1; }));
    EXPECT_EQ(PresenceCount(room), 2);
}

TEST_F(Matchmaking, APrivateRoomIsJoinedByItsCodeAndNeverAnnounced) {
    const size_t a = lobby.AddPlayer("a", servers, 7);
    const size_t b = lobby.AddPlayer("b", servers);
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.PlayShown(a) && lobby.PlayShown(b); }));

    ASSERT_TRUE(lobby.Press(a, "Friends"));
    EXPECT_TRUE(lobby.Menu(a)->FriendsUI->activeSelf());
    ASSERT_TRUE(lobby.Press(a, "CreateRoomPrivate"));
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.InArena(a); }));
    const std::string code = lobby.RoomOf(a);
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of(Multiplayer::characters()), std::string::npos) << code;
    EXPECT_TRUE(lobby.Account(a)->privateroom);
    // Private rooms take the service's defaults: no capacity.
    EXPECT_EQ(lobby.net(a).room()->maxPlayers, 0);

    lobby.Press(b, "Friends");
    lobby.Type(b, "joinroompr", code);
    ASSERT_TRUE(lobby.Press(b, "JoinRoomPrivate"));
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.InArena(b); }));
    EXPECT_EQ(lobby.RoomOf(b), code);
    EXPECT_TRUE(lobby.Account(b)->privateroom);

    // Neither the registry nor the presence server heard of it, on entering or on leaving.
    ASSERT_TRUE(lobby.ExitToMenu(b));
    lobby.Run(0.2);
    EXPECT_TRUE(services.backend->Rooms().Rooms().empty());
    EXPECT_EQ(services.presence->LinesRead(), 0u);
    EXPECT_EQ(services.presence->Connections(), 0u);
    for (size_t i : {a, b}) {
        EXPECT_FALSE(lobby.Notifier(i)->connectionOpen());
        EXPECT_EQ(lobby.Notifier(i)->RoomName, "");
    }
}

TEST_F(Matchmaking, TheSeventhPlayerOfAPrivateRoomSeesFullPlayersLeavesAndGoesBack) {
    std::vector<size_t> players;
    for (int i = 0; i < 7; ++i)
        players.push_back(lobby.AddPlayer("p" + std::to_string(i), servers));
    ASSERT_TRUE(lobby.RunUntil([&] {
        for (size_t p : players)
            if (!lobby.PlayShown(p))
                return false;
        return true;
    }));
    lobby.Press(players[0], "Friends");
    ASSERT_TRUE(lobby.Press(players[0], "CreateRoomPrivate"));
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.InArena(players[0]); }));
    const std::string code = lobby.RoomOf(players[0]);
    for (size_t i = 1; i < 6; ++i) {
        lobby.Press(players[i], "Friends");
        lobby.Type(players[i], "joinroompr", code);
        lobby.Press(players[i], "JoinRoomPrivate");
        ASSERT_TRUE(lobby.RunUntil([&] { return lobby.InArena(players[i]); })) << i;
    }
    const size_t last = players[6];
    lobby.Press(last, "Friends");
    lobby.Type(last, "joinroompr", code);
    lobby.Press(last, "JoinRoomPrivate");
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.world(last).log.Contains("Max Players reached"); }));
    Multiplayer& menu = *lobby.Menu(last);
    ASSERT_TRUE(lobby.RunUntil([&] { return !lobby.net(last).inRoom() && lobby.net(last).inLobby(); }));
    lobby.Run(0.2);
    EXPECT_EQ(lobby.world(last).sceneIndex(), game::Scenes::Menu);
    EXPECT_EQ(menu.JoinText->GetComponent<engine::Text>()->text, "Full Players");
    EXPECT_TRUE(menu.BackButton->activeSelf());
    EXPECT_TRUE(menu.leaved);
    // The lobby is reported again, and changes nothing on screen until Back.
    EXPECT_EQ(lobby.world(last).log.Count("Connected To Lobby"), 1);
    EXPECT_FALSE(lobby.Account(last)->privateroom);
    EXPECT_EQ(lobby.net(players[0]).room()->playerCount(), 6);

    ASSERT_TRUE(lobby.Press(last, "BackButton"));
    EXPECT_FALSE(menu.leaved);
    EXPECT_EQ(menu.JoinText->GetComponent<engine::Text>()->text, "");
    EXPECT_FALSE(menu.BackButton->activeSelf());
    EXPECT_TRUE(lobby.PlayShown(last));
    ASSERT_TRUE(lobby.PlayToArena(last));
    EXPECT_NE(lobby.RoomOf(last), code);
}

TEST_F(Matchmaking, TheSameSeedGivesTheSamePrivateCode) {
    const size_t a = lobby.AddPlayer("a", servers, 42);
    const size_t b = lobby.AddPlayer("b", servers, 42);
    const size_t c = lobby.AddPlayer("c", servers, 43);
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.Menu(a) && lobby.Menu(b) && lobby.Menu(c); }));
    const std::string code = lobby.Menu(a)->GenerateRandomText(6);
    EXPECT_EQ(lobby.Menu(b)->GenerateRandomText(6), code);
    EXPECT_NE(lobby.Menu(c)->GenerateRandomText(6), code);
    EXPECT_EQ(lobby.Menu(a)->GenerateRandomText(0), "");
}

TEST_F(Matchmaking, AWrongCodeEndsInTheFailurePathAndPlayWorksAgain) {
    const size_t a = lobby.AddPlayer("a", servers);
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.PlayShown(a); }));
    Multiplayer& menu = *lobby.Menu(a);
    ASSERT_TRUE(lobby.Press(a, "Friends"));

    struct Case {
        const char* code;
        const char* label;
        bool asksService;
    };
    const Case cases[] = {
        {"", "Room Name emoty", false},
        {"1abcde", "Room Name must start a letter", false},
        {"9", "Room Name must start a letter", false},
        {"nosuch", "Room Name invalid", true},
        {"#abcde", "Room Name invalid", true}, // a symbol of the alphabet passes the check
        {"bad\nname", "Room Name invalid", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        menu.notjoining->text.clear();
        lobby.world(a).log.ClearCapture();
        lobby.Type(a, "joinroompr", c.code);
        ASSERT_TRUE(lobby.Press(a, "JoinRoomPrivate"));
        lobby.Run(0.3);
        EXPECT_EQ(menu.notjoining->text, c.label);
        EXPECT_EQ(lobby.world(a).log.Contains("فشل الانضمام: "), c.asksService);
        EXPECT_FALSE(lobby.net(a).inRoom());
        // A refused private join leaves no private flag behind.
        EXPECT_FALSE(lobby.Account(a)->privateroom);
    }

    // Back from the panel (its back button), and Play still works: its room is public, announced, and
    // left with a "leave:" line.
    menu.FriendsUI->SetActive(false);
    menu.Play->SetActive(true);
    ASSERT_TRUE(lobby.PlayToArena(a));
    const std::string room = lobby.RoomOf(a);
    EXPECT_FALSE(lobby.Account(a)->privateroom);
    EXPECT_TRUE(WaitFor([&] { return PresenceCount(room) == 1; }));
    ASSERT_TRUE(lobby.ExitToMenu(a));
    EXPECT_TRUE(WaitFor([&] { return services.presence->LinesRead() == 2 && PresenceCount(room) == 0; }));
}

TEST_F(Matchmaking, AJoinThatTheServiceRefusesRearmsPlayAndLeavesTheAnnouncedRoom) {
    // The registry names a room that does not exist on the service: the join is refused.
    CannedServer registry;
    registry.Answer("/join", {200, R"({"room":{"name":"ghost"},"status":"Joined"})"});
    const size_t a = lobby.AddPlayer("a", {registry.Url(), services.presencePort});
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.PlayShown(a); }));
    Multiplayer& menu = *lobby.Menu(a);
    ASSERT_TRUE(lobby.Press(a, "Play"));
    EXPECT_TRUE(menu.selectplay);
    EXPECT_TRUE(menu.joining);
    ASSERT_TRUE(lobby.RunUntil([&] { return menu.notjoining->text == "Room Name invalid"; }));
    EXPECT_FALSE(menu.selectplay);
    EXPECT_FALSE(menu.joining);
    // Announced when the registry answered, left again once the service refused.
    EXPECT_TRUE(WaitFor([&] { return services.presence->LinesRead() == 2; }));
    EXPECT_EQ(PresenceCount("ghost"), 0);

    // The next press asks the registry again.
    registry.Answer("/join", {200, R"({"room":{"name":"fresh"},"status":"Created"})"});
    ASSERT_TRUE(lobby.Press(a, "Play"));
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.InArena(a); }));
    EXPECT_EQ(lobby.RoomOf(a), "fresh");
    EXPECT_EQ(registry.Bodies("/join").size(), 2u);
    // The second /join names the room of the first reply, which the notifier kept.
    EXPECT_EQ(registry.Bodies("/join")[1], R"({"name":"ghost"})");
    EXPECT_TRUE(WaitFor([&] { return PresenceCount("fresh") == 1; }));
}

TEST_F(Matchmaking, LeavingTheArenaReturnsToTheMenuAndSendsLeaveOnce) {
    const size_t a = lobby.AddPlayer("a", servers);
    ASSERT_TRUE(lobby.PlayToArena(a));
    const std::string room = lobby.RoomOf(a);
    EXPECT_TRUE(WaitFor([&] { return PresenceCount(room) == 1; }));
    const engine::Ref<GooglePlayManager> first = lobby.Account(a);

    ASSERT_TRUE(lobby.ExitToMenu(a));
    EXPECT_TRUE(WaitFor([&] { return PresenceCount(room) == 0 && services.RegistryCount(room) == 0; }));
    lobby.Run(0.5);
    EXPECT_EQ(services.presence->LinesRead(), 2u);
    // A fresh account object took over, and the lobby connected again.
    EXPECT_FALSE(first);
    ASSERT_NE(lobby.Account(a), nullptr);
    EXPECT_FALSE(lobby.Account(a)->privateroom);
    EXPECT_FALSE(lobby.Notifier(a)->connectionOpen());
    // A quit after leaving sends nothing more.
    lobby.world(a).Quit();
    lobby.Run(0.2);
    EXPECT_EQ(services.presence->LinesRead(), 2u);
}

TEST_F(Matchmaking, AQuitInsideAPublicRoomSendsOneLeave) {
    const size_t a = lobby.AddPlayer("a", servers);
    ASSERT_TRUE(lobby.PlayToArena(a));
    const std::string room = lobby.RoomOf(a);
    ASSERT_TRUE(WaitFor([&] { return PresenceCount(room) == 1; }));
    lobby.world(a).Quit();
    EXPECT_TRUE(WaitFor([&] { return services.presence->LinesRead() == 2; }));
    EXPECT_EQ(PresenceCount(room), 0);
}

TEST_F(Matchmaking, TheMenuEnteredThreeTimesKeepsOneNotifierAndOneConnection) {
    const size_t a = lobby.AddPlayer("a", servers);
    std::vector<std::string> rooms;
    for (int game = 0; game < 3; ++game) {
        SCOPED_TRACE(game);
        ASSERT_TRUE(lobby.PlayToArena(a));
        rooms.push_back(lobby.RoomOf(a));
        EXPECT_EQ(lobby.Notifiers(a).size(), 1u);
        EXPECT_TRUE(WaitFor([&] { return services.presence->Connections() == 1; }));
        ASSERT_TRUE(lobby.ExitToMenu(a));
        lobby.Run(0.1);
        EXPECT_EQ(lobby.Notifiers(a).size(), 1u);
        // The room of each game was joined and left on the presence server.
        EXPECT_TRUE(WaitFor([&] { return PresenceCount(rooms.back()) == 0; }));
        EXPECT_TRUE(WaitFor([&] { return services.presence->Connections() == 0; }));
        // The game is over: the room leaves the registry, as the match end reports it.
        services.backend->Rooms().Remove(rooms.back());
    }
    EXPECT_EQ(services.presence->LinesRead(), 6u);
    // Each /join named the room of the game before (the notifier kept it), and got a new one.
    EXPECT_NE(rooms[1], rooms[0]);
    EXPECT_NE(rooms[2], rooms[1]);
    EXPECT_EQ(lobby.Notifier(a)->RoomName, rooms[2]);
}

} // namespace
} // namespace game::test
