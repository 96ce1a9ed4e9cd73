/*
 * Carries traffic between ENet peers and one RelayCore, on a single thread and without locks.
 * Start binds the socket; until then Poll returns at once. Each Poll waits for packets, hands
 * ENet's events to the core, lets the core do its periodic work, flushes the replies and then
 * measures the load. The core answers through Send and Disconnect, which look the peer up by id in
 * peers_. The same id is kept in the ENet peer's data field, where 0 means the core no longer
 * knows that peer.
 */
#include "engine/net/relay/EnetRelayServer.h"

#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/net/relay/EnetLibrary.h"
#include "engine/net/relay/RelaySocket.h"

namespace engine {

namespace {
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Rounds of ENet service (each reads up to 256 datagrams) between two flushes and load samples.
constexpr int kServiceRounds = 8;
// Peers kept free: near the cap the relay counts as full, so newcomers hear why instead of timing out.
constexpr size_t kPeerMargin = 16;

const char* LoadChangeText(RelayLoadLevel level) {
    switch (level) {
    case RelayLoadLevel::Normal:
        return "load back to normal";
    case RelayLoadLevel::Full:
        return "full: refusing new rooms and players";
    case RelayLoadLevel::ShedPoses:
        return "saturated: refusing new rooms and players, shedding half the poses";
    case RelayLoadLevel::Overloaded:
        return "overloaded: refusing new rooms and players, shedding three poses in four";
    }
    return "?";
}
} // namespace

EnetRelayServer::EnetRelayServer(RelayOptions options, RelayDirectory* directory, int worker)
    : core_(*this, options, directory, worker), startTime_(SteadySeconds()) {}

EnetRelayServer::~EnetRelayServer() {
    if (host_) {
        // Tells the peers at once, since no later service call would deliver a queued notice. The
        // host must go before EnetRelease, which may shut the library down.
        for (auto& [id, peer] : peers_)
            enet_peer_disconnect_now(peer, 0);
        enet_host_destroy(host_);
    }
    if (enetReady_)
        EnetRelease();
}

double EnetRelayServer::Now() const {
    // Counts from construction on the steady clock, so changes to the system time do not disturb
    // ticks or load samples.
    return SteadySeconds() - startTime_;
}

bool EnetRelayServer::Start(const RelayListen& listen) {
    if (host_)
        return true;
    // ENet is acquired once per server. If a later step fails, the flag stays set, so another
    // Start does not count this server twice and the destructor releases it once.
    if (!enetReady_)
        enetReady_ = EnetAcquire();
    if (!enetReady_) {
        core_.log.Error("ENet could not be initialised");
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, listen.bindAddress.c_str()) != 0) {
        core_.log.Error("bad bind address " + listen.bindAddress);
        return false;
    }
    address.port = listen.port;
    // The two zeros leave incoming and outgoing bandwidth unlimited.
    host_ = enet_host_create(&address, listen.maxPeers, kNetChannelCount, 0, 0);
    if (!host_) {
        core_.log.Error("cannot bind UDP port " + std::to_string(listen.port) + " on " + listen.bindAddress);
        return false;
    }
    ENetAddress bound{};
    // With port 0 the system picks the port, so the real one is read back from the socket. The
    // directory needs it because clients are sent to other workers by port.
    port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : listen.port;
    maxPeers_ = listen.maxPeers;
    core_.directory().SetWorkerPort(core_.worker(), port_);
    core_.log.Info("listening on UDP " + listen.bindAddress + ":" + std::to_string(port_));
    const SocketBufferSizes given = WidenSocketBuffers(host_->socket, kRelaySocketBufferBytes);
    core_.log.Info("UDP buffers: receive " + std::to_string(given.receive / 1024) + " KiB, send " +
                   std::to_string(given.send / 1024) + " KiB (asked for " +
                   std::to_string(kRelaySocketBufferBytes / 1024) + " KiB each)");
    lastSample_ = Now();
    return true;
}

void EnetRelayServer::Poll(int timeoutMs) {
    if (!host_)
        return;
    // The wait happens here rather than inside ENet, so the time spent working is known apart from it.
    pollfd ready{host_->socket, POLLIN, 0};
    ::poll(&ready, 1, timeoutMs > 0 ? timeoutMs : 0);
    const double workStart = Now();
    ENetEvent event;
    // One service call reads the socket and returns the first event; the inner loop drains the
    // events already queued without reading again. The cap on rounds keeps a steady flood from
    // holding off the tick, the flush and the load sample.
    for (int round = 0; round < kServiceRounds && enet_host_service(host_, &event, 0) > 0; ++round) {
        do
            Handle(event);
        while (enet_host_check_events(host_, &event) > 0);
    }
    core_.Refresh();
    const double now = Now();
    // Ticks come at least half a second apart, however often Poll runs.
    if (now - lastTick_ >= 0.5) {
        lastTick_ = now;
        core_.Tick(now);
    }
    // Sends what the core queued during this poll now, rather than at the next service call. It
    // comes before WatchLoad so that its cost counts as work.
    enet_host_flush(host_);
    WatchLoad(workStart);
}

void EnetRelayServer::Handle(ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        // Ids count up from 1, which leaves 0 free to mean no id.
        const PeerId id = nextPeer_++;
        event.peer->data = reinterpret_cast<void*>(uintptr_t(id));
        // Lost peers are noticed within about 4 s.
        enet_peer_timeout(event.peer, 32, 2000, 4000);
        // The peer is entered before the core hears of it, so the core can already send to it from
        // within OnConnect.
        peers_[id] = event.peer;
        core_.OnConnect(id, Now());
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
        const PeerId id = PeerId(reinterpret_cast<uintptr_t>(event.peer->data));
        if (id != 0 && event.channelID < kNetChannelCount)
            core_.OnReceive(id, NetChannel(event.channelID), event.packet->data, event.packet->dataLength,
                            Now());
        // ENet passes ownership of a received packet to the caller. The core gets a pointer into
        // it, valid only until this line.
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
        const PeerId id = PeerId(reinterpret_cast<uintptr_t>(event.peer->data));
        // ENet reuses its peer slots, so the old id must not stay behind in this one.
        event.peer->data = nullptr;
        if (id != 0) {
            // Erased before the core is told, so a Send to this id from within OnDisconnect finds
            // no peer and does nothing.
            peers_.erase(id);
            core_.OnDisconnect(id);
        }
        break;
    }
    default:
        break;
    }
}

void EnetRelayServer::WatchLoad(double workStart) {
    const double now = Now();
    const SocketQueues queues = ReadSocketQueues(host_->socket);
    // Busy time covers this poll after its wait, while wall time runs from the previous sample and
    // includes the wait. A 6 ms wait followed by 4 ms of work gives about 0.004 busy out of 0.010.
    RelayLoadLevel level = load_.Add({.busySeconds = now - workStart,
                                      .wallSeconds = now - lastSample_,
                                      .receiveFill = queues.receiveFill,
                                      .sendFill = queues.sendFill,
                                      .drops = queues.drops},
                                     now);
    lastSample_ = now;
    // With room for 1024 peers this takes effect at 1008. Taking the maximum means it can raise
    // the measured level but not lower it.
    if (peers_.size() + kPeerMargin >= maxPeers_)
        level = std::max(level, RelayLoadLevel::Full);
    // The core and the log hear of changes only, not of every poll.
    if (level == core_.loadLevel())
        return;
    core_.SetLoadLevel(level);
    const std::string text = std::string(LoadChangeText(level)) + " (" + load_.Describe() + ", " +
                             std::to_string(peers_.size()) + " peers, " + std::to_string(core_.roomCount()) +
                             " rooms)";
    if (level == RelayLoadLevel::Normal)
        core_.log.Info(text);
    else
        core_.log.Warning(text);
}

void EnetRelayServer::Run(const std::atomic<bool>& stop) {
    // Relaxed order is enough because the flag guards no other data. With a 5 ms wait, an idle
    // server sees the stop within a few milliseconds.
    while (!stop.load(std::memory_order_relaxed))
        Poll(5);
}

void EnetRelayServer::Send(PeerId id, NetChannel channel, const NetPacket& packet) {
    const auto it = peers_.find(id);
    if (it == peers_.end() || !packet)
        return;
    // Without the reliable flag ENet does not resend a lost packet, and it drops one that arrives
    // after a newer one on its channel.
    const enet_uint32 flags = channel == NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* p = enet_packet_create(packet->data(), packet->size(), flags);
    // ENet takes over the packet only when the send succeeds; on failure it is still ours to free.
    if (p && enet_peer_send(it->second, enet_uint8(channel), p) != 0)
        enet_packet_destroy(p);
}

void EnetRelayServer::Disconnect(PeerId id) {
    const auto it = peers_.find(id);
    if (it == peers_.end())
        return;
    // With the id cleared and the entry erased, packets still arriving from this peer and its
    // final disconnect event do not reach the core, which asked for the disconnect itself.
    it->second->data = nullptr;
    enet_peer_disconnect(it->second, 0);
    peers_.erase(it);
}

} // namespace engine
