/*
 * Moves the ball by frame time and turns its contacts into a single burst. Update() accumulates
 * `timeb`, which both contact handlers compare with the grace period before they look at tags.
 */
#include "game/spells/SpellBall.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/common/Names.h"

namespace game {

void SpellBall::Update() {
    const float dt = world().time.deltaTime;
    timeb += dt;
    engine::Transform& self = transform();
    // Scaled by frame time: at speed 20 a frame of 0.02 s adds 0.4 units.
    self.SetPosition(self.position() + self.forward() * (speed * dt));
}

void SpellBall::OnTriggerEnter(engine::Collider& other) {
    if (timeb <= kGrace)
        return;
    if (other.CompareTag(Tags::Player) || other.CompareTag(Tags::Object) || other.CompareTag(Tags::Wall))
        Burst();
}

void SpellBall::OnCollisionEnter(engine::Collision& collision) {
    if (timeb <= kGrace)
        return;
    if (collision.CompareTag(Tags::Ground))
        Burst();
}

void SpellBall::Burst() {
    // Two contacts of one physics step burst it once.
    if (gameObject().destroyRequested())
        return;
    log().Info("Explode");
    const engine::Vector3 at = transform().position();
    // A position with NaN or infinity leaves no impact, but the ball is still removed below.
    if (at.IsFinite())
        Impact(at);
    world().Destroy(&gameObject());
}

engine::Routine SpellBall::Destroyer() {
    co_await engine::Wait(kLifetime);
    world().Destroy(&gameObject());
}

} // namespace game
