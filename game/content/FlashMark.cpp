/*
 * Builds the mark of a Flash: a flat translucent disc with a short burst of sparks in the same
 * colour, on one networked object. The disc's mesh is computed from a radius and a number of
 * sides. The builder also schedules the object's removal, so a caller need not clean it up.
 */
#include "game/content/FlashMark.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/net/NetworkView.h"
#include "game/content/Layers.h"

namespace game {

namespace {

using engine::Vector3;

// A flat glowing disc on the floor, with a short burst of sparks.
constexpr float kMarkRadius = 0.6f;
constexpr int kMarkSides = 12;
constexpr engine::Color kMarkColor = {0.45f, 0.75f, 1.0f, 0.8f};
constexpr float kSparkSeconds = 0.5f;

std::shared_ptr<engine::Mesh> Disc() {
    // Vertex 0 is the centre, and rim vertex i is stored at index 1 + i.
    std::vector<Vector3> vertices = {Vector3::zero()};
    std::vector<int> triangles;
    for (int i = 0; i < kMarkSides; ++i) {
        const float angle = 2 * engine::Mathf::PI * float(i) / float(kMarkSides);
        vertices.push_back({kMarkRadius * std::cos(angle), 0, kMarkRadius * std::sin(angle)});
        // The modulo closes the fan: for i = 11, next is 1 + 12 % 12 = 1, so the last triangle is
        // {0, 1, 12} and joins the first rim point again. Without it the index would be 13, past
        // the 13 vertices numbered 0 to 12.
        const int next = 1 + (i + 1) % kMarkSides;
        triangles.insert(triangles.end(), {0, next, 1 + i}); // facing up
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "FlashMark";
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

} // namespace

engine::GameObject& BuildFlashMark(engine::World& world) {
    engine::GameObject& root = world.CreateObject("FlashPrefab");
    root.layer = Layers::IgnoreRaycast; // it has no collider, and no ray should ever look for one
    root.AddComponent<engine::NetworkView>();
    root.AddComponent<engine::MeshFilter>().mesh = Disc();
    // The colour's alpha of 0.8 needs a shader that blends.
    auto material = std::make_shared<engine::Material>("Unlit/Transparent");
    material->name = "FlashMark";
    material->color = kMarkColor;
    root.AddComponent<engine::MeshRenderer>().SetMaterial(std::move(material));
    engine::ParticleSystem& sparks = root.AddComponent<engine::ParticleSystem>();
    sparks.loop = false;
    sparks.duration = kSparkSeconds;
    sparks.startColor = kMarkColor;
    sparks.playOnAwake = true;
    // The removal is delayed, so the returned reference is still usable. The 3 seconds outlast the
    // half second of sparks.
    world.Destroy(&root, kFlashMarkSeconds);
    return root;
}

} // namespace game
