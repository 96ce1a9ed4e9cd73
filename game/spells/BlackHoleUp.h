#pragma once
// The core of a black hole on one client. While its pull zone lists anybody, each frame it drives the
// local player's own avatar by that avatar's pull (flagged as pulled, the pull as its horizontal
// velocity); once the zone is empty it releases it. An avatar copy that touches the core is taken off the
// zone's list, credited as a kill to the caster (not when it is the caster's own) and asked to die, which
// only its own client honours; the zone then lists nobody new for 0.5 s. Sunk into the floor, the core
// climbs out of it. It is removed 10 s after it opened.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/spells/TriggerContacts.h"

namespace engine {
class AudioSource;
}

namespace game {

class BlackHoleZone;
class PlayerManager;

class BlackHoleUp : public engine::Component {
public:
    static constexpr float kLifetime = 10;
    static constexpr float kClimb = 0.5f;    // raised this much at every step it touches the floor
    static constexpr float kKillLock = 0.5f; // seconds the zone lists nobody new after a kill

    engine::Ref<PlayerManager> shooter;    // credited with the kills
    engine::Ref<BlackHoleZone> blackholez; // the pull zone of the same impact
    engine::Ref<engine::AudioSource> deathSound;
    engine::Ref<engine::AudioSource> endSound;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    engine::Routine BlackH();

private:
    void Swallow(PlayerManager& avatar);
    engine::Ref<PlayerManager> local_; // the local player's avatar, once found
    TriggerContacts contacts_;
};

} // namespace game
