#pragma once
// The relay: peers, the lobby, rooms, and the rules of every message (who may send what through which
// view). Transport-free: the hub and the ENet server feed it packets and carry what it sends. Not
// thread-safe; one thread drives it. A relay of several workers runs one core per worker, all sharing one
// RelayDirectory: a client asking for a room that another worker holds (or should open) is sent there.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/net/relay/RelayDirectory.h"
#include "engine/net/relay/RelayLink.h"
#include "engine/net/relay/RelayLoad.h"
#include "engine/net/relay/RelayRoom.h"
#include "engine/net/wire/PacketPool.h"
#include "engine/net/wire/WireProtocol.h"

namespace engine {

struct RelayOptions {
    double peerTimeout = 5.0;        // seconds of silence before a peer counts as gone
    int maxMalformed = 8;            // malformed messages tolerated per window before a disconnect
    int maxRejected = 200;           // well-formed but refused messages tolerated per window
    double strikeWindow = 10.0;      // seconds
    size_t maxObjectsPerRoom = 4096; // live networked objects kept for replay
    size_t maxBufferedPerRoom = 4096;
    size_t maxInactivePerRoom = 64;
    size_t maxRooms = 0; // rooms the relay opens at most; 0: as many as its load allows
};

struct RelayStats {
    uint64_t received = 0;
    uint64_t forwarded = 0; // packets handed to the link
    uint64_t malformed = 0;
    uint64_t rejected = 0;
    uint64_t disconnected = 0; // peers dropped for garbage or silence
    uint64_t posesShed = 0;    // poses not forwarded because the relay was loaded
    uint64_t refusedFull = 0;  // creates and joins refused for the room limit or the load
};

class RelayCore {
public:
    // Without a directory the core is a relay of its own (one worker, options.maxRooms its limit).
    explicit RelayCore(RelayLink& link, RelayOptions options = {}, RelayDirectory* directory = nullptr,
                       int worker = 0);
    ~RelayCore();
    RelayCore(const RelayCore&) = delete;
    RelayCore& operator=(const RelayCore&) = delete;

    Log log;
    RelayStats stats;

    void OnConnect(PeerId peer, double now);
    void OnReceive(PeerId peer, NetChannel channel, const uint8_t* data, size_t size, double now);
    // The transport lost the peer (or the peer closed). A member leaves its room for good.
    void OnDisconnect(PeerId peer);
    // Drops peers that have been silent longer than the timeout.
    void Tick(double now);

    // How loaded the transport found itself: from Full on no new room opens and nobody new enters one;
    // from ShedPoses on poses are thinned.
    void SetLoadLevel(RelayLoadLevel level);
    RelayLoadLevel loadLevel() const { return loadLevel_; }
    // Sends the lobby a fresh room list when rooms of other workers changed. Called between packets.
    void Refresh();

    RelayDirectory& directory() { return *directory_; }
    int worker() const { return worker_; }

    size_t peerCount() const { return peers_.size(); }
    size_t roomCount() const { return rooms_.size(); }
    const RelayRoom* FindRoom(std::string_view name) const;

private:
    struct Peer {
        PeerId id = 0;
        bool welcomed = false;
        bool inLobby = false;
        std::string nickname;
        RelayRoom* room = nullptr;
        int32_t actor = 0;
        double lastHeard = 0;
        double windowStart = 0;
        int malformed = 0;
        int rejected = 0;
        uint32_t poses = 0; // poses received, for thinning under load
    };

    void Handle(Peer& peer, NetChannel channel, const uint8_t* data, size_t size);
    void HandleLobbyOrRoomOp(Peer& peer, WireType type, const uint8_t* data, size_t size);
    void HandleRoomTraffic(Peer& peer, NetChannel channel, WireType type, const uint8_t* data, size_t size);
    void CreateRoom(Peer& peer, const WireCreateRoom& m);
    void JoinRoom(Peer& peer, const WireJoinRoom& m);
    void LeaveRoom(Peer& peer, bool becomeInactive);
    void CloseRoom(RelayRoom& room);
    void ForwardRpc(Peer& peer, const uint8_t* data, size_t size);
    bool ShedPose(Peer& peer);
    void RefuseBusy(Peer& peer, bool wasCreate);

    void SendTo(PeerId peer, NetChannel channel, const NetPacket& packet);
    template <class T> void SendTo(PeerId peer, const T& message);
    template <class T> void SendToRoom(RelayRoom& room, const T& message, int32_t exceptActor = 0);
    void SendToRoom(RelayRoom& room, NetChannel channel, const NetPacket& packet, int32_t exceptActor);
    void RefuseJoin(Peer& peer, bool wasCreate, JoinFailure code, const std::string& message);
    void SendRoomList(PeerId peer);
    void PublishRoomList();
    // Tells the directory (and so every lobby) how the room looks now.
    void Relist(const RelayRoom& room);
    void Redirect(Peer& peer, int worker);

    void Malformed(Peer& peer, const char* what, const char* why);
    void Rejected(Peer& peer, const char* what, const std::string& why);
    void CountStrike(Peer& peer, int& counter, int limit, const char* reason);
    void Doom(PeerId peer, const char* reason);
    void Kick(PeerId peer, const char* reason);
    std::string Describe(const Peer& peer) const;

    RelayLink& link_;
    RelayOptions options_;
    std::unique_ptr<RelayDirectory> ownDirectory_;
    RelayDirectory* directory_ = nullptr;
    int worker_ = 0;
    uint64_t listedVersion_ = 0;
    double now_ = 0;
    RelayLoadLevel loadLevel_ = RelayLoadLevel::Normal;
    std::unordered_map<PeerId, Peer> peers_;
    std::map<std::string, std::unique_ptr<RelayRoom>, std::less<>> rooms_;
    bool lobbyDirty_ = false;
    std::vector<std::pair<PeerId, const char*>> doomed_; // peers to drop once the current message is done

    // Scratch messages reused between packets so relaying allocates little.
    WireRpc scratchRpc_;
    WireEvent scratchEvent_;
    WireVoice scratchVoice_;
    PacketPool packets_; // forwarded packets, stamped with their sender
};

} // namespace engine
