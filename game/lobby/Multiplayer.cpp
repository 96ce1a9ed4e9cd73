#include "game/lobby/Multiplayer.h"

namespace game {

Multiplayer::~Multiplayer() = default;

} // namespace game
