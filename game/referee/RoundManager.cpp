/*
 * Holds the referee's shared groundwork: the message names it answers to, its backend addresses
 * and the lookups for avatars, respawn points and the room name. The constructor binds the
 * messages and Awake then fills the addresses and claims the world's instance. FromMaster lets a
 * receiver turn down a message that did not come from the current master client.
 */
#include "game/referee/RoundManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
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

// These strings are the names that senders pass to RPC, as ArenaScript does with
// "RPC_UpdateRoleControl"; renaming one here means changing its senders too.
RoundManager::RoundManager() {
    // Match start.
    BindMethod("ReceivedJoin", &RoundManager::ReceivedJoin);
    BindMethod("ReceiveAssign", &RoundManager::ReceiveAssign);
    BindMethod("RPC_PlayerJoinedNotification", &RoundManager::RPC_PlayerJoinedNotification);
    BindMethod("countdowning", &RoundManager::countdowning);
    BindMethod("RPC_SetPlayerRole", &RoundManager::RPC_SetPlayerRole);
    // Rounds and results.
    BindMethod("RPC_OnRoundStart", &RoundManager::RPC_OnRoundStart);
    BindMethod("RPC_OnRoundEnd", &RoundManager::RPC_OnRoundEnd);
    BindMethod("RPC_ShowFinalResult", &RoundManager::RPC_ShowFinalResult);
    BindMethod("RPC_StartGame", &RoundManager::RPC_StartGame);
    BindMethod("RPC_SyncTimer", &RoundManager::RPC_SyncTimer);
    BindMethod("AssignSpawnsToPlayers", &RoundManager::AssignSpawnsToPlayers);
    // Arena control.
    BindMethod("RPC_UpdateDominantTeam", &RoundManager::RPC_UpdateDominantTeam);
    BindMethod("RPC_UpdateProgressBar", &RoundManager::RPC_UpdateProgressBar);
    BindMethod("RPC_UpdateRoleControl", &RoundManager::RPC_UpdateRoleControl);
    BindMethod("SendScoreArena", &RoundManager::SendScoreArena);
}

void RoundManager::Awake() {
    const std::string& base = GameSettings::Of(world()).backendBaseUrl;
    serverUrl_topenfalse = base + "/to_open_false";
    removeRoomUrl = base + "/remove_room";
    decrementPlayerUrl = base + "/decrement_player";
    // The first referee to wake keeps the place; a later one leaves it alone while that reference
    // is still valid.
    if (engine::Ref<RoundManager>& instance = Instance(world()); !instance)
        instance = this;
}

std::optional<Pose> RoundManager::RespawnPointFor(int32_t actorNumber, std::string_view team) const {
    const bool red = team == Teams::Red;
    // A player without a team gets no point and, unlike the cases below, no warning.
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
    // The place on the roster picks the spawn point, so roster order must agree between clients if
    // they are to agree on points. With a roster of 4, 7, 9, actor 7 has index 1 and gets the
    // second point.
    const size_t index = size_t(at - roster.begin());
    // A roster longer than the spawn list, or an unset entry in that list, ends in a warning
    // instead of a read past the end.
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

PlayerManager* RoundManager::OwnAvatar() const {
    // The remembered avatar is used only if it still exists and still belongs to this client;
    // otherwise the tagged objects are searched. The result of that search is not stored here.
    PlayerManager* own = ownAvatar_.Get();
    if (own && own->ph && own->ph->isMine())
        return own;
    for (engine::GameObject* object : world().FindGameObjectsWithTag(Tags::Player))
        if (PlayerManager* avatar = object->GetComponent<PlayerManager>())
            if (avatar->ph && avatar->ph->isMine())
                return avatar;
    return nullptr;
}

bool RoundManager::FromMaster(const engine::RpcInfo& info, std::string_view message) const {
    const int32_t master = net().masterClientActor();
    // Sender 0 is refused before the comparison; otherwise it would pass whenever the master's
    // number was also 0.
    if (info.sender != 0 && info.sender == master)
        return true;
    log().Warning("Ignored \"" + std::string(message) + "\" on the referee: sent by actor " +
                  std::to_string(info.sender) + ", not by the master client " + std::to_string(master));
    return false;
}

std::string RoundManager::RoomName() const {
    const engine::NetRoom* room = net().room();
    // Outside a room the name is empty, so callers need no null check.
    return room ? room->name : std::string();
}

} // namespace game
