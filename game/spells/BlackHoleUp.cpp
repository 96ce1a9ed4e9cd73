/*
 * Steers the local avatar while the zone holds somebody, and kills avatars on contact. The zone's
 * list is shared state: Update asks it whether anybody is caught, and Swallow takes the victim off
 * it before BlackH locks it. The pull is computed by the avatar's BlackHoleDirection and only
 * copied here.
 */
#include "game/spells/BlackHoleUp.h"

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/Collider.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/Names.h"
#include "game/spells/BlackHoleDirection.h"
#include "game/spells/BlackHoleZone.h"
#include "game/spells/LocalAvatar.h"

namespace game {

void BlackHoleUp::Awake() {
    world().Destroy(&gameObject(), kLifetime);
}

void BlackHoleUp::Update() {
    if (!blackholez)
        return;
    PlayerManager* own = LocalAvatar(world(), local_);
    PlayerMovement* movement = own ? own->GetComponent<PlayerMovement>() : nullptr;
    if (!movement)
        return;
    if (blackholez->AnyoneInside()) {
        const BlackHoleDirection* pull = own->GetComponent<BlackHoleDirection>();
        movement->blackholed = true;
        if (pull) {
            movement->velocity.x = pull->direction.x;
            movement->velocity.z = pull->direction.z;
        }
    } else {
        movement->blackholed = false;
        movement->velocity.x = 0;
        movement->velocity.z = 0;
    }
}

// Three physics steps in contact with the ground lift the core 3 x 0.5 = 1.5 units; without
// contact it stays put.
void BlackHoleUp::OnTriggerStay(engine::Collider& other) {
    if (!other.CompareTag(Tags::Ground))
        return;
    engine::Transform& self = transform();
    const engine::Vector3 at = self.position();
    self.SetPosition({at.x, at.y + kClimb, at.z});
}

void BlackHoleUp::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(Tags::Player) || !contacts_.Enter(other))
        return; // the avatar's other colliders touch the core along with the first
    if (PlayerManager* avatar = other.GetComponent<PlayerManager>())
        Swallow(*avatar);
}

void BlackHoleUp::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag(Tags::Player))
        contacts_.Exit(other);
}

// The pull's target must be cleared here: once the avatar is off the list, the zone's
// OnTriggerExit returns early and would not do it.
void BlackHoleUp::Swallow(PlayerManager& avatar) {
    if (blackholez)
        blackholez->Remove(avatar.gameObject());
    if (IsLocalAvatar(avatar.gameObject()))
        if (BlackHoleDirection* pull = avatar.GetComponent<BlackHoleDirection>())
            pull->target = nullptr;
    if (shooter && shooter.Get() != &avatar)
        shooter->Kill(avatar);
    avatar.Death();
    if (deathSound)
        deathSound->Play();
    if (endSound)
        endSound->Play();
    StartRoutine("BlackH", &BlackHoleUp::BlackH);
}

// A victim may still overlap the zone, whose OnTriggerStay would list it again at once; lockt
// prevents that. The zone is tested again after the wait because it can be destroyed meanwhile.
engine::Routine BlackHoleUp::BlackH() {
    const engine::Ref<BlackHoleZone> zone = blackholez;
    if (zone)
        zone->lockt = true;
    co_await engine::Wait(kKillLock);
    if (zone)
        zone->lockt = false;
}

} // namespace game
