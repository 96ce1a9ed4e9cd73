// The referee's upkeep: the ping election that hands the master role to a better-connected player, a new
// master carrying the match on, the heal boxes, the room-registry posts and leaving the room for the menu.

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "game/account/BackendWebService.h"
#include "game/account/GooglePlayManager.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"
#include "game/referee/RoundManager.h"

namespace game {

namespace {

constexpr double kElectionStep = 5;
constexpr int32_t kElectionWins = 3;
constexpr double kHealBoxEvery = 15;
constexpr int kHealBoxMinX = -84, kHealBoxMaxX = 83;
constexpr int kHealBoxMinZ = -142, kHealBoxMaxZ = 141;
constexpr float kHealBoxHeight = 2.359f;
constexpr float kHealBoxPitch = -90;
constexpr float kFirstRoundDelay = 3;
constexpr float kShortestCarryOn = 0.5f;

} // namespace

void RoundManager::Start() {
    StartRoutine("CheckPing", &RoundManager::CheckPing);
}

// ---------------------------------------------------------------- ping election

engine::Routine RoundManager::CheckPing() {
    while (true) {
        co_await engine::Wait(kElectionStep);
        engine::NetClient& client = net();
        if (!client.isMasterClient() || client.playerList().size() < 2)
            continue;
        int32_t best = client.GetPing();
        int32_t candidate = 0;
        for (engine::GameObject* object : world().FindGameObjectsWithTag(Tags::Player)) {
            const PlayerManager* avatar = object->GetComponent<PlayerManager>();
            // An avatar that has reported no ping yet is no candidate.
            if (!avatar || !avatar->ph || avatar->Ping <= 0)
                continue;
            if (avatar->Ping < best) {
                candidate = avatar->ph->ownerActorNumber();
                best = avatar->Ping;
                log().Info("Changed Master Client");
            } else {
                log().Info("Your are the best pinger");
            }
        }
        if (candidate == 0)
            continue;
        if (++stableCandidates[candidate] >= kElectionWins) {
            const engine::NetPlayer* player = client.FindPlayer(candidate);
            client.SetMasterClient(candidate);
            log().Info("✅ تم تحويل MasterClient إلى: " + (player ? player->nickName : std::string()));
            stableCandidates.clear();
        }
    }
}

// ---------------------------------------------------------------- master hand-over

void RoundManager::OnMasterClientSwitched(const engine::NetPlayer& newMaster) {
    log().Info("⚠️ Master Client changed to: " + newMaster.nickName);
    if (!net().isMasterClient() || gameEnded)
        return;
    // A client that saw the teams split but not yet the first round counts the match as started too.
    if (!gameStarted && teamsSplitAt < 0)
        return;
    CarryOnAsMaster();
}

void RoundManager::CarryOnAsMaster() {
    log().Info("🕹 You are now the Master Client.");
    gameStarted = true;
    StopRoutine("HealboxV"); // one heal-box loop per master, however often the role comes back
    StartRoutine("HealboxV", &RoundManager::HealboxV);
    if (isRoundActive) {
        roundTimer = lastReceivedTimer > 0 ? lastReceivedTimer : roundDuration;
        return;
    }
    // What is left of the pause that the former master was waiting out.
    const double now = world().time.time;
    double left = 0;
    if (roundEndedAt >= 0)
        left = double(roundEndDelay) - (now - roundEndedAt);
    else if (teamsSplitAt >= 0)
        left = double(kFirstRoundDelay) - (now - teamsSplitAt);
    StartRoutine(StartRoundAfterDelay(float(std::max(left, double(kShortestCarryOn)))));
}

// ---------------------------------------------------------------- heal boxes

engine::Routine RoundManager::HealboxV() {
    while (true) {
        co_await engine::Wait(kHealBoxEvery);
        if (!net().isMasterClient() || !ph || !GetPlayerByID(ph->ownerActorNumber()))
            co_return;
        PlaceHealBox();
    }
}

void RoundManager::PlaceHealBox() {
    engine::Random& random = world().random;
    const float x = float(random.Int(kHealBoxMinX, kHealBoxMaxX));
    const float z = float(random.Int(kHealBoxMinZ, kHealBoxMaxZ));
    net().Instantiate("HealBox", {x, kHealBoxHeight, z}, engine::Quaternion::Euler(kHealBoxPitch, 0, 0));
}

// ---------------------------------------------------------------- room registry

engine::Routine RoundManager::SendCloseRoom(std::string roomName) {
    return BackendWebService::PostRoomAndLog(world(), log(), serverUrl_topenfalse, std::move(roomName),
                                             "Server");
}

engine::Routine RoundManager::SendRemoveRoom(std::string roomName) {
    return BackendWebService::PostRoomAndLog(world(), log(), removeRoomUrl, std::move(roomName),
                                             "RemoveRoom");
}

engine::Routine RoundManager::SendDecrementPlayer(std::string roomName) {
    return BackendWebService::PostRoomAndLog(world(), log(), decrementPlayerUrl, std::move(roomName),
                                             "DecrementPlayer");
}

void RoundManager::CloseRoom(std::string roomName) {
    StartRoutine("SendCloseRoom", &RoundManager::SendCloseRoom, std::move(roomName));
}

void RoundManager::RemoveRoom(std::string roomName) {
    StartRoutine("SendRemoveRoom", &RoundManager::SendRemoveRoom, std::move(roomName));
}

// ---------------------------------------------------------------- the room's players

void RoundManager::OnLeftRoom() {
    if (left_)
        return;
    left_ = true;
    engine::World& w = world();
    // The destroy takes effect at the end of the frame; the private-room flag is read before it.
    bool privateRoom = false;
    if (engine::GameObject* object = w.Find("GooglePlay")) {
        if (const GooglePlayManager* account = object->GetComponent<GooglePlayManager>())
            privateRoom = account->privateroom;
        w.Destroy(object);
    }
    // The presence notifier is reached by its object name, so the referee needs none of the lobby's code.
    if (!privateRoom && w.Find("SocketManager"))
        w.SendMessage("SocketManager", "Leave", roomName_);
    net().Disconnect();
    w.LoadScene(Scenes::Menu);
}

void RoundManager::OnPlayerEnteredRoom(const engine::NetPlayer& player) {
    engine::NetClient& client = net();
    const int players = client.room() ? client.room()->playerCount() : 0;
    log().Info("OnPlayerEnteredRoom fired");
    log().Info("👤 Player joined: " + player.nickName + " - Total: " + std::to_string(players));
    if (client.isMasterClient() && !gameStarted && players == 6)
        log().Info("🚀 6 players joined. Starting game...");
}

void RoundManager::OnApplicationQuit() {
    const engine::NetRoom* room = net().room();
    (void)(room ? room->playerCount() : 0);
}

} // namespace game
