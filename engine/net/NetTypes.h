#pragma once
// Plain records of the realtime client: players, rooms, options, events and connection settings.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/net/wire/WireProtocol.h"

namespace engine {

class Hub;

// Who runs a remote procedure call. All and AllBuffered run on the sender at once, inside the send;
// AllBuffered is also replayed to players who enter later. MasterClient runs on the master (at once when
// the sender is the master).
enum class RpcTarget { All, AllBuffered, Others, MasterClient };

enum class NetState {
    Disconnected,
    Connecting,
    ConnectedToMaster,
    JoiningLobby,
    InLobby,
    Joining,
    InRoom,
    Leaving
};

enum class DisconnectCause { None, ClientRequest, CannotConnect, Timeout, ServerClosed, ProtocolMismatch };
const char* DisconnectCauseName(DisconnectCause cause);

struct NetPlayer {
    int actorNumber = 0;
    std::string nickName;
    bool isLocal = false;
    bool isMasterClient = false;
    bool isInactive = false;
};

// Options of a new room. maxPlayers 0 means no limit (the service's default).
struct RoomOptions {
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
};

// A room as the lobby lists it.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
};

// The room the client is in.
struct NetRoom {
    std::string name;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    int masterActor = 0;
    int level = -1;                  // the room's scene, when the master has set one
    std::vector<NetPlayer> players;  // active members, by actor number
    std::vector<NetPlayer> inactive; // members who left asking to be kept
    int playerCount() const { return int(players.size()); }
};

struct NetEvent {
    uint8_t code = 0;
    Args content;
    int sender = 0; // actor number stamped by the relay
};

// Where the client connects: the in-process hub when `hub` is set, else the relay at host:port over UDP.
struct NetSettings {
    std::string host = "127.0.0.1";
    uint16_t port = kDefaultRelayPort;
    Hub* hub = nullptr;
    std::string nickname;      // sent with the hello
    double pingInterval = 1.0; // seconds between round-trip measurements
    double timeout = 5.0;      // seconds of silence from the relay before the client gives up
    double connectTimeout = 5.0;
};

} // namespace engine
