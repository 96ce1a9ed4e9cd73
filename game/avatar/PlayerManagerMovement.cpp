// The avatar's part in the Flash: the mark left where a Flash started, shown on every client.

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "game/avatar/PlayerManager.h"

namespace game {

namespace {

constexpr float kFlashMarkHeight = 2.14f;

} // namespace

void PlayerManager::flashdest() {
    const engine::Vector3 at = transform().position();
    if (!at.IsFinite())
        return; // the owned copy's pose is put right before the next frame; no mark from nowhere
    net().Instantiate("FlashPrefab", {at.x, kFlashMarkHeight, at.z}, engine::Quaternion::identity());
}

} // namespace game
