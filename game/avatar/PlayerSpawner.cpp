/*
 * Start creates the "Player" template over the network at one fixed point with no rotation, so
 * every client's avatar begins there.
 */
#include "game/avatar/PlayerSpawner.h"

#include "engine/core/World.h"
#include "engine/net/NetClient.h"

namespace game {

namespace {

constexpr engine::Vector3 kAvatarStart = {5.197056f, 2.38f, -5.93f};

} // namespace

void PlayerSpawner::Start() {
    world().Service<engine::NetClient>().Instantiate("Player", kAvatarStart, engine::Quaternion::identity(),
                                                     0);
}

} // namespace game
