/*
 * Keeps the owner's playersbeams in step with trigger events: both handlers filter through
 * OtherAvatar, then stay adds and exit removes.
 */
#include "game/spells/BeamScript.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"

namespace game {

// Null also covers a beam without an owner and a tagged collider that carries no PlayerManager.
PlayerManager* BeamScript::OtherAvatar(engine::Collider& other) const {
    if (!ownerplayer || !other.CompareTag(Tags::Player))
        return nullptr;
    PlayerManager* avatar = other.GetComponent<PlayerManager>();
    return avatar == ownerplayer.Get() ? nullptr : avatar;
}

void BeamScript::OnTriggerStay(engine::Collider& other) {
    PlayerManager* caught = OtherAvatar(other);
    if (!caught)
        return;
    // The stay event repeats while an avatar remains inside, so the search is what prevents
    // duplicate entries.
    std::vector<engine::Ref<PlayerManager>>& list = ownerplayer->playersbeams;
    if (std::find(list.begin(), list.end(), engine::Ref<PlayerManager>(caught)) == list.end())
        list.emplace_back(caught);
}

void BeamScript::OnTriggerExit(engine::Collider& other) {
    PlayerManager* left = OtherAvatar(other);
    if (!left)
        return;
    std::vector<engine::Ref<PlayerManager>>& list = ownerplayer->playersbeams;
    list.erase(std::remove(list.begin(), list.end(), engine::Ref<PlayerManager>(left)), list.end());
}

} // namespace game
