/*
 * Shows and hides the settings panel, doing nothing when none is set, and leaves the network room
 * on Exit.
 */
#include "game/lobby/UIIntegrate.h"

#include "engine/core/World.h"
#include "engine/net/NetClient.h"

namespace game {

void UIIntegrate::OpenSettings() {
    if (SettingsB)
        SettingsB->SetActive(true);
}

void UIIntegrate::Resume() {
    if (SettingsB)
        SettingsB->SetActive(false);
}

void UIIntegrate::Exit() {
    world().Service<engine::NetClient>().LeaveRoom(true);
}

} // namespace game
