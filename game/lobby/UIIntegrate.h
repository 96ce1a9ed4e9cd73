#pragma once
// The arena's in-game settings panel: open, resume, and exit, which leaves the room (kept as an inactive
// member); the referee's leave handler then takes the player back to the menu. The match
// goes on while the panel is open.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class UIIntegrate : public engine::Component {
public:
    engine::Ref<engine::GameObject> SettingsB; // the settings panel

    void OpenSettings();
    void Resume();
    void Exit();
};

} // namespace game
