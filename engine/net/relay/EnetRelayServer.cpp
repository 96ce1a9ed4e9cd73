#include "engine/net/relay/EnetRelayServer.h"

#include <enet/enet.h>

#include <chrono>
#include <cstring>

#include "engine/net/relay/EnetLibrary.h"

namespace engine {

namespace {
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
constexpr size_t kMaxPeers = 1024;
} // namespace

EnetRelayServer::EnetRelayServer(RelayOptions options) : core_(*this, options), startTime_(SteadySeconds()) {}

EnetRelayServer::~EnetRelayServer() {
    if (host_) {
        for (auto& [id, peer] : peers_)
            enet_peer_disconnect_now(peer, 0);
        enet_host_destroy(host_);
    }
    if (enetReady_)
        EnetRelease();
}

double EnetRelayServer::Now() const {
    return SteadySeconds() - startTime_;
}

bool EnetRelayServer::Start(const RelayListen& listen) {
    if (host_)
        return true;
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
    host_ = enet_host_create(&address, kMaxPeers, kNetChannelCount, 0, 0);
    if (!host_) {
        core_.log.Error("cannot bind UDP port " + std::to_string(listen.port) + " on " + listen.bindAddress);
        return false;
    }
    ENetAddress bound{};
    port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : listen.port;
    core_.log.Info("listening on UDP " + listen.bindAddress + ":" + std::to_string(port_));
    return true;
}

void EnetRelayServer::Poll(int timeoutMs) {
    if (!host_)
        return;
    ENetEvent event;
    int waited = enet_host_service(host_, &event, enet_uint32(timeoutMs > 0 ? timeoutMs : 0));
    while (waited > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            const PeerId id = nextPeer_++;
            event.peer->data = reinterpret_cast<void*>(uintptr_t(id));
            // Lost peers are noticed within about 4 s.
            enet_peer_timeout(event.peer, 32, 2000, 4000);
            peers_[id] = event.peer;
            core_.OnConnect(id, Now());
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const PeerId id = PeerId(reinterpret_cast<uintptr_t>(event.peer->data));
            if (id != 0 && event.channelID < kNetChannelCount)
                core_.OnReceive(id, NetChannel(event.channelID), event.packet->data, event.packet->dataLength,
                                Now());
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const PeerId id = PeerId(reinterpret_cast<uintptr_t>(event.peer->data));
            event.peer->data = nullptr;
            if (id != 0) {
                peers_.erase(id);
                core_.OnDisconnect(id);
            }
            break;
        }
        default:
            break;
        }
        waited = enet_host_check_events(host_, &event);
    }
    const double now = Now();
    if (now - lastTick_ >= 0.5) {
        lastTick_ = now;
        core_.Tick(now);
    }
    enet_host_flush(host_);
}

void EnetRelayServer::Run(const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_relaxed))
        Poll(5);
}

void EnetRelayServer::Send(PeerId id, NetChannel channel, const NetPacket& packet) {
    const auto it = peers_.find(id);
    if (it == peers_.end() || !packet)
        return;
    const enet_uint32 flags = channel == NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* p = enet_packet_create(packet->data(), packet->size(), flags);
    if (p && enet_peer_send(it->second, enet_uint8(channel), p) != 0)
        enet_packet_destroy(p);
}

void EnetRelayServer::Disconnect(PeerId id) {
    const auto it = peers_.find(id);
    if (it == peers_.end())
        return;
    it->second->data = nullptr;
    enet_peer_disconnect(it->second, 0);
    peers_.erase(it);
}

} // namespace engine
