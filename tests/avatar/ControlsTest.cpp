// The small operations left for on-screen controls: mute, leave, start, points and the room-registry
// report.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/Sockets.h"
#include <httplib.h>

#include "engine/ui/Text.h"
#include "engine/voice/Recorder.h"
#include "game/common/GameSettings.h"
#include "tests/avatar/ArenaHarness.h"

namespace game::testing {
namespace {

// One avatar is toggled four times in a row, so each step depends on the mute state the one before
// it left. The first two run with both label and recorder, the third without the label, the fourth
// without the recorder.
TEST(AvatarControls, ToggleMuteFlipsTheTransmitSwitch) {
    ArenaHarness a;
    a.Join("Ann");
    PlayerManager& ann = *a.Owned(0);
    ASSERT_TRUE(ann.recorder->TransmitEnabled);
    ann.ToggleMute();
    EXPECT_TRUE(ann.isMuted);
    EXPECT_FALSE(ann.recorder->TransmitEnabled);
    EXPECT_EQ(ann.statusText->text, "Mute On");
    ann.ToggleMute();
    EXPECT_FALSE(ann.isMuted);
    EXPECT_TRUE(ann.recorder->TransmitEnabled);
    EXPECT_EQ(ann.statusText->text, "Mute Off");
    EXPECT_EQ(a.world(0).log.Count("Mute On"), 1);
    EXPECT_EQ(a.world(0).log.Count("Mute Off"), 1);

    ann.statusText = nullptr; // without a label only the log shows it
    ann.ToggleMute();
    EXPECT_EQ(a.world(0).log.Count("Mute On"), 2);

    // Three toggles have left isMuted true. The fourth finds no recorder, logs that and leaves the
    // flag alone: if it still flipped, isMuted would be false here.
    ann.recorder = nullptr;
    ann.ToggleMute();
    EXPECT_TRUE(ann.isMuted);
    EXPECT_TRUE(a.world(0).log.Contains("Recorder is not assigned!"));
}

TEST(AvatarControls, GoLobbyLeavesTheRoomAsAnInactiveMember) {
    ArenaHarness a;
    a.Join("Ann");
    a.Join("Bo");
    // Read while Bo is still in the room, so the comparison below does not depend on what his
    // client reports after leaving.
    const int bo = a.Actor(1);
    a.Owned(1)->GoLobby();
    ASSERT_TRUE(a.h.RunUntil([&] { return !a.net(1).inRoom(); }));
    // RunUntil ends as soon as Bo's own client is out. Ann's client, whose view of the room is
    // checked next, gets a little longer to hear of it.
    a.Run(0.2);
    const engine::NetRoom* room = a.net(0).room();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->playerCount(), 1);
    ASSERT_EQ(room->inactive.size(), 1u);
    EXPECT_EQ(room->inactive[0].actorNumber, bo);
}

TEST(AvatarControls, StartButtonStartsTheGameOnlyOnTheMaster) {
    ArenaHarness a;
    a.Join("Ann");
    a.Join("Bo");
    // Off the master the press still sets gameStarted on Bo's own referee, but not
    // gamesStartedLeader, and Ann's referee stays as it was.
    a.Owned(1)->StartG();
    EXPECT_TRUE(a.Referee(1).gameStarted);
    EXPECT_FALSE(a.Referee(1).gamesStartedLeader);
    EXPECT_TRUE(a.world(1).log.Contains("Only the Master Client can start the game."));
    EXPECT_FALSE(a.Referee(0).gameStarted);

    a.Owned(0)->StartG();
    // Closing and hiding the room has to reach Bo's client too, since the loop below reads each
    // client's own copy of the room.
    a.Run(0.2);
    EXPECT_TRUE(a.Referee(0).gameStarted);
    EXPECT_TRUE(a.Referee(0).gamesStartedLeader);
    EXPECT_FALSE(a.world(0).log.Contains("Only the Master Client"));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(a.net(i).room()->isOpen);
        EXPECT_FALSE(a.net(i).room()->isVisible);
    }
}

TEST(AvatarControls, AddPointGoesThroughTheAccountsSignInGate) {
    ArenaHarness a;
    a.Join("Ann");
    GooglePlayManager& account = *a.world(0).Find("GooglePlay")->GetComponent<GooglePlayManager>();
    a.Owned(0)->AddPoint(100);
    EXPECT_EQ(account.points, 0);
    // Only this preference changes between two equal calls. The total is then 100 and not 200, so
    // points refused before sign-in are not saved up and added later.
    a.world(0).prefs.SetString(PrefKeys::LogIn, PrefKeys::SignedIn);
    a.Owned(0)->AddPoint(100);
    EXPECT_EQ(account.points, 100);
}

// A room registry that answers /increase_player.
class Registry {
public:
    // The status is fixed for the registry's lifetime and also picks the reply text. The port is
    // bound here, before the thread starts, so base() is usable as soon as the constructor
    // returns.
    explicit Registry(int status) {
        server_.Post("/increase_player", [this, status](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a server thread while the test reads the same strings through
            // body() and contentType().
            std::lock_guard lock(mutex_);
            body_ = req.body;
            contentType_ = req.get_header_value("Content-Type");
            res.status = status;
            res.set_content(status == 200 ? "increased ✓" : "no such room", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The thread has to end before the members its handler uses are destroyed, and destroying a
    // std::thread that is still joinable would terminate the program.
    ~Registry() {
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string body() {
        std::lock_guard lock(mutex_);
        return body_;
    }
    std::string contentType() {
        std::lock_guard lock(mutex_);
        return contentType_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string body_, contentType_;
};

// A world with one avatar component whose backend is at `base`, stepped on the real clock.
struct Reporter {
    explicit Reporter(const std::string& base) {
        GameSettings::Of(world).backendBaseUrl = base;
        world.log.StartCapture();
        avatar = &world.CreateObject("Player").AddComponent<PlayerManager>();
    }
    // The reply arrives in real time, so each 1/60 s world step is paired with a 1 ms sleep and
    // the limit is five real seconds. Text already in the log returns true without a step.
    bool StepUntilLogged(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!world.log.Contains(text)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            world.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    engine::World world{engine::WorldOptions{.name = "reporter", .echoLog = false}};
    PlayerManager* avatar = nullptr;
};

TEST(AvatarControls, IncreasePlayerPostsTheRoomName) {
    // Declared before the reporter and so destroyed after it: the server outlives the world that
    // sends to it.
    Registry registry(200);
    Reporter r(registry.base());
    EXPECT_EQ(r.avatar->increasePlayerUrl, registry.base() + "/increase_player");
    r.avatar->IncreasePlayer("غرفة 7");
    ASSERT_TRUE(r.StepUntilLogged("IncreasePlayer Response: increased ✓"));
    EXPECT_EQ(registry.body(), "{\"name\": \"غرفة 7\"}");
    EXPECT_EQ(registry.contentType(), "application/json");
}

TEST(AvatarControls, IncreasePlayerLogsAFailedRequest) {
    {
        Registry registry(404);
        Reporter r(registry.base());
        r.avatar->IncreasePlayer("r1");
        ASSERT_TRUE(r.StepUntilLogged("Error: "));
        EXPECT_FALSE(r.world.log.Contains("IncreasePlayer Response"));
        // The 404 reply has a body too, yet it is logged as an error with its status and not as a
        // response.
        EXPECT_TRUE(r.world.log.Contains("404"));
    }
    vocantis::test::RefusingPort closed;
    // This time the request fails without any HTTP status. It must end in the same "Error: " line,
    // logged once.
    Reporter r(closed.base());
    r.avatar->IncreasePlayer("r1");
    ASSERT_TRUE(r.StepUntilLogged("Error: "));
    EXPECT_EQ(r.world.log.Count("Error: "), 1);
    EXPECT_FALSE(r.world.log.Contains("IncreasePlayer Response"));
}

} // namespace
} // namespace game::testing
