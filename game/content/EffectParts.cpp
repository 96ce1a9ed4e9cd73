/*
 * Supplies the building blocks for spell effects: an unlit coloured material, a simple mesh with
 * its renderer, and an audio source with a clip of a given length. Glow's result is meant to be
 * passed to Shape, which attaches it to the object along with a newly built mesh. Sound works
 * independently of both.
 */
#include "game/content/EffectParts.h"

#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"

namespace game {

namespace {

constexpr int kClipRate = 8000;

// Both forms reach from -0.5 to 0.5 on each axis, so an object's scale is also its size in units.
// Every call builds a new mesh, so changing one object's mesh leaves the others alone.
std::shared_ptr<engine::Mesh> UnitMesh(Form form) {
    auto mesh = std::make_shared<engine::Mesh>();
    if (form == Form::Round) {
        mesh->name = "SpellRound";
        mesh->SetVertices(
            {{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0, 0.5f}, {0, 0, -0.5f}, {0, 0.5f, 0}, {0, -0.5f, 0}});
        // Each three indices make one triangle, and neighbouring faces share corners: 6 points
        // carry 8 triangles here, and 8 points carry 12 in the block.
        mesh->SetTriangles({0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5});
    } else {
        mesh->name = "SpellBlock";
        mesh->SetVertices({{-0.5f, -0.5f, -0.5f},
                           {0.5f, -0.5f, -0.5f},
                           {0.5f, 0.5f, -0.5f},
                           {-0.5f, 0.5f, -0.5f},
                           {-0.5f, -0.5f, 0.5f},
                           {0.5f, -0.5f, 0.5f},
                           {0.5f, 0.5f, 0.5f},
                           {-0.5f, 0.5f, 0.5f}});
        mesh->SetTriangles({0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                            3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5});
    }
    // Normals are derived from the vertices and triangles, so this comes after both are set.
    mesh->RecalculateNormals();
    return mesh;
}

} // namespace

std::shared_ptr<engine::Material> Glow(std::string name, engine::Color color) {
    auto material = std::make_shared<engine::Material>(engine::Material::kUnlitShader);
    material->name = std::move(name);
    material->color = color;
    return material;
}

void Shape(engine::GameObject& object, std::shared_ptr<engine::Material> material, Form form) {
    object.AddComponent<engine::MeshFilter>().mesh = UnitMesh(form);
    object.AddComponent<engine::MeshRenderer>().SetMaterial(std::move(material));
}

engine::AudioSource& Sound(engine::GameObject& object, std::string clipName, float seconds) {
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    // The sample count is cut to a whole number: 0.5 s gives 4000 samples on one channel.
    source.clip =
        std::make_shared<engine::AudioClip>(std::move(clipName), int(seconds * kClipRate), 1, kClipRate);
    return source;
}

} // namespace game
