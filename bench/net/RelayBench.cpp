// Relay figures: RPC throughput of the relay core between 100 rooms of 6 clients on the in-process hub
// (and of the core alone), and relay latency over ENet on loopback for a six-player room at 60 calls and
// 20 poses a second per player, beside a raw ENet host that forwards the same packets with no relay logic.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/net/EnetTransport.h"
#include "engine/net/Hub.h"
#include "engine/net/relay/EnetLibrary.h"
#include "engine/net/relay/EnetRelayServer.h"
#include "engine/net/wire/WireCodec.h"

using namespace engine;

namespace {

// The two throughput benchmarks run 600 clients or peers, and the latency benchmark one room of
// six. The payload must hold at least the 8 bytes of a double, because MeasureRoom writes its send
// time at the front of it.
constexpr int kRooms = 100;
constexpr int kPerRoom = 6;
constexpr size_t kPayload = 32;

// The view each bench client moves: its actor's first networked object.
int32_t PoseView(int client) {
    // Client 0 is actor 1 and gets kViewIdsPerActor + 1; client 5 is actor 6 and gets 6 *
    // kViewIdsPerActor + 1. This holds only while clients enter the room in index order.
    return (client + 1) * kViewIdsPerActor + 1;
}

// Seconds on a monotonic clock, so a change of the system time can't bend a latency. Senders and
// receivers share one process, so their readings can be subtracted directly.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The payload travels as the only argument, and MeasureRoom reads it back from args[0]. The target
// leaves out the caller, so one call in a full room of six makes five deliveries.
NetPacket RpcPacket(int viewId, Bytes payload) {
    return MakePacket(WireRpc{.viewId = viewId,
                              .target = uint8_t(WireRpcTarget::Others),
                              .method = "Fire",
                              .args = {std::move(payload)}});
}

// ---------------------------------------------------------------- hub throughput

void BM_RelayRpcThroughputOnHub(benchmark::State& state) {
    // Declared before the clients built on it, so it is destroyed after them.
    Hub hub;
    std::vector<std::unique_ptr<HubTransport>> clients;
    std::vector<TransportEvent> inbox;
    for (int i = 0; i < kRooms * kPerRoom; ++i) {
        clients.push_back(std::make_unique<HubTransport>(hub));
        clients.back()->Connect();
    }
    hub.Step(0);
    for (int i = 0; i < kRooms * kPerRoom; ++i) {
        clients[i]->Send(NetChannel::Reliable, MakePacket(WireHello{.nickname = "p" + std::to_string(i)}));
        const std::string room = "room" + std::to_string(i / kPerRoom);
        // Clients 0, 6, 12 and so on open a room, and the five after each of them join it.
        if (i % kPerRoom == 0)
            clients[i]->Send(NetChannel::Reliable,
                             MakePacket(WireCreateRoom{.name = room, .maxPlayers = kPerRoom}));
        else
            clients[i]->Send(NetChannel::Reliable, MakePacket(WireJoinRoom{room}));
        // Stepping once per client gets the room created before the next client asks to join it.
        hub.Step(0);
    }
    // The replies to the set-up are taken out and dropped here, otherwise the first iteration
    // would count them as deliveries.
    for (auto& c : clients)
        c->Poll(inbox);
    inbox.clear();
    if (hub.relay().roomCount() != size_t(kRooms))
        state.SkipWithError("rooms were not set up");

    // Encoded once, outside the timed loop; the sends all share this one packet, so encoding is
    // not part of the figure.
    const NetPacket rpc = RpcPacket(1, Bytes(kPayload, 7)); // through the referee's scene view
    uint64_t delivered = 0;
    for (auto _ : state) {
        for (auto& c : clients)
            c->Send(NetChannel::Reliable, rpc);
        // One iteration is 600 calls, one step that advances no simulated time, and a poll of each
        // client. With five receivers per call that is 3000 deliveries.
        hub.Step(0);
        for (auto& c : clients) {
            c->Poll(inbox);
            delivered += inbox.size();
            inbox.clear();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRooms * kPerRoom);
    state.counters["rpc_per_s"] =
        benchmark::Counter(double(state.iterations()) * kRooms * kPerRoom, benchmark::Counter::kIsRate);
    // Comes to 5 when each call reaches the other five members of its room; a lower figure means
    // calls were not delivered within their iteration.
    state.counters["deliveries_per_rpc"] = double(delivered) / double(state.iterations() * kRooms * kPerRoom);
    state.counters["packet_bytes"] = double(rpc->size());
}
BENCHMARK(BM_RelayRpcThroughputOnHub)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The core alone, with a link that only counts.
struct CountingLink final : RelayLink {
    uint64_t sent = 0;
    // Dropping the packet here keeps queues and transport out of the timing, leaving the core's
    // own work on a call.
    void Send(PeerId, NetChannel, const NetPacket&) override { ++sent; }
    void Disconnect(PeerId) override {}
};

void BM_RelayCoreRpcThroughput(benchmark::State& state) {
    CountingLink link;
    RelayCore core(link);
    // Console output would otherwise be timed along with the core.
    core.log.SetEcho(false);
    const int peers = kRooms * kPerRoom;
    // Peer ids start at 1, so the room arithmetic uses i - 1: peers 1 to 6 share room0, and peer 7
    // creates room1.
    for (int i = 1; i <= peers; ++i) {
        core.OnConnect(PeerId(i), 0);
        const Bytes hello = Encode(WireHello{});
        core.OnReceive(PeerId(i), NetChannel::Reliable, hello.data(), hello.size(), 0);
        const std::string room = "room" + std::to_string((i - 1) / kPerRoom);
        const Bytes op = (i - 1) % kPerRoom == 0
                             ? Encode(WireCreateRoom{.name = room, .maxPlayers = kPerRoom})
                             : Encode(WireJoinRoom{room});
        core.OnReceive(PeerId(i), NetChannel::Reliable, op.data(), op.size(), 0);
    }
    // Already encoded bytes go straight into OnReceive, so reading the message is part of the
    // measured cost while writing it is not.
    const Bytes rpc = Encode(WireRpc{.viewId = 1, .method = "Fire", .args = {Bytes(kPayload, 7)}});
    for (auto _ : state)
        for (int i = 1; i <= peers; ++i)
            core.OnReceive(PeerId(i), NetChannel::Reliable, rpc.data(), rpc.size(), 1);
    state.counters["rpc_per_s"] =
        benchmark::Counter(double(state.iterations()) * peers, benchmark::Counter::kIsRate);
    // The added 1 keeps the divisor above zero and hardly shifts the result: 10 iterations divide
    // by 6001 instead of 6000.
    state.counters["forwarded_per_rpc"] =
        double(core.stats.forwarded) / double(state.iterations() * peers + 1);
}
BENCHMARK(BM_RelayCoreRpcThroughput)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---------------------------------------------------------------- ENet latency

// A raw ENet host that forwards every packet to every other peer on the same channel: the floor that any
// relay over ENet pays.
class RawForwarder {
public:
    // Must return true before Run or port is used. Port 0 lets the system choose a free one, and
    // the 16 peer slots leave room beyond the six clients.
    bool Start() {
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = 0;
        host_ = enet_host_create(&a, 16, kNetChannelCount, 0, 0);
        if (!host_)
            return false;
        // The address asked for had port 0, so the assigned port is read back from the socket.
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
        return true;
    }
    ~RawForwarder() {
        if (host_)
            enet_host_destroy(host_);
    }
    // Blocks its thread until stop is set. The 5 ms wait bounds how long an idle host takes to
    // notice that.
    void Run(const std::atomic<bool>& stop) {
        ENetEvent e;
        while (!stop) {
            if (enet_host_service(host_, &e, 5) <= 0)
                continue;
            // The service call hands over one event; the loop takes the others already queued
            // without waiting again, so a burst is forwarded whole before the flush.
            do {
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    for (size_t i = 0; i < host_->peerCount; ++i) {
                        ENetPeer* p = &host_->peers[i];
                        // The peer array holds all 16 slots, used or not, so the state check skips
                        // the empty ones.
                        if (p == e.peer || p->state != ENET_PEER_STATE_CONNECTED)
                            continue;
                        // Only the reliable flag is carried over, so a pose sent unreliably is
                        // also forwarded unreliably.
                        ENetPacket* copy = enet_packet_create(e.packet->data, e.packet->dataLength,
                                                              e.packet->flags & ENET_PACKET_FLAG_RELIABLE);
                        enet_peer_send(p, e.channelID, copy);
                    }
                    // Each receiver got its own copy, and the received packet belongs to whoever
                    // took the event, so it is released here.
                    enet_packet_destroy(e.packet);
                }
            } while (enet_host_check_events(host_, &e) > 0);
            enet_host_flush(host_);
        }
    }
    uint16_t port() const { return port_; }

private:
    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
};

struct LatencyFigures {
    // Both in microseconds; they stay 0 when no call arrived.
    double median = 0, p99 = 0;
    size_t samples = 0;
    size_t poses = 0; // poses received, to show both servers carried the same packets
};

// Six clients in one room: each sends 60 calls and 20 poses a second; every call carries its send time,
// and each receiver notes how long it took. Both servers see the same packets: on the relay each client
// first creates the networked object whose view its poses go through, as a player's avatar would, so the
// relay forwards them instead of refusing poses for an unknown view.
LatencyFigures MeasureRoom(uint16_t port, bool speakRelay, double seconds) {
    std::vector<std::unique_ptr<EnetTransport>> clients;
    std::vector<std::vector<TransportEvent>> inbox(kPerRoom);
    for (int i = 0; i < kPerRoom; ++i) {
        clients.push_back(std::make_unique<EnetTransport>("127.0.0.1", port, 5.0));
        clients.back()->Connect();
    }
    // The clients have no thread of their own here, so the set-up waits below keep pumping instead
    // of sleeping.
    auto pumpAll = [&] {
        for (int i = 0; i < kPerRoom; ++i) {
            clients[i]->Poll(inbox[i]);
            clients[i]->Flush();
        }
    };
    // Connect and (for the relay) enter one room.
    std::vector<bool> connected(kPerRoom, false);
    const double deadline = Now() + 5;
    while (Now() < deadline && std::count(connected.begin(), connected.end(), true) < kPerRoom) {
        pumpAll();
        for (int i = 0; i < kPerRoom; ++i) {
            for (auto& e : inbox[i])
                if (e.kind == TransportEvent::Kind::Connected)
                    connected[i] = true;
            inbox[i].clear();
        }
    }
    // The raw host knows no rooms and would just forward these messages to the other clients.
    if (speakRelay) {
        for (int i = 0; i < kPerRoom; ++i) {
            clients[i]->Send(NetChannel::Reliable, MakePacket(WireHello{}));
            clients[i]->Send(NetChannel::Reliable, i == 0 ? MakePacket(WireCreateRoom{.name = "bench"})
                                                          : MakePacket(WireJoinRoom{"bench"}));
            // Joined one after another, client i is actor i + 1.
            clients[i]->Send(NetChannel::Reliable,
                             MakePacket(WireInstantiate{.viewId = PoseView(i), .templateName = "Player"}));
            // These 50 ms let the relay handle one client's entry before the next one asks, which
            // keeps actor numbers in the order PoseView relies on.
            const double until = Now() + 0.05;
            while (Now() < until)
                pumpAll();
        }
    }
    // Late set-up traffic arrives during this pause and is then thrown away, so it counts neither
    // as a sample nor as a pose.
    const double settle = Now() + 0.2;
    while (Now() < settle)
        pumpAll();
    for (auto& box : inbox)
        box.clear();

    std::vector<double> samples;
    size_t poses = 0;
    std::vector<double> nextCall(kPerRoom), nextPose(kPerRoom);
    const double start = Now();
    // Starts are 2.1 ms apart, so client 5 begins 10.5 ms after client 0, still within one 16.7 ms
    // period, and the six don't send in one burst.
    for (int i = 0; i < kPerRoom; ++i)
        nextCall[i] = nextPose[i] = start + i * 0.0021;
    while (Now() - start < seconds) {
        const double now = Now();
        for (int i = 0; i < kPerRoom; ++i) {
            if (now >= nextCall[i]) {
                // The due time moves on by a fixed period, not from now, so a late pass doesn't
                // lower the rate: a call due at 1.000 s but sent at 1.003 s is still followed by
                // one due at 1.0167 s.
                nextCall[i] += 1.0 / 60;
                Bytes payload(kPayload, 0);
                std::memcpy(payload.data(), &now, sizeof now);
                clients[i]->Send(NetChannel::Reliable, RpcPacket(1, std::move(payload)));
            }
            if (now >= nextPose[i]) {
                nextPose[i] += 1.0 / 20;
                clients[i]->Send(NetChannel::Pose,
                                 MakePacket(WirePose{.viewId = PoseView(i), .sendTime = float(now)}));
            }
        }
        pumpAll();
        // One reading serves the whole batch, so a sample also includes the time a packet waited
        // for this poll.
        const double received = Now();
        for (auto& box : inbox) {
            for (auto& e : box) {
                if (e.kind == TransportEvent::Kind::Received && e.channel == NetChannel::Pose)
                    ++poses;
                if (e.kind != TransportEvent::Kind::Received || e.channel != NetChannel::Reliable)
                    continue;
                // The relay's own notices share the reliable channel, so only messages that decode
                // as a call with an argument become samples.
                WireRpc rpc;
                WireHeader header;
                if (!ReadWireHeader(e.packet->data(), e.packet->size(), header) ||
                    header.type != WireType::Rpc || !DecodeBody(e.packet->data(), e.packet->size(), rpc) ||
                    rpc.args.empty())
                    continue;
                const Bytes& b = std::get<Bytes>(rpc.args[0]);
                double sent = 0;
                std::memcpy(&sent, b.data(), sizeof sent);
                samples.push_back(received - sent);
            }
            box.clear();
        }
        // Yields the processor to the server thread. The pause adds a little to the latencies, but
        // equally for both servers.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    clients.clear();
    LatencyFigures f;
    f.samples = samples.size();
    f.poses = poses;
    if (samples.empty())
        return f;
    std::sort(samples.begin(), samples.end());
    // Samples are in seconds, hence the factor. Without loss, 3 s give about 6 * 60 * 3 * 5 = 5400
    // samples, so the median is at index 2700 and p99 at index 5346.
    f.median = samples[samples.size() / 2] * 1e6;
    f.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)] * 1e6;
    return f;
}

void BM_EnetRelayLatency(benchmark::State& state) {
    // RawForwarder calls ENet directly, so the library must be up before either server starts. A
    // failed start only breaks out of the loop, so the matching release below still runs.
    EnetAcquire();
    LatencyFigures relay, raw;
    for (auto _ : state) {
        {
            // The block destroys the relay before the raw host starts, so the two never compete
            // for the processor.
            EnetRelayServer server;
            server.core().log.SetEcho(false);
            if (!server.Start({.port = 0, .bindAddress = "127.0.0.1"})) {
                state.SkipWithError("relay did not start");
                break;
            }
            std::atomic<bool> stop{false};
            std::thread t([&] { server.Run(stop); });
            relay = MeasureRoom(server.port(), true, 3.0);
            stop = true;
            // The thread uses server and stop by reference, so it has to end before the block
            // destroys them.
            t.join();
        }
        {
            RawForwarder forwarder;
            if (!forwarder.Start()) {
                state.SkipWithError("raw host did not start");
                break;
            }
            std::atomic<bool> stop{false};
            std::thread t([&] { forwarder.Run(stop); });
            raw = MeasureRoom(forwarder.port(), false, 3.0);
            stop = true;
            t.join();
        }
    }
    state.counters["relay_median_us"] = relay.median;
    state.counters["relay_p99_us"] = relay.p99;
    state.counters["raw_enet_median_us"] = raw.median;
    state.counters["raw_enet_p99_us"] = raw.p99;
    // Relay latency as a multiple of the raw host's: 150 us against 100 us gives 1.5. It is 0 when
    // the raw run brought no samples.
    state.counters["median_ratio"] = raw.median > 0 ? relay.median / raw.median : 0;
    state.counters["samples"] = double(relay.samples);
    state.counters["relay_poses"] = double(relay.poses);
    state.counters["raw_enet_poses"] = double(raw.poses);
    EnetRelease();
}
// A single iteration already measures for a fixed 3 s per server. Real time is used because much
// of the run is spent waiting and the servers work on other threads.
BENCHMARK(BM_EnetRelayLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
