#pragma once
// The root of a UI tree: the front end draws the UI elements below an active canvas. Shown and hidden by
// the activity of its object.

#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {};

} // namespace engine
