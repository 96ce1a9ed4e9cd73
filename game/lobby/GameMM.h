#pragma once
// An exit back to the menu from a scene that holds no room (the speech test scene): hides `Lobby`, shows
// the leaving text, and loads the menu scene 1 s later. It leaves no room and disconnects nothing.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace game {

class GameMM : public engine::Component {
public:
    engine::Ref<engine::GameObject> Lobby; // hidden on leaving
    engine::Ref<engine::Text> LobbyText;   // its object is shown on leaving

    void GoLobby();
    engine::Routine LobbyB();
};

} // namespace game
