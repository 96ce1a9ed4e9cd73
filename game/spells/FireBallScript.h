#pragma once
// The fireball's projectile on one client. It flies as every spell ball does (along its forward direction
// on top of its rigid body's velocity, bursting on the first avatar, prop, wall or ground it meets after a
// short grace, removed 7 s after it was thrown if it has not burst); where it bursts, its launcher makes
// the explosion.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/spells/SpellBall.h"

namespace game {

class ExplosionFireball;
class PlayerManager;

class FireBallScript : public SpellBall {
public:
    engine::Ref<ExplosionFireball> manager; // the launcher on this client

    void Setup(ExplosionFireball& launcher, const engine::Ref<PlayerManager>& shooter);

protected:
    void Impact(engine::Vector3 position) override;
};

} // namespace game
