#pragma once
// The flight of the black-hole ball and of the flame and healing ball on one client, which fly alike. Each
// frame the ball steps along its own forward direction (the caster's facing) on top of the velocity its
// rigid body got along the caster's aim. After a short grace, so that it never bursts on its caster, it
// bursts on the first avatar, prop or wall its volume enters, or on the ground it strikes: it logs
// "Explode", makes its impact and is removed. It is removed 7 s after it appeared if it never burst.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class PlayerManager;

class SpellBall : public engine::Component {
public:
    static constexpr float kGrace = 0.05f; // seconds in which the ball bursts on nothing
    static constexpr float kLifetime = 7;  // seconds before a ball that never burst goes

    engine::Ref<PlayerManager> Shooter; // the caster
    float speed = 20;
    float timeb = 0; // seconds since the ball appeared

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(engine::Collision& collision) override;
    engine::Routine Destroyer();

protected:
    // What the ball leaves where it burst, on this client.
    virtual void Impact(engine::Vector3 position) = 0;

private:
    void Burst();
};

} // namespace game
