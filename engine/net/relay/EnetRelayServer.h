#pragma once
// The relay on UDP: an ENet host whose peers feed one RelayCore (channel 0 reliable ordered for operations
// and calls, 1 unreliable for poses, 2 unreliable for voice). Driven by one thread through Poll or Run. The
// socket gets megabytes of buffer for bursts, and the server watches its own load: past a first mark the
// core sheds poses, past a second it refuses new rooms and players with a reason the client hears.

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/net/relay/RelayCore.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace engine {

// Where the relay listens. The defaults are what `vocantis relay` uses when given no flags.
struct RelayListen {
    uint16_t port = kDefaultRelayPort; // 0: any free port
    std::string bindAddress = "0.0.0.0";
    size_t maxPeers = 1024; // connections at once; ENet allows at most 4095 on one host
};

class EnetRelayServer final : public RelayLink {
public:
    // A relay of its own, or one worker of several sharing `directory` (see EnetRelayCluster).
    explicit EnetRelayServer(RelayOptions options = {}, RelayDirectory* directory = nullptr, int worker = 0);
    ~EnetRelayServer() override;
    EnetRelayServer(const EnetRelayServer&) = delete;
    EnetRelayServer& operator=(const EnetRelayServer&) = delete;

    // Binds UDP on the address and port. False, with a log line, on failure.
    bool Start(const RelayListen& listen = {});
    uint16_t port() const { return port_; }
    bool running() const { return host_ != nullptr; }

    // Waits up to timeoutMs milliseconds for packets, then services the socket and the rooms. Each poll
    // also measures the load (time spent working, socket queues) and tells the core when it changes.
    void Poll(int timeoutMs);
    // Polls until `stop` becomes true.
    void Run(const std::atomic<bool>& stop);

    RelayCore& core() { return core_; }

    void Send(PeerId peer, NetChannel channel, const NetPacket& packet) override;
    void Disconnect(PeerId peer) override;

private:
    double Now() const;
    void Handle(_ENetEvent& event);
    void WatchLoad(double workStart);

    RelayCore core_;
    _ENetHost* host_ = nullptr;
    bool enetReady_ = false;
    uint16_t port_ = 0;
    PeerId nextPeer_ = 1;
    std::unordered_map<PeerId, _ENetPeer*> peers_;
    size_t maxPeers_ = 0;
    double startTime_ = 0;
    double lastTick_ = 0;
    double lastSample_ = 0;
    RelayLoadMonitor load_;
};

} // namespace engine
