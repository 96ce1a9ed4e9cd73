#include "game/referee/RoundManager.h"

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/GameSettings.h"

namespace game {

engine::Ref<RoundManager>& RoundManager::Instance(engine::World& world) {
    return world.Instance<RoundManager>();
}

void RoundManager::Awake() {
    const std::string& base = GameSettings::Of(world()).backendBaseUrl;
    serverUrl_topenfalse = base + "/to_open_false";
    removeRoomUrl = base + "/remove_room";
    decrementPlayerUrl = base + "/decrement_player";
    if (engine::Ref<RoundManager>& instance = Instance(world()); !instance)
        instance = this;
}

void RoundManager::StartGame() {
    gameStarted = true;
    engine::NetClient& client = net();
    client.SetRoomOpen(false);
    client.SetRoomVisible(false);
    if (!client.isMasterClient()) {
        log().Warning("Only the Master Client can start the game.");
        return;
    }
    gamesStartedLeader = true;
}

PlayerManager* RoundManager::GetPlayerByID(int32_t actorNumber) const {
    return PlayerManager::GetPlayerByID(world(), actorNumber);
}

} // namespace game
