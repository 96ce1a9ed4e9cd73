/*
 * Applies the relay's rules to each packet a client sends, then answers the sender, forwards a
 * copy to the room, or drops the packet and counts a strike. OnReceive runs Handle, which deals
 * with Hello and Ping itself and passes the rest to the lobby and room operations or to the room
 * traffic. A peer holds a raw pointer to its room and its actor number there, while rooms_ owns
 * the room until its last member leaves. Handlers hold references into peers_ and rooms_, so
 * disconnects decided during a packet wait in doomed_ and list updates wait behind lobbyDirty_
 * until Handle has returned.
 */
#include "engine/net/relay/RelayCore.h"

#include <algorithm>
#include <cmath>

#include "engine/net/wire/WireCodec.h"

namespace engine {

namespace {
// One NaN or infinite component fails the whole value. Instantiate and Pose test this before
// anything is stored or forwarded, so such numbers never reach the other clients.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// Lists the types a client may send; Handle counts the rest as malformed. A new client message
// must be added here and also get a case further down, because the default branch of
// HandleRoomTraffic drops an unhandled type without a log line.
bool IsRelayBound(WireType type) {
    switch (type) {
    case WireType::Hello:
    case WireType::Ping:
    case WireType::SetNickname:
    case WireType::JoinLobby:
    case WireType::CreateRoom:
    case WireType::JoinRoom:
    case WireType::LeaveRoom:
    case WireType::SetMaster:
    case WireType::SetRoomFlags:
    case WireType::SetRoomLevel:
    case WireType::Instantiate:
    case WireType::Rpc:
    case WireType::Pose:
    case WireType::Event:
    case WireType::Voice:
        return true;
    default:
        return false;
    }
}
// A copy of a received packet with the true sender written in, in a buffer of the pool.
NetPacket Stamped(PacketPool& pool, const uint8_t* data, size_t size, int32_t actor) {
    std::shared_ptr<Bytes> bytes = pool.Acquire();
    // assign replaces both the contents and the length, so nothing from an earlier use of the
    // buffer stays behind. The body is passed on as received, without encoding it again.
    bytes->assign(data, data + size);
    // Receivers see the actor number the relay assigned, whatever the client wrote in that field.
    WriteStampedSender(*bytes, actor);
    return bytes;
}
} // namespace

RelayCore::RelayCore(RelayLink& link, RelayOptions options, RelayDirectory* directory, int worker)
    : link_(link), options_(options), directory_(directory), worker_(worker) {
    // The core's own directory has a single worker, so the index passed in gives way to 0. The
    // rest of the class goes through directory_ in both cases; ownDirectory_ only keeps the object
    // alive.
    if (!directory_) {
        ownDirectory_ = std::make_unique<RelayDirectory>(1, options.maxRooms);
        directory_ = ownDirectory_.get();
        worker_ = 0;
    }
    log.SetName("relay");
}

void RelayCore::SetLoadLevel(RelayLoadLevel level) {
    // The level is kept in two places: JoinRoom and ShedPose read the local copy, and the
    // directory gets it under this worker's index.
    loadLevel_ = level;
    directory_->SetWorkerLoad(worker_, level);
}

void RelayCore::Refresh() {
    // PublishRoomList records the version it lists, so repeated calls send nothing until the
    // directory changes again.
    if (directory_->version() != listedVersion_)
        PublishRoomList();
}

RelayCore::~RelayCore() = default;

const RelayRoom* RelayCore::FindRoom(std::string_view name) const {
    // The map's transparent comparison allows a lookup by string_view without building a string.
    // The pointer returned is good only until CloseRoom erases that room.
    const auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

std::string RelayCore::Describe(const Peer& peer) const {
    std::string s = "peer " + std::to_string(peer.id);
    if (peer.room)
        s += " (actor " + std::to_string(peer.actor) + " in " + peer.room->name + ")";
    return s;
}

// ---------------------------------------------------------------- peers

void RelayCore::OnConnect(PeerId id, double now) {
    now_ = now;
    Peer& peer = peers_[id];
    // Starts from a blank peer that is not welcomed, so Handle accepts nothing but a Hello from it
    // at first.
    peer = Peer{};
    peer.id = id;
    // With the default of 0, the next Tick could take a new peer for one that has been silent
    // since time zero.
    peer.lastHeard = now;
    peer.windowStart = now;
}

void RelayCore::OnDisconnect(PeerId id) {
    const auto it = peers_.find(id);
    if (it == peers_.end())
        return;
    // The room goes first, because LeaveRoom needs the peer's room and actor. The peer is erased
    // before the list is published, so nothing is sent to it.
    if (it->second.room)
        LeaveRoom(it->second, false);
    peers_.erase(it);
    PublishRoomList();
}

void RelayCore::Kick(PeerId id, const char* reason) {
    const auto it = peers_.find(id);
    if (it == peers_.end())
        return;
    // Logged before LeaveRoom clears the room and actor, so the line still says where the peer
    // was.
    log.Warning("disconnecting " + Describe(it->second) + ": " + reason);
    ++stats.disconnected;
    if (it->second.room)
        LeaveRoom(it->second, false);
    // The entry is gone before the link is told, so an OnDisconnect for the same id finds no peer
    // and returns. Callers must not use their Peer reference after this.
    peers_.erase(it);
    link_.Disconnect(id);
    PublishRoomList();
}

void RelayCore::Tick(double now) {
    now_ = now;
    // Ids are collected first because Kick erases from peers_, which would invalidate the iterator
    // of the loop. The comparison is strict: with the default timeout, a silence of exactly 5
    // seconds is still tolerated.
    std::vector<PeerId> silent;
    for (const auto& [id, peer] : peers_)
        if (now - peer.lastHeard > options_.peerTimeout)
            silent.push_back(id);
    for (PeerId id : silent)
        Kick(id, "timed out");
}

void RelayCore::OnReceive(PeerId id, NetChannel channel, const uint8_t* data, size_t size, double now) {
    now_ = now;
    const auto it = peers_.find(id);
    if (it == peers_.end())
        return;
    Peer& peer = it->second;
    // Counts as a sign of life whatever the packet holds, even when Handle goes on to refuse it.
    peer.lastHeard = now;
    // The window is fixed, not sliding. With the default of 10 seconds and a window begun at 100,
    // strikes add up until 110, and the first packet after that clears both counters and starts a
    // new window at its own time.
    if (now - peer.windowStart > options_.strikeWindow) {
        peer.windowStart = now;
        peer.malformed = 0;
        peer.rejected = 0;
    }
    ++stats.received;
    Handle(peer, channel, data, size);
    // Only now is it possible to erase peers, since Handle and the methods below it work on a
    // reference to the entry. Kick publishes the room list itself and clears lobbyDirty_, so the
    // check below does not send it twice.
    for (const auto& [doomed, reason] : doomed_)
        Kick(doomed, reason);
    doomed_.clear();
    if (lobbyDirty_)
        PublishRoomList();
}

void RelayCore::Doom(PeerId peer, const char* reason) {
    // A peer is listed once and keeps the first reason given, which is the one that gets logged.
    for (const auto& d : doomed_)
        if (d.first == peer)
            return;
    doomed_.emplace_back(peer, reason);
}

void RelayCore::CountStrike(Peer& peer, int& counter, int limit, const char* reason) {
    // The limit is the number tolerated: with maxMalformed at 8, the ninth malformed message in a
    // window dooms the peer. The rest of the current message still runs, as Doom only queues the
    // disconnect.
    if (++counter > limit)
        Doom(peer.id, reason);
}

// For messages that cannot be decoded, hold impossible values or break the handshake. They have
// their own counter with a much lower default limit than Rejected, which takes well-formed
// messages that do not fit the current state, as a client may send by racing with others.
void RelayCore::Malformed(Peer& peer, const char* what, const char* why) {
    ++stats.malformed;
    log.Warning(std::string("dropped malformed ") + what + " from " + Describe(peer) + ": " + why);
    CountStrike(peer, peer.malformed, options_.maxMalformed, "keeps sending malformed messages");
}

void RelayCore::Rejected(Peer& peer, const char* what, const std::string& why) {
    ++stats.rejected;
    log.Warning(std::string("dropped ") + what + " from " + Describe(peer) + ": " + why);
    CountStrike(peer, peer.rejected, options_.maxRejected, "too many refused messages");
}

// ---------------------------------------------------------------- sending

void RelayCore::SendTo(PeerId peer, NetChannel channel, const NetPacket& packet) {
    ++stats.forwarded;
    link_.Send(peer, channel, packet);
}

template <class T> void RelayCore::SendTo(PeerId peer, const T& message) {
    // The relay's own messages go out on the reliable channel, so they keep their place relative
    // to the replayed objects and calls sent the same way.
    SendTo(peer, NetChannel::Reliable, MakePacket(message, packets_));
}

void RelayCore::SendToRoom(RelayRoom& room, NetChannel channel, const NetPacket& packet,
                           int32_t exceptActor) {
    // exceptActor is compared with actor numbers, not peer ids. Passing 0 leaves nobody out,
    // because 0 stands for having no actor.
    for (const RelayMember& m : room.members)
        if (m.actor != exceptActor)
            SendTo(m.peer, channel, packet);
}

template <class T> void RelayCore::SendToRoom(RelayRoom& room, const T& message, int32_t exceptActor) {
    if (room.members.empty())
        return;
    // The message is encoded once and the same packet is handed to the link for each member.
    SendToRoom(room, NetChannel::Reliable, MakePacket(message, packets_), exceptActor);
}

void RelayCore::RefuseJoin(Peer& peer, bool wasCreate, JoinFailure code, const std::string& message) {
    SendTo(peer.id, WireJoinFailed{.wasCreate = wasCreate, .code = int16_t(code), .message = message});
}

void RelayCore::RefuseBusy(Peer& peer, bool wasCreate) {
    ++stats.refusedFull;
    RefuseJoin(peer, wasCreate, JoinFailure::RelayBusy,
               wasCreate ? "The relay is too busy to open another room. Try again soon."
                         : "The relay is too busy to take another player. Try again soon.");
}

bool RelayCore::ShedPose(Peer& peer) {
    // Half the poses go while shedding, three in four when overloaded; interpolation covers the gaps.
    const uint32_t keepEvery = loadLevel_ == RelayLoadLevel::Overloaded  ? 4
                               : loadLevel_ == RelayLoadLevel::ShedPoses ? 2
                                                                         : 1;
    // The counter advances for dropped poses too. When overloaded, poses 0, 4 and 8 of a peer pass
    // and those between are dropped; at the normal level keepEvery is 1 and the remainder is
    // always 0.
    if (peer.poses++ % keepEvery == 0)
        return false;
    ++stats.posesShed;
    return true;
}

void RelayCore::SendRoomList(PeerId peer) {
    constexpr size_t kMaxListed = 500; // keeps the list well inside one message
    SendTo(peer, directory_->Listing(kMaxListed));
}

void RelayCore::Relist(const RelayRoom& room) {
    directory_->Update(
        {room.name, uint8_t(std::min<size_t>(room.members.size(), 255)), room.maxPlayers, room.isOpen},
        room.isVisible);
    // The list is not sent here, so several changes during one packet lead to a single list at the
    // end of OnReceive.
    lobbyDirty_ = true;
}

void RelayCore::Redirect(Peer& peer, int worker) {
    // Only the port is sent. The peer stays connected and unchanged on this worker, and nothing is
    // reserved for it on the other one.
    SendTo(peer.id, WireRedirect{directory_->WorkerPort(worker)});
}

void RelayCore::PublishRoomList() {
    lobbyDirty_ = false;
    // Read before the lists are built, so a change made by another worker in the meantime leaves
    // the versions different and Refresh sends again.
    listedVersion_ = directory_->version();
    for (const auto& [id, peer] : peers_)
        if (peer.inLobby)
            SendRoomList(id);
}

// ---------------------------------------------------------------- messages

void RelayCore::Handle(Peer& peer, NetChannel channel, const uint8_t* data, size_t size) {
    WireHeader header;
    const char* why = "";
    if (!ReadWireHeader(data, size, header, &why))
        return Malformed(peer, "packet", why);
    const char* what = WireTypeName(header.type);
    if (!IsRelayBound(header.type))
        return Malformed(peer, what, "not a message a client sends");

    if (header.type == WireType::Hello) {
        WireHello hello;
        if (!DecodeBody(data, size, hello, &why))
            return Malformed(peer, what, why);
        // Tested before the nickname and the welcome, so a client with another protocol version is
        // dropped at once instead of collecting strikes.
        if (hello.protocol != kWireVersion) {
            log.Warning("" + Describe(peer) + " speaks protocol " + std::to_string(hello.protocol));
            Doom(peer.id, "unsupported protocol version");
            return;
        }
        if (peer.welcomed)
            return Rejected(peer, what, "already connected");
        if (!IsValidNickname(hello.nickname))
            return Malformed(peer, what, "nickname is not valid UTF-8 text");
        peer.welcomed = true;
        peer.nickname = hello.nickname;
        SendTo(peer.id, WireWelcome{});
        return;
    }
    // From here on the peer has been welcomed and has a checked nickname, which the handlers below
    // rely on without testing it again.
    if (!peer.welcomed)
        return Malformed(peer, what, "sent before the hello");
    if (header.type == WireType::Ping) {
        WirePing ping;
        if (!DecodeBody(data, size, ping, &why))
            return Malformed(peer, what, why);
        SendTo(peer.id, WirePong{ping.clientTimeMs});
        return;
    }
    switch (header.type) {
    case WireType::SetNickname:
    case WireType::JoinLobby:
    case WireType::CreateRoom:
    case WireType::JoinRoom:
    case WireType::LeaveRoom:
    case WireType::SetMaster:
    case WireType::SetRoomFlags:
    case WireType::SetRoomLevel:
        return HandleLobbyOrRoomOp(peer, header.type, data, size);
    // Of the types IsRelayBound lets through, Instantiate, Rpc, Pose, Event and Voice are left.
    default:
        return HandleRoomTraffic(peer, channel, header.type, data, size);
    }
}

void RelayCore::HandleLobbyOrRoomOp(Peer& peer, WireType type, const uint8_t* data, size_t size) {
    const char* what = WireTypeName(type);
    const char* why = "";
    switch (type) {
    case WireType::SetNickname: {
        WireSetNickname m;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        if (!IsValidNickname(m.nickname))
            return Malformed(peer, what, "nickname is not valid UTF-8 text");
        peer.nickname = m.nickname;
        if (peer.room) {
            // The name is held twice, in the peer and in its room entry. JoinRoom builds the
            // player list from the room entries, so both must change together or later players
            // would see the old name.
            if (RelayMember* member = peer.room->FindMember(peer.actor))
                member->nickname = m.nickname;
            SendToRoom(*peer.room, WireNicknameChanged{peer.actor, m.nickname}, peer.actor);
        }
        return;
    }
    case WireType::JoinLobby: {
        WireJoinLobby m;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        if (peer.room)
            return Rejected(peer, what, "in a room");
        peer.inLobby = true;
        SendTo(peer.id, WireLobbyJoined{});
        SendRoomList(peer.id);
        return;
    }
    case WireType::CreateRoom: {
        WireCreateRoom m;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        return CreateRoom(peer, m);
    }
    case WireType::JoinRoom: {
        WireJoinRoom m;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        return JoinRoom(peer, m);
    }
    case WireType::LeaveRoom: {
        WireLeaveRoom m;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        if (!peer.room)
            return Rejected(peer, what, "not in a room");
        // Clears peer.room, so the confirmation below goes to a peer already outside. It is not
        // put back in the lobby and gets room lists again only after a JoinLobby.
        LeaveRoom(peer, m.becomeInactive);
        SendTo(peer.id, WireLeftRoom{});
        return;
    }
    case WireType::SetMaster: {
        WireSetMaster m;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        if (!peer.room)
            return Rejected(peer, what, "not in a room");
        RelayRoom& room = *peer.room;
        if (room.masterActor != peer.actor)
            return Rejected(peer, what, "only the master client may hand over");
        if (!room.FindMember(m.actor))
            return Rejected(peer, what, "actor " + std::to_string(m.actor) + " is not here");
        // Handing over to the current master succeeds without a broadcast. A real change goes to
        // the whole room, including the sender, which gets its confirmation that way.
        if (m.actor == room.masterActor)
            return;
        room.masterActor = m.actor;
        SendToRoom(room, WireMasterChanged{m.actor});
        return;
    }
    case WireType::SetRoomFlags: {
        WireSetRoomFlags m;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        if (!peer.room)
            return Rejected(peer, what, "not in a room");
        RelayRoom& room = *peer.room;
        // A flag without its set bit keeps its value: setOpen alone leaves isVisible as it was.
        // The room is then told both resulting values, not just the changed one.
        if (m.setOpen)
            room.isOpen = m.isOpen;
        if (m.setVisible)
            room.isVisible = m.isVisible;
        SendToRoom(room, WireRoomFlags{room.isOpen, room.isVisible});
        Relist(room);
        return;
    }
    case WireType::SetRoomLevel: {
        WireSetRoomLevel m;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        if (!peer.room)
            return Rejected(peer, what, "not in a room");
        if (peer.room->masterActor != peer.actor)
            return Rejected(peer, what, "only the master client sets the scene");
        // Stored as well as broadcast, because WireRoomJoined gives the level to players who enter
        // later. The sender is left out of the broadcast.
        peer.room->level = m.level;
        SendToRoom(*peer.room, WireRoomLevel{m.level}, peer.actor);
        return;
    }
    default:
        return;
    }
}

void RelayCore::CreateRoom(Peer& peer, const WireCreateRoom& m) {
    // A bad name costs a strike and also gets an answer, so the client is not left waiting. The
    // refusals further down are answered without a strike, since an honest client can run into
    // them.
    if (!IsValidRoomName(m.name)) {
        Rejected(peer, "CreateRoom", "room name is empty, longer than 64 bytes or not UTF-8 text");
        return RefuseJoin(peer, true, JoinFailure::InvalidRoomName, "Invalid room name.");
    }
    if (peer.room)
        return RefuseJoin(peer, true, JoinFailure::AlreadyInRoom, "Already in a room.");
    // The claim comes before the room is built, so workers sharing the directory settle who may
    // open the name. Only Open falls out of the switch; the other results have answered the client
    // and return.
    const RoomClaimResult claim = directory_->Claim(m.name, worker_);
    switch (claim.claim) {
    case RoomClaim::Open:
        break;
    case RoomClaim::Elsewhere:
        return Redirect(peer, claim.worker);
    case RoomClaim::Exists:
        return RefuseJoin(peer, true, JoinFailure::RoomExists, "A room with that name already exists.");
    case RoomClaim::Limit:
        ++stats.refusedFull;
        return RefuseJoin(peer, true, JoinFailure::RelayFull,
                          "The relay is full (room limit " + std::to_string(directory_->maxRooms()) +
                              "). Try again later.");
    case RoomClaim::Busy:
        return RefuseBusy(peer, true);
    }
    auto room = std::make_unique<RelayRoom>();
    room->name = m.name;
    room->maxPlayers = m.maxPlayers;
    room->isOpen = m.isOpen;
    room->isVisible = m.isVisible;
    // Taken before the move, which empties the unique_ptr but leaves the room at the same address.
    // Peers can keep raw pointers to it for the same reason.
    RelayRoom& r = *room;
    rooms_.emplace(m.name, std::move(room));
    log.Info("room opened: " + r.name +
             (r.maxPlayers ? " (" + std::to_string(r.maxPlayers) + " players)" : ""));
    SendTo(peer.id, WireRoomCreated{});
    // The creator enters by the normal path, so it gets WireRoomCreated first and then
    // WireRoomJoined, and becomes master as the first member.
    JoinRoom(peer, WireJoinRoom{m.name});
}

void RelayCore::JoinRoom(Peer& peer, const WireJoinRoom& m) {
    if (!IsValidRoomName(m.name)) {
        Rejected(peer, "JoinRoom", "room name is empty, longer than 64 bytes or not UTF-8 text");
        return RefuseJoin(peer, false, JoinFailure::InvalidRoomName, "Invalid room name.");
    }
    if (peer.room)
        return RefuseJoin(peer, false, JoinFailure::AlreadyInRoom, "Already in a room.");
    const auto it = rooms_.find(m.name);
    if (it == rooms_.end()) {
        // A redirect needs another worker's index. If the directory names this worker although
        // rooms_ has no such room, sending the client here again would only repeat the question,
        // so it gets RoomNotFound.
        if (const int holder = directory_->Locate(m.name); holder >= 0 && holder != worker_)
            return Redirect(peer, holder);
        return RefuseJoin(peer, false, JoinFailure::RoomNotFound, "Room does not exist.");
    }
    RelayRoom& room = *it->second;
    if (!room.isOpen)
        return RefuseJoin(peer, false, JoinFailure::RoomClosed, "Room is closed.");
    if (room.IsFull())
        return RefuseJoin(peer, false, JoinFailure::RoomFull, "Room is full.");
    // Numbers are handed out upwards and not reused when players leave, so a long-lived room can
    // run out of them with seats still free. The client is told the room is full.
    if (room.nextActor > kMaxActorNumber)
        return RefuseJoin(peer, false, JoinFailure::RoomFull, "Room is full.");
    // A room just created for this peer was checked for load by CreateRoom.
    if (!room.members.empty() && loadLevel_ >= RelayLoadLevel::Full)
        return RefuseBusy(peer, false);

    const int32_t actor = room.nextActor++;
    room.members.push_back({peer.id, actor, peer.nickname});
    // 0 means that no master has been chosen yet, so the first player to enter takes the role.
    if (room.masterActor == 0)
        room.masterActor = actor;
    peer.room = &room;
    peer.actor = actor;
    // Ends the room lists for this peer; leaving the room later does not turn them on again.
    peer.inLobby = false;

    WireRoomJoined joined{.name = room.name,
                          .maxPlayers = room.maxPlayers,
                          .isOpen = room.isOpen,
                          .isVisible = room.isVisible,
                          .localActor = actor,
                          .masterActor = room.masterActor,
                          .level = room.level};
    // The new member is already in the list, so the client finds itself among the players and can
    // recognise its entry by localActor.
    for (const RelayMember& member : room.members)
        joined.players.push_back({member.actor, member.nickname, false});
    for (const RelayMember& member : room.inactive)
        joined.players.push_back({member.actor, member.nickname, true});
    SendTo(peer.id, joined);
    // What a player entering later must see: every live object, then the buffered calls, in order.
    for (const RelayObject& o : room.objects)
        SendTo(peer.id, NetChannel::Reliable, o.instantiate);
    for (const RelayBufferedCall& c : room.buffered)
        SendTo(peer.id, NetChannel::Reliable, c.packet);
    // Sent to the others only, as the new player learned everything from WireRoomJoined.
    SendToRoom(room, WirePlayerEntered{actor, peer.nickname}, actor);
    Relist(room);
}

void RelayCore::LeaveRoom(Peer& peer, bool becomeInactive) {
    RelayRoom& room = *peer.room;
    const int32_t actor = peer.actor;
    // Cleared first, because CloseRoom may destroy the room below and the peer must not keep a
    // pointer to it. The actor number lives on in the local copy.
    peer.room = nullptr;
    peer.actor = 0;
    const auto it = std::find_if(room.members.begin(), room.members.end(),
                                 [actor](const RelayMember& m) { return m.actor == actor; });
    if (it != room.members.end()) {
        if (becomeInactive) {
            // Copied before the erase below invalidates the iterator. The oldest entry makes way
            // when the limit is passed: with 64 allowed, the 65th pushes out the first.
            room.inactive.push_back(*it);
            if (room.inactive.size() > options_.maxInactivePerRoom)
                room.inactive.erase(room.inactive.begin());
        }
        room.members.erase(it);
    }
    // Inactive entries do not keep a room open. The room is destroyed in CloseRoom, so nothing
    // after this may touch it, and nobody is left to be told.
    if (room.members.empty())
        return CloseRoom(room);
    Relist(room);

    WireDestroyObjects gone;
    // Runs for a player going inactive too: its name stays listed, but its objects do not stay for
    // its return.
    gone.viewIds = room.RemoveActorState(actor);
    if (!gone.viewIds.empty())
        SendToRoom(room, gone);
    SendToRoom(room, WirePlayerLeft{actor, becomeInactive});
    // Only reached with members left, so there is someone to take over. The room hears of the
    // departure before it hears of the new master.
    if (room.masterActor == actor) {
        room.masterActor = room.LowestActor();
        SendToRoom(room, WireMasterChanged{room.masterActor});
    }
}

void RelayCore::CloseRoom(RelayRoom& room) {
    log.Info("room closed: " + room.name);
    directory_->Remove(room.name);
    lobbyDirty_ = true;
    // Destroys the room, so the reference passed in is dead afterwards. LeaveRoom calls this only
    // once members is empty, when no peer points to the room any more.
    rooms_.erase(room.name);
}

void RelayCore::HandleRoomTraffic(Peer& peer, NetChannel channel, WireType type, const uint8_t* data,
                                  size_t size) {
    const char* what = WireTypeName(type);
    const char* why = "";
    if (type == WireType::Rpc)
        return ForwardRpc(peer, data, size);

    switch (type) {
    case WireType::Instantiate: {
        WireInstantiate m;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        if (!Finite(m.position) || !Finite(m.rotation))
            return Malformed(peer, what, "pose is not finite");
        if (!peer.room)
            return Rejected(peer, what, "not in a room");
        RelayRoom& room = *peer.room;
        const int32_t first = m.viewId;
        // Computed in 64 bits, since an id near the top of the int32_t range plus the count would
        // overflow.
        const int64_t last = int64_t(first) + m.viewCount - 1;
        // The whole block must lie in the sender's range, without its first id. If
        // kViewIdsPerActor were 1000, actor 3 could use 3001 to 3999: a block of 20 from 3990 ends
        // at 4009, which divides to 4 and is refused.
        if (m.viewCount == 0 || first / kViewIdsPerActor != peer.actor || first % kViewIdsPerActor == 0 ||
            last / kViewIdsPerActor != peer.actor)
            return Rejected(peer, what, "view id " + std::to_string(first) + " is not in the sender's range");
        for (int i = 0; i < m.viewCount; ++i)
            if (room.HasView(first + i))
                return Rejected(peer, what, "view id " + std::to_string(first + i) + " is taken");
        if (m.templateName.empty())
            return Rejected(peer, what, "no template name");
        if (room.objects.size() >= options_.maxObjectsPerRoom)
            return Rejected(peer, what, "too many objects in the room");
        // The same stamped packet is stored with the object and sent to the others, so a player
        // entering later receives exactly what those present received.
        NetPacket packet = Stamped(packets_, data, size, peer.actor);
        room.AddObject({first, m.viewCount, peer.actor, packet});
        SendToRoom(room, NetChannel::Reliable, packet, peer.actor);
        return;
    }
    case WireType::Pose: {
        WirePose m;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        if (!Finite(m.position) || !Finite(m.rotation) || !Finite(m.childRotation) ||
            !std::isfinite(m.sendTime))
            return Malformed(peer, what, "pose is not finite");
        if (!peer.room)
            return Rejected(peer, what, "not in a room");
        if (!peer.room->HasView(m.viewId))
            return Rejected(peer, what, "unknown view " + std::to_string(m.viewId));
        if (peer.room->ControllerOf(m.viewId) != peer.actor)
            return Rejected(peer, what, "view " + std::to_string(m.viewId) + " is not the sender's");
        // Thinning comes after the checks, so a bad pose still costs a strike under load, and
        // before Stamped, so a dropped pose is not copied.
        if (ShedPose(peer))
            return;
        SendToRoom(*peer.room, NetChannel::Pose, Stamped(packets_, data, size, peer.actor), peer.actor);
        return;
    }
    case WireType::Event: {
        // A reference to the shared scratch message, so its contents last only until the next
        // event is decoded and must not be kept.
        WireEvent& m = scratchEvent_;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        // The range check makes the cast to EventReceivers below meaningful for a value that came
        // off the wire.
        if (m.receivers >= uint8_t(EventReceivers::Count))
            return Malformed(peer, what, "unknown receivers");
        if (!peer.room)
            return Rejected(peer, what, "not in a room");
        RelayRoom& room = *peer.room;
        const NetPacket packet = Stamped(packets_, data, size, peer.actor);
        // Only two lanes are used: an event that came in reliably goes out reliably, and one from
        // another channel takes the Pose channel.
        const NetChannel lane = channel == NetChannel::Reliable ? NetChannel::Reliable : NetChannel::Pose;
        switch (EventReceivers(m.receivers)) {
        case EventReceivers::Others:
            SendToRoom(room, lane, packet, peer.actor);
            break;
        case EventReceivers::All:
            // The 0 excludes nobody, so the sender gets its own event back through the relay.
            SendToRoom(room, lane, packet, 0);
            break;
        case EventReceivers::MasterClient:
            if (RelayMember* master = room.FindMember(room.masterActor))
                SendTo(master->peer, lane, packet);
            break;
        default:
            break;
        }
        return;
    }
    case WireType::Voice: {
        WireVoice& m = scratchVoice_;
        if (!DecodeBody(data, size, m, &why))
            return Malformed(peer, what, why);
        if (!peer.room)
            return Rejected(peer, what, "not in a room");
        // Sent on the Voice channel whichever channel it came in on, and not thinned by the load
        // level.
        SendToRoom(*peer.room, NetChannel::Voice, Stamped(packets_, data, size, peer.actor), peer.actor);
        return;
    }
    default:
        return;
    }
}

void RelayCore::ForwardRpc(Peer& peer, const uint8_t* data, size_t size) {
    const char* why = "";
    WireRpc& m = scratchRpc_;
    if (!DecodeBody(data, size, m, &why))
        return Malformed(peer, "Rpc", why);
    if (m.method.empty())
        return Malformed(peer, "Rpc", "no method name");
    if (m.target >= uint8_t(WireRpcTarget::Count))
        return Malformed(peer, "Rpc", "unknown target");
    if (!peer.room)
        return Rejected(peer, "Rpc", "not in a room");
    RelayRoom& room = *peer.room;
    if (!room.HasView(m.viewId))
        return Rejected(peer, "Rpc", "\"" + m.method + "\" through unknown view " + std::to_string(m.viewId));
    const NetPacket packet = Stamped(packets_, data, size, peer.actor);
    switch (WireRpcTarget(m.target)) {
    case WireRpcTarget::Others:
        SendToRoom(room, NetChannel::Reliable, packet, peer.actor);
        break;
    case WireRpcTarget::OthersBuffered:
        // Checked before sending, so a call that cannot be kept is not forwarded either. With the
        // default limit, the call that finds 4096 already buffered is refused, and present and
        // later players see the same calls.
        if (room.buffered.size() >= options_.maxBufferedPerRoom)
            return Rejected(peer, "Rpc", "too many buffered calls in the room");
        // Kept in order of arrival, the order in which JoinRoom replays them after the objects.
        // The actor and view id are stored beside the packet so it need not be decoded to tell
        // whose call it is.
        room.buffered.push_back({peer.actor, m.viewId, packet});
        SendToRoom(room, NetChannel::Reliable, packet, peer.actor);
        break;
    case WireRpcTarget::MasterClient:
        if (RelayMember* master = room.FindMember(room.masterActor))
            SendTo(master->peer, NetChannel::Reliable, packet);
        break;
    case WireRpcTarget::Player:
        // A target who is not found costs the sender a strike and a log line, while a call to the
        // master with no master found is dropped silently.
        if (RelayMember* target = room.FindMember(m.targetActor))
            SendTo(target->peer, NetChannel::Reliable, packet);
        else
            return Rejected(peer, "Rpc",
                            "\"" + m.method + "\" to actor " + std::to_string(m.targetActor) +
                                " who is not here");
        break;
    default:
        break;
    }
}

} // namespace engine
