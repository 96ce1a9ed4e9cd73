#pragma once
// Arena control: the component on the arena's trigger volume (tag "Arena"). Every client keeps the list of
// avatars inside it; on the master, while a round runs, it finds the team standing there alone, hands
// control of the arena to a team that held it alone for `controlThreshold` seconds, and raises the
// controlling team's capture score with the passing game time until it reaches 100 and wins the round.
// The master tells every client through the referee's room messages (RoundManagerArena.cpp), whose
// receivers mirror this state on the other clients so that a new master carries on from it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class Material;
class ParticleSystem;
} // namespace engine

namespace game {

class RoundManager;

class ArenaScript : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> PlayersArena; // avatars inside, no duplicates
    std::string RoleControl = "None";                          // controlling team; anything else: none
    std::string domteam = "None";
    std::string pendingControl = "None";
    float controlCounter = 0;
    float controlThreshold = 21;
    engine::Ref<RoundManager> rb;
    float blcounter = 0;
    float rdcounter = 0;
    std::vector<engine::Ref<engine::ParticleSystem>> redzones;
    std::vector<engine::Ref<engine::ParticleSystem>> bluezones;
    engine::Ref<engine::Transform> redzoneg; // alpha carriers: local X from 0 to 1
    engine::Ref<engine::Transform> bluezoneg;
    engine::Ref<engine::GameObject> zonewhite;
    engine::Ref<engine::GameObject> Plan;                         // the floor, with a mesh renderer
    std::vector<std::shared_ptr<engine::Material>> planmaterials; // neutral, red, blue

    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The master's three steps of a frame.
    std::string DetermineControlTeam();
    void HandleControlCounter(const std::string& dominant);
    void HandleScoring();

    // The arena's looks.
    void RedZone();
    void BlueZone();
    void WhiteZone();

    // The list; each adds an object once and removes it if listed.
    bool Lists(const engine::GameObject& object) const;
    void Add(engine::GameObject& object);
    void Remove(const engine::GameObject& object);
    // Empties the list and the scores at a round end.
    void ResetRound();

    static bool IsTeam(std::string_view team);
    // The progress step sent each frame never passes this, whatever the threshold.
    static constexpr int32_t kProgressCap = 21;
    static constexpr float kWinningScore = 100;
    static constexpr float kContestedStop = 99;

private:
    void ShowFloor(size_t material);
    void CopyAlpha(const std::vector<engine::Ref<engine::ParticleSystem>>& zones,
                   const engine::Ref<engine::Transform>& carrier);
};

} // namespace game
