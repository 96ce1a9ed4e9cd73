#pragma once
// The client's end over UDP: one ENet host with a single peer, the relay. Channel 0 is reliable and ordered,
// channels 1 (poses) and 2 (voice) unreliable. A lost relay is noticed within about 4 s.

#include <string>

#include "engine/net/NetTransport.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine {

class EnetTransport final : public NetTransport {
public:
    EnetTransport(std::string host, uint16_t port, double connectTimeout);
    ~EnetTransport() override;
    void Connect() override;
    void Send(NetChannel channel, NetPacket packet) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Flush() override;
    void Disconnect() override;
    double Now() const override;
    std::string Describe() const override { return host_ + ":" + std::to_string(port_); }

private:
    void Close();

    std::string host_;
    uint16_t port_;
    double connectTimeout_;
    double connectStarted_ = 0;
    bool enetReady_ = false;
    bool connected_ = false;
    bool failed_ = false;
    std::string failure_;
    _ENetHost* client_ = nullptr;
    _ENetPeer* peer_ = nullptr;
};

} // namespace engine
