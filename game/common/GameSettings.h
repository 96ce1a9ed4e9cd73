#pragma once
// Settings a player or an operator changes: where the servers are, which speech library, which microphone.
// One per world; the app fills it from a settings file and flags, tests set it directly.

#include <string>

#include "engine/core/World.h"
#include "engine/net/NetTypes.h"

namespace game {

struct GameSettings final : engine::WorldService {
    explicit GameSettings(engine::World&) {}
    static GameSettings& Of(engine::World& world) { return world.Service<GameSettings>(); }

    std::string backendBaseUrl = "http://127.0.0.1:8080";
    std::string presenceHost = "127.0.0.1";
    int presencePort = 6565;
    std::string relayHost = "127.0.0.1";
    int relayPort = engine::kDefaultRelayPort;
    std::string speechLibrary; // empty: the game's own speech engine
    int microphoneIndex = 0;
};

} // namespace game
