#pragma once
// The pull zone of a black hole on one client, around its core. It lists the avatars that stand in it
// (every avatar copy, so that the core knows anybody is caught) and hooks the local player's own avatar to
// the core: flagged as pulled, aimed at the core and given the pull as its horizontal velocity. Leaving the
// zone releases it. For 0.5 s after its core killed, the zone lists nobody new. It is removed 35 s after it
// opened; from the core's end (10 s) to then, an avatar walking in is flagged but has nothing to pull it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/spells/TriggerContacts.h"

namespace game {

class BlackHoleZone : public engine::Component {
public:
    static constexpr float kLifetime = 35;

    engine::Ref<engine::GameObject> TheExplosion;         // the core of the same impact
    std::vector<engine::Ref<engine::GameObject>> players; // the avatars inside
    bool lockt = false;                                   // lists nobody new while set

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;

    bool Lists(const engine::GameObject& avatar) const;
    // Whether any listed avatar still exists.
    bool AnyoneInside() const;
    void Remove(const engine::GameObject& avatar);

private:
    TriggerContacts contacts_;
};

} // namespace game
