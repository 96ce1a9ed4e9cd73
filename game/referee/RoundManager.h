#pragma once
// The match referee: the component of the arena's scene object "RoundManager". Every client has one; its
// network view belongs to the room and is controlled by the master client, so the master takes the
// referee's decisions while every client keeps the same fields. Other components find it by that object
// name.
//
// Its code is split by concern: RoundManager.cpp (the model, the message table, the master check),
// RoundManagerStart.cpp (per-frame routine, join slots, countdown, game start, team split),
// RoundManagerRounds.cpp (rounds, results, last player standing), RoundManagerArena.cpp (the arena's room
// messages) and RoundManagerUpkeep.cpp (ping election, master hand-over, heal boxes, registry posts,
// leaving the room).
//
// Every message that only the master may send is believed only when the relay stamped the room's current
// master as its sender, and floats from the network are refused when not finite. Every client mirrors the
// master's round count, round winners and the time the last round ended, so a client that becomes master
// carries the match on where the former master left it; a round ends once however the routines of an old
// and a new master overlap, and a client shows the final result (and pays its points) once.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/NetworkView.h"
#include "game/common/MatchReferee.h"
#include "game/common/Pose.h"
#include "game/common/RoomData.h"

namespace game {

class ArenaScript;
class AudioRecorder;
class PlayerManager;

class RoundManager : public engine::NetBehaviour, public MatchReferee {
public:
    // The room registry's records, declared here as in the lobby; the referee never builds or reads them.
    using RoomData = game::RoomData;
    using ServerRoomResponse = game::ServerRoomResponse;

    // The live referee of a world: set when a referee wakes and none is recorded.
    static engine::Ref<RoundManager>& Instance(engine::World& world);

    float roundDuration = 60;
    int32_t maxRounds = 3;
    int32_t roundEndDelay = 20;
    float roundTimer = 0;
    bool isRoundActive = false;
    int32_t roundNumber = 1;
    bool gameStarted = false;
    bool gameEnded = false;
    float lastReceivedTimer = -1;
    std::vector<std::string> roundWinners;
    int32_t lastPlayerCount = 0;
    engine::Ref<ArenaScript> arena;
    engine::Ref<engine::NetworkView> ph;   // the referee view, owned by the room
    std::vector<int32_t> playersredsynced; // "TeamRed" roster: actor numbers in order of discovery
    std::vector<int32_t> playersbluesynced;
    std::vector<engine::Ref<engine::Transform>> redSpawns; // red join-slot and respawn points
    std::vector<engine::Ref<engine::Transform>> blueSpawns;
    std::vector<engine::Ref<engine::GameObject>> blueTeam; // avatars of the rosters, same order
    std::vector<engine::Ref<engine::GameObject>> redTeam;
    std::vector<engine::Ref<engine::GameObject>> spawns;  // podium places, first place first
    engine::Ref<engine::GameObject> RCamera;              // result camera
    int32_t readyness = 0;                                // players the room must hold
    engine::Ref<engine::GameObject> Spawn1v11, Spawn1v12; // duel spots
    float checkInterval = 1;
    float timer = 0;
    bool testmode = false;
    bool readynessv = false;
    bool gamesStartedLeader = false;
    float startcountdown = 0;
    bool delay = false;
    int32_t pingv = 0;
    std::map<int32_t, int32_t> stableCandidates; // ping-election counts by actor number
    int32_t myownerac = 0;
    bool countb = false;
    engine::Ref<AudioRecorder> adrec;
    std::string serverUrl_topenfalse, removeRoomUrl, decrementPlayerUrl;
    int32_t blueassign = 0, redassign = 0;
    std::string assign;
    std::vector<engine::Ref<engine::GameObject>> gates;
    bool sended = false;
    bool countdor = false;
    bool countdowned = false;

    // ------------------------------------------------------------ engine
    RoundManager();
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnMasterClientSwitched(const engine::NetPlayer& newMaster) override;
    void OnLeftRoom() override;
    void OnPlayerEnteredRoom(const engine::NetPlayer& player) override;
    void OnApplicationQuit() override;

    // ------------------------------------------------------------ what the avatar asks
    // Starts the match: the game counts as started here and the room is closed and hidden; only the
    // master client goes on to run the match.
    void StartGame() override;
    bool IsRoundActive() const override { return isRoundActive; }
    bool GameStarted() const override { return gameStarted; }
    const engine::Ref<AudioRecorder>* Microphone() const override { return &adrec; }
    int32_t Readyness() const override { return readyness; }
    void SetReadynessv() override { readynessv = true; }
    // The point of the team's spawn list at the player's place on the team's roster, facing the way the
    // team's points face; a warning and none when the roster or the list falls short.
    std::optional<Pose> RespawnPointFor(int32_t actorNumber, std::string_view team) const override;
    std::optional<engine::Vector3> DuelSpot() const override {
        return Spawn1v11 ? std::optional(Spawn1v11->transform().position()) : std::nullopt;
    }

    // The avatar of that actor number: the last object tagged "Player" whose view it owns, or null.
    PlayerManager* GetPlayerByID(int32_t actorNumber) const;

    // ------------------------------------------------------------ match start (RoundManagerStart.cpp)
    void SendJoin(int32_t actorNumber);
    void SpawnAssignPlayer(int32_t actorNumber);
    void AssignRolesToPlayers();
    void AddV();
    engine::Routine cont();
    engine::Routine AssignPlayers();
    engine::Routine delofpl();
    void ReceivedJoin(const engine::RpcInfo& info, int32_t actorNumber);
    void ReceiveAssign(const engine::RpcInfo& info, int32_t actorNumber, std::string colour, int32_t red,
                       int32_t blue);
    void RPC_PlayerJoinedNotification(const engine::RpcInfo& info, std::string text);
    void countdowning(const engine::RpcInfo& info, int32_t actorNumber, float seconds);
    void RPC_SetPlayerRole(const engine::RpcInfo& info, int32_t actorNumber, std::string team);

    // ------------------------------------------------------------ rounds and results
    // (RoundManagerRounds.cpp)
    engine::Routine StartRoundAfterDelay(float seconds);
    void StartNewRound();
    int32_t countTeam(std::string_view team) const;
    void EndRound(std::string winners);
    void EndGame();
    void ShowFinalResultan(std::string result, bool pointsOff);
    void EndGameEd(std::string winner);
    void RPC_OnRoundStart(const engine::RpcInfo& info, int32_t roundNum, float duration);
    void RPC_OnRoundEnd(const engine::RpcInfo& info, std::string winners);
    void RPC_ShowFinalResult(const engine::RpcInfo& info, std::string result);
    // Remote-callable, sent by nothing: the player is given by its actor number.
    void RPC_StartGame(const engine::RpcInfo& info, int32_t actorNumber);
    void RPC_SyncTimer(const engine::RpcInfo& info, float seconds);
    engine::Routine SyncRoundRecovery();
    void AssignSpawnsToPlayers(const engine::RpcInfo& info);

    // ------------------------------------------------------------ arena messages (RoundManagerArena.cpp)
    void SendLocalScoreArena(int32_t score, std::string team, std::string dominant);
    void RPC_UpdateDominantTeam(const engine::RpcInfo& info, std::string team);
    void RPC_UpdateProgressBar(const engine::RpcInfo& info, int32_t step, std::string team);
    void RPC_UpdateRoleControl(const engine::RpcInfo& info, std::string team);
    void SendScoreArena(const engine::RpcInfo& info, int32_t score, std::string team, std::string dominant);

    // ------------------------------------------------------------ upkeep (RoundManagerUpkeep.cpp)
    engine::Routine CheckPing();
    engine::Routine HealboxV();
    engine::Routine SendCloseRoom(std::string roomName);
    engine::Routine SendRemoveRoom(std::string roomName);
    engine::Routine SendDecrementPlayer(std::string roomName);
    void CloseRoom(std::string roomName);
    void RemoveRoom(std::string roomName);
    void DecrementPlayer(std::string) {}
    void LeftRoom() {}

    // ------------------------------------------------------------ what every client mirrors
    // Game time at which this client saw the last round end, and at which it saw the teams split; a new
    // master waits out what is left of the pause from them. Negative: not yet.
    double roundEndedAt = -1;
    double teamsSplitAt = -1;
    // This client has shown the final result (and paid its points).
    bool resultShown = false;

private:
    // A master-only message counts only when the relay stamped the room's current master as its sender.
    bool FromMaster(const engine::RpcInfo& info, std::string_view message) const;
    // The scene's arena control: the referee's own, else the first the scene holds; null when none.
    ArenaScript* SceneArena() const;
    // The local player's own avatar, or null.
    PlayerManager* OwnAvatar() const;
    // Every referee view call goes through here.
    template <class... A> void Send(std::string_view method, engine::RpcTarget target, A&&... args);
    void PlaceHealBox();
    void ResetArenaScores();
    // A client that just became master with the match under way carries it on.
    void CarryOnAsMaster();
    void ShowResultOn(PlayerManager& own);
    std::string RoomName() const;

    // Looks through the avatars again: gives each its arena check and finds the local player's own.
    void ScanAvatars();

    std::string roomName_; // the room's name, kept for after the room is left
    engine::Ref<PlayerManager> ownAvatar_;
    size_t scannedObjects_ = size_t(-1); // the world's object count at the last scan
    bool left_ = false;
};

} // namespace game

namespace game {

template <class... A>
void RoundManager::Send(std::string_view method, engine::RpcTarget target, A&&... args) {
    if (ph)
        ph->RPC(method, target, std::forward<A>(args)...);
}

} // namespace game
