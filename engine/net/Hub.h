#pragma once
// The in-process relay: a RelayCore plus simulated links to any number of clients in the same process.
// Nothing moves until Step(dt) is called, so tests drive it with their own clock. Each link delays packets
// by `latency` plus a uniform random share of `jitter` seconds and loses unreliable packets with
// probability `loss`; reliable packets are never lost and keep their order. The random source is seeded,
// so a run repeats exactly.

#include <cstdint>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/net/NetTransport.h"
#include "engine/net/relay/RelayCore.h"

namespace engine {

struct HubOptions {
    double latency = 0; // one way, seconds
    double jitter = 0;  // extra one-way delay, uniform in [0, jitter)
    double loss = 0;    // share of unreliable packets dropped, 0..1
    uint64_t seed = 1;
};

class Hub final : public RelayLink {
public:
    explicit Hub(HubOptions options = {}, RelayOptions relayOptions = {});
    ~Hub() override;
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    HubOptions options; // may be changed between steps

    RelayCore& relay() { return relay_; }
    double now() const { return now_; }
    // Advances the hub's clock and delivers everything due by then (in both directions).
    void Step(double dt);

    // Client side, used by HubTransport.
    PeerId Open();
    void Close(PeerId link);
    void SendToRelay(PeerId link, NetChannel channel, NetPacket packet);
    void TakeInbox(PeerId link, std::vector<TransportEvent>& out);
    // Silently stops carrying a link in both directions, as a pulled cable would.
    void Cut(PeerId link);
    size_t openLinks() const;
    // The bytes each link has carried each way, counted as sent (before any loss), links in opening order.
    struct LinkTraffic {
        PeerId link = 0;
        uint64_t up = 0, down = 0; // to the relay, to the client
    };
    std::vector<LinkTraffic> Traffic() const;

    // RelayLink.
    void Send(PeerId peer, NetChannel channel, const NetPacket& packet) override;
    void Disconnect(PeerId peer) override;

private:
    enum class Kind : uint8_t { Data, Connect, Close };
    struct InFlight {
        double at = 0;
        uint64_t seq = 0;
        PeerId link = 0;
        bool toRelay = false;
        Kind kind = Kind::Data;
        NetChannel channel = NetChannel::Reliable;
        NetPacket packet;
        bool operator>(const InFlight& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    struct Link {
        bool open = true;       // the client has not closed it
        bool relaySide = false; // the relay knows the peer
        bool cut = false;
        bool kicked = false;
        double lastReliableUp = 0, lastReliableDown = 0;
        uint64_t bytesUp = 0, bytesDown = 0;
        std::vector<TransportEvent> inbox;
    };

    void Schedule(InFlight item);
    bool PopDue(InFlight& out);
    double Delay(bool reliable, double& lastReliable);
    double Random01();
    void Deliver(InFlight& item);

    RelayCore relay_;
    double now_ = 0;
    uint64_t seq_ = 0;
    uint64_t rng_;
    PeerId nextLink_ = 1;
    std::unordered_map<PeerId, Link> links_;
    // When there is no jitter, delivery times only grow: a queue from fifoHead_ to the end, whose storage
    // is kept from frame to frame.
    std::vector<InFlight> fifo_;
    size_t fifoHead_ = 0;
    std::priority_queue<InFlight, std::vector<InFlight>, std::greater<InFlight>> heap_;
};

// A client's end of a hub link.
class HubTransport final : public NetTransport {
public:
    explicit HubTransport(Hub& hub) : hub_(hub) {}
    ~HubTransport() override;
    void Connect() override;
    void Send(NetChannel channel, NetPacket packet) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Disconnect() override;
    double Now() const override { return hub_.now(); }
    std::string Describe() const override { return "in-process hub"; }
    PeerId link() const { return link_; }

private:
    Hub& hub_;
    PeerId link_ = 0;
};

} // namespace engine
