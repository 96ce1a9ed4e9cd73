// The hub's delivery queue with latency: it never empties while packets keep coming, and the storage it
// reuses must keep every packet, in order, at its time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/net/Hub.h"

using namespace engine;

namespace {

// Sends numbered packets through a Hub at several latencies and checks that each one comes out
// once, in sending order and no earlier than its latency allows. The number in a packet is also
// its index in sentAt, which is how an arrival finds its sending time. Three bytes, lowest first,
// carry it: 6000 becomes 0x70, 0x17, 0x00.
NetPacket Numbered(uint32_t n) {
    return std::make_shared<const Bytes>(Bytes{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16)});
}
// Undoes Numbered, and needs at least three bytes.
uint32_t NumberOf(const Bytes& b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16;
}

struct QueueCase {
    const char* name;
    double latency;
    int perFrame;
    int frames;
};

TEST(NetHubQueue, ALongStreamArrivesWholeInOrderAndOnTime) {
    const QueueCase cases[] = {
        {"no latency", 0, 30, 120},
        {"three frames of latency", 0.05, 20, 200},
        {"a second of latency, a busy link", 1.0, 40, 150},
    };
    constexpr double kFrame = 1.0 / 60.0;
    for (const QueueCase& c : cases) {
        Hub hub({.latency = c.latency});
        const PeerId link = hub.Open();
        std::vector<double> sentAt;
        std::vector<uint32_t> arrived;
        bool late = false;
        std::vector<TransportEvent> inbox;
        auto take = [&] {
            inbox.clear();
            hub.TakeInbox(link, inbox);
            for (const TransportEvent& e : inbox) {
                if (e.kind != TransportEvent::Kind::Received)
                    continue;
                const uint32_t n = NumberOf(*e.packet);
                arrived.push_back(n);
                // The hub's clock is a sum of frame steps, so a tiny margin keeps rounding from
                // counting as an early arrival.
                late = late || hub.now() + 1e-9 < sentAt[n] + c.latency;
            }
        };
        for (int f = 0; f < c.frames; ++f) {
            for (int k = 0; k < c.perFrame; ++k) {
                // Even numbers go out as Reliable and odd ones as Pose, so the order check spans
                // both channels. The number is taken before sentAt grows, which makes it the index
                // of the time pushed next.
                hub.Send(link, k % 2 ? NetChannel::Pose : NetChannel::Reliable,
                         Numbered(uint32_t(sentAt.size())));
                sentAt.push_back(hub.now());
            }
            hub.Step(kFrame);
            take();
        }
        // Lets the packets still under way arrive. The cast drops any fraction, so two extra
        // frames make up for a quotient just below a whole number.
        for (int f = 0; f < int(c.latency / kFrame) + 2; ++f) {
            hub.Step(kFrame);
            take();
        }
        ASSERT_EQ(arrived.size(), sentAt.size()) << c.name;
        for (size_t i = 0; i < arrived.size(); ++i)
            ASSERT_EQ(arrived[i], uint32_t(i)) << c.name;
        EXPECT_FALSE(late) << c.name << ": a packet came before its latency";
    }
}

} // namespace
