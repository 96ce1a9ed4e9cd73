#include "game/account/BookChoose.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

engine::Ref<BookChoose>& BookChoose::Instance(engine::World& world) {
    return world.Instance<BookChoose>();
}

void BookChoose::Awake() {
    engine::Ref<BookChoose>& instance = Instance(world());
    const BookChoose* live = instance.Get();
    if (live && live != this && !live->gameObject().destroyRequested()) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject());
}

} // namespace game
