#include "game/spells/ExplosionFireball.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Slider.h"
#include "game/avatar/PlayerManager.h"
#include "game/spells/ExplosionDamageZone.h"
#include "game/spells/FireBallScript.h"

namespace game {

namespace {

constexpr float kStartStamina = 20; // a fixed start, whatever the pool's top
constexpr float kLaunchAhead = 1;   // the projectile appears this far in front of the camera

} // namespace

ExplosionFireball::ExplosionFireball() {
    BindMethod("Fireball", &ExplosionFireball::Fireball);
}

bool ExplosionFireball::IsOwned() const {
    return ph && ph->isMine();
}

void ExplosionFireball::Awake() {
    stamina = kStartStamina;
}

void ExplosionFireball::Update() {
    if (!IsOwned())
        return;
    // A pool that is no number would gate nothing and never regenerate again: it counts as empty.
    if (!std::isfinite(stamina)) {
        log().Warning("The mana pool was not finite; it starts again from empty");
        stamina = 0;
    }
    if (manasta)
        manasta->SetValue(stamina / maxStamina);
    if (stamina < 0) {
        if (!staminablock)
            StartRoutine("DelayS", &ExplosionFireball::DelayS);
        stamina = 0;
    }
    if (stamina < maxStamina && !staminablock)
        stamina += world().time.deltaTime * staminaBackStrength;
}

engine::Routine ExplosionFireball::DelayS() {
    staminablock = true;
    co_await engine::Wait(staminaReturnDelay);
    staminablock = false;
}

void ExplosionFireball::ShootFireball() {
    if (staminablock)
        return;
    if (stamina > 0) {
        if (!IsOwned())
            return;
        stamina -= staminaDamage;
        ph->RPC("Fireball", engine::RpcTarget::All);
    } else if (stamina == 0) {
        if (staminasound)
            staminasound->Play();
    }
}

void ExplosionFireball::Fireball(const engine::RpcInfo& info) {
    // Only the avatar's owner casts from its avatar: a call through somebody else's avatar would throw a
    // fireball in that player's name and credit its kills to that player.
    const int32_t owner = ph ? ph->ownerActorNumber() : 0;
    if (info.sender != owner) {
        log().Warning("Ignored \"Fireball\" on the avatar of actor " + std::to_string(owner) +
                      ": sent by actor " + std::to_string(info.sender));
        return;
    }
    if (!CAM)
        return;
    const engine::Transform& eye = CAM->transform();
    const engine::Vector3 forward = eye.forward();
    const engine::Vector3 at = eye.position() + forward * kLaunchAhead;
    if (!at.IsFinite() || !forward.IsFinite()) {
        log().Warning("No fireball: the caster's camera pose is not finite");
        return;
    }
    engine::GameObject* ball = world().Instantiate(fireballPrefab, at, eye.rotation());
    if (!ball)
        return;
    engine::Rigidbody* body = ball->GetComponent<engine::Rigidbody>();
    if (!body)
        body = &ball->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    body->velocity = forward * fireballSpeed;
    if (FireBallScript* script = ball->GetComponent<FireBallScript>())
        script->Setup(*this, playerm);
}

void ExplosionFireball::Explode(engine::Vector3 position, const engine::Ref<PlayerManager>& shooter) {
    if (!position.IsFinite())
        return;
    engine::World& w = world();
    if (!explosionEffect.empty())
        w.Instantiate(explosionEffect, position, engine::Quaternion::identity());
    if (!explosionCenterPrefab.empty()) {
        // The blast acts when it first becomes active, so its shooter is named inside the build.
        engine::World::BuildScope scope(w);
        if (engine::GameObject* blast =
                w.Instantiate(explosionCenterPrefab, position, engine::Quaternion::identity()))
            if (ExplosionDamageZone* zone = blast->GetComponent<ExplosionDamageZone>())
                zone->Shooter = shooter;
    }
    for (const engine::Ref<engine::Collider>& collider :
         w.Service<engine::Physics>().OverlapSphere(position, explosionRadius))
        if (collider)
            if (engine::Rigidbody* body = collider->attachedRigidbody())
                body->AddExplosionForce(explosionForce, position, explosionRadius);
}

} // namespace game
