#pragma once
// The realtime service's wire protocol: one message per packet, each a 6-byte header (protocol version,
// message type, body length as little-endian u32) followed by the body. Bodies are plain sequences of
// fields; every struct below lists its fields once in Visit(), which both the writer and the bounds-checked
// reader walk. Messages that the relay forwards carry the sender's actor number as their first field; the
// relay overwrites whatever a client put there, so receivers can trust it.

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Value.h"

namespace engine {

inline constexpr uint8_t kWireVersion = 1;
// The relay's UDP port unless an operator picks another: `vocantis relay`, the client's settings and the
// game's settings all start from it.
inline constexpr uint16_t kDefaultRelayPort = 5055;
inline constexpr size_t kWireHeaderBytes = 6;
inline constexpr size_t kWireSenderOffset = kWireHeaderBytes; // stamped messages: sender actor comes first
inline constexpr size_t kMaxMessageBytes = 64 * 1024;
inline constexpr size_t kMaxRoomNameBytes = 64;
inline constexpr size_t kMaxNicknameBytes = 128;
inline constexpr size_t kMaxNameBytes = 64; // method and template names
inline constexpr size_t kMaxArgs = 64;
// View ids: scene views use 1 .. kViewIdsPerActor-1; an actor's networked objects use actor *
// kViewIdsPerActor + k.
inline constexpr int32_t kViewIdsPerActor = 100000;
inline constexpr int32_t kMaxActorNumber = 21000;

// ENet channels (the hub keeps the same three lanes).
enum class NetChannel : uint8_t { Reliable = 0, Pose = 1, Voice = 2 };
inline constexpr int kNetChannelCount = 3;

// A shared, immutable packet: the relay forwards one buffer to many peers.
using NetPacket = std::shared_ptr<const Bytes>;

// Who receives an RPC as the relay sees it. The client runs calls to All itself, inside the send, and
// asks the relay for Others; AllBuffered becomes OthersBuffered.
enum class WireRpcTarget : uint8_t { Others = 0, OthersBuffered = 1, MasterClient = 2, Player = 3, Count };

enum class EventReceivers : uint8_t { Others = 0, All = 1, MasterClient = 2, Count };

// Why a create or join was refused.
enum class JoinFailure : int16_t {
    RoomNotFound = 1,
    RoomFull = 2,
    RoomClosed = 3,
    RoomExists = 4,
    InvalidRoomName = 5,
    AlreadyInRoom = 6,
    NotReady = 7,  // not connected, or another join is under way
    RelayFull = 8, // the relay holds as many rooms as it is allowed
    RelayBusy = 9, // the relay carries all the load it can; rooms already playing come first
};

enum class WireType : uint8_t {
    Hello = 1,
    Welcome,
    Ping,
    Pong,
    SetNickname,
    JoinLobby,
    LobbyJoined,
    RoomList,
    CreateRoom,
    JoinRoom,
    JoinFailed,
    RoomCreated,
    RoomJoined,
    LeaveRoom,
    LeftRoom,
    PlayerEntered,
    PlayerLeft,
    NicknameChanged,
    SetMaster,
    MasterChanged,
    SetRoomFlags,
    RoomFlags,
    SetRoomLevel,
    RoomLevel,
    Instantiate,
    DestroyObjects,
    Rpc,
    Pose,
    Event,
    Voice,
    Redirect,
    Count
};

// Field kinds with a length limit; the reader refuses longer ones.
struct WireName {
    std::string& text;
    size_t maxBytes;
};

// ---------------------------------------------------------------- client to relay

struct WireHello {
    static constexpr WireType kType = WireType::Hello;
    uint16_t protocol = kWireVersion;
    std::string nickname;
    template <class V> void Visit(V& v) {
        v(protocol);
        v(WireName{nickname, kMaxNicknameBytes});
    }
};

struct WirePing {
    static constexpr WireType kType = WireType::Ping;
    uint32_t clientTimeMs = 0;
    template <class V> void Visit(V& v) { v(clientTimeMs); }
};

struct WireSetNickname {
    static constexpr WireType kType = WireType::SetNickname;
    std::string nickname;
    template <class V> void Visit(V& v) { v(WireName{nickname, kMaxNicknameBytes}); }
};

struct WireJoinLobby {
    static constexpr WireType kType = WireType::JoinLobby;
    template <class V> void Visit(V&) {}
};

struct WireCreateRoom {
    static constexpr WireType kType = WireType::CreateRoom;
    std::string name;       // checked by the relay (length, UTF-8) so it can answer with a refusal
    uint8_t maxPlayers = 0; // 0: no limit
    bool isOpen = true;
    bool isVisible = true;
    template <class V> void Visit(V& v) {
        v(WireName{name, kMaxNameBytes * 4});
        v(maxPlayers);
        v(isOpen);
        v(isVisible);
    }
};

struct WireJoinRoom {
    static constexpr WireType kType = WireType::JoinRoom;
    std::string name;
    template <class V> void Visit(V& v) { v(WireName{name, kMaxNameBytes * 4}); }
};

struct WireLeaveRoom {
    static constexpr WireType kType = WireType::LeaveRoom;
    bool becomeInactive = false;
    template <class V> void Visit(V& v) { v(becomeInactive); }
};

struct WireSetMaster {
    static constexpr WireType kType = WireType::SetMaster;
    int32_t actor = 0;
    template <class V> void Visit(V& v) { v(actor); }
};

struct WireSetRoomFlags {
    static constexpr WireType kType = WireType::SetRoomFlags;
    bool setOpen = false, isOpen = false, setVisible = false, isVisible = false;
    template <class V> void Visit(V& v) {
        v(setOpen);
        v(isOpen);
        v(setVisible);
        v(isVisible);
    }
};

struct WireSetRoomLevel {
    static constexpr WireType kType = WireType::SetRoomLevel;
    int32_t level = -1;
    template <class V> void Visit(V& v) { v(level); }
};

// ---------------------------------------------------------------- relay to client

struct WireWelcome {
    static constexpr WireType kType = WireType::Welcome;
    uint16_t protocol = kWireVersion;
    template <class V> void Visit(V& v) { v(protocol); }
};

struct WirePong {
    static constexpr WireType kType = WireType::Pong;
    uint32_t clientTimeMs = 0;
    template <class V> void Visit(V& v) { v(clientTimeMs); }
};

struct WireLobbyJoined {
    static constexpr WireType kType = WireType::LobbyJoined;
    template <class V> void Visit(V&) {}
};

struct WireRoomEntry {
    std::string name;
    uint8_t playerCount = 0;
    uint8_t maxPlayers = 0;
    bool isOpen = true;
    template <class V> void Visit(V& v) {
        v(WireName{name, kMaxRoomNameBytes});
        v(playerCount);
        v(maxPlayers);
        v(isOpen);
    }
};

struct WireRoomList {
    static constexpr WireType kType = WireType::RoomList;
    std::vector<WireRoomEntry> rooms;
    template <class V> void Visit(V& v) { v(rooms); }
};

struct WireJoinFailed {
    static constexpr WireType kType = WireType::JoinFailed;
    bool wasCreate = false;
    int16_t code = 0;
    std::string message;
    template <class V> void Visit(V& v) {
        v(wasCreate);
        v(code);
        v(WireName{message, 256});
    }
};

struct WireRoomCreated {
    static constexpr WireType kType = WireType::RoomCreated;
    template <class V> void Visit(V&) {}
};

struct WirePlayerEntry {
    int32_t actor = 0;
    std::string nickname;
    bool isInactive = false;
    template <class V> void Visit(V& v) {
        v(actor);
        v(WireName{nickname, kMaxNicknameBytes});
        v(isInactive);
    }
};

struct WireRoomJoined {
    static constexpr WireType kType = WireType::RoomJoined;
    std::string name;
    uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    int32_t localActor = 0;
    int32_t masterActor = 0;
    int32_t level = -1;
    std::vector<WirePlayerEntry> players;
    template <class V> void Visit(V& v) {
        v(WireName{name, kMaxRoomNameBytes});
        v(maxPlayers);
        v(isOpen);
        v(isVisible);
        v(localActor);
        v(masterActor);
        v(level);
        v(players);
    }
};

struct WireLeftRoom {
    static constexpr WireType kType = WireType::LeftRoom;
    template <class V> void Visit(V&) {}
};

struct WirePlayerEntered {
    static constexpr WireType kType = WireType::PlayerEntered;
    int32_t actor = 0;
    std::string nickname;
    template <class V> void Visit(V& v) {
        v(actor);
        v(WireName{nickname, kMaxNicknameBytes});
    }
};

struct WirePlayerLeft {
    static constexpr WireType kType = WireType::PlayerLeft;
    int32_t actor = 0;
    bool isInactive = false;
    template <class V> void Visit(V& v) {
        v(actor);
        v(isInactive);
    }
};

struct WireNicknameChanged {
    static constexpr WireType kType = WireType::NicknameChanged;
    int32_t actor = 0;
    std::string nickname;
    template <class V> void Visit(V& v) {
        v(actor);
        v(WireName{nickname, kMaxNicknameBytes});
    }
};

struct WireMasterChanged {
    static constexpr WireType kType = WireType::MasterChanged;
    int32_t actor = 0;
    template <class V> void Visit(V& v) { v(actor); }
};

struct WireRoomFlags {
    static constexpr WireType kType = WireType::RoomFlags;
    bool isOpen = true, isVisible = true;
    template <class V> void Visit(V& v) {
        v(isOpen);
        v(isVisible);
    }
};

struct WireRoomLevel {
    static constexpr WireType kType = WireType::RoomLevel;
    int32_t level = -1;
    template <class V> void Visit(V& v) { v(level); }
};

struct WireDestroyObjects {
    static constexpr WireType kType = WireType::DestroyObjects;
    std::vector<int32_t> viewIds; // first view id of each object
    template <class V> void Visit(V& v) { v(viewIds); }
};

// ---------------------------------------------------------------- both ways, stamped by the relay

struct WireInstantiate {
    static constexpr WireType kType = WireType::Instantiate;
    int32_t sender = 0; // owner
    int32_t viewId = 0; // first view id; the object's views take viewId .. viewId + viewCount - 1
    uint8_t viewCount = 1;
    std::string templateName;
    Vector3 position;
    Quaternion rotation;
    uint8_t group = 0;
    Args data;
    template <class V> void Visit(V& v) {
        v(sender);
        v(viewId);
        v(viewCount);
        v(WireName{templateName, kMaxNameBytes});
        v(position);
        v(rotation);
        v(group);
        v(data);
    }
};

struct WireRpc {
    static constexpr WireType kType = WireType::Rpc;
    int32_t sender = 0;
    int32_t viewId = 0;
    uint8_t target = 0; // WireRpcTarget
    int32_t targetActor = 0;
    std::string method;
    Args args;
    template <class V> void Visit(V& v) {
        v(sender);
        v(viewId);
        v(target);
        v(targetActor);
        v(WireName{method, kMaxNameBytes});
        v(args);
    }
};

struct WirePose {
    static constexpr WireType kType = WireType::Pose;
    int32_t sender = 0;
    int32_t viewId = 0;
    float sendTime = 0; // sender's clock, seconds
    Vector3 position;
    Quaternion rotation;
    bool hasChild = false;
    Quaternion childRotation;
    template <class V> void Visit(V& v) {
        v(sender);
        v(viewId);
        v(sendTime);
        v(position);
        v(rotation);
        v(hasChild);
        v(childRotation);
    }
};

struct WireEvent {
    static constexpr WireType kType = WireType::Event;
    int32_t sender = 0;
    uint8_t code = 0;
    uint8_t receivers = 0; // EventReceivers
    Args content;
    template <class V> void Visit(V& v) {
        v(sender);
        v(code);
        v(receivers);
        v(content);
    }
};

struct WireVoice {
    static constexpr WireType kType = WireType::Voice;
    int32_t sender = 0;
    Bytes frame;
    template <class V> void Visit(V& v) {
        v(sender);
        v(frame);
    }
};

// ---------------------------------------------------------------- relay to client, between workers

// The room the client asked to create or enter is held by another worker of the same relay, at this UDP
// port of the same host: the client connects there, says hello and asks again.
struct WireRedirect {
    static constexpr WireType kType = WireType::Redirect;
    uint16_t port = 0;
    template <class V> void Visit(V& v) { v(port); }
};

using WireMessage =
    std::variant<WireHello, WireWelcome, WirePing, WirePong, WireSetNickname, WireJoinLobby, WireLobbyJoined,
                 WireRoomList, WireCreateRoom, WireJoinRoom, WireJoinFailed, WireRoomCreated, WireRoomJoined,
                 WireLeaveRoom, WireLeftRoom, WirePlayerEntered, WirePlayerLeft, WireNicknameChanged,
                 WireSetMaster, WireMasterChanged, WireSetRoomFlags, WireRoomFlags, WireSetRoomLevel,
                 WireRoomLevel, WireInstantiate, WireDestroyObjects, WireRpc, WirePose, WireEvent, WireVoice,
                 WireRedirect>;

namespace detail {
template <class Variant> struct WireSlotsOf;
template <class... T> struct WireSlotsOf<std::variant<T...>> { using Type = std::tuple<T...>; };
} // namespace detail

// One record of every message type, in WireMessage's order: a receiver that decodes into its own slots
// reads each packet over the last one of its type, keeping the storage of strings and argument lists.
using WireMessageSlots = detail::WireSlotsOf<WireMessage>::Type;

} // namespace engine
