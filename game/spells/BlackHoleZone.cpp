/*
 * Keeps the list of caught avatars and hooks or releases the local one. Enter and exit events feed
 * contacts_, while OnTriggerStay does the listing; an avatar comes off the list through
 * OnTriggerExit or the core's Swallow. The core reads the list through AnyoneInside and suspends
 * new listings through lockt.
 */
#include "game/spells/BlackHoleZone.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/Names.h"
#include "game/spells/BlackHoleDirection.h"
#include "game/spells/LocalAvatar.h"

namespace game {

void BlackHoleZone::Awake() {
    world().Destroy(&gameObject(), kLifetime);
}

bool BlackHoleZone::Lists(const engine::GameObject& avatar) const {
    return std::find(players.begin(), players.end(), &avatar) != players.end();
}

// A reference to a destroyed avatar can remain in the list; it tests false and so does not count
// as somebody inside.
bool BlackHoleZone::AnyoneInside() const {
    return std::any_of(players.begin(), players.end(), [](const auto& p) { return bool(p); });
}

void BlackHoleZone::Remove(const engine::GameObject& avatar) {
    players.erase(std::remove(players.begin(), players.end(), &avatar), players.end());
}

void BlackHoleZone::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(Tags::Player))
        contacts_.Enter(other);
}

// Listing happens here and not on entry, so an avatar that came in during the lock is picked up by
// the first stay event after it.
void BlackHoleZone::OnTriggerStay(engine::Collider& other) {
    if (lockt)
        return;
    log().Info("stayed");
    engine::GameObject& avatar = other.gameObject();
    if (!other.CompareTag(Tags::Player) || Lists(avatar))
        return;
    players.emplace_back(avatar);
    if (!IsLocalAvatar(avatar))
        return;
    PlayerMovement* movement = avatar.GetComponent<PlayerMovement>();
    BlackHoleDirection* pull = avatar.GetComponent<BlackHoleDirection>();
    if (movement)
        movement->blackholed = true;
    if (!TheExplosion || !pull)
        return; // the core is over: flagged, but nothing pulls
    // The velocity below is the direction computed last; BlackHoleDirection works it out for the
    // new target in its next Update, and the core copies it from then on.
    pull->target = TheExplosion->transform();
    if (movement) {
        movement->velocity.x = pull->direction.x;
        movement->velocity.z = pull->direction.z;
    }
}

void BlackHoleZone::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& avatar = other.gameObject();
    // Exit must run before the list test: a swallowed avatar is already unlisted, yet its contacts
    // still have to be counted out.
    if (!other.CompareTag(Tags::Player) || !contacts_.Exit(other) || !Lists(avatar))
        return;
    Remove(avatar);
    if (!IsLocalAvatar(avatar))
        return;
    if (BlackHoleDirection* pull = avatar.GetComponent<BlackHoleDirection>())
        pull->target = nullptr;
    if (PlayerMovement* movement = avatar.GetComponent<PlayerMovement>()) {
        movement->blackholed = false;
        movement->velocity.x = 0;
        movement->velocity.z = 0;
    }
}

void BlackHoleZone::OnDestroy() {
    for (const engine::Ref<engine::GameObject>& avatar : players) {
        if (!avatar || !IsLocalAvatar(*avatar))
            continue;
        if (BlackHoleDirection* pull = avatar->GetComponent<BlackHoleDirection>())
            pull->target = nullptr;
        if (PlayerMovement* movement = avatar->GetComponent<PlayerMovement>()) {
            movement->velocity.x = 0;
            movement->velocity.z = 0;
        }
    }
}

} // namespace game
