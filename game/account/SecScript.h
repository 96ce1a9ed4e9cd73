#pragma once
// The skin chooser of one skin slot: previews the slot's styles, and stores a chosen style in the account
// when the player owns it (style 0 is free and always stored). Becoming active it makes its slot the
// menu's current one, shows the style stored for the slot and drops the price badges of owned styles.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class Multiplayer;

class SecScript : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>>
        realcoins; // price badges, children of objects named after styles
    // Indexed by style alike: the style models (named after their item names), the objects shown only while
    // that style (above 0) is chosen, the selection markers. Entries may be absent.
    std::vector<engine::Ref<engine::GameObject>> allskins, allbutns, btnsskins;
    int locationindex = 0; // the skin slot
    engine::Ref<Multiplayer> mp;

    void Awake() override;

    // The style buttons.
    void ChooseSk(int id);
    void ClearSk();
};

} // namespace game
