#pragma once
// The fireball's projectile on one client. It flies along its forward direction on top of its rigid
// body's velocity and bursts on the first avatar, prop or wall its trigger volume enters, or on the ground
// its solid sphere strikes, after a short grace so that it never bursts on its own caster. It is removed
// 7 s after it was thrown if it has not burst.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class ExplosionFireball;
class PlayerManager;

class FireBallScript : public engine::Component {
public:
    engine::Ref<ExplosionFireball> manager; // the launcher on this client
    engine::Ref<PlayerManager> Shooter;     // the caster
    float speed = 20;
    float timeb = 0; // seconds since the projectile appeared

    void Setup(ExplosionFireball& launcher, const engine::Ref<PlayerManager>& shooter);

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(engine::Collision& collision) override;
    engine::Routine Destroyer();

private:
    void Burst();
};

} // namespace game
