#pragma once
// The room the game benchmarks measure in: six players on the in-process hub, client 0 the master, every
// avatar in the arena and past its start-up. Client 0 is the one measured; the others and the hub are
// stepped beside it, outside the measurement.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/net/HubHarness.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CharacterController.h"
#include "game/account/GooglePlayManager.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/content/GameContent.h"

namespace bench {

class ArenaBenchRoom {
public:
    static constexpr int kPlayers = 6;
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit ArenaBenchRoom(std::string roomName)
        : h({}, game::MakeGameContent()), roomName_(std::move(roomName)) {
        for (int i = 0; i < kPlayers; ++i)
            Join("Player" + std::to_string(i));
        h.Run(6.0);
    }

    engine::World& world() { return h.client(0); }

    // The avatar copies a client holds, its own among them.
    std::vector<game::PlayerManager*> Copies(size_t client) {
        std::vector<game::PlayerManager*> out;
        for (engine::GameObject* o : h.client(client).FindGameObjectsWithTag(game::Tags::Player))
            if (auto* pm = o->GetComponent<game::PlayerManager>())
                out.push_back(pm);
        return out;
    }
    game::PlayerManager* Owned(size_t client) {
        for (game::PlayerManager* pm : Copies(client))
            if (pm->ph->isMine())
                return pm;
        return nullptr;
    }
    // Puts the client's own avatar there (its controller off for the move), facing north.
    void Place(size_t client, engine::Vector3 at) {
        game::PlayerManager& own = *Owned(client);
        own.playerm->controller->SetEnabled(false);
        own.transform().SetPositionAndRotation(at, {});
        own.playerm->controller->SetEnabled(true);
    }
    // Client 0's objects of that name not yet on their way out.
    int Live(std::string_view name) {
        int n = 0;
        for (auto* t : world().FindObjectsOfType<engine::Transform>())
            if (t->gameObject().name == name && !t->gameObject().destroyRequested())
                ++n;
        return n;
    }
    // The other clients and the hub, one frame.
    void StepOthers() {
        h.hub.Step(kFrame);
        for (size_t i = 1; i < kPlayers; ++i)
            h.client(i).Step(kFrame);
        world().log.ClearCapture(); // the harness keeps every line for tests; a game does not
    }

    engine::HubHarness h;

private:
    std::string roomName_;

    void Join(const std::string& nick) {
        const size_t index = h.clientCount();
        engine::World& w = h.AddClient(nick);
        game::GameSettings::Of(w).backendBaseUrl = "http://127.0.0.1:9";
        {
            engine::World::BuildScope scope(w);
            w.CreateObject("GooglePlay").AddComponent<game::GooglePlayManager>().skins = {0, 0, 0};
        }
        w.prefs.SetString(game::PrefKeys::Nick, nick);
        engine::NetClient& net = h.net(index);
        net.automaticallySyncScene = true;
        h.RunUntil([&] { return net.isConnected(); });
        if (index == 0) {
            net.CreateRoom(roomName_, {.maxPlayers = kPlayers});
            h.RunUntil([&] { return net.inRoom(); });
            net.LoadLevel(game::Scenes::Arena);
        } else {
            net.JoinRoom(roomName_);
        }
        h.RunUntil([&] { return Owned(index) != nullptr; });
    }
};

} // namespace bench
