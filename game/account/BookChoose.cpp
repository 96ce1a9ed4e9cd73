/*
 * Reaches the BookChoose reference the world holds, and leaves it to KeepOnePerRun to settle
 * duplicates on Awake.
 */
#include "game/account/BookChoose.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/common/KeepOnePerRun.h"

namespace game {

engine::Ref<BookChoose>& BookChoose::Instance(engine::World& world) {
    return world.Instance<BookChoose>();
}

void BookChoose::Awake() {
    KeepOnePerRun(*this);
}

} // namespace game
