#pragma once
// A match of several players on the in-process hub: the arena harness with the referee's scene values set
// for a test (players needed, countdown length), the master's seeded random source, and the moves a test
// makes for its players (into the arena and out, a character so they count there). Stepped on a simulated
// clock of 30 frames a second, fine enough for the referee's whole-second rules.

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/CharacterController.h"
#include "game/avatar/PlayerMovement.h"
#include "game/referee/ArenaScript.h"
#include "tests/avatar/ArenaHarness.h"

namespace game::testing {

// A link between every client and the relay.
struct LinkCase {
    const char* name;
    double latency = 0; // one way, seconds
    double jitter = 0;
    double loss = 0; // share of unreliable packets dropped
};

inline void PrintTo(const LinkCase& link, std::ostream* os) {
    *os << link.name << " (one way " << link.latency * 1000 << " ms, jitter " << link.jitter * 1000
        << " ms, loss " << link.loss * 100 << " %)";
}

inline std::string LinkName(const ::testing::TestParamInfo<LinkCase>& info) {
    return info.param.name;
}

inline const std::vector<LinkCase>& Links() {
    static const std::vector<LinkCase> links = {
        {"Lan"},
        {"Broadband", 0.03, 0.01, 0.02},
        {"Mobile", 0.08, 0.04, 0.1},
    };
    return links;
}

inline constexpr float kMatchFrame = 1.0f / 30.0f;
// Inside the arena volume (centre 0, 5, 0; 30 by 30), standing on the floor.
inline constexpr engine::Vector3 kInArena = {0, 1.2f, 0};

class MatchHarness : public ArenaHarness {
public:
    explicit MatchHarness(LinkCase link = {"Lan"}, uint64_t seed = 7)
        : ArenaHarness({.latency = link.latency, .jitter = link.jitter, .loss = link.loss, .seed = seed}),
          seed_(seed) {}

    // n players enter; the countdown runs once `readyness` are in and lasts `countdown` seconds (the
    // first player would otherwise hold the lone player's 120).
    void JoinAll(size_t n, int32_t readyness, float countdown = 3) {
        for (size_t i = 0; i < n; ++i) {
            const size_t index = Join("p" + std::to_string(i + 1));
            world(index).random.Seed(seed_ + index);
            RoundManager& referee = Referee(index);
            referee.readyness = readyness;
            referee.startcountdown = countdown;
            referee.countdowned = true; // keeps the scene's countdown rather than the lone player's
        }
    }

    // A player with its own backend, room and signed-in account (the menu would have left all three).
    struct Seat {
        std::string nickname;
        std::string backend = kNoBackend;
        std::string room = kRoom;
        bool privateRoom = false;
        int accountId = 0; // 0: a guest
        std::string token;
    };
    size_t Enter(const Seat& seat, int32_t readyness) {
        const size_t index = h.clientCount();
        engine::World& world = h.AddClient(seat.nickname);
        world.random.Seed(seed_ + index);
        GameSettings::Of(world).backendBaseUrl = seat.backend;
        if (seat.accountId != 0) {
            world.prefs.SetString(PrefKeys::LogIn, PrefKeys::SignedIn);
            world.prefs.SetString(PrefKeys::IdPlayer, std::to_string(seat.accountId));
            world.prefs.SetString("SessionToken", seat.token);
        }
        {
            engine::World::BuildScope scope(world);
            GooglePlayManager& account = world.CreateObject("GooglePlay").AddComponent<GooglePlayManager>();
            account.skins = {0, 0, 0};
            account.privateroom = seat.privateRoom;
            account.idPlayer = seat.accountId;
            account.Username = seat.nickname;
        }
        world.prefs.SetString(PrefKeys::Nick, seat.nickname);
        engine::NetClient& client = net(index);
        client.automaticallySyncScene = true;
        client.SetNickname(seat.nickname);
        EXPECT_TRUE(h.RunUntil([&] { return client.isConnected(); })) << seat.nickname << " did not connect";
        if (index == 0) {
            client.CreateRoom(seat.room, {.maxPlayers = 6});
            EXPECT_TRUE(h.RunUntil([&] { return client.inRoom(); }));
            client.LoadLevel(Scenes::Arena);
        } else {
            client.JoinRoom(seat.room);
        }
        EXPECT_TRUE(h.RunUntil([&] { return Owned(index) != nullptr; })) << seat.nickname << " has no avatar";
        RoundManager& referee = Referee(index);
        referee.readyness = readyness;
        referee.startcountdown = 1;
        referee.countdowned = true;
        return index;
    }

    bool Until(const std::function<bool()>& done, double maxSeconds) {
        return h.RunUntil(done, maxSeconds, kMatchFrame);
    }
    void For(double seconds) { h.Run(seconds, kMatchFrame); }

    // Every copy of every avatar gets a character, so it counts in the arena.
    void GiveCharacters() {
        for (size_t i : Clients())
            for (PlayerManager* pm : Copies(i))
                if (pm->character.empty())
                    pm->character = std::string(Characters::MrFrog);
    }

    size_t Master() {
        for (size_t i : Clients())
            if (net(i).isMasterClient())
                return i;
        ADD_FAILURE() << "no master client";
        return 0;
    }

    // The clients whose own avatar is on that team.
    std::vector<size_t> Team(std::string_view team) {
        std::vector<size_t> out;
        for (size_t i : Clients())
            if (Owned(i) && Owned(i)->Role == team)
                out.push_back(i);
        return out;
    }

    // Moves client i's own avatar (its copies elsewhere follow its pose).
    void MoveTo(size_t i, engine::Vector3 at) {
        PlayerManager& own = *Owned(i);
        engine::CharacterController* controller = own.playerm ? own.playerm->controller.Get() : nullptr;
        if (controller)
            controller->SetEnabled(false);
        own.transform().SetPosition(at);
        if (controller)
            controller->SetEnabled(true);
    }
    void EnterArena(size_t i, float offset = 0) { MoveTo(i, {kInArena.x + offset, kInArena.y, kInArena.z}); }
    void LeaveArena(size_t i) { MoveTo(i, {0, 1.2f, 60}); }

    ArenaScript& Arena(size_t i) { return *Referee(i).arena; }

    bool Started() {
        return Until([&] { return Referee(0).isRoundActive; }, 30);
    }
    // Steps until every client has seen round `number` start.
    bool RoundRunning(int32_t number, double maxSeconds = 60) {
        return Until(
            [&] {
                for (size_t i : Clients())
                    if (!Referee(i).isRoundActive || Referee(i).roundNumber != number)
                        return false;
                return true;
            },
            maxSeconds);
    }
    // Steps until client i has seen `count` round ends.
    bool RoundsEnded(size_t i, size_t count, double maxSeconds = 200) {
        return Until([&] { return Referee(i).roundWinners.size() >= count; }, maxSeconds);
    }

    // The players of one team hold the arena until the round ends (as every client sees it).
    bool HoldArena(std::string_view team, size_t endsSeen, double maxSeconds = 200) {
        const std::vector<size_t> players = Team(team);
        if (players.empty())
            return false;
        float offset = 0;
        for (size_t p : players) {
            EnterArena(p, offset);
            offset += 2;
        }
        return Until(
            [&] {
                for (size_t i : Clients())
                    if (Referee(i).roundWinners.size() < endsSeen)
                        return false;
                return true;
            },
            maxSeconds);
    }

    int LogCount(size_t i, std::string_view fragment) { return world(i).log.Count(fragment); }

    // A player quits the game: its world goes and its connection closes.
    void Quit(size_t i) {
        h.RemoveClient(i);
        gone_.push_back(i);
    }
    bool Alive(size_t i) const { return std::find(gone_.begin(), gone_.end(), i) == gone_.end(); }
    std::vector<size_t> Clients() const {
        std::vector<size_t> out;
        for (size_t i = 0; i < h.clientCount(); ++i)
            if (Alive(i))
                out.push_back(i);
        return out;
    }

private:
    uint64_t seed_;
    std::vector<size_t> gone_;
};

} // namespace game::testing
