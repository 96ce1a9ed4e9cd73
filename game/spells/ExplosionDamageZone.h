#pragma once
// The fireball's blast on one client. Once, when it first becomes active, it tests every avatar this client
// holds by horizontal distance (height is ignored): within 2 units it ends the avatar's life and credits the
// kill to the shooter (and 10 "Points" on the caster's own device), within 6 units it damages it by 5. The
// requests act only on the victim's own client; the kill credit is counted here, on every client whose
// blast caught the avatar. The blast object is removed 5 s later.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class PlayerManager;

class ExplosionDamageZone : public engine::Component {
public:
    static constexpr float kKillDistance = 2;
    static constexpr float kDamageDistance = 6;
    static constexpr int32_t kDamage = 5;
    static constexpr int kPointsPerKill = 10;
    static constexpr float kLifetime = 5;

    engine::Ref<PlayerManager> Shooter; // set before the blast first becomes active

    void Awake() override;
};

} // namespace game
