#pragma once
// Several players in one arena, on the in-process hub: each client world carries the account object that
// the menu would have left it, enters the room "arena" and loads the arena scene, whose spawner creates
// the client's own avatar. Stepped on a simulated clock.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/net/HubHarness.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "game/account/GooglePlayManager.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/content/GameContent.h"
#include "game/referee/RoundManager.h"

namespace game::testing {

inline constexpr char kRoom[] = "arena";
inline constexpr double kStartup = 5.0;                    // the avatar's start-up wait
inline constexpr char kNoBackend[] = "http://127.0.0.1:9"; // nothing answers there

struct JoinOptions {
    bool privateRoom = false; // the account object's private-room flag
    std::vector<int32_t> accountSkins = {0, 0, 0};
};

class ArenaHarness {
public:
    explicit ArenaHarness(engine::HubOptions options = {}) : h(options, MakeGameContent()) {}

    engine::HubHarness h;

    // A new client that enters the room and the arena; returns once its own avatar exists.
    size_t Join(const std::string& nickname, JoinOptions options = {}) {
        const size_t index = h.clientCount();
        engine::World& world = h.AddClient(nickname);
        GameSettings::Of(world).backendBaseUrl = kNoBackend;
        {
            engine::World::BuildScope scope(world);
            GooglePlayManager& account = world.CreateObject("GooglePlay").AddComponent<GooglePlayManager>();
            account.skins = options.accountSkins;
            account.privateroom = options.privateRoom;
        }
        world.prefs.SetString(PrefKeys::Nick, nickname);
        engine::NetClient& client = h.net(index);
        client.automaticallySyncScene = true;
        client.SetNickname(nickname);
        EXPECT_TRUE(h.RunUntil([&] { return client.isConnected(); })) << nickname << " did not connect";
        if (index == 0) {
            client.CreateRoom(kRoom, {.maxPlayers = 6});
            EXPECT_TRUE(h.RunUntil([&] { return client.inRoom(); }));
            client.LoadLevel(Scenes::Arena);
        } else {
            client.JoinRoom(kRoom);
        }
        EXPECT_TRUE(h.RunUntil([&] { return Owned(index) != nullptr; })) << nickname << " has no avatar";
        return index;
    }

    engine::World& world(size_t i) { return h.client(i); }
    engine::NetClient& net(size_t i) { return h.net(i); }
    int Actor(size_t i) { return h.net(i).localActorNumber(); }

    // Every avatar copy that client i holds, in the order the tag finds them.
    std::vector<PlayerManager*> Copies(size_t i) {
        std::vector<PlayerManager*> out;
        for (engine::GameObject* o : world(i).FindGameObjectsWithTag(Tags::Player))
            if (auto* pm = o->GetComponent<PlayerManager>())
                out.push_back(pm);
        return out;
    }
    PlayerManager* Owned(size_t i) {
        for (PlayerManager* pm : Copies(i))
            if (pm->ph && pm->ph->isMine())
                return pm;
        return nullptr;
    }
    // Client i's copy of the avatar of client j.
    PlayerManager& Copy(size_t i, size_t j) {
        PlayerManager* pm = PlayerManager::GetPlayerByID(world(i), Actor(j));
        EXPECT_NE(pm, nullptr) << "client " << i << " holds no copy of client " << j;
        return *pm;
    }
    RoundManager& Referee(size_t i) { return *world(i).Find("RoundManager")->GetComponent<RoundManager>(); }

    bool EveryoneHolds(size_t copies) {
        for (size_t i = 0; i < h.clientCount(); ++i)
            if (Copies(i).size() != copies)
                return false;
        return true;
    }
    // Steps until every client holds a copy of every avatar and every copy has finished its start-up.
    void Settle() {
        EXPECT_TRUE(h.RunUntil([&] { return EveryoneHolds(h.clientCount()); }));
        EXPECT_TRUE(h.RunUntil(
            [&] {
                for (size_t i = 0; i < h.clientCount(); ++i)
                    for (PlayerManager* pm : Copies(i))
                        if (pm->maxHealth != 20)
                            return false;
                return true;
            },
            kStartup + 1));
        Run(0.2); // the start-up announcements and their answers arrive
    }

    void Run(double seconds, float dt = engine::HubHarness::kFrame) { h.Run(seconds, dt); }
    void Step() { h.Step(); }
};

} // namespace game::testing
