/*
 * Logs one fixed line when the component wakes and does nothing else.
 */
#include "game/account/ResponsiveBook.h"

#include "engine/core/Log.h"

namespace game {

void ResponsiveBook::Awake() {
    log().Info("هذا ليس جهاز iPad");
}

} // namespace game
