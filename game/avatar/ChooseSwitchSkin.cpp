/*
 * On Start, finds the avatar of this body's owner and shows the Skins entry at its skinindexnetw.
 * The choice is made once, so a later change of that number does not alter the body. Of several
 * owned objects the first found decides.
 */
#include "game/avatar/ChooseSwitchSkin.h"

#include "engine/net/NetworkView.h"
#include "game/avatar/AvatarSupport.h"
#include "game/avatar/PlayerManager.h"

namespace game {

void ChooseSwitchSkin::Start() {
    const engine::NetworkView* view = GetComponent<engine::NetworkView>();
    if (!view)
        return;
    const std::vector<engine::GameObject*> owners = avatar::ObjectsOwnedBy(world(), view->ownerActorNumber());
    if (owners.empty())
        return;
    const PlayerManager* player = owners.front()->GetComponent<PlayerManager>();
    if (!player || player->skinindexnetw < 0 || size_t(player->skinindexnetw) >= Skins.size())
        return;
    avatar::SetShown(Skins[size_t(player->skinindexnetw)], true);
}

} // namespace game
