#pragma once
// The ears of the scene (on the camera the player looks through); the front end mixes for the enabled one.

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {};

} // namespace engine
