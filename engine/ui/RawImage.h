#pragma once
// A UI image drawn from a texture: only its colour with alpha is state here.

#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {};

} // namespace engine
