/*
 * Runs a client's side of a relay session as a state machine driven by two world phases.
 * ReceivePhase polls the transport, queues packets in an inbox and dispatches them; handlers
 * update the room, players and views and then call the world's NetBehaviours. SendPhase pings,
 * flushes and frees a transport that is no longer wanted. The inbox is held back while a scene
 * loads, so later messages meet the new scene. Callbacks may call back into the client, so state
 * is set before they run and lists are copied where a callback could change them.
 */
#include "engine/net/NetClient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "engine/net/EnetTransport.h"
#include "engine/net/Hub.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/NetworkView.h"
#include "engine/net/TransformSync.h"
#include "engine/net/wire/WireCodec.h"

namespace engine {

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
    case DisconnectCause::None:
        return "none";
    case DisconnectCause::ClientRequest:
        return "client request";
    case DisconnectCause::CannotConnect:
        return "cannot connect";
    case DisconnectCause::Timeout:
        return "timeout";
    case DisconnectCause::ServerClosed:
        return "closed by the relay";
    case DisconnectCause::ProtocolMismatch:
        return "protocol mismatch";
    }
    return "?";
}

NetClient::NetClient(World& world) : world_(world) {
    // Both hooks capture this, so the destructor removes them before anything else.
    receiveHook_ = world_.AddPhaseHook(Phase::NetworkReceive, [this] { ReceivePhase(); });
    sendHook_ = world_.AddPhaseHook(Phase::NetworkSend, [this] { SendPhase(); });
}

NetClient::~NetClient() {
    world_.RemovePhaseHook(receiveHook_);
    world_.RemovePhaseHook(sendHook_);
    if (transport_)
        transport_->Disconnect();
}

// Without a transport the world's unscaled time stands in, so the value can jump when a connection
// starts or ends.
double NetClient::clock() const {
    return transport_ ? transport_->Now() : world_.time.unscaledTime;
}

// Encodes first, since the size is known only then, and drops an oversized message with a warning.
// Callers get no result, so state they changed beforehand stays changed.
template <class T> void NetClient::Post(const T& message, NetChannel channel) {
    if (!transport_)
        return;
    NetPacket packet = MakePacket(message, packets_);
    if (packet->size() > kMaxMessageBytes) {
        world_.log.Warning(std::string(WireTypeName(T::kType)) + " not sent: " +
                           std::to_string(packet->size()) + " bytes is over the 64 KiB limit");
        return;
    }
    transport_->Send(channel, std::move(packet));
}

// Shared check for Instantiate, RPCs and events, made before anything is built or sent. The name
// is measured in bytes, not characters.
bool NetClient::Sendable(std::string_view what, std::string_view name, const Args& args) {
    if (name.empty() || name.size() > kMaxNameBytes) {
        world_.log.Warning(std::string(what) + " not sent: the name must be 1 to 64 bytes");
        return false;
    }
    if (args.size() > kMaxArgs) {
        world_.log.Warning(std::string(what) + " \"" + std::string(name) +
                           "\" not sent: more than 64 arguments");
        return false;
    }
    return true;
}

// Sends the bytes as they are, without the size limit that Post applies.
void NetClient::SendRaw(NetChannel channel, Bytes packet) {
    if (transport_)
        transport_->Send(channel, std::make_shared<const Bytes>(std::move(packet)));
}

// Collects weak references first and resolves each just before its call. A callback may destroy or
// disable other behaviours, and those are then skipped; ones created during the round are not
// called.
template <class Fn> void NetClient::ForEachBehaviour(Fn&& fn) {
    std::vector<Ref<NetBehaviour>> targets;
    for (NetBehaviour* b : world_.FindObjectsOfType<NetBehaviour>())
        targets.emplace_back(b);
    for (const Ref<NetBehaviour>& target : targets)
        if (NetBehaviour* b = target.Get(); b && b->isActiveAndEnabled())
            fn(*b);
}

// Warns with the operation's name, so the callers can simply return false.
bool NetClient::Ready(const char* operation) {
    if (isConnected())
        return true;
    world_.log.Warning(std::string(operation) + ": not connected to the realtime service");
    return false;
}

// ---------------------------------------------------------------- connection

bool NetClient::ConnectUsingSettings() {
    return Connect(settings);
}

bool NetClient::Connect(const NetSettings& connectSettings) {
    if (state_ != NetState::Disconnected) {
        world_.log.Warning("Connect: already connected or connecting");
        return false;
    }
    settings = connectSettings;
    // A nickname set earlier through SetNickname wins over the one in the settings.
    if (!settings.nickname.empty() && nickname_.empty())
        nickname_ = settings.nickname;
    // Leftovers of an interrupted redirect would make the next welcome or lobby answer be handled
    // as part of it.
    redirecting_ = quietLobby_ = false;
    if (settings.hub)
        transport_ = std::make_unique<HubTransport>(*settings.hub);
    else
        transport_ = std::make_unique<EnetTransport>(settings.host, settings.port, settings.connectTimeout);
    state_ = NetState::Connecting;
    ping_ = 0;
    inbox_.clear();
    inboxHead_ = 0;
    holding_ = false;
    transport_->Connect();
    // Silence is measured from here, so an old time from an earlier connection cannot count
    // towards the timeout.
    lastHeard_ = transport_->Now();
    return true;
}

void NetClient::Disconnect() {
    if (state_ == NetState::Disconnected)
        return;
    if (transport_) {
        // Messages posted earlier in this frame, such as a LeaveRoom, are flushed before the
        // connection closes.
        transport_->Flush();
        transport_->Disconnect();
    }
    Lost(DisconnectCause::ClientRequest, "");
}

// The common end of a session, whatever the cause. It clears the queued messages, the room and the
// room list, and calls OnDisconnected last, so handlers see a client that is already disconnected.
void NetClient::Lost(DisconnectCause cause, const std::string& reason) {
    // Must be read before the state changes. Leaving counts too, because the room's objects still
    // exist until the relay confirms.
    const bool wasInRoom = state_ == NetState::InRoom || state_ == NetState::Leaving;
    state_ = NetState::Disconnected;
    inbox_.clear();
    inboxHead_ = 0;
    holding_ = false;
    if (transport_)
        transport_->Disconnect();
    // The transport goes at the end of the frame: we may be inside its Poll.
    if (wasInRoom)
        DestroyRoomObjects();
    ResetRoom();
    roomList_.clear();
    if (cause == DisconnectCause::CannotConnect) {
        // Repeated failed attempts log the error once; a successful welcome arms it again.
        if (!reportedUnreachable_)
            world_.log.Error("Realtime service unreachable at " +
                             (transport_ ? transport_->Describe() : "?") +
                             (reason.empty() ? "" : ": " + reason));
        reportedUnreachable_ = true;
    } else if (cause != DisconnectCause::ClientRequest) {
        world_.log.Warning(std::string("Disconnected from the realtime service: ") +
                           DisconnectCauseName(cause) + (reason.empty() ? "" : " (" + reason + ")"));
    }
    ForEachBehaviour([cause](NetBehaviour& b) { b.OnDisconnected(cause); });
}

void NetClient::ResetRoom() {
    // An actor number of 0 means the client is in no room.
    room_ = NetRoom{};
    localActor_ = 0;
}

void NetClient::DestroyRoomObjects() {
    // Objects of a room mean nothing outside it; scene views stay with their scene.
    std::vector<GameObject*> doomed;
    // The objects are gathered before any is destroyed, so the map is not changed during the walk
    // should a destroyed view unregister itself.
    for (auto& [id, ref] : views_)
        if (NetworkView* v = ref.Get(); v && !v->isSceneView)
            doomed.push_back(&v->gameObject());
    for (GameObject* o : doomed)
        world_.Destroy(o);
}

// ---------------------------------------------------------------- lobby and rooms

bool NetClient::JoinLobby() {
    if (!Ready("JoinLobby"))
        return false;
    if (state_ != NetState::ConnectedToMaster) {
        world_.log.Warning("JoinLobby: only possible outside a room");
        return false;
    }
    // The state becomes InLobby when the relay's answer arrives. Until then CreateRoom and
    // JoinRoom are refused.
    state_ = NetState::JoiningLobby;
    Post(WireJoinLobby{});
    return true;
}

void NetClient::SetNickname(std::string nickname) {
    if (!IsValidNickname(nickname)) {
        world_.log.Warning("SetNickname: a nickname must be at most 128 bytes of UTF-8 text");
        return;
    }
    // The name is kept even while offline, and the hello message of the next connection carries
    // it.
    nickname_ = std::move(nickname);
    if (!isConnected())
        return;
    Post(WireSetNickname{nickname_});
    // The local player's own entry changes at once, without waiting for the relay.
    if (NetPlayer* me = MutablePlayer(localActor_); me && inRoom())
        me->nickName = nickname_;
}

bool NetClient::CreateRoom(const std::string& name, RoomOptions options) {
    if (!Ready("CreateRoom"))
        return false;
    if (state_ != NetState::ConnectedToMaster && state_ != NetState::InLobby) {
        world_.log.Warning("CreateRoom: already in or entering a room");
        return false;
    }
    if (!IsValidRoomName(name)) {
        world_.log.Warning("CreateRoom: a room name must be 1 to 64 bytes of UTF-8 text");
        // A bad name is reported through the callback as well as the result, and that happens
        // before this call returns. No request goes out and the state stays as it was.
        ForEachBehaviour([](NetBehaviour& b) {
            b.OnCreateRoomFailed(short(JoinFailure::InvalidRoomName), "Invalid room name.");
        });
        return false;
    }
    // Taken before the state changes: JoinFailed uses it to return to the lobby or the master
    // state, and a redirect uses it to rejoin the lobby.
    joinFromLobby_ = state_ == NetState::InLobby;
    state_ = NetState::Joining;
    // The encoded request is kept so that a redirect can send the very same one to another port.
    // The player limit has to fit a byte: 300 becomes 255 and -1 becomes 0.
    entry_ = MakePacket(WireCreateRoom{.name = name,
                                       .maxPlayers = uint8_t(std::clamp(options.maxPlayers, 0, 255)),
                                       .isOpen = options.isOpen,
                                       .isVisible = options.isVisible});
    entryWasCreate_ = true;
    redirects_ = 0;
    transport_->Send(NetChannel::Reliable, entry_);
    return true;
}

bool NetClient::JoinRoom(const std::string& name) {
    if (!Ready("JoinRoom"))
        return false;
    if (state_ != NetState::ConnectedToMaster && state_ != NetState::InLobby) {
        world_.log.Warning("JoinRoom: already in or entering a room");
        return false;
    }
    if (!IsValidRoomName(name)) {
        world_.log.Warning("JoinRoom: a room name must be 1 to 64 bytes of UTF-8 text");
        ForEachBehaviour([](NetBehaviour& b) {
            b.OnJoinRoomFailed(short(JoinFailure::InvalidRoomName), "Invalid room name.");
        });
        return false;
    }
    // The same steps as in CreateRoom; entryWasCreate_ later decides which failure callback a
    // failed redirect triggers.
    joinFromLobby_ = state_ == NetState::InLobby;
    state_ = NetState::Joining;
    entry_ = MakePacket(WireJoinRoom{name});
    entryWasCreate_ = false;
    redirects_ = 0;
    transport_->Send(NetChannel::Reliable, entry_);
    return true;
}

bool NetClient::LeaveRoom(bool becomeInactive) {
    if (state_ != NetState::InRoom) {
        world_.log.Warning("LeaveRoom: not in a room");
        return false;
    }
    // From now on room messages such as RPCs and poses are ignored on arrival, because Dispatch
    // handles them only in the InRoom state. The objects go when the relay answers.
    state_ = NetState::Leaving;
    Post(WireLeaveRoom{becomeInactive});
    return true;
}

void NetClient::SetRoomOpen(bool open) {
    if (!inRoom())
        return;
    // The local copy changes at once, and a flags message from the relay overwrites it later. The
    // message marks which of the two flags it sets, so visibility is left alone.
    room_.isOpen = open;
    Post(WireSetRoomFlags{.setOpen = true, .isOpen = open});
}

void NetClient::SetRoomVisible(bool visible) {
    if (!inRoom())
        return;
    room_.isVisible = visible;
    Post(WireSetRoomFlags{.setVisible = true, .isVisible = visible});
}

// ---------------------------------------------------------------- players

NetPlayer* NetClient::MutablePlayer(int actorNumber) {
    for (NetPlayer& p : room_.players)
        if (p.actorNumber == actorNumber)
            return &p;
    return nullptr;
}

const NetPlayer* NetClient::FindPlayer(int actorNumber) const {
    if (!inRoom())
        return nullptr;
    for (const NetPlayer& p : room_.players)
        if (p.actorNumber == actorNumber)
            return &p;
    return nullptr;
}

NetPlayer NetClient::localPlayer() const {
    if (const NetPlayer* me = FindPlayer(localActor_))
        return *me;
    // Outside a room there is no entry, so a stand-alone player with the nickname and no actor
    // number of its own is returned.
    return NetPlayer{.nickName = nickname_, .isLocal = true};
}

std::vector<NetPlayer> NetClient::playerList() const {
    return inRoom() ? room_.players : std::vector<NetPlayer>{};
}

std::vector<NetPlayer> NetClient::playerListOthers() const {
    std::vector<NetPlayer> out;
    for (const NetPlayer& p : playerList())
        if (!p.isLocal)
            out.push_back(p);
    return out;
}

// Restores the order by actor number and works out both flags anew from localActor_ and
// masterActor. It must run after a player is added or the master changes, or the flags would be
// stale.
void NetClient::SortPlayers() {
    std::sort(room_.players.begin(), room_.players.end(),
              [](const NetPlayer& a, const NetPlayer& b) { return a.actorNumber < b.actorNumber; });
    for (NetPlayer& p : room_.players) {
        p.isLocal = p.actorNumber == localActor_;
        p.isMasterClient = p.actorNumber == room_.masterActor;
    }
}

bool NetClient::SetMasterClient(int actorNumber) {
    if (!inRoom()) {
        world_.log.Warning("SetMasterClient: not in a room");
        return false;
    }
    if (!isMasterClient()) {
        world_.log.Warning("SetMasterClient: only the master client can hand the role over");
        return false;
    }
    if (!FindPlayer(actorNumber)) {
        world_.log.Warning("SetMasterClient: no player " + std::to_string(actorNumber) + " in the room");
        return false;
    }
    // Nothing changes locally yet. The role moves when the relay's master-changed message arrives.
    Post(WireSetMaster{actorNumber});
    return true;
}

// ---------------------------------------------------------------- scenes

void NetClient::LoadLevel(int buildIndex) {
    // The master's level is shared with the room only when scene syncing is on; any other call
    // loads the scene for this client alone.
    if (automaticallySyncScene && isMasterClient()) {
        room_.level = buildIndex;
        Post(WireSetRoomLevel{buildIndex});
    }
    world_.LoadScene(buildIndex);
    // Stops dispatch until the load is done. Otherwise objects and calls meant for the new scene
    // would be applied to the old one.
    holding_ = true;
}

// ---------------------------------------------------------------- views

void NetClient::RegisterView(NetworkView& view) {
    const int id = view.viewId();
    if (id == 0)
        return;
    // When two live views claim an id, the later one takes over the entry and the older loses its
    // registered mark, though it keeps its id.
    if (NetworkView* old = FindView(id); old && old != &view) {
        world_.log.Warning("NetworkView id " + std::to_string(id) + " is used twice (" + old->name() + ", " +
                           view.name() + "); the newer one answers");
        old->registered = false;
    }
    views_[id] = Ref<NetworkView>(view);
    view.registered = true;
}

void NetClient::UnregisterView(NetworkView& view) {
    const auto it = views_.find(view.viewId());
    // The entry is removed if it points to this view or to one that is gone. If a newer view has
    // taken the id over, its entry must survive.
    if (it != views_.end() && it->second.Get() == &view)
        views_.erase(it);
    else if (it != views_.end() && !it->second)
        views_.erase(it);
    view.registered = false;
}

// Returns null both for an unknown id and for a view that has since been destroyed.
NetworkView* NetClient::FindView(int viewId) const {
    const auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second.Get();
}

// Scene ids start at 1 and stay below kViewIdsPerActor, where the range of actor 1 begins, so they
// cannot clash with ids from NextViewId.
int NetClient::AllocateSceneViewId() const {
    int id = 1;
    while (id < kViewIdsPerActor - 1 && FindView(id))
        ++id;
    return id;
}

// Finds `count` consecutive free ids in the local actor's range and returns the first, or 0 if
// there is no such run. If the range were 1000, actor 2 at serial 5 asking for 3 would get 2005 to
// 2007, and the next search would start at serial 8. At serial 998 the block would not fit, so the
// search wraps to 1.
int NetClient::NextViewId(int count) {
    // Serials run up through the actor's range and are not reused while a view holds them.
    for (int tries = 0; tries < kViewIdsPerActor; ++tries) {
        if (nextViewSerial_ + count > kViewIdsPerActor)
            nextViewSerial_ = 1;
        const int first = localActor_ * kViewIdsPerActor + nextViewSerial_;
        bool free = true;
        for (int i = 0; i < count && free; ++i)
            free = FindView(first + i) == nullptr;
        // After a clash it moves on by a single serial, so a gap that starts just behind the taken
        // id is still found.
        nextViewSerial_ += free ? count : 1;
        if (free)
            return first;
    }
    return 0;
}

// Builds the object locally first and then tells the others, so the caller has it at once without
// waiting for the relay. Any failure before the final Post sends nothing.
GameObject* NetClient::Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                                   uint8_t group, Args data) {
    if (!inRoom()) {
        world_.log.Error("Instantiate " + std::string(templateName) + ": not in a room");
        return nullptr;
    }
    if (!Sendable("Instantiate", templateName, data))
        return nullptr;
    GameObject* root = nullptr;
    WireInstantiate m{.templateName = std::string(templateName),
                      .position = position,
                      .rotation = rotation,
                      .group = group,
                      .data = data};
    {
        World::BuildScope scope(world_);
        root = world_.Instantiate(templateName, position, rotation);
        if (!root)
            return nullptr;
        std::vector<NetworkView*> views = root->GetComponentsInChildren<NetworkView>(true);
        // The view count travels as one byte, hence the limit of 255.
        if (views.empty() || views.size() > 255) {
            world_.log.Error("Instantiate " + std::string(templateName) +
                             ": the template has no NetworkView");
            // The object already exists at this point and has to be removed, or a refused call
            // would leave it in the local world.
            world_.DestroyImmediate(root);
            return nullptr;
        }
        const int first = NextViewId(int(views.size()));
        if (first == 0) {
            world_.log.Error("Instantiate " + std::string(templateName) + ": no free view id");
            world_.DestroyImmediate(root);
            return nullptr;
        }
        // Ids follow the order in which the views are found. Receivers number their copy the same
        // way, so the first id and the count are enough: 2005 and 3 stand for 2005, 2006 and 2007.
        for (size_t i = 0; i < views.size(); ++i) {
            views[i]->isSceneView = false;
            views[i]->SetIdentity(first + int(i), localActor_, group, data);
        }
        m.viewId = first;
        m.viewCount = uint8_t(views.size());
    }
    // Sent after the build scope has closed, with the identities already set.
    Post(m);
    return root;
}

void NetClient::OnRemoteInstantiate(const WireInstantiate& m) {
    World::BuildScope scope(world_);
    GameObject* root = world_.Instantiate(m.templateName, m.position, m.rotation);
    if (!root)
        return;
    std::vector<NetworkView*> views = root->GetComponentsInChildren<NetworkView>(true);
    // A differing template is reported but still used. Views are paired by position as far as both
    // sides have them; with 3 here and 2 at the owner, the third gets no network identity.
    if (views.size() != m.viewCount)
        world_.log.Warning("Instantiate " + m.templateName + ": the template has " +
                           std::to_string(views.size()) + " views here and " + std::to_string(m.viewCount) +
                           " on its owner");
    for (size_t i = 0; i < views.size() && i < m.viewCount; ++i) {
        views[i]->isSceneView = false;
        views[i]->SetIdentity(m.viewId + int(i), m.sender, m.group, m.data);
    }
}

void NetClient::OnDestroyObjects(const WireDestroyObjects& m) {
    for (int id : m.viewIds)
        if (NetworkView* v = FindView(id))
            world_.Destroy(&v->gameObject());
}

// ---------------------------------------------------------------- calls

void NetClient::InvokeRpc(NetworkView& view, std::string_view method, const Args& args, int sender) {
    const Ref<NetworkView> alive(view);
    const RpcInfo info{sender};
    bool called = false, misfit = false;
    GameObject& object = view.gameObject();
    // The count is fixed here, so components added by a receiver do not get this call.
    const size_t count = object.components().size();
    // The receivers are taken before any runs (a call may add or remove components); on the stack for an
    // object of ordinary size, so a call costs no allocation.
    constexpr size_t kInlineTargets = 32;
    std::array<Ref<Component>, kInlineTargets> inlineTargets;
    std::vector<Ref<Component>> moreTargets;
    if (count > kInlineTargets)
        moreTargets.resize(count);
    const std::span<Ref<Component>> targets = count > kInlineTargets
                                                  ? std::span<Ref<Component>>(moreTargets)
                                                  : std::span<Ref<Component>>(inlineTargets.data(), count);
    for (size_t i = 0; i < count; ++i)
        targets[i] = object.components()[i].get();
    for (const Ref<Component>& target : targets) {
        // An earlier receiver may have destroyed this component, in which case it is skipped.
        Component* c = target.Get();
        if (!c)
            continue;
        switch (c->CallMethod(method, args, info)) {
        case Component::CallResult::Called:
            called = true;
            break;
        case Component::CallResult::BadArguments:
            misfit = true;
            break;
        case Component::CallResult::NoMethod:
            break;
        }
    }
    if (called)
        return;
    if (misfit) {
        std::string types;
        for (const Value& v : args)
            types += (types.empty() ? "" : ", ") + std::string(ValueTypeName(v));
        world_.log.Warning("RPC \"" + std::string(method) + "\" on " + object.name + ": arguments (" + types +
                           ") do not fit");
    } else {
        world_.log.Warning("RPC \"" + std::string(method) + "\" on " + object.name +
                           ": no component has this method");
    }
}

void NetClient::SendRpc(NetworkView& view, std::string_view method, RpcTarget target, Args args) {
    if (!inRoom()) {
        world_.log.Warning("RPC \"" + std::string(method) + "\" not sent: not in a room");
        return;
    }
    if (view.viewId() == 0) {
        world_.log.Warning("RPC \"" + std::string(method) + "\" not sent: " + view.name() +
                           " has no view id");
        return;
    }
    if (!Sendable("RPC", method, args))
        return;
    // The relay is asked to reach the others only. The sender's own share of All and AllBuffered
    // runs directly below, without a round trip.
    WireRpc m{.viewId = view.viewId(), .method = std::string(method)};
    switch (target) {
    case RpcTarget::All:
        m.target = uint8_t(WireRpcTarget::Others);
        break;
    case RpcTarget::AllBuffered:
        m.target = uint8_t(WireRpcTarget::OthersBuffered);
        break;
    case RpcTarget::Others:
        m.target = uint8_t(WireRpcTarget::Others);
        break;
    case RpcTarget::MasterClient:
        m.target = uint8_t(WireRpcTarget::MasterClient);
        break;
    }
    // For example, All from any player sends to the others and also runs here, while MasterClient
    // called by the master runs here and sends nothing.
    const bool runHere = target == RpcTarget::All || target == RpcTarget::AllBuffered ||
                         (target == RpcTarget::MasterClient && isMasterClient());
    const bool sendOn = !(target == RpcTarget::MasterClient && isMasterClient());
    if (sendOn) {
        // Lent to the message for encoding and taken back for the call here, so it is never copied.
        m.args = std::move(args);
        // Sent before the local run, so messages that the method itself posts go out after this
        // one.
        Post(m);
        args = std::move(m.args);
    }
    if (runHere)
        InvokeRpc(view, method, args, localActor_);
}

void NetClient::SendRpcToPlayer(NetworkView& view, std::string_view method, int actorNumber, Args args) {
    if (!inRoom() || view.viewId() == 0) {
        world_.log.Warning("RPC \"" + std::string(method) + "\" not sent: not in a room");
        return;
    }
    if (!Sendable("RPC", method, args))
        return;
    // A call to oneself runs at once and does not pass through the relay.
    if (actorNumber == localActor_)
        return InvokeRpc(view, method, args, localActor_);
    Post(WireRpc{.viewId = view.viewId(),
                 .target = uint8_t(WireRpcTarget::Player),
                 .targetActor = actorNumber,
                 .method = std::string(method),
                 .args = std::move(args)});
}

void NetClient::OnRemoteRpc(const WireRpc& m) {
    NetworkView* view = FindView(m.viewId);
    // Unlike a pose, a call through an unknown view is worth a warning, since it is lost for good.
    if (!view) {
        world_.log.Warning("RPC \"" + m.method + "\" through unknown view " + std::to_string(m.viewId) +
                           " ignored");
        return;
    }
    InvokeRpc(*view, m.method, m.args, m.sender);
}

void NetClient::SendPose(const WirePose& pose) {
    // Poses sent outside a room are dropped without a warning, because they are sent routinely
    // rather than by a one-off request.
    if (inRoom())
        Post(pose, NetChannel::Pose);
}

void NetClient::OnRemotePose(const WirePose& m) {
    NetworkView* view = FindView(m.viewId);
    // The owner decides where its object is, so poses for the client's own views are ignored.
    if (!view || view->isMine())
        return; // poses are unreliable; a late one for a gone object is normal
    if (TransformSync* sync = view->GetComponent<TransformSync>())
        sync->OnPose(m);
}

bool NetClient::RaiseEvent(uint8_t code, Args content, EventReceivers receivers, bool reliable) {
    if (!inRoom()) {
        world_.log.Warning("RaiseEvent " + std::to_string(code) + ": not in a room");
        return false;
    }
    if (!Sendable("RaiseEvent", "event", content))
        return false;
    // An unreliable event shares the pose channel. The local handlers are not called from here;
    // they run when an event arrives from the relay.
    Post(WireEvent{.code = code, .receivers = uint8_t(receivers), .content = std::move(content)},
         reliable ? NetChannel::Reliable : NetChannel::Pose);
    return true;
}

int NetClient::AddEventHandler(std::function<void(const NetEvent&)> handler) {
    // Event and voice handlers draw from one counter, so an id is not used in both lists. Removing
    // an unknown id has no effect.
    eventHandlers_.push_back({nextHandler_, std::move(handler)});
    return nextHandler_++;
}

void NetClient::RemoveEventHandler(int id) {
    std::erase_if(eventHandlers_, [id](const EventHandler& h) { return h.id == id; });
}

void NetClient::SendVoice(const Bytes& frame) {
    if (!inRoom())
        return;
    outgoingVoice_.frame = frame; // copied into storage kept from the last frame
    Post(outgoingVoice_, NetChannel::Voice);
}

int NetClient::AddVoiceHandler(std::function<void(int, const Bytes&)> handler) {
    voiceHandlers_.push_back({nextHandler_, std::move(handler)});
    return nextHandler_++;
}

void NetClient::RemoveVoiceHandler(int id) {
    std::erase_if(voiceHandlers_, [id](const VoiceHandler& h) { return h.id == id; });
}

// ---------------------------------------------------------------- frame

void NetClient::ReceivePhase() {
    if (!transport_)
        return;
    if (state_ != NetState::Disconnected) {
        events_.clear();
        transport_->Poll(events_);
        for (TransportEvent& e : events_) {
            HandleTransport(e);
            // An event or its callbacks may have ended the session; the remaining events belong to
            // it and are dropped.
            if (state_ == NetState::Disconnected)
                break;
        }
        events_.clear();
    }
    if (holding_ && !world_.sceneLoadPending())
        holding_ = false;
    // The conditions are tested again after each message, because handling one may start a scene
    // load or end the session. Held messages stay for a later frame.
    while (inboxHead_ < inbox_.size() && !holding_ && state_ != NetState::Disconnected) {
        // The packet is moved out before it is handled, since Lost and FollowRedirect clear the
        // inbox during the dispatch.
        auto [packet, channel] = std::move(inbox_[inboxHead_++]);
        Dispatch(packet, channel);
    }
    if (inboxHead_ > 0) {
        inbox_.erase(inbox_.begin(), inbox_.begin() + std::ptrdiff_t(inboxHead_));
        inboxHead_ = 0;
    }
    // lastHeard_ is updated when a packet is received, not when it is dispatched, so a long scene
    // load does not look like silence. An attempt to connect is exempt, as the state leaves
    // Connecting only with the welcome.
    if (state_ != NetState::Disconnected && state_ != NetState::Connecting &&
        transport_->Now() - lastHeard_ > settings.timeout)
        Lost(DisconnectCause::Timeout, "no answer for " + std::to_string(int(settings.timeout)) + " s");
}

void NetClient::SendPhase() {
    if (!transport_)
        return;
    if (isConnected() && transport_->Now() - lastPingSent_ >= settings.pingInterval) {
        lastPingSent_ = transport_->Now();
        // The stamp is the clock in whole milliseconds, cut to 32 bits. The pong returns it, and
        // the difference gives the ping.
        Post(WirePing{uint32_t(int64_t(std::llround(lastPingSent_ * 1000.0)))});
    }
    transport_->Flush();
    // A lost connection's transport is freed here, when its Poll is no longer running. If a
    // handler has already started a new connection, the state is no longer Disconnected and the
    // new transport stays.
    if (state_ == NetState::Disconnected)
        transport_.reset();
}

void NetClient::HandleTransport(TransportEvent& event) {
    switch (event.kind) {
    case TransportEvent::Kind::Connected:
        // A transport connection alone does not change the state. The client says hello and stays
        // Connecting until the welcome arrives.
        lastHeard_ = transport_->Now();
        Post(WireHello{.nickname = nickname_});
        return;
    case TransportEvent::Kind::Received:
        lastHeard_ = transport_->Now();
        inbox_.emplace_back(std::move(event.packet), event.channel);
        return;
    case TransportEvent::Kind::Disconnected:
        // neverConnected covers a redirect as well, where the state is Joining while the new
        // transport is still trying to connect.
        if (state_ == NetState::Connecting || event.neverConnected)
            Lost(DisconnectCause::CannotConnect, event.reason);
        else
            Lost(DisconnectCause::ServerClosed, event.reason);
        return;
    }
}

void NetClient::OnWelcome() {
    // Set before the callbacks, so that a handler can join a lobby or room straight away.
    state_ = NetState::ConnectedToMaster;
    reportedUnreachable_ = false;
    // A time far in the past makes the next SendPhase ping immediately instead of waiting a full
    // interval.
    lastPingSent_ = -1e9; // measure at once
    ForEachBehaviour([](NetBehaviour& b) { b.OnConnectedToMaster(); });
}

void NetClient::OnRoomJoined(const WireRoomJoined& m) {
    // The request has been answered, so nothing is left to repeat after a redirect.
    entry_.reset();
    room_ = NetRoom{.name = m.name,
                    .maxPlayers = m.maxPlayers,
                    .isOpen = m.isOpen,
                    .isVisible = m.isVisible,
                    .masterActor = m.masterActor,
                    .level = m.level};
    localActor_ = m.localActor;
    nextViewSerial_ = 1;
    for (const WirePlayerEntry& p : m.players) {
        // Inactive players go to a list of their own, so playerList and FindPlayer do not show
        // them.
        NetPlayer player{.actorNumber = p.actor, .nickName = p.nickname, .isInactive = p.isInactive};
        (p.isInactive ? room_.inactive : room_.players).push_back(player);
    }
    SortPlayers();
    state_ = NetState::InRoom;
    ForEachBehaviour([](NetBehaviour& b) { b.OnJoinedRoom(); });
    // Checked after the callbacks, because a handler may have left the room or started a load
    // itself. A negative level means there is nothing to follow.
    if (automaticallySyncScene && inRoom() && room_.level >= 0 && room_.level != world_.sceneIndex() &&
        !holding_)
        LoadLevel(room_.level);
}

void NetClient::JoinFailed(bool wasCreate, short code, const std::string& message) {
    // The state goes back before the callbacks run, so a handler can try another room at once.
    if (state_ == NetState::Joining)
        state_ = joinFromLobby_ ? NetState::InLobby : NetState::ConnectedToMaster;
    entry_.reset();
    world_.log.Warning(std::string(wasCreate ? "CreateRoom" : "JoinRoom") + " refused (" +
                       std::to_string(code) + "): " + message);
    ForEachBehaviour([&](NetBehaviour& b) {
        if (wasCreate)
            b.OnCreateRoomFailed(code, message);
        else
            b.OnJoinRoomFailed(code, message);
    });
}

void NetClient::FollowRedirect(uint16_t port) {
    constexpr int kMaxRedirects = 3; // a room that keeps moving is not worth chasing
    // Ignored unless a request is under way and its packet is still held. A hub has no second port
    // to go to, and port 0 names none.
    if (state_ != NetState::Joining || !entry_ || settings.hub || port == 0)
        return;
    // The first three redirects of a request are followed; the fourth fails it with the callback
    // that matches the request.
    if (++redirects_ > kMaxRedirects)
        return JoinFailed(entryWasCreate_, short(JoinFailure::NotReady), "The room could not be reached.");
    // The room is on another worker of the same relay: leave this one and ask there.
    transport_->Flush();
    transport_->Disconnect();
    transport_ = std::make_unique<EnetTransport>(settings.host, port, settings.connectTimeout);
    transport_->Connect();
    inbox_.clear();
    inboxHead_ = 0;
    // The state stays Joining throughout, and this flag tells Dispatch that the next welcome
    // belongs to the redirect.
    redirecting_ = true;
    lastHeard_ = transport_->Now();
}

void NetClient::OnLeftRoomMessage() {
    DestroyRoomObjects();
    ResetRoom();
    state_ = NetState::ConnectedToMaster;
    ForEachBehaviour([](NetBehaviour& b) { b.OnLeftRoom(); });
    // A handler of OnLeftRoom may already have joined something else; announcing the master state
    // would then be wrong.
    if (state_ == NetState::ConnectedToMaster)
        ForEachBehaviour([](NetBehaviour& b) { b.OnConnectedToMaster(); });
}

void NetClient::OnPlayerLeft(const WirePlayerLeft& m) {
    const auto it = std::find_if(room_.players.begin(), room_.players.end(),
                                 [&](const NetPlayer& p) { return p.actorNumber == m.actor; });
    if (it == room_.players.end())
        return;
    // Copied before the erase, because the callbacks still need the player. Its master flag is
    // cleared; a new master is announced by a message of its own.
    NetPlayer gone = *it;
    room_.players.erase(it);
    gone.isInactive = m.isInactive;
    gone.isMasterClient = false;
    if (m.isInactive)
        room_.inactive.push_back(gone);
    ForEachBehaviour([&gone](NetBehaviour& b) { b.OnPlayerLeftRoom(gone); });
}

void NetClient::OnMasterChanged(int actor) {
    room_.masterActor = actor;
    SortPlayers();
    const NetPlayer* master = FindPlayer(actor);
    // A copy is passed, since a handler may change the player list. If the new master is not
    // listed, the callbacks get a player with just the number.
    const NetPlayer copy = master ? *master : NetPlayer{.actorNumber = actor};
    ForEachBehaviour([&copy](NetBehaviour& b) { b.OnMasterClientSwitched(copy); });
}

void NetClient::Dispatch(const NetPacket& packet, NetChannel channel) {
    static_cast<void>(channel);
    // Decoded into the client's slots, where each message type keeps its strings' and lists' storage from
    // packet to packet; a dispatch inside a dispatch (a handler that pumps the network) gets its own.
    std::unique_ptr<WireMessageSlots> nested;
    if (dispatchDepth_ > 0)
        nested = std::make_unique<WireMessageSlots>();
    WireMessageSlots& slots = nested ? *nested : incoming_;
    // The guard lowers the depth again on each way out, including an exception from a handler.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(dispatchDepth_);
    // Taken once before the handler runs; room messages are dropped when this is false.
    const bool inside = state_ == NetState::InRoom;
    const auto handle = [&]<class T>(T& m) {
        if constexpr (std::is_same_v<T, WireWelcome>) {
            if (m.protocol != kWireVersion)
                return Lost(DisconnectCause::ProtocolMismatch, "");
            if (state_ == NetState::Connecting)
                OnWelcome();
            else if (redirecting_) {
                // At the room's worker: where the game was (the lobby or not), then the same request.
                redirecting_ = false;
                // The game was in the lobby before the redirect and should not hear OnJoinedLobby
                // again, so the coming answer is swallowed once.
                quietLobby_ = joinFromLobby_;
                if (joinFromLobby_)
                    Post(WireJoinLobby{});
                transport_->Send(NetChannel::Reliable, entry_);
            }
        } else if constexpr (std::is_same_v<T, WirePong>) {
            const uint32_t nowMs = uint32_t(int64_t(std::llround(transport_->Now() * 1000.0)));
            // With a stamp of 4294967290 and a clock now at 10, the unsigned difference is 16 ms.
            // Differences of a minute or more are not taken as a ping.
            const uint32_t rttMs = nowMs - m.clientTimeMs; // wraps like the stamps do
            if (rttMs < 60000)
                ping_ = int(rttMs);
        } else if constexpr (std::is_same_v<T, WireLobbyJoined>) {
            if (std::exchange(quietLobby_, false))
                return;
            if (state_ == NetState::JoiningLobby)
                state_ = NetState::InLobby;
            ForEachBehaviour([](NetBehaviour& b) { b.OnJoinedLobby(); });
        } else if constexpr (std::is_same_v<T, WireRoomList>) {
            roomList_.clear();
            for (const WireRoomEntry& r : m.rooms)
                roomList_.push_back({r.name, r.playerCount, r.maxPlayers, r.isOpen});
            ForEachBehaviour([this](NetBehaviour& b) { b.OnRoomListUpdate(roomList_); });
        } else if constexpr (std::is_same_v<T, WireJoinFailed>) {
            JoinFailed(m.wasCreate, m.code, m.message);
        } else if constexpr (std::is_same_v<T, WireRedirect>) {
            FollowRedirect(m.port);
        } else if constexpr (std::is_same_v<T, WireRoomCreated>) {
            ForEachBehaviour([](NetBehaviour& b) { b.OnCreatedRoom(); });
        } else if constexpr (std::is_same_v<T, WireRoomJoined>) {
            OnRoomJoined(m);
        } else if constexpr (std::is_same_v<T, WireLeftRoom>) {
            OnLeftRoomMessage();
        } else if constexpr (std::is_same_v<T, WirePlayerEntered>) {
            if (!inside)
                return;
            room_.players.push_back({.actorNumber = m.actor, .nickName = m.nickname});
            // The new entry arrives without flags and out of order; this sets both before the
            // lookup and the callbacks.
            SortPlayers();
            const NetPlayer entered = *FindPlayer(m.actor);
            ForEachBehaviour([&entered](NetBehaviour& b) { b.OnPlayerEnteredRoom(entered); });
        } else if constexpr (std::is_same_v<T, WirePlayerLeft>) {
            if (inside)
                OnPlayerLeft(m);
        } else if constexpr (std::is_same_v<T, WireNicknameChanged>) {
            if (NetPlayer* p = MutablePlayer(m.actor); p && inside)
                p->nickName = m.nickname;
        } else if constexpr (std::is_same_v<T, WireMasterChanged>) {
            if (inside)
                OnMasterChanged(m.actor);
        } else if constexpr (std::is_same_v<T, WireRoomFlags>) {
            room_.isOpen = m.isOpen;
            room_.isVisible = m.isVisible;
        } else if constexpr (std::is_same_v<T, WireRoomLevel>) {
            room_.level = m.level;
            if (inside && automaticallySyncScene && m.level >= 0)
                LoadLevel(m.level);
        } else if constexpr (std::is_same_v<T, WireInstantiate>) {
            if (inside)
                OnRemoteInstantiate(m);
        } else if constexpr (std::is_same_v<T, WireDestroyObjects>) {
            if (inside)
                OnDestroyObjects(m);
        } else if constexpr (std::is_same_v<T, WireRpc>) {
            if (inside)
                OnRemoteRpc(m);
        } else if constexpr (std::is_same_v<T, WirePose>) {
            if (inside)
                OnRemotePose(m);
        } else if constexpr (std::is_same_v<T, WireEvent>) {
            if (!inside)
                return;
            // The content is moved out of the message slot, so the arguments are not copied.
            const NetEvent event{m.code, std::move(m.content), m.sender};
            // The list is copied because a handler may add or remove handlers. One removed during
            // the round still gets this event, and one added waits for the next.
            const auto handlers = eventHandlers_;
            for (const EventHandler& h : handlers)
                h.fn(event);
        } else if constexpr (std::is_same_v<T, WireVoice>) {
            if (!inside)
                return;
            const auto handlers = voiceHandlers_;
            for (const VoiceHandler& h : handlers)
                h.fn(m.sender, m.frame);
        } else {
            world_.log.Warning(std::string("Realtime service sent an unexpected ") + WireTypeName(T::kType));
        }
    };
    const char* why = "";
    // An unreadable message is logged and skipped; the connection stays up and the next message is
    // handled as usual.
    if (!DecodeMessageInto(packet->data(), packet->size(), slots, handle, &why))
        world_.log.Warning(std::string("Realtime service sent a message that could not be read: ") + why);
}

} // namespace engine
