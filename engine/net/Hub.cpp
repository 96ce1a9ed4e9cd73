/*
 * Simulates links between an in-process relay and its clients by giving packets an arrival time
 * and handing them over when the hub's clock reaches it. Sends in both directions go through Delay
 * and Schedule into one of two queues; Step advances the clock, and PopDue and Deliver then pass
 * items to the relay or to a link's inbox, which the client's Poll empties. A link's flags are
 * checked again on arrival, so cutting it also stops packets already under way. Nothing here
 * locks, so the hub and its clients must share one thread.
 */
#include "engine/net/Hub.h"

#include <algorithm>

namespace engine {

// A seed of 0 is replaced by 1, so 0 and 1 give the same run.
Hub::Hub(HubOptions hubOptions, RelayOptions relayOptions)
    : options(hubOptions), relay_(*this, relayOptions), rng_(hubOptions.seed ? hubOptions.seed : 1) {
    relay_.log.SetEcho(false);
}

Hub::~Hub() = default;

double Hub::Random01() {
    // splitmix64: small, fast and the same on every platform.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits, the precision of a double, are scaled by 2^-53, so the result can be 0 but
    // stays below 1.
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

// Reliable packets never arrive before the previous reliable one in the same direction. With now
// 1.0, latency 0.05 and a last arrival of 1.08, a packet drawn for 1.06 is moved to 1.08; the
// sequence number then settles the tie. Unreliable packets neither wait for that time nor move it.
double Hub::Delay(bool reliable, double& lastReliable) {
    double at = now_ + std::max(0.0, options.latency);
    if (options.jitter > 0)
        at += options.jitter * Random01();
    if (reliable) {
        at = std::max(at, lastReliable);
        lastReliable = at;
    }
    return at;
}

// The plain queue takes an item only when it is due no earlier than the queue's last one. Lowering
// the latency between steps can break that order, and such items go to the heap instead, as do all
// items while there is jitter.
void Hub::Schedule(InFlight item) {
    item.seq = seq_++;
    if (options.jitter <= 0 && (fifoHead_ == fifo_.size() || fifo_.back().at <= item.at))
        fifo_.push_back(std::move(item));
    else
        heap_.push(std::move(item));
}

bool Hub::PopDue(InFlight& out) {
    // The tiny margin lets an item count as due when rounding in the summed clock leaves it a hair
    // short of the arrival time.
    const bool fifoDue = fifoHead_ < fifo_.size() && fifo_[fifoHead_].at <= now_ + 1e-12;
    const bool heapDue = !heap_.empty() && heap_.top().at <= now_ + 1e-12;
    if (!fifoDue && !heapDue)
        return false;
    // When both queues have something due, the earlier arrival wins and equal times go by sequence
    // number, so the two queues act as one ordered queue.
    const bool takeFifo = fifoDue && (!heapDue || !(fifo_[fifoHead_] > heap_.top()));
    if (takeFifo) {
        out = std::move(fifo_[fifoHead_++]);
        if (fifoHead_ == fifo_.size()) {
            fifo_.clear();
            fifoHead_ = 0;
        } else if (fifoHead_ >= 256 && fifoHead_ * 2 >= fifo_.size()) {
            // With latency the queue never empties: drop the delivered front now and then.
            fifo_.erase(fifo_.begin(), fifo_.begin() + std::ptrdiff_t(fifoHead_));
            fifoHead_ = 0;
        }
    } else {
        // top() gives a const reference, so the item is copied before it is popped.
        out = heap_.top();
        heap_.pop();
    }
    return true;
}

void Hub::Step(double dt) {
    now_ += std::max(0.0, dt);
    InFlight item;
    while (PopDue(item))
        Deliver(item);
    // The relay ticks after the due packets have reached it. The second loop hands over what the
    // tick sent, so with zero latency it arrives within the same step.
    relay_.Tick(now_);
    while (PopDue(item))
        Deliver(item);
}

void Hub::Deliver(InFlight& item) {
    // The link may have been erased while the item travelled; such items are dropped.
    const auto it = links_.find(item.link);
    if (it == links_.end())
        return;
    Link& link = it->second;
    if (item.toRelay) {
        switch (item.kind) {
        case Kind::Connect:
            // A link closed before its connect arrives is never announced to the relay. The close
            // that follows still erases it.
            if (link.cut || !link.open)
                return;
            link.relaySide = true;
            relay_.OnConnect(item.link, now_);
            Schedule({.at = Delay(true, link.lastReliableDown), .link = item.link, .kind = Kind::Connect});
            return;
        case Kind::Data:
            if (link.cut || !link.relaySide || link.kicked)
                return;
            relay_.OnReceive(item.link, item.channel, item.packet->data(), item.packet->size(), now_);
            return;
        case Kind::Close:
            // A relay that kicked the peer itself is not told again that it left.
            if (link.relaySide && !link.kicked)
                relay_.OnDisconnect(item.link);
            links_.erase(it);
            return;
        }
    } else {
        if (link.cut || !link.open)
            return;
        switch (item.kind) {
        case Kind::Connect:
            link.inbox.push_back({.kind = TransportEvent::Kind::Connected});
            return;
        case Kind::Data:
            link.inbox.push_back({.kind = TransportEvent::Kind::Received,
                                  .channel = item.channel,
                                  .packet = std::move(item.packet)});
            return;
        case Kind::Close:
            link.inbox.push_back(
                {.kind = TransportEvent::Kind::Disconnected, .reason = "disconnected by the relay"});
            return;
        }
    }
}

PeerId Hub::Open() {
    // Ids start at 1, which leaves 0 free to mean "no link" in HubTransport.
    const PeerId id = nextLink_++;
    Link& link = links_[id];
    Schedule({.at = Delay(true, link.lastReliableUp), .link = id, .toRelay = true, .kind = Kind::Connect});
    return id;
}

void Hub::Close(PeerId id) {
    const auto it = links_.find(id);
    if (it == links_.end())
        return;
    Link& link = it->second;
    if (!link.open)
        return;
    link.open = false;
    link.inbox.clear();
    // Nothing more travels usefully on a kicked or cut link, so it is erased at once. The relay is
    // told directly if it knew the peer and had not kicked it.
    if (link.kicked || link.cut) {
        if (link.relaySide && !link.kicked)
            relay_.OnDisconnect(id);
        links_.erase(it);
        return;
    }
    // Using the reliable arrival time puts the close behind reliable data sent earlier, which the
    // relay therefore still receives.
    Schedule({.at = Delay(true, link.lastReliableUp), .link = id, .toRelay = true, .kind = Kind::Close});
}

void Hub::Cut(PeerId id) {
    const auto it = links_.find(id);
    if (it != links_.end())
        it->second.cut = true;
}

size_t Hub::openLinks() const {
    return size_t(std::count_if(links_.begin(), links_.end(), [](const auto& l) { return l.second.open; }));
}

void Hub::SendToRelay(PeerId id, NetChannel channel, NetPacket packet) {
    const auto it = links_.find(id);
    if (it == links_.end() || !it->second.open || !packet)
        return;
    it->second.bytesUp += packet->size();
    const bool reliable = channel == NetChannel::Reliable;
    // A lost packet has already been counted as sent, and it draws no jitter.
    if (!reliable && options.loss > 0 && Random01() < options.loss)
        return;
    Schedule({.at = Delay(reliable, it->second.lastReliableUp),
              .link = id,
              .toRelay = true,
              .kind = Kind::Data,
              .channel = channel,
              .packet = std::move(packet)});
}

void Hub::TakeInbox(PeerId id, std::vector<TransportEvent>& out) {
    const auto it = links_.find(id);
    if (it == links_.end())
        return;
    auto& inbox = it->second.inbox;
    for (TransportEvent& e : inbox)
        out.push_back(std::move(e));
    inbox.clear();
}

std::vector<Hub::LinkTraffic> Hub::Traffic() const {
    std::vector<LinkTraffic> out;
    for (const auto& [id, link] : links_)
        out.push_back({id, link.bytesUp, link.bytesDown});
    // The map has no order of its own. Ids are handed out rising, so sorting by id gives the
    // opening order.
    std::sort(out.begin(), out.end(),
              [](const LinkTraffic& a, const LinkTraffic& b) { return a.link < b.link; });
    return out;
}

void Hub::Send(PeerId id, NetChannel channel, const NetPacket& packet) {
    const auto it = links_.find(id);
    if (it == links_.end() || !it->second.open)
        return;
    if (packet)
        it->second.bytesDown += packet->size();
    const bool reliable = channel == NetChannel::Reliable;
    if (!reliable && options.loss > 0 && Random01() < options.loss)
        return;
    Schedule({.at = Delay(reliable, it->second.lastReliableDown),
              .link = id,
              .kind = Kind::Data,
              .channel = channel,
              .packet = packet});
}

void Hub::Disconnect(PeerId id) {
    const auto it = links_.find(id);
    if (it == links_.end())
        return;
    // From here on Deliver drops data this client sends, while data already on its way to the
    // client still arrives ahead of the close.
    it->second.kicked = true;
    Schedule({.at = Delay(true, it->second.lastReliableDown), .link = id, .kind = Kind::Close});
}

// ---------------------------------------------------------------- client end

HubTransport::~HubTransport() {
    Disconnect();
}

void HubTransport::Connect() {
    if (link_ == 0)
        link_ = hub_.Open();
}

void HubTransport::Send(NetChannel channel, NetPacket packet) {
    if (link_)
        hub_.SendToRelay(link_, channel, std::move(packet));
}

void HubTransport::Poll(std::vector<TransportEvent>& out) {
    if (link_)
        hub_.TakeInbox(link_, out);
}

void HubTransport::Disconnect() {
    if (link_)
        hub_.Close(link_);
    // With the link back at 0, later sends and polls do nothing and a new Connect opens a fresh
    // link.
    link_ = 0;
}

} // namespace engine
