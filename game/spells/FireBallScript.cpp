#include "game/spells/FireBallScript.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/common/Names.h"
#include "game/spells/ExplosionFireball.h"

namespace game {

namespace {

constexpr float kGrace = 0.05f; // seconds in which the projectile bursts on nothing
constexpr float kLifetime = 7;  // seconds before an unburst projectile goes

} // namespace

void FireBallScript::Setup(ExplosionFireball& launcher, const engine::Ref<PlayerManager>& shooter) {
    manager = launcher;
    Shooter = shooter;
    StartRoutine("Destroyer", &FireBallScript::Destroyer);
}

void FireBallScript::Update() {
    const float dt = world().time.deltaTime;
    timeb += dt;
    engine::Transform& self = transform();
    self.SetPosition(self.position() + self.forward() * (speed * dt));
}

void FireBallScript::OnTriggerEnter(engine::Collider& other) {
    if (timeb <= kGrace)
        return;
    if (other.CompareTag(Tags::Player) || other.CompareTag(Tags::Object) || other.CompareTag(Tags::Wall))
        Burst();
}

void FireBallScript::OnCollisionEnter(engine::Collision& collision) {
    if (timeb <= kGrace)
        return;
    if (collision.CompareTag(Tags::Ground))
        Burst();
}

void FireBallScript::Burst() {
    // Two contacts of one physics step burst it once.
    if (gameObject().destroyRequested())
        return;
    log().Info("Explode");
    if (manager)
        manager->Explode(transform().position(), Shooter);
    world().Destroy(&gameObject());
}

engine::Routine FireBallScript::Destroyer() {
    co_await engine::Wait(kLifetime);
    world().Destroy(&gameObject());
}

} // namespace game
