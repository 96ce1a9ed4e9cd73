#include "game/spells/ItemManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/net/NetworkView.h"
#include "game/account/GooglePlayManager.h"
#include "game/avatar/PlayerManager.h"

namespace game {

void ItemManager::Awake() {
    if (engine::GameObject* account = world().Find("GooglePlay"))
        gscene = account->GetComponent<GooglePlayManager>();
}

bool ItemManager::Holds(std::string_view spellId) const {
    return std::find(items.begin(), items.end(), spellId) != items.end();
}

void ItemManager::Update() {
    if (!gscene || !playerman || !playerman->ph || !playerman->ph->isMine())
        return;
    // Indexed, so that a list that grows while props are made is read to its current end.
    const std::vector<std::string>& equipped = gscene->equipItems;
    for (size_t i = 0; i < equipped.size(); ++i) {
        const std::string& spell = equipped[i];
        if (spell.empty() || Holds(spell))
            continue;
        // A place without a slot gets no prop and stays out of the list.
        if (i >= locationsitems.size() || !locationsitems[i])
            continue;
        playerman->MakeItem(int32_t(i), spell, locationsitems, ExternalSpell);
        items.push_back(spell);
    }
}

} // namespace game
