/*
 * Looks up the world's client and the object's view afresh on each call, so neither pointer is
 * cached.
 */
#include "engine/net/NetBehaviour.h"

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"

namespace engine {

NetClient& NetBehaviour::net() const {
    return world().Service<NetClient>();
}

NetworkView* NetBehaviour::networkView() const {
    return GetComponent<NetworkView>();
}

} // namespace engine
