/*
 * Marks avatars as placed while the referee reports an active round; it never takes the mark away.
 */
#include "game/referee/PlacerSc.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/MatchReferee.h"

namespace game {

void PlacerSc::OnTriggerStay(engine::Collider& other) {
    // Looked up on contact and then remembered; while the referee is not found, each further
    // contact tries again.
    if (!referee_)
        if (engine::GameObject* found = world().Find(MatchReferee::kObjectName))
            referee_ = *found;
    const MatchReferee* referee = referee_ ? referee_->GetComponent<MatchReferee>() : nullptr;
    engine::GameObject& object = other.gameObject();
    // Objects are picked by "Player" anywhere in their name, not by tag.
    if (!referee || !referee->IsRoundActive() || object.name.find("Player") == std::string::npos)
        return;
    if (PlayerManager* avatar = object.GetComponent<PlayerManager>())
        avatar->placed = true;
}

} // namespace game
