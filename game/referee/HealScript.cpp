/*
 * Checks on waking who placed the box, then waits for the local player's avatar to touch it. Both
 * paths set taken_ before destroying the object, so a box that is on its way out cannot heal.
 */
#include "game/referee/HealScript.h"

#include <string>

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/Collider.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"

namespace game {

void HealScript::Awake() {
    const engine::NetworkView* view = GetComponent<engine::NetworkView>();
    const int master = world().Service<engine::NetClient>().masterClientActor();
    // A box without a network view has no owner to compare and is kept.
    if (!view || view->ownerActorNumber() == master)
        return;
    log().Warning("Removed a heal box placed by actor " + std::to_string(view->ownerActorNumber()) +
                  ", not by the master client " + std::to_string(master));
    taken_ = true;
    world().Destroy(&gameObject());
}

void HealScript::OnTriggerEnter(engine::Collider& other) {
    if (taken_ || !other.CompareTag(Tags::Player))
        return;
    PlayerManager* avatar = other.GetComponent<PlayerManager>();
    // Other players' avatars also touch this copy, but each client acts only for the avatar it
    // owns.
    if (!avatar || !avatar->ph || !avatar->ph->isMine())
        return;
    taken_ = true;
    engine::World& w = world();
    w.Service<engine::NetClient>().Instantiate("HealEffect", transform().position(),
                                               engine::Quaternion::identity());
    // An avatar at 20 or more gains nothing, yet the box is still used up. From 18, a heal of 3
    // would pass the cap, so health is set back to 20.
    if (avatar->health < kHealthCap) {
        avatar->Heal(kHeal);
        if (avatar->health > kHealthCap)
            avatar->health = kHealthCap;
    }
    w.Destroy(&gameObject());
}

} // namespace game
