#pragma once
// Objects that live for the whole run (the account, the presence notifier, the database, the chosen book)
// stand in the menu scene, which is loaded again after every match. The first one becomes the world's
// instance and lives on through scene loads; a later copy destroys its own object while a live one is
// there.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

// Called from the component's Awake: true when `self` is (now) the world's instance, false when it is a
// later copy whose object has just been destroyed.
template <class T> bool KeepOnePerRun(T& self) {
    engine::World& world = self.world();
    engine::Ref<T>& instance = world.template Instance<T>();
    const T* live = instance.Get();
    if (live && live != &self && !live->gameObject().destroyRequested()) {
        world.Destroy(&self.gameObject());
        return false;
    }
    instance = &self;
    world.DontDestroyOnLoad(self.gameObject());
    return true;
}

} // namespace game
