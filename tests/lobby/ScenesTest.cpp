// Moving between the scenes outside matchmaking: the menu's way to the speech test scene and the two ways
// back, the arena's settings panel and its exit, and the raised-event handlers of UnreliableSend.

#include "LobbyTestSupport.h"

#include "game/lobby/GameMM.h"
#include "game/lobby/UnreliableSend.h"

namespace game::test {
namespace {

class Scenes : public ::testing::Test {
protected:
    Services services;
    Lobby lobby;
    Servers servers{services.BackendUrl(), services.presencePort};
};

TEST_F(Scenes, TheSpeechTestExitDisconnectsDropsTheAccountAndTheWayBackStartsTheLobbyAfresh) {
    const size_t a = lobby.AddPlayer("a", servers);
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.PlayShown(a); }));
    const engine::Ref<GooglePlayManager> account = lobby.Account(a);
    const engine::Ref<ServerSocketManager> notifier = lobby.Notifier(a);
    ASSERT_TRUE(lobby.Press(a, "Settings"));
    ASSERT_TRUE(lobby.Press(a, "SpeechTest"));
    EXPECT_FALSE(lobby.net(a).isConnected());
    lobby.Step();
    EXPECT_EQ(lobby.world(a).sceneIndex(), game::Scenes::SpeechTest);
    EXPECT_FALSE(account);
    EXPECT_TRUE(notifier); // the notifier is told nothing and stays
    EXPECT_EQ(services.presence->LinesRead(), 0u);

    // GameMM: the page goes and the leaving text shows at once; the menu comes 1 s later, not before.
    engine::GameObject* page = lobby.world(a).Find("Lobby");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(lobby.Press(a, "BackButton"));
    EXPECT_FALSE(page->activeSelf());
    EXPECT_TRUE(lobby.world(a).Find("LobbyText")->activeSelf());
    lobby.Run(0.9);
    EXPECT_EQ(lobby.world(a).sceneIndex(), game::Scenes::SpeechTest);
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.world(a).sceneIndex() == game::Scenes::Menu; }, 0.3));

    // A fresh lobby: a new account object, connected again, and Play works.
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.PlayShown(a); }));
    EXPECT_NE(lobby.Account(a), nullptr);
    EXPECT_EQ(lobby.Notifier(a), notifier.Get());
    EXPECT_EQ(lobby.Notifiers(a).size(), 1u);
    ASSERT_TRUE(lobby.PlayToArena(a));
}

TEST_F(Scenes, ExitModeGoesBackToTheMenuAtOnce) {
    const size_t a = lobby.AddPlayer("a", servers);
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.PlayShown(a); }));
    lobby.Menu(a)->testspeech();
    lobby.Step();
    ASSERT_EQ(lobby.world(a).sceneIndex(), game::Scenes::SpeechTest);
    ASSERT_TRUE(lobby.Press(a, "ExitButton"));
    lobby.Step();
    EXPECT_EQ(lobby.world(a).sceneIndex(), game::Scenes::Menu);
}

TEST_F(Scenes, TheSpeechTestExitWaitsWhileAPublicJoinIsUnderWay) {
    CannedServer registry;
    registry.Answer("/join", {200, R"({"room":{"name":"ghost"},"status":"Joined"})"});
    const size_t a = lobby.AddPlayer("a", {registry.Url(), services.presencePort});
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.PlayShown(a); }));
    ASSERT_TRUE(lobby.Press(a, "Play"));
    lobby.Menu(a)->testspeech();
    lobby.Run(0.1);
    EXPECT_EQ(lobby.world(a).sceneIndex(), game::Scenes::Menu);
    EXPECT_TRUE(lobby.net(a).isConnected());
    // The join is refused ("ghost" is no room of the service): the exit works again.
    ASSERT_TRUE(lobby.RunUntil([&] { return !lobby.Menu(a)->joining; }));
    lobby.Menu(a)->testspeech();
    lobby.Step();
    EXPECT_EQ(lobby.world(a).sceneIndex(), game::Scenes::SpeechTest);
}

TEST_F(Scenes, TheArenaSettingsPanelOpensResumesAndExitsToTheMenu) {
    const size_t a = lobby.AddPlayer("a", servers);
    const size_t b = lobby.AddPlayer("b", servers);
    ASSERT_TRUE(lobby.PlayToArena(a));
    ASSERT_TRUE(lobby.PlayToArena(b));
    const std::string room = lobby.RoomOf(a);
    engine::GameObject* panel = lobby.world(a).Find("SettingsB");
    ASSERT_EQ(panel, nullptr); // hidden: found only once shown
    ASSERT_TRUE(lobby.Press(a, "SettingsButton"));
    panel = lobby.world(a).Find("SettingsB");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    // The match goes on while the panel is open.
    lobby.Run(0.5);
    EXPECT_TRUE(lobby.InArena(a));
    ASSERT_TRUE(lobby.Press(a, "Resume"));
    EXPECT_FALSE(panel->activeSelf());

    ASSERT_TRUE(lobby.Press(a, "SettingsButton"));
    ASSERT_TRUE(lobby.Press(a, "Exit"));
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.world(a).sceneIndex() == game::Scenes::Menu; }));
    EXPECT_TRUE(lobby.RunUntil([&] { return lobby.PlayShown(a); }));
    // The other player stays, now alone in the room; the presence server counts one.
    EXPECT_TRUE(lobby.InArena(b));
    ASSERT_TRUE(lobby.RunUntil([&] { return lobby.net(b).room()->playerCount() == 1; }));
    EXPECT_TRUE(WaitFor([&] { return services.presence->Count(room) == 1; }));
}

TEST(UnreliableSendTest, RaisedEventsReachTheHandlerOfTheirCodeWhileTheReceiverIsEnabled) {
    engine::HubHarness h;
    engine::World& a = h.AddClient("a");
    engine::World& b = h.AddClient("b");
    ASSERT_TRUE(h.RunUntil([&] { return h.net(0).isConnected() && h.net(1).isConnected(); }));
    h.net(0).CreateRoom("events");
    ASSERT_TRUE(h.RunUntil([&] { return h.net(0).inRoom(); }));
    h.net(1).JoinRoom("events");
    ASSERT_TRUE(h.RunUntil([&] { return h.net(1).inRoom(); }));

    UnreliableSend& sender = a.CreateObject("UnreliableSend").AddComponent<UnreliableSend>();
    UnreliableSend& receiver = b.CreateObject("UnreliableSend").AddComponent<UnreliableSend>();
    std::vector<std::string> heard;
    auto record = [&heard](std::string name) {
        return [&heard, name](const engine::Args* content) {
            heard.push_back(name + " " + (content ? std::to_string(content->size()) : "none"));
        };
    };
    receiver.RegisterHandler(7, record("old"));
    receiver.RegisterHandler(7, record("seven")); // replaces the first
    receiver.RegisterHandler(8, record("eight"));
    // The table is the world's: another component of the same world sees it.
    UnreliableSend& other = b.CreateObject("Other").AddComponent<UnreliableSend>();
    other.UnregisterHandler(8);

    sender.Send(7, {engine::Value(int32_t(1)), engine::Value(std::string("x"))},
                engine::EventReceivers::Others);
    sender.Send(8, {}, engine::EventReceivers::Others);
    sender.Send(9, {}, engine::EventReceivers::Others);
    h.Run(0.2);
    // Two components of b hear the event, and each dispatches it once.
    EXPECT_EQ(heard, (std::vector<std::string>{"seven 2", "seven 2"}));

    heard.clear();
    other.SetEnabled(false);
    receiver.SetEnabled(false);
    sender.Send(7, {}, engine::EventReceivers::Others);
    h.Run(0.2);
    EXPECT_TRUE(heard.empty());
    receiver.SetEnabled(true);
    sender.Send(7, {}, engine::EventReceivers::Others);
    h.Run(0.2);
    EXPECT_EQ(heard, std::vector<std::string>{"seven 0"});
}

} // namespace
} // namespace game::test
