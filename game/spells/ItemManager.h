#pragma once
// The local player's spell props: every frame, on the avatar its player owns, each spell the account has
// equipped gets one networked prop (through PlayerManager::MakeItem) in the slot of its place in the
// equipped list, and its ID joins `items`, the spells the voice commands may cast in this match. Nothing
// leaves the list: a spell unequipped during the match keeps its prop.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class GooglePlayManager;
class PlayerManager;

class ItemManager : public engine::Component {
public:
    engine::Ref<GooglePlayManager> gscene;                       // the account object "GooglePlay"
    std::vector<std::string> items;                              // spell IDs given a prop on this avatar
    std::vector<engine::Ref<engine::GameObject>> locationsitems; // prop slots, one per equipped place
    engine::Ref<PlayerManager> playerman;
    engine::Ref<engine::GameObject> ExternalSpell; // the props' parent

    void Awake() override;
    void Update() override;

    // The spell has a prop on this avatar, so it may be cast.
    bool Holds(std::string_view spellId) const;
};

} // namespace game
