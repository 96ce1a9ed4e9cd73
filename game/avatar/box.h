#pragma once
// A marker component of the arena's props: no fields and nothing to do.

#include "engine/core/Component.h"

namespace game {

class box final : public engine::Component {};

} // namespace game
