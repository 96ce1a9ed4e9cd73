#pragma once
// The mana pool and the fireball, one per avatar. The pool lives only on the owner's client and no message
// carries it: every spoken spell is paid from it there (the voice command table applies the same gate to
// the other spells). The fireball is a client-local effect: the caster's client sends "Fireball" through
// its avatar, and every client then throws its own projectile from its own copy of the caster's camera,
// runs its own impact, explosion and blast, and applies the blast to the avatars it holds through their
// damage and death requests, which only the victim's own client honours.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/NetBehaviour.h"

namespace engine {
class AudioSource;
class NetworkView;
class Slider;
} // namespace engine

namespace game {

class PlayerManager;

class ExplosionFireball : public engine::NetBehaviour {
public:
    ExplosionFireball();

    float explosionRadius = 5;           // radius of the physics push at impact
    float explosionForce = 700;          // strength of that push
    std::string explosionEffect;         // template of the visible explosion; empty: none
    std::string fireballPrefab;          // template of the projectile (a FireBallScript and colliders)
    float fireballSpeed = 20;            // launch speed, units per second
    engine::Ref<engine::GameObject> CAM; // the avatar's camera: its pose is the launch pose
    std::string explosionCenterPrefab;   // template of the blast zone (an ExplosionDamageZone); empty: none
    engine::Ref<PlayerManager> playerm;  // this avatar, the shooter of its projectiles
    engine::Ref<engine::Slider> manasta; // the mana bar of the HUD
    float maxStamina = 20;
    float stamina = 0;             // 20 once the component is first active
    float staminaBackStrength = 0; // regeneration, mana per second
    float staminaDamage = 0;       // the usual cost of a spell
    float staminaReturnDelay = 0;  // seconds without regeneration after the pool fell below 0
    bool staminablock = false;     // that pause runs; the fireball does nothing meanwhile
    engine::Ref<engine::NetworkView> ph;
    engine::Ref<engine::AudioSource> staminasound; // the empty-mana sound

    void Awake() override;
    void Update() override;

    // The cast under the stamina gate; the voice command table calls it on the local player's avatar.
    void ShootFireball();
    // "Fireball": every client throws its own projectile from its copy of the caster's camera.
    void Fireball(const engine::RpcInfo& info);
    // The impact of one of this component's projectiles on this client.
    void Explode(engine::Vector3 position, const engine::Ref<PlayerManager>& shooter);
    engine::Routine DelayS();

private:
    bool IsOwned() const;
};

} // namespace game
