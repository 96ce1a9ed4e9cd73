#pragma once
// The presence notifier "SocketManager": tells the presence server over TCP when the local player enters a
// matchmade (public) room ("join:" and the room name) and when it leaves it ("leave:" and the room name),
// one line each, ending in a line feed. It only sends; nothing is read back. Private rooms are never
// announced.
//
// One notifier serves the whole run: the first to wake becomes Instance and survives scene loads; a copy
// that a later visit of the menu brings destroys itself, so the lookup by name always reaches the notifier
// that holds the connection and the last room name.
//
// The connection never holds up a frame: the connect and the writes go through engine::LineClient, which
// queues the lines in order and writes them from the frame loop without waiting. A presence server that
// cannot be reached is logged once per connect ("TCP connection error: …"), and the lines for it are lost.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/net/LineClient.h"

namespace game {

class ServerSocketManager : public engine::Component {
public:
    ~ServerSocketManager() override;

    // The room the lines name; the scene gives the first value, each /join reply the next.
    std::string RoomName;
    // Present on the component, but the connect reads the presence address of the game's settings.
    std::string serverIP = "presence.vocantis.local";
    int32_t serverPort = 6565;

    // The live notifier of a world (empty when there is none).
    static engine::Ref<ServerSocketManager>& Instance(engine::World& world);
    // The notifier that callers reach by the object name "SocketManager"; null when there is none.
    static ServerSocketManager* Find(engine::World& world);

    // Opens a new connection (the earlier one, if any, still sends what it has queued, then closes) and
    // sends "join:" and RoomName.
    void ConnectToTCPServer();
    // One line: the message and a line feed. Without an open connection nothing happens.
    void SendData(const std::string& message);
    // "leave:" and RoomName, then the connection closes once the line has gone.
    void Leave();
    void SendLeave();
    // "Leave" as a message to the object (SendMessage("SocketManager", "Leave", room)): the argument names
    // the room the caller left; the line names RoomName, the room of the last matchmade join, as Leave does.
    void LeaveMessage(std::string leftRoom);

    // The connection opened by the last connect is open or still opening (lines sent now will go out).
    bool connectionOpen() const;
    // The client of the last connect; null before the first.
    const engine::LineClient* client() const { return client_.get(); }

    ServerSocketManager();
    void Awake() override;
    void OnApplicationQuit() override;

private:
    void ReportFailure(engine::LineClient::Failure failure, const std::string& why);

    bool laterCopy_ = false;
    std::unique_ptr<engine::LineClient> client_;
};

} // namespace game
