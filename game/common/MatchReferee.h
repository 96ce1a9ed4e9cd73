#pragma once
// What the avatar asks of the match referee, so that the avatar never needs the referee's own header: the
// referee sits above the avatar and may include it, never the other way round. The referee component of
// the arena's scene object "RoundManager" implements it; Of finds it in a world (none outside the arena).

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/common/Pose.h"

namespace game {

class AudioRecorder;

class MatchReferee {
public:
    static constexpr std::string_view kObjectName = "RoundManager";

    static MatchReferee* Of(engine::World& world) {
        engine::GameObject* object = world.Find(kObjectName);
        return object ? object->GetComponent<MatchReferee>() : nullptr;
    }

    // A round is running.
    virtual bool IsRoundActive() const = 0;
    // The match has started (the voice commands act only then, and only while a round runs).
    virtual bool GameStarted() const = 0;
    // The arena's microphone recorder (`adrec`), which the voice chat's feed reads; none without one.
    virtual const engine::Ref<AudioRecorder>* Microphone() const { return nullptr; }
    // The number of players the room must hold before the pre-game countdown shows.
    virtual int32_t Readyness() const = 0;
    // Sets the referee's flag `readynessv` ("ArenaChe": a killed player's client took its respawn point).
    virtual void SetReadynessv() = 0;
    // Starts the match (the start button).
    virtual void StartGame() = 0;
    // On the master: where a killed player of that team comes back, or none when the team's roster does
    // not hold the player or the team's spawn list has no point for its place on the roster.
    virtual std::optional<Pose> RespawnPointFor(int32_t actorNumber, std::string_view team) const = 0;
    // Where a duel takes its challenger (the scene object `Spawn1v11`), or none when the arena has no duel
    // spot. The referee's own component overrides it; none here means no duel can start.
    virtual std::optional<engine::Vector3> DuelSpot() const { return std::nullopt; }

protected:
    MatchReferee() = default;
    MatchReferee(const MatchReferee&) = default;
    MatchReferee& operator=(const MatchReferee&) = default;
    virtual ~MatchReferee() = default;
};

} // namespace game
