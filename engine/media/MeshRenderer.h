#pragma once
// Draws the mesh of the object's MeshFilter with its materials.

#include "engine/media/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {};

} // namespace engine
