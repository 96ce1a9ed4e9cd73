#pragma once
// What the arena does once the local client has left its room, whatever made it leave (the settings
// panel's exit, the avatar's GoLobby): the account object "GooglePlay" goes (the menu brings a fresh one),
// the presence notifier sends "leave:" unless the room was private, the client disconnects and the menu
// scene loads.

#include "engine/net/NetBehaviour.h"

namespace game {

class ArenaLeaveHandler : public engine::NetBehaviour {
public:
    void OnLeftRoom() override;
};

} // namespace game
