#pragma once
// The local player's own avatar on this client: the avatar copy whose network view this client owns.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/net/NetworkView.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"

namespace game {

inline bool IsLocalAvatar(const engine::GameObject& object) {
    const engine::NetworkView* view = object.GetComponent<engine::NetworkView>();
    return view && view->isMine() && object.GetComponent<PlayerManager>() != nullptr;
}

inline PlayerManager* FindLocalAvatar(engine::World& world) {
    for (engine::GameObject* object : world.FindGameObjectsWithTag(Tags::Player))
        if (IsLocalAvatar(*object))
            return object->GetComponent<PlayerManager>();
    return nullptr;
}

// Keeps the local avatar once found; looks again only while it has none.
inline PlayerManager* LocalAvatar(engine::World& world, engine::Ref<PlayerManager>& cache) {
    if (!cache)
        cache = FindLocalAvatar(world);
    return cache.Get();
}

} // namespace game
