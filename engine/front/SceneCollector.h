#pragma once
// Gathers a frame's SceneList from a world: the camera that draws, every enabled renderer of a shown object
// with its mesh and first material, the particles of playing systems, line renderers and text meshes.
//
// Particles have no state of their own in the engine beyond playing or not; the collector gives each
// playing system a fountain of billboards whose places are a function of the game time since it started, so
// the same world time draws the same picture and nothing is kept between frames.

#include "engine/front/SceneList.h"

namespace engine {
class World;
class Camera;
class ParticleSystem;
class LineRenderer;
class Renderer;
class TextMesh;
} // namespace engine

namespace engine::front {

// How a particle fountain looks; one look for every system.
struct ParticleLook {
    int count = 24;        // billboards alive at once
    float lifetime = 1.0f; // seconds from birth to fade
    float speed = 1.5f;    // metres per second outwards
    float size = 0.18f;    // metres across
    float rise = 0.6f;     // upward bias of the directions
};

class SceneCollector {
public:
    ParticleLook particleLook;
    float labelSize = 18; // pixels, for a text mesh of font size 0

    // The camera that draws: world.Instance<Camera>() when it is shown and enabled, else the enabled camera
    // of highest depth (the first made of equals). Null when there is none.
    static const Camera* ActiveCamera(const World& world);

    // Fills `out` (cleared first) for a viewport of width x height pixels.
    void Collect(const World& world, int width, int height, SceneList& out) const;

private:
    void AddRenderer(const Renderer& renderer, SceneList& out) const;
    void AddParticles(const ParticleSystem& system, double now, SceneList& out) const;
    void AddLine(const LineRenderer& line, SceneList& out) const;
    void AddLabel(const TextMesh& label, int width, int height, SceneList& out) const;
};

} // namespace engine::front
