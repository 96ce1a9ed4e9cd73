#pragma once
// A component that hears the realtime client's callbacks. Override the ones you need; the client calls
// them on every active, enabled NetBehaviour of its world.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/NetTypes.h"

namespace engine {

class NetClient;
class NetworkView;

class NetBehaviour : public Component {
public:
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>&) {}
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(short /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(short /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const NetPlayer&) {}
    virtual void OnPlayerLeftRoom(const NetPlayer&) {}
    virtual void OnMasterClientSwitched(const NetPlayer& /*newMaster*/) {}
    virtual void OnDisconnected(DisconnectCause) {}

    // The world's realtime client.
    NetClient& net() const;
    // The network view on this object, if any.
    NetworkView* networkView() const;
};

} // namespace engine
