#pragma once
// The realtime client of one world (world.Service<NetClient>()): connection, lobby, rooms, players, master
// client, ping, scene loading for the room, networked objects, remote procedure calls and raised events.
//
// Incoming messages are dispatched in Phase::NetworkReceive, before Start and Update; outgoing ones are
// flushed in Phase::NetworkSend. Callbacks reach every active, enabled NetBehaviour of the world (in
// creation order). A call to All runs on the sender at once, inside the send. A receiver that takes a
// leading `const RpcInfo&` learns the actor number the relay stamped on the call (the local actor for a
// local call), so it can check an actor number that the caller claims.
//
//   auto& net = world.Service<NetClient>();
//   net.settings.hub = &hub;               // or host/port of a relay
//   net.ConnectUsingSettings();            // → OnConnectedToMaster
//   net.JoinLobby();                       // → OnJoinedLobby, OnRoomListUpdate
//   net.CreateRoom("r1", {.maxPlayers = 6}); net.JoinRoom("r1");   // → OnJoinedRoom / OnJoinRoomFailed
//   GameObject* me = net.Instantiate("Player", pos, rot);
//   me->GetComponent<NetworkView>()->RPC("SendInfo", RpcTarget::All, net.localActorNumber(), nick);

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/NetTransport.h"
#include "engine/net/NetTypes.h"
#include "engine/net/wire/PacketPool.h"
#include "engine/net/wire/WireProtocol.h"

namespace engine {

class NetworkView;
class NetBehaviour;
class TransformSync;

class NetClient final : public WorldService {
public:
    explicit NetClient(World& world);
    ~NetClient() override;

    // The stored connection settings, used by ConnectUsingSettings.
    NetSettings settings;
    // When set, the master's LoadLevel becomes the room's scene: the others load it too, and a player who
    // enters later loads it on entering. Off by default: each client loads its scenes itself.
    bool automaticallySyncScene = false;

    // ------------------------------------------------------------ connection
    bool ConnectUsingSettings();
    bool Connect(const NetSettings& connectSettings);
    // Leaves any room (for good) and closes the connection; OnDisconnected(ClientRequest) follows at once.
    void Disconnect();
    NetState state() const { return state_; }
    bool isConnected() const { return state_ != NetState::Disconnected && state_ != NetState::Connecting; }
    bool inLobby() const { return state_ == NetState::InLobby; }
    bool inRoom() const { return state_ == NetState::InRoom; }
    // Last measured round trip to the relay, in milliseconds (0 before the first answer).
    int GetPing() const { return ping_; }

    // ------------------------------------------------------------ lobby and rooms
    bool JoinLobby();
    const std::vector<RoomInfo>& roomList() const { return roomList_; }
    // The local player's nickname; sent to the relay at once when connected.
    void SetNickname(std::string nickname);
    const std::string& nickname() const { return nickname_; }
    // Creating also enters the room: OnCreatedRoom, then OnJoinedRoom (or OnCreateRoomFailed).
    bool CreateRoom(const std::string& name, RoomOptions options = {});
    bool JoinRoom(const std::string& name); // OnJoinedRoom or OnJoinRoomFailed(code, message)
    // Leaves the room; with becomeInactive the relay keeps this player listed as an inactive member.
    // OnLeftRoom follows, then OnConnectedToMaster.
    bool LeaveRoom(bool becomeInactive = false);
    const NetRoom* room() const { return inRoom() ? &room_ : nullptr; }
    void SetRoomOpen(bool open);
    void SetRoomVisible(bool visible);

    // ------------------------------------------------------------ players
    int localActorNumber() const { return inRoom() ? localActor_ : 0; }
    NetPlayer localPlayer() const;
    // Active players of the room by actor number (empty outside a room).
    std::vector<NetPlayer> playerList() const;
    std::vector<NetPlayer> playerListOthers() const;
    const NetPlayer* FindPlayer(int actorNumber) const;
    int masterClientActor() const { return inRoom() ? room_.masterActor : 0; }
    bool isMasterClient() const { return inRoom() && room_.masterActor == localActor_; }
    // Only the master client may hand the role over; OnMasterClientSwitched follows on every client.
    bool SetMasterClient(int actorNumber);

    // ------------------------------------------------------------ scenes
    // Loads the scene (at the end of this frame) and holds back incoming messages until it is built, so
    // objects and calls that arrive meanwhile land in the new scene.
    void LoadLevel(int buildIndex);

    // ------------------------------------------------------------ objects, calls, events
    // Builds the template on this client at once (its NetworkView owned by the local player, its Awake
    // seeing the view id, owner and data) and on every other client of the room, now and later.
    GameObject* Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                            uint8_t group = 0, Args data = {});
    NetworkView* FindView(int viewId) const;

    bool RaiseEvent(uint8_t code, Args content, EventReceivers receivers = EventReceivers::Others,
                    bool reliable = true);
    int AddEventHandler(std::function<void(const NetEvent&)> handler);
    void RemoveEventHandler(int id);

    // Voice frames go unreliably to the other players of the room.
    void SendVoice(const Bytes& frame);
    int AddVoiceHandler(std::function<void(int sender, const Bytes& frame)> handler);
    void RemoveVoiceHandler(int id);

    // ------------------------------------------------------------ used by the net components
    void RegisterView(NetworkView& view);
    void UnregisterView(NetworkView& view);
    int AllocateSceneViewId() const;
    void SendRpc(NetworkView& view, std::string_view method, RpcTarget target, Args args);
    void SendRpcToPlayer(NetworkView& view, std::string_view method, int actorNumber, Args args);
    void SendPose(const WirePose& pose);
    double clock() const;

    // Raw access for tests of the relay's rules.
    void SendRaw(NetChannel channel, Bytes packet);

private:
    void ReceivePhase();
    void SendPhase();
    void HandleTransport(TransportEvent& event);
    void Dispatch(const NetPacket& packet, NetChannel channel);
    void OnWelcome();
    void OnRoomJoined(const WireRoomJoined& m);
    void OnLeftRoomMessage();
    void FollowRedirect(uint16_t port);
    void JoinFailed(bool wasCreate, short code, const std::string& message);
    void OnRemoteInstantiate(const WireInstantiate& m);
    void OnRemoteRpc(const WireRpc& m);
    void OnRemotePose(const WirePose& m);
    void OnDestroyObjects(const WireDestroyObjects& m);
    void OnPlayerLeft(const WirePlayerLeft& m);
    void OnMasterChanged(int actor);
    void InvokeRpc(NetworkView& view, std::string_view method, const Args& args, int sender);
    void DestroyRoomObjects();
    void Lost(DisconnectCause cause, const std::string& reason);
    void ResetRoom();
    NetPlayer* MutablePlayer(int actorNumber);
    void SortPlayers();
    int NextViewId(int count);
    bool Ready(const char* operation);
    bool Sendable(std::string_view what, std::string_view name, const Args& args);
    template <class T> void Post(const T& message, NetChannel channel = NetChannel::Reliable);
    template <class Fn> void ForEachBehaviour(Fn&& fn);

    World& world_;
    std::unique_ptr<NetTransport> transport_;
    NetState state_ = NetState::Disconnected;
    std::string nickname_;
    int ping_ = 0;
    double lastPingSent_ = -1e9;
    double lastHeard_ = 0;
    NetRoom room_;
    int localActor_ = 0;
    std::vector<RoomInfo> roomList_;
    std::unordered_map<int, Ref<NetworkView>> views_;
    int nextViewSerial_ = 1;
    bool joinFromLobby_ = false;
    // The create or join under way, kept to ask again when the relay sends the client to the worker that
    // holds the room; the game sees one join.
    NetPacket entry_;
    bool entryWasCreate_ = false;
    int redirects_ = 0;
    bool redirecting_ = false; // connected to that worker, waiting for its welcome
    bool quietLobby_ = false;  // re-entering the lobby there, which the game already knows it is in
    // Packets waiting for dispatch, from inboxHead_ on; the storage is kept from frame to frame.
    std::vector<std::pair<NetPacket, NetChannel>> inbox_;
    size_t inboxHead_ = 0;
    // Reused between packets so that sending and receiving cost no allocation once warmed up.
    PacketPool packets_;
    WireMessageSlots incoming_;
    WireVoice outgoingVoice_;
    int dispatchDepth_ = 0;
    bool holding_ = false; // dispatch waits while a scene load is pending
    std::vector<TransportEvent> events_;
    struct EventHandler {
        int id;
        std::function<void(const NetEvent&)> fn;
    };
    std::vector<EventHandler> eventHandlers_;
    struct VoiceHandler {
        int id;
        std::function<void(int, const Bytes&)> fn;
    };
    std::vector<VoiceHandler> voiceHandlers_;
    int nextHandler_ = 1;
    int receiveHook_ = 0, sendHook_ = 0;
    bool reportedUnreachable_ = false;
};

} // namespace engine
