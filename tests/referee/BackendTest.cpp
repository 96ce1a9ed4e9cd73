// The referee against the real backend stand-in, started in-process on a free 127.0.0.1 port: the room
// registry posts of the match start and end, and the 100 points that reach each winner's account once.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "services/backend/Server.h"
#include "tests/referee/MatchHarness.h"
#include "tests/support/Sockets.h"

namespace game::testing {
namespace {

// Owns a running server together with its log and database folder. Members are destroyed in
// reverse order, so the server goes before the folder that holds its database and before the log
// it writes to.
class Backend {
public:
    Backend() {
        log.SetEcho(std::getenv("VOCANTIS_LOG") != nullptr);
        // Capture begins before the server starts, because the tests count its log lines.
        log.StartCapture();
        services::backend::ServerOptions options;
        options.databasePath = folder_.File("backend.db");
        options.passwordCost = services::backend::HashCost::Minimal;
        options.log = &log;
        server_ = std::make_unique<services::backend::Server>(options);
        std::string error;
        port_ = server_->Start("127.0.0.1", 0, &error);
        // A constructor cannot use the fatal ASSERT macros, so a failed start is recorded and the
        // test carries on to its own checks.
        EXPECT_GT(port_, 0) << "backend did not start: " << error;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Blocks until the reply is in. Without a response the result is a null value, and a body that
    // is not JSON gives a discarded value instead of an exception; the HTTP status is not looked
    // at.
    nlohmann::json Post(const std::string& path, const nlohmann::json& body) {
        httplib::Client client("127.0.0.1", port_);
        const auto result = client.Post(path.c_str(), body.dump(), "application/json");
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
    }
    // A room the registry hands out, as the lobby's /join would.
    std::string RegisteredRoom() { return Post("/join", {{"name", ""}})["room"].value("name", ""); }

    struct Account {
        // Stays 0 if the reply carries no id, which the harness would treat as a guest.
        int id = 0;
        std::string token;
    };
    Account Register(const std::string& name) {
        const nlohmann::json reply = Post("/register-account", {{"EmailPlayer", name + "@vocantis.test"},
                                                                {"Role", "Player"},
                                                                {"Username", name},
                                                                {"PasswordPlayer", "pass-" + name}});
        return {reply.value("idPlayer", 0), reply.value("sessionToken", "")};
    }
    // Gives -1 when the record or its points are missing, so a failed request cannot pass for an
    // account with 0 points.
    int Points(const Account& account) {
        const nlohmann::json record =
            Post("/load-game", {{"idPlayer", account.id}, {"sessionToken", account.token}});
        return record.is_object() ? record.value("points", -1) : -1;
    }

    engine::Log log;

private:
    vocantis::test::TempFolder folder_{"vocantis-referee"};
    std::unique_ptr<services::backend::Server> server_;
    int port_ = 0;
};

// Steps the match while real time passes, for the web requests to come back; false after `seconds`.
bool UntilAnswered(MatchHarness& m, const std::function<bool()>& done, double seconds = 10) {
    // The limit is in real time while the match runs on its simulated clock. Each pass advances
    // the match by 1/30 s and sleeps at least 2 ms, so 1.5 real seconds can cover up to about 25
    // simulated ones.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        m.h.Step(kMatchFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The condition is never met, so this steps for the whole duration, and the false result is
// expected.
void StepRealtime(MatchHarness& m, double seconds) {
    UntilAnswered(
        m, [] { return false; }, seconds);
}

TEST(RefereeBackend, EachWinnersAccountGains100PointsOnceAndTheRegistryHearsTheStartAndTheEnd) {
    // Declared before the match, so it is destroyed after it and the server outlives the clients
    // that call it.
    Backend backend;
    const std::string room = backend.RegisteredRoom();
    ASSERT_FALSE(room.empty());
    MatchHarness m;
    // Accounts are added in the order in which clients enter, so a client index from Team also
    // picks that client's account.
    std::vector<Backend::Account> accounts;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "p" + std::to_string(i + 1);
        accounts.push_back(backend.Register(name));
        ASSERT_NE(accounts.back().id, 0);
        m.Enter({.nickname = name,
                 .backend = backend.Url(),
                 .room = room,
                 .accountId = accounts.back().id,
                 .token = accounts.back().token},
                4);
    }
    ASSERT_TRUE(m.RoundRunning(1, 15));
    EXPECT_TRUE(UntilAnswered(m, [&] { return backend.log.Count("Backend: closed room " + room) == 1; }))
        << "the public room's start closes it in the registry";
    m.GiveCharacters();
    ASSERT_TRUE(m.HoldArena(Teams::Red, 1));
    // Empties the arena before round 2, so that HoldArena brings the players in afresh.
    for (size_t i : m.Team(Teams::Red))
        m.LeaveArena(i);
    ASSERT_TRUE(m.RoundRunning(2, 60));
    // The second argument counts all round ends seen since the match began, hence 2 and not 1.
    ASSERT_TRUE(m.HoldArena(Teams::Red, 2));
    ASSERT_TRUE(m.Until(
        [&] {
            for (size_t i : m.Clients())
                if (!m.Referee(i).resultShown)
                    return false;
            return true;
        },
        60));

    const std::vector<size_t> winners = m.Team(Teams::Red), losers = m.Team(Teams::Blue);
    ASSERT_EQ(winners.size(), 2u);
    // Points are read back from the server, so this waits for each winner's payment to be stored
    // and not merely sent.
    ASSERT_TRUE(UntilAnswered(m, [&] {
        for (size_t w : winners)
            if (backend.Points(accounts[w]) != 100)
                return false;
        return true;
    }));
    EXPECT_TRUE(UntilAnswered(m, [&] { return backend.log.Count("Backend: removed room " + room) == 1; }));

    // The result announced once more (as a master that took over at the very end would): nobody is paid
    // twice.
    const size_t master = m.Master();
    m.Referee(master).ph->RPC("RPC_ShowFinalResult", engine::RpcTarget::All, std::string(Teams::Red));
    // A missing second payment gives nothing to wait for, so the match runs on long enough for one
    // to show up as 200.
    StepRealtime(m, 1.5);
    for (size_t w : winners)
        EXPECT_EQ(backend.Points(accounts[w]), 100) << "winner " << w;
    for (size_t l : losers)
        EXPECT_EQ(backend.Points(accounts[l]), 0) << "loser " << l;
    EXPECT_EQ(backend.log.Count("Backend: closed room " + room), 1);
    EXPECT_EQ(backend.log.Count("Backend: removed room " + room), 1);
}

TEST(RefereeBackend, APrivateRoomIsNeverClosedInTheRegistryButTheLastPlayerStandingRemovesIt) {
    Backend backend;
    const std::string room = backend.RegisteredRoom();
    MatchHarness m;
    const Backend::Account account = backend.Register("p1");
    m.Enter({.nickname = "p1",
             .backend = backend.Url(),
             .room = room,
             .privateRoom = true,
             .accountId = account.id,
             .token = account.token},
            2);
    // The second player has no account and joins as a guest; only the first one's points are
    // checked.
    m.Enter({.nickname = "p2", .backend = backend.Url(), .room = room, .privateRoom = true}, 2);
    ASSERT_TRUE(m.RoundRunning(1, 15));
    // Leaves client 0 alone in a running round, which ends the game without a round win.
    m.Quit(1);
    ASSERT_TRUE(m.Until([&] { return m.Referee(0).gameEnded; }, 5));
    EXPECT_TRUE(UntilAnswered(m, [&] { return backend.log.Count("Backend: removed room " + room) == 1; }));
    // The removal has already been logged; this extra time gives an unwanted closing post the
    // chance to appear before the count of 0 is checked.
    StepRealtime(m, 0.5);
    EXPECT_EQ(backend.log.Count("Backend: closed room " + room), 0);
    EXPECT_EQ(backend.Points(account), 0) << "the last player standing earns no points";
    EXPECT_TRUE(m.world(0).log.Contains("RemoveRoom Response: "));
}

} // namespace
} // namespace game::testing
