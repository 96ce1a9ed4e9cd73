/*
 * Loads the menu scene directly, with no wait beforehand.
 */
#include "game/lobby/ExitMode.h"

#include "engine/core/World.h"
#include "game/common/Names.h"

namespace game {

void ExitMode::ExitModeV() {
    world().LoadScene(Scenes::Menu);
}

} // namespace game
