#include "game/referee/HealScript.h"

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/Collider.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"

namespace game {

void HealScript::OnTriggerEnter(engine::Collider& other) {
    if (taken_ || !other.CompareTag(Tags::Player))
        return;
    PlayerManager* avatar = other.GetComponent<PlayerManager>();
    if (!avatar || !avatar->ph || !avatar->ph->isMine())
        return;
    taken_ = true;
    engine::World& w = world();
    w.Service<engine::NetClient>().Instantiate("HealEffect", transform().position(),
                                               engine::Quaternion::identity());
    if (avatar->health < kHealthCap) {
        avatar->Heal(kHeal);
        if (avatar->health > kHealthCap)
            avatar->health = kHealthCap;
    }
    w.Destroy(&gameObject());
}

} // namespace game
