#pragma once
// What the relay core needs from the transport that carries it (the in-process hub or the ENet server).

#include <cstdint>

#include "engine/net/wire/WireProtocol.h"

namespace engine {

using PeerId = uint32_t;

class RelayLink {
public:
    virtual ~RelayLink() = default;
    virtual void Send(PeerId peer, NetChannel channel, const NetPacket& packet) = 0;
    // Closes the peer's connection. The core has already forgotten the peer when it calls this.
    virtual void Disconnect(PeerId peer) = 0;
};

} // namespace engine
