#include "game/referee/RoundManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"

namespace game {

namespace {
// Red points face the blue end of the arena and blue points the red end (yaw about the vertical axis).
constexpr float kRedRespawnYaw = -180;
constexpr float kBlueRespawnYaw = 0;
} // namespace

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

std::optional<Pose> RoundManager::RespawnPointFor(int32_t actorNumber, std::string_view team) const {
    const bool red = team == Teams::Red;
    if (!red && team != Teams::Blue)
        return std::nullopt;
    const std::vector<int32_t>& roster = red ? playersredsynced : playersbluesynced;
    const std::vector<engine::Ref<engine::Transform>>& points = red ? redSpawns : blueSpawns;
    const std::string who =
        "No respawn point for actor " + std::to_string(actorNumber) + " of " + std::string(team) + ": ";
    const auto at = std::find(roster.begin(), roster.end(), actorNumber);
    if (at == roster.end()) {
        log().Warning(who + "not on the team's roster");
        return std::nullopt;
    }
    const size_t index = size_t(at - roster.begin());
    if (index >= points.size() || !points[index]) {
        log().Warning(who + "the team's spawn list has no point " + std::to_string(index));
        return std::nullopt;
    }
    return Pose{points[index]->position(),
                engine::Quaternion::Euler(0, red ? kRedRespawnYaw : kBlueRespawnYaw, 0)};
}

PlayerManager* RoundManager::GetPlayerByID(int32_t actorNumber) const {
    return PlayerManager::GetPlayerByID(world(), actorNumber);
}

} // namespace game
