/*
 * Keeps one such object per world through KeepOnePerRun and logs the start only for the one that
 * is kept.
 */
#include "game/account/DatabaseManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/common/KeepOnePerRun.h"

namespace game {

engine::Ref<DatabaseManager>& DatabaseManager::Instance(engine::World& world) {
    return world.Instance<DatabaseManager>();
}

void DatabaseManager::Awake() {
    if (KeepOnePerRun(*this))
        log().Info("DatabaseManager started");
}

} // namespace game
