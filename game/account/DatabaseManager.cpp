#include "game/account/DatabaseManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {

engine::Ref<DatabaseManager>& DatabaseManager::Instance(engine::World& world) {
    return world.Instance<DatabaseManager>();
}

void DatabaseManager::Awake() {
    engine::Ref<DatabaseManager>& instance = Instance(world());
    const DatabaseManager* live = instance.Get();
    if (live && live != this && !live->gameObject().destroyRequested()) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject());
    log().Info("DatabaseManager started");
}

} // namespace game
