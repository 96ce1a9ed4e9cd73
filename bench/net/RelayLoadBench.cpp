// bench_relay_load: R rooms of six clients over real UDP on loopback, against the relay and against a raw
// ENet forwarder carrying the same packets. Each client is serviced once per 60 Hz frame, as NetClient is,
// and sends 60 reliable calls and 20 poses a second. The load comes from several threads (whole rooms per
// thread), the server runs in a child process so its CPU time is its own.
//
//   bench_relay_load --rooms 60,120,240 [--seconds 10] [--threads N] [--arrivals 20]
//                    [--server relay|raw|both] [--workers N] [--max-rooms N]
//
// Rooms arrive at a steady rate (--arrivals a second) and play as soon as their six are in, so later rooms
// arrive while earlier ones play; the measured window opens once all have arrived. Per R it prints the
// rooms held (all six let in and nobody dropped) and formed, call latency p50/p99/max, reliable calls lost
// (sent in the window between two players let in, never received), pose loss, players disconnected,
// players refused or unable to connect, the server's CPU and its CPU per delivered message.
#include <enet/enet.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/net/EnetTransport.h"
#include "engine/net/relay/EnetLibrary.h"
#include "engine/net/relay/EnetRelayCluster.h"
#include "engine/net/wire/WireCodec.h"

using namespace engine;

namespace {

constexpr int kPerRoom = 6;
constexpr double kFrame = 1.0 / 60;
constexpr int kPoseEvery = 3; // frames: 20 poses a second
constexpr double kTick = 0.001;
constexpr size_t kCallPayload = 32;
constexpr double kDrainSeconds = 3.0;
constexpr double kSetupSeconds = 20.0;
constexpr double kLatencyBucket = 1e-4; // 0.1 ms
constexpr size_t kLatencyBuckets = 50000;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepUntil(double t) {
    const double wait = t - Now();
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

// ---------------------------------------------------------------- the raw forwarder

// An ENet host that forwards every packet to the other members of the sender's room, on the same channel,
// with nothing read but the first packet of a peer (its room number, 4 bytes). The floor any relay over
// ENet pays for the same deliveries.
class RoomForwarder {
public:
    bool Start() {
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        host_ = enet_host_create(&a, ENET_PROTOCOL_MAXIMUM_PEER_ID, kNetChannelCount, 0, 0);
        if (!host_)
            return false;
        // The same burst room as the relay asks for.
        const int bytes = 4 << 20;
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, bytes);
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, bytes);
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
        return true;
    }
    ~RoomForwarder() {
        if (host_)
            enet_host_destroy(host_);
    }
    void Run(const volatile sig_atomic_t& stop) {
        ENetEvent e;
        while (!stop) {
            if (enet_host_service(host_, &e, 5) <= 0)
                continue;
            do {
                if (e.type == ENET_EVENT_TYPE_RECEIVE)
                    Forward(e);
                else if (e.type == ENET_EVENT_TYPE_DISCONNECT)
                    Leave(e.peer);
            } while (enet_host_check_events(host_, &e) > 0);
            enet_host_flush(host_);
        }
    }
    uint16_t port() const { return port_; }

private:
    void Forward(ENetEvent& e) {
        const uintptr_t room = reinterpret_cast<uintptr_t>(e.peer->data);
        if (room == 0) {
            uint32_t index = 0;
            if (e.packet->dataLength == sizeof index) {
                std::memcpy(&index, e.packet->data, sizeof index);
                if (rooms_.size() <= index)
                    rooms_.resize(index + 1);
                rooms_[index].push_back(e.peer);
                e.peer->data = reinterpret_cast<void*>(uintptr_t(index) + 1);
            }
        } else {
            for (ENetPeer* p : rooms_[room - 1]) {
                if (p == e.peer)
                    continue;
                ENetPacket* copy = enet_packet_create(e.packet->data, e.packet->dataLength,
                                                      e.packet->flags & ENET_PACKET_FLAG_RELIABLE);
                if (enet_peer_send(p, e.channelID, copy) != 0)
                    enet_packet_destroy(copy);
            }
        }
        enet_packet_destroy(e.packet);
    }
    void Leave(ENetPeer* peer) {
        const uintptr_t room = reinterpret_cast<uintptr_t>(peer->data);
        if (room != 0)
            std::erase(rooms_[room - 1], peer);
        peer->data = nullptr;
    }

    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    std::vector<std::vector<ENetPeer*>> rooms_;
};

// ---------------------------------------------------------------- the server process

enum class ServerKind { Relay, Raw };

struct ServerSettings {
    ServerKind kind = ServerKind::Relay;
    int workers = 0;
    int maxRooms = 0;
};

volatile sig_atomic_t gServerStop = 0;
void OnServerStop(int) {
    gServerStop = 1;
}

struct ServerProcess {
    pid_t pid = -1;
    std::vector<uint16_t> ports; // clients of room r connect to ports[r % size]; empty when it failed
};

// Sends the ports (count first) to the parent.
bool Report(int fd, const std::vector<uint16_t>& ports) {
    const uint16_t count = uint16_t(ports.size());
    return write(fd, &count, sizeof count) == sizeof count &&
           write(fd, ports.data(), ports.size() * sizeof(uint16_t)) ==
               ssize_t(ports.size() * sizeof(uint16_t));
}

// Raw forwarders, one per thread like relay workers; a room's clients all go to the same one.
void RunRawForwarders(int fd, int count) {
    std::vector<std::unique_ptr<RoomForwarder>> forwarders;
    std::vector<uint16_t> ports;
    for (int i = 0; i < count; ++i) {
        forwarders.push_back(std::make_unique<RoomForwarder>());
        if (!forwarders.back()->Start())
            return (void)Report(fd, {});
        ports.push_back(forwarders.back()->port());
    }
    if (!Report(fd, ports))
        return;
    std::vector<std::thread> threads;
    for (auto& f : forwarders)
        threads.emplace_back([&f] { f->Run(gServerStop); });
    for (std::thread& t : threads)
        t.join();
}

// The relay as `vocantis relay --workers N` runs it; clients know only worker 0's port.
void RunRelay(int fd, const ServerSettings& settings) {
    RelayOptions options;
    options.maxRooms = size_t(settings.maxRooms);
    EnetRelayCluster relay(options, std::max(1, settings.workers));
    for (int i = 0; i < relay.workerCount(); ++i)
        relay.worker(i).core().log.SetEcho(std::getenv("VOCANTIS_LOG") != nullptr);
    if (!relay.Start({.port = 0, .bindAddress = "127.0.0.1"}))
        return (void)Report(fd, {});
    if (!Report(fd, {relay.port()}))
        return;
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        while (!gServerStop)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop = true;
    });
    relay.Run(stop);
    watcher.join();
}

// Forks a child that runs the server on free ports of 127.0.0.1 and reports them through a pipe.
ServerProcess StartServer(const ServerSettings& settings) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::signal(SIGTERM, OnServerStop);
        if (settings.kind == ServerKind::Raw)
            RunRawForwarders(fds[1], std::max(1, settings.workers));
        else
            RunRelay(fds[1], settings);
        _exit(0);
    }
    close(fds[1]);
    ServerProcess p{pid, {}};
    uint16_t count = 0;
    if (read(fds[0], &count, sizeof count) == sizeof count && count > 0) {
        p.ports.resize(count);
        if (read(fds[0], p.ports.data(), count * sizeof(uint16_t)) != ssize_t(count * sizeof(uint16_t)))
            p.ports.clear();
    }
    close(fds[0]);
    return p;
}

void StopServer(ServerProcess& p) {
    if (p.pid <= 0)
        return;
    kill(p.pid, SIGTERM);
    waitpid(p.pid, nullptr, 0);
    p.pid = -1;
}

// User plus system CPU seconds of a process so far.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i)
        fields >> skip;
    double utime = 0, stime = 0;
    fields >> utime >> stime;
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// ---------------------------------------------------------------- the clients

// What a load thread counts; merged after the run.
struct Tally {
    std::vector<uint64_t> latency = std::vector<uint64_t>(kLatencyBuckets + 1, 0);
    double maxLatency = 0;
    uint64_t callsExpected = 0, callsReceived = 0;
    uint64_t posesExpected = 0, posesReceived = 0;
    uint64_t deliveries = 0; // every call and pose received in the window
    int disconnects = 0, refused = 0, unconnected = 0;
    int roomsFormed = 0, roomsHeld = 0;
    int lateFrames = 0, frames = 0;

    void Add(const Tally& o) {
        for (size_t i = 0; i < latency.size(); ++i)
            latency[i] += o.latency[i];
        maxLatency = std::max(maxLatency, o.maxLatency);
        callsExpected += o.callsExpected, callsReceived += o.callsReceived;
        posesExpected += o.posesExpected, posesReceived += o.posesReceived;
        deliveries += o.deliveries;
        disconnects += o.disconnects, refused += o.refused, unconnected += o.unconnected;
        roomsFormed += o.roomsFormed, roomsHeld += o.roomsHeld;
        lateFrames += o.lateFrames, frames += o.frames;
    }
    double Percentile(double q) const {
        uint64_t total = 0;
        for (uint64_t n : latency)
            total += n;
        if (total == 0)
            return 0;
        const uint64_t rank = uint64_t(std::ceil(q * double(total)));
        uint64_t seen = 0;
        for (size_t i = 0; i < latency.size(); ++i) {
            seen += latency[i];
            if (seen >= rank)
                return (double(i) + 0.5) * kLatencyBucket;
        }
        return maxLatency;
    }
};

// The schedule every load thread follows. Rooms arrive at a steady rate and play as soon as they are
// complete, so later rooms arrive while earlier ones play; the measured window opens once every room has
// arrived (and been let in or refused).
struct Schedule {
    double epoch = Now();                // poses carry their send time from here
    std::atomic<double> measureStart{0}; // 0 until set
    double seconds = 10;
    double roomInterval = 0.3; // seconds between two rooms of one thread
    std::atomic<int> settled{0};

    bool InWindow(double t) const {
        const double start = measureStart.load();
        return start > 0 && t >= start && t < start + seconds;
    }
};

enum class Phase { Connecting, Entering, Playing, Refused, Lost, Unconnected };

struct LoadClient {
    std::unique_ptr<EnetTransport> link;
    int room = 0, slot = 0;
    int actor = 0;    // given by the relay; the slot + 1 on the raw forwarder
    double phase = 0; // offset of its frames within the 60 Hz period
    double nextFrame = 0;
    long frame = 0;
    Phase state = Phase::Connecting;
    bool connected = false;
    bool helloSent = false;
    uint16_t redirectPort = 0;
    bool joinedOnce = false;
    double joinedAt = 0, lostAt = 0;
    uint32_t seq = 0;       // calls sent in all
    uint32_t callsSent = 0; // in the measured window
    uint32_t posesSent = 0;
    std::array<uint32_t, kPerRoom> callsFrom{};
    std::array<uint32_t, kPerRoom> posesFrom{};
    std::array<uint32_t, kPerRoom> nextSeq{};
    bool outOfOrder = false;
};

// One thread's share: whole rooms, stepped frame by frame.
class LoadThread {
public:
    LoadThread(int firstRoom, int roomCount, std::vector<uint16_t> ports, ServerKind kind, Schedule& schedule)
        : firstRoom_(firstRoom), roomCount_(roomCount), ports_(std::move(ports)), kind_(kind),
          schedule_(schedule) {}

    // Each client runs its own 60 Hz frame at its own phase, as players' machines would; the thread wakes
    // every millisecond and steps the clients whose frame is due.
    void Run(unsigned seed) {
        uint64_t random = seed * 2654435761u + 1;
        for (int r = 0; r < roomCount_; ++r)
            for (int s = 0; s < kPerRoom; ++s) {
                random = random * 6364136223846793005ull + 1442695040888963407ull;
                const double phase = double(random >> 11) / double(1ull << 53) * kFrame;
                clients_.push_back({.room = firstRoom_ + r, .slot = s, .phase = phase});
            }
        const double begin = Now();
        const double setupDeadline = begin + kSetupSeconds;
        bool reportedSettled = false;
        int started = 0;
        for (double tick = begin;; tick += kTick) {
            SleepUntil(tick);
            const double now = Now();
            while (started < roomCount_ && now >= begin + started * schedule_.roomInterval)
                StartRoom(started++);
            for (LoadClient& c : clients_) {
                if (!c.link || now < c.nextFrame)
                    continue;
                ++tally_.frames;
                if (now - c.nextFrame > kFrame / 4)
                    ++tally_.lateFrames;
                c.nextFrame = std::max(c.nextFrame + kFrame, now - kFrame);
                StepClient(c, c.frame++);
            }
            if (!reportedSettled && started == roomCount_ && (Settled() || now > setupDeadline)) {
                reportedSettled = true;
                schedule_.settled.fetch_add(1);
            }
            const double start = schedule_.measureStart.load();
            if (start > 0 && now > start + schedule_.seconds + kDrainSeconds)
                break;
        }
        Finish();
    }

    const Tally& tally() const { return tally_; }

private:
    void StartRoom(int r) {
        for (int s = 0; s < kPerRoom; ++s) {
            LoadClient& c = clients_[size_t(r * kPerRoom + s)];
            c.link =
                std::make_unique<EnetTransport>("127.0.0.1", ports_[size_t(c.room) % ports_.size()], 10.0);
            c.link->Connect();
            c.nextFrame = Now() + c.phase;
        }
    }

    static bool Arriving(const LoadClient& c) {
        return c.state == Phase::Connecting || c.state == Phase::Entering;
    }

    bool Settled() const { return std::none_of(clients_.begin(), clients_.end(), Arriving); }

    // A room plays once nobody of it is still arriving.
    bool RoomReady(const LoadClient& c) {
        for (int s = 0; s < kPerRoom; ++s)
            if (Arriving(Member(c, s)))
                return false;
        return true;
    }

    LoadClient& Member(const LoadClient& c, int slot) {
        return clients_[size_t((c.room - firstRoom_) * kPerRoom + slot)];
    }

    void Send(LoadClient& c, NetChannel channel, NetPacket packet) {
        c.link->Send(channel, std::move(packet));
    }

    void EnterRoom(LoadClient& c) {
        const std::string name = "load" + std::to_string(c.room);
        if (kind_ == ServerKind::Raw) {
            const uint32_t index = uint32_t(c.room);
            Bytes b(sizeof index);
            std::memcpy(b.data(), &index, sizeof index);
            Send(c, NetChannel::Reliable, std::make_shared<const Bytes>(std::move(b)));
            c.actor = c.slot + 1;
            c.state = Phase::Playing;
            c.joinedOnce = true;
            c.joinedAt = Now();
            return;
        }
        if (!c.helloSent)
            Send(c, NetChannel::Reliable,
                 MakePacket(WireHello{.nickname = name + "-" + std::to_string(c.slot)}));
        c.helloSent = true;
        c.state = Phase::Entering;
        if (c.slot == 0)
            Send(c, NetChannel::Reliable, MakePacket(WireCreateRoom{.name = name, .maxPlayers = kPerRoom}));
        else
            Send(c, NetChannel::Reliable, MakePacket(WireJoinRoom{name}));
    }

    // Each client moves one object, its actor's first view (the raw forwarder's clients use their slot).
    static int32_t ViewOf(int actor) { return actor * kViewIdsPerActor + 1; }

    int SlotOfActor(const LoadClient& c, int actor) {
        for (int s = 0; s < kPerRoom; ++s)
            if (Member(c, s).actor == actor)
                return s;
        return -1;
    }

    void OnMessage(LoadClient& c, const TransportEvent& e, double now) {
        const Bytes& p = *e.packet;
        if (kind_ == ServerKind::Raw)
            return OnTraffic(c, e.channel, p, now);
        WireHeader header;
        if (!ReadWireHeader(p.data(), p.size(), header))
            return;
        switch (header.type) {
        case WireType::RoomJoined: {
            WireRoomJoined m;
            if (!DecodeBody(p.data(), p.size(), m))
                return;
            c.actor = m.localActor;
            c.state = Phase::Playing;
            c.joinedOnce = true;
            c.joinedAt = now;
            Send(c, NetChannel::Reliable,
                 MakePacket(WireInstantiate{.viewId = ViewOf(c.actor), .templateName = "Player"}));
            return;
        }
        case WireType::JoinFailed:
            c.state = Phase::Refused;
            return;
        case WireType::Redirect: {
            // The room is on another worker: connect there and ask again, as NetClient does.
            WireRedirect m;
            if (DecodeBody(p.data(), p.size(), m))
                c.redirectPort = m.port;
            return;
        }
        case WireType::Rpc:
        case WireType::Pose:
            return OnTraffic(c, e.channel, p, now);
        default:
            return;
        }
    }

    // A call or pose from another member: the payload says who sent it, when, and which one it was.
    void OnTraffic(LoadClient& c, NetChannel channel, const Bytes& p, double now) {
        if (channel == NetChannel::Reliable) {
            WireRpc rpc;
            if (!DecodeMessageAs(p, rpc) || rpc.args.empty())
                return;
            const Bytes* b = std::get_if<Bytes>(&rpc.args[0]);
            if (!b || b->size() < kCallPayload)
                return;
            double sent = 0;
            uint32_t slot = 0, seq = 0;
            std::memcpy(&sent, b->data(), sizeof sent);
            std::memcpy(&slot, b->data() + 8, sizeof slot);
            std::memcpy(&seq, b->data() + 12, sizeof seq);
            if (slot >= kPerRoom)
                return;
            if (seq != c.nextSeq[slot])
                c.outOfOrder = true;
            c.nextSeq[slot] = seq + 1;
            if (!schedule_.InWindow(sent))
                return;
            ++c.callsFrom[slot];
            ++tally_.deliveries;
            const double latency = now - sent;
            tally_.maxLatency = std::max(tally_.maxLatency, latency);
            ++tally_.latency[std::min(kLatencyBuckets, size_t(latency / kLatencyBucket))];
        } else if (channel == NetChannel::Pose) {
            WirePose pose;
            if (!DecodeMessageAs(p, pose))
                return;
            const int slot = SlotOfActor(c, pose.viewId / kViewIdsPerActor);
            if (slot < 0 || slot >= kPerRoom)
                return;
            if (!schedule_.InWindow(schedule_.epoch + double(pose.sendTime)))
                return;
            ++c.posesFrom[slot];
            ++tally_.deliveries;
        }
    }

    template <class T> static bool DecodeMessageAs(const Bytes& p, T& out) {
        WireHeader header;
        return ReadWireHeader(p.data(), p.size(), header) && header.type == T::kType &&
               DecodeBody(p.data(), p.size(), out);
    }

    void StepClient(LoadClient& c, long frame) {
        if (!c.link)
            return;
        events_.clear();
        c.link->Poll(events_);
        const double now = Now();
        for (const TransportEvent& e : events_) {
            switch (e.kind) {
            case TransportEvent::Kind::Connected:
                c.connected = true;
                break;
            case TransportEvent::Kind::Received:
                OnMessage(c, e, now);
                break;
            case TransportEvent::Kind::Disconnected:
                if (c.state == Phase::Connecting && !e.neverConnected)
                    c.state = Phase::Lost;
                else if (c.state == Phase::Connecting)
                    c.state = Phase::Unconnected;
                else if (c.state != Phase::Refused)
                    c.state = Phase::Lost;
                c.lostAt = now;
                break;
            }
            if (c.state == Phase::Lost || c.state == Phase::Unconnected)
                break;
        }
        // Joiners wait for the room's creator to be in, and go when it was turned away.
        const Phase creator = Member(c, 0).state;
        if (c.slot != 0 && Arriving(c) && (creator == Phase::Refused || creator == Phase::Unconnected))
            c.state = Phase::Refused;
        if (c.state == Phase::Connecting && c.connected && !c.helloSent &&
            (c.slot == 0 || Member(c, 0).state == Phase::Playing))
            EnterRoom(c);
        if (c.state == Phase::Refused) {
            c.link.reset(); // a refused player goes away
            return;
        }
        if (c.redirectPort != 0) {
            c.link = std::make_unique<EnetTransport>("127.0.0.1", std::exchange(c.redirectPort, 0), 10.0);
            c.link->Connect();
            c.connected = c.helloSent = false;
            c.state = Phase::Connecting;
            return;
        }
        if (c.state == Phase::Playing && RoomReady(c))
            SendTraffic(c, frame, now);
        if (c.link)
            c.link->Flush();
    }

    void SendTraffic(LoadClient& c, long frame, double now) {
        const double start = schedule_.measureStart.load();
        if (start > 0 && now >= start + schedule_.seconds)
            return; // the drain: what is under way arrives
        const bool counted = schedule_.InWindow(now);
        Bytes payload(kCallPayload, 0);
        const uint32_t slot = uint32_t(c.slot);
        std::memcpy(payload.data(), &now, sizeof now);
        std::memcpy(payload.data() + 8, &slot, sizeof slot);
        std::memcpy(payload.data() + 12, &c.seq, sizeof c.seq);
        ++c.seq;
        c.callsSent += counted;
        Send(c, NetChannel::Reliable,
             MakePacket(WireRpc{.viewId = 1,
                                .target = uint8_t(WireRpcTarget::Others),
                                .method = "Fire",
                                .args = {std::move(payload)}}));
        if ((frame + c.slot) % kPoseEvery == 0) {
            c.posesSent += counted;
            Send(c, NetChannel::Pose,
                 MakePacket(WirePose{.viewId = ViewOf(c.actor), .sendTime = float(now - schedule_.epoch)}));
        }
    }

    void Finish() {
        for (int r = 0; r < roomCount_; ++r) {
            bool formed = true, held = true;
            for (int s = 0; s < kPerRoom; ++s) {
                const LoadClient& c = clients_[size_t(r * kPerRoom + s)];
                formed = formed && c.joinedOnce;
                held = held && c.state == Phase::Playing;
                if (c.state == Phase::Lost && c.joinedOnce)
                    ++tally_.disconnects;
                if (c.state == Phase::Refused)
                    ++tally_.refused;
                if (c.state == Phase::Unconnected || c.state == Phase::Connecting)
                    ++tally_.unconnected;
            }
            tally_.roomsFormed += formed;
            tally_.roomsHeld += formed && held;
            // Every member let in should have had every call and pose that another member sent in the
            // window (a room part of whose players were refused still plays).
            for (int s = 0; s < kPerRoom; ++s) {
                const LoadClient& sender = clients_[size_t(r * kPerRoom + s)];
                for (int t = 0; t < kPerRoom; ++t) {
                    const LoadClient& receiver = clients_[size_t(r * kPerRoom + t)];
                    if (t == s || !sender.joinedOnce || !receiver.joinedOnce)
                        continue;
                    tally_.callsExpected += sender.callsSent;
                    tally_.callsReceived += receiver.callsFrom[size_t(s)];
                    tally_.posesExpected += sender.posesSent;
                    tally_.posesReceived += receiver.posesFrom[size_t(s)];
                }
            }
        }
        clients_.clear();
    }

    int firstRoom_, roomCount_;
    std::vector<uint16_t> ports_;
    ServerKind kind_;
    Schedule& schedule_;
    std::vector<LoadClient> clients_;
    std::vector<TransportEvent> events_;
    Tally tally_;
};

struct RunSettings {
    int rooms = 60;
    double seconds = 10;
    double arrivals = 20; // rooms a second, over all threads
    int threads = 4;
    ServerSettings server;
};

struct RunResult {
    Tally tally;
    double cpuSeconds = 0;
    bool started = false;
};

RunResult RunLoad(const RunSettings& settings) {
    RunResult result;
    ServerProcess server = StartServer(settings.server);
    if (server.ports.empty()) {
        StopServer(server);
        return result;
    }
    result.started = true;
    Schedule schedule;
    schedule.seconds = settings.seconds;
    const int threads = std::max(1, std::min(settings.threads, settings.rooms));
    schedule.roomInterval = double(threads) / settings.arrivals;
    std::vector<std::unique_ptr<LoadThread>> loads;
    std::vector<std::thread> running;
    int first = 0;
    for (int t = 0; t < threads; ++t) {
        const int count = settings.rooms / threads + (t < settings.rooms % threads ? 1 : 0);
        loads.push_back(
            std::make_unique<LoadThread>(first, count, server.ports, settings.server.kind, schedule));
        first += count;
    }
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] { loads[size_t(t)]->Run(unsigned(t + 1)); });
    while (schedule.settled.load() < threads)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A second of play before the measured window, so the window starts in a steady state.
    const double start = Now() + 1.0;
    const double cpuBefore = (SleepUntil(start), ProcessCpuSeconds(server.pid));
    schedule.measureStart = start;
    SleepUntil(start + settings.seconds);
    result.cpuSeconds = ProcessCpuSeconds(server.pid) - cpuBefore;
    for (std::thread& t : running)
        t.join();
    for (auto& l : loads)
        result.tally.Add(l->tally());
    StopServer(server);
    return result;
}

void PrintHeader() {
    std::printf("%-6s %6s %5s %5s %8s %8s %8s %10s %7s %6s %7s %6s %6s %9s %6s\n", "server", "rooms", "held",
                "formd", "p50_ms", "p99_ms", "max_ms", "calls_lost", "pose_%", "disc", "refused", "unconn",
                "cpu_%", "us/deliv", "late_%");
}

void PrintRow(const char* name, int rooms, const RunSettings& s, const RunResult& r) {
    if (!r.started) {
        std::printf("%-6s %6d  (server did not start)\n", name, rooms);
        return;
    }
    const Tally& t = r.tally;
    const double poseLoss =
        t.posesExpected ? 100.0 * double(t.posesExpected - std::min(t.posesExpected, t.posesReceived)) /
                              double(t.posesExpected)
                        : 0;
    const uint64_t lost = t.callsExpected - std::min(t.callsExpected, t.callsReceived);
    std::printf("%-6s %6d %5d %5d %8.2f %8.2f %8.1f %10llu %7.2f %6d %7d %6d %6.0f %9.2f %6.1f\n", name,
                rooms, t.roomsHeld, t.roomsFormed, t.Percentile(0.5) * 1e3, t.Percentile(0.99) * 1e3,
                t.maxLatency * 1e3, static_cast<unsigned long long>(lost), poseLoss, t.disconnects, t.refused,
                t.unconnected, 100.0 * r.cpuSeconds / s.seconds,
                t.deliveries ? 1e6 * r.cpuSeconds / double(t.deliveries) : 0,
                t.frames ? 100.0 * t.lateFrames / t.frames : 0);
    std::fflush(stdout);
}

std::vector<int> ParseList(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty())
            out.push_back(std::stoi(item));
    return out;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_relay_load [--rooms 60,120,240] [--seconds 10] [--threads N]\n"
                 "                        [--arrivals rooms/s] [--server relay|raw|both] [--workers N]\n"
                 "                        [--max-rooms N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> rooms{60, 120, 240};
    RunSettings settings;
    settings.threads = int(std::max(2u, std::thread::hardware_concurrency() / 2));
    std::string servers = "both";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const std::string value = argv[++i];
        if (arg == "--rooms")
            rooms = ParseList(value);
        else if (arg == "--seconds")
            settings.seconds = std::stod(value);
        else if (arg == "--arrivals")
            settings.arrivals = std::stod(value);
        else if (arg == "--threads")
            settings.threads = std::stoi(value);
        else if (arg == "--server")
            servers = value;
        else if (arg == "--workers")
            settings.server.workers = std::stoi(value);
        else if (arg == "--max-rooms")
            settings.server.maxRooms = std::stoi(value);
        else
            return Usage();
    }
    if (servers != "relay" && servers != "raw" && servers != "both")
        return Usage();
    if (!EnetAcquire()) {
        std::fprintf(stderr, "ENet could not be initialised\n");
        return 1;
    }
    std::printf(
        "rooms of %d clients, 60 calls + 20 poses/s each, %.0f rooms/s arriving, %.0f s measured, %d load "
        "threads, %u hardware threads\n",
        kPerRoom, settings.arrivals, settings.seconds, settings.threads, std::thread::hardware_concurrency());
    PrintHeader();
    for (int r : rooms) {
        RunSettings run = settings;
        run.rooms = r;
        if (servers != "raw") {
            run.server.kind = ServerKind::Relay;
            PrintRow("relay", r, run, RunLoad(run));
        }
        if (servers != "relay") {
            run.server.kind = ServerKind::Raw;
            PrintRow("raw", r, run, RunLoad(run));
        }
    }
    EnetRelease();
    return 0;
}
