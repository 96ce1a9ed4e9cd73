#pragma once
// The match referee: the component of the arena's scene object "RoundManager". Every client has one; its
// network view belongs to the room and is controlled by the master client, so the master takes the
// referee's decisions while every client keeps the same fields. Other components find it by that object
// name.
//
// This holds the referee's whole field model (the team rosters and spawn lists, the round flags, the
// countdown) and what the avatar asks of it through MatchReferee, among them a killed player's respawn
// point; the match flow itself (join slots, countdown, team split, rounds, results, upkeep) is built on
// these fields.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/NetworkView.h"
#include "game/common/MatchReferee.h"
#include "game/common/Pose.h"
#include "game/lobby/RoomData.h"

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

    void Awake() override;

    // Starts the match: the game counts as started here and the room is closed and hidden; only the
    // master client goes on to run the match.
    void StartGame() override;

    bool IsRoundActive() const override { return isRoundActive; }
    int32_t Readyness() const override { return readyness; }
    void SetReadynessv() override { readynessv = true; }
    // The point of the team's spawn list at the player's place on the team's roster, facing the way the
    // team's points face; a warning and none when the roster or the list falls short.
    std::optional<Pose> RespawnPointFor(int32_t actorNumber, std::string_view team) const override;

    // The avatar of that actor number: the last object tagged "Player" whose view it owns, or null.
    PlayerManager* GetPlayerByID(int32_t actorNumber) const;
};

} // namespace game
