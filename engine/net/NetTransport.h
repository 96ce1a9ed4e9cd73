#pragma once
// The client's view of a transport: connect, send packets on a channel, and poll what arrived.

#include <string>
#include <vector>

#include "engine/net/wire/WireProtocol.h"

namespace engine {

struct TransportEvent {
    enum class Kind { Connected, Received, Disconnected };
    Kind kind = Kind::Received;
    NetChannel channel = NetChannel::Reliable;
    NetPacket packet;
    std::string reason; // for Disconnected
    bool neverConnected = false;
};

class NetTransport {
public:
    virtual ~NetTransport() = default;
    virtual void Connect() = 0;
    // Reliable ordered on NetChannel::Reliable, unreliable on the others.
    virtual void Send(NetChannel channel, NetPacket packet) = 0;
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    virtual void Flush() {}
    virtual void Disconnect() = 0;
    // Seconds on the transport's clock (the hub's simulated clock, or the steady clock).
    virtual double Now() const = 0;
    virtual std::string Describe() const = 0;
};

} // namespace engine
