/*
 * Runs a non-blocking ENet client whose results reach the caller as events from Poll. Connect just
 * starts the attempt; Poll must be called regularly, as it drives ENet, completes the connection
 * and turns failures and timeouts into Disconnected events. Sends are dropped until ENet's connect
 * event has been polled. Close releases the peer and host, after which Connect can try again.
 */
#include "engine/net/EnetTransport.h"

#include <enet/enet.h>

#include <chrono>

#include "engine/net/relay/EnetLibrary.h"

namespace engine {

EnetTransport::EnetTransport(std::string host, uint16_t port, double connectTimeout)
    : host_(std::move(host)), port_(port), connectTimeout_(connectTimeout) {}

EnetTransport::~EnetTransport() {
    // The host must be destroyed before the ENet library is released.
    Disconnect();
    if (enetReady_)
        EnetRelease();
}

double EnetTransport::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void EnetTransport::Connect() {
    // A recorded failure blocks a new attempt until Poll has reported it.
    if (client_ || failed_)
        return;
    if (!enetReady_)
        enetReady_ = EnetAcquire();
    auto fail = [this](std::string why) {
        failed_ = true;
        failure_ = std::move(why);
    };
    if (!enetReady_)
        return fail("ENet could not be initialised");
    ENetAddress address{};
    if (enet_address_set_host(&address, host_.c_str()) != 0)
        return fail("cannot resolve " + host_);
    address.port = port_;
    // The null address makes this a client host; 1 is the peer limit, and the zeros leave
    // bandwidth unlimited.
    client_ = enet_host_create(nullptr, 1, kNetChannelCount, 0, 0);
    if (!client_)
        return fail("cannot open a UDP socket");
    peer_ = enet_host_connect(client_, &address, kNetChannelCount, 0);
    if (!peer_) {
        Close();
        return fail("cannot start a connection");
    }
    // The last two values are milliseconds: ENet gives up on unacknowledged reliable data after 2
    // to 4 seconds.
    enet_peer_timeout(peer_, 32, 2000, 4000);
    connectStarted_ = Now();
}

void EnetTransport::Send(NetChannel channel, NetPacket packet) {
    if (!connected_ || !peer_ || !packet)
        return;
    const enet_uint32 flags = channel == NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* p = enet_packet_create(packet->data(), packet->size(), flags);
    // ENet takes over the packet only when the send succeeds; otherwise it has to be freed here.
    if (p && enet_peer_send(peer_, enet_uint8(channel), p) != 0)
        enet_packet_destroy(p);
}

void EnetTransport::Poll(std::vector<TransportEvent>& out) {
    if (failed_) {
        failed_ = false;
        out.push_back(
            {.kind = TransportEvent::Kind::Disconnected, .reason = failure_, .neverConnected = true});
        return;
    }
    if (!client_)
        return;
    ENetEvent event;
    while (client_ && enet_host_service(client_, &event, 0) > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            connected_ = true;
            out.push_back({.kind = TransportEvent::Kind::Connected});
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            if (event.channelID < kNetChannelCount) {
                // The bytes are copied because the ENet packet is destroyed below.
                auto bytes = std::make_shared<Bytes>(event.packet->data,
                                                     event.packet->data + event.packet->dataLength);
                out.push_back({.kind = TransportEvent::Kind::Received,
                               .channel = NetChannel(event.channelID),
                               .packet = std::move(bytes)});
            }
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            // Read before Close clears it, since it decides both the reason and neverConnected.
            const bool wasConnected = connected_;
            // ENet has already reset this peer, so Close is kept from doing it again.
            peer_ = nullptr;
            Close();
            out.push_back({.kind = TransportEvent::Kind::Disconnected,
                           .reason = wasConnected ? "connection to the relay lost" : "relay did not answer",
                           .neverConnected = !wasConnected});
            return;
        }
        default:
            break;
        }
    }
    // Checked after the events are drained, so a connect event picked up in this same poll still
    // counts.
    if (client_ && !connected_ && Now() - connectStarted_ > connectTimeout_) {
        Close();
        out.push_back({.kind = TransportEvent::Kind::Disconnected,
                       .reason = "relay did not answer",
                       .neverConnected = true});
    }
}

void EnetTransport::Flush() {
    if (client_)
        enet_host_flush(client_);
}

void EnetTransport::Close() {
    // A reset tells the other side nothing, which is why Disconnect sends its notice first.
    if (peer_)
        enet_peer_reset(peer_);
    peer_ = nullptr;
    if (client_)
        enet_host_destroy(client_);
    client_ = nullptr;
    connected_ = false;
}

void EnetTransport::Disconnect() {
    if (peer_ && connected_) {
        // Tell the relay at once; it would otherwise notice only by timeout.
        enet_peer_disconnect_now(peer_, 0);
        // The call above has already reset the peer, so Close must skip it.
        peer_ = nullptr;
    }
    Close();
}

} // namespace engine
