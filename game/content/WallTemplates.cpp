/*
 * Makes the two unlit materials for air drawing and equips an avatar with the component and line
 * renderer that use them.
 */
#include "game/content/WallTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/Material.h"
#include "game/avatar/PlayerManager.h"
#include "game/spells/AirLineDraw.h"

namespace game {

namespace {

constexpr engine::Color kWallColour = {0, 1, 0, 1};
constexpr engine::Color kStrokeColour = {0.6f, 1, 0.6f, 0.6f};

} // namespace

// Returns a new material on each call, so recolouring one avatar's walls does not affect
// another's.
std::shared_ptr<engine::Material> MakeWallMaterial() {
    auto material = std::make_shared<engine::Material>(engine::Material::kUnlitShader);
    material->name = "AirWall";
    material->color = kWallColour;
    return material;
}

std::shared_ptr<engine::Material> MakeStrokeMaterial() {
    auto material = std::make_shared<engine::Material>(engine::Material::kUnlitShader);
    material->name = "AirStroke";
    material->color = kStrokeColour;
    return material;
}

// Components already on the root are reused, so a repeated call adds no duplicates, though it does
// replace both materials.
void BuildAirDrawing(engine::World&, engine::GameObject& root, PlayerManager& avatar) {
    AirLineDraw* drawing = root.GetComponent<AirLineDraw>();
    if (!drawing)
        drawing = &root.AddComponent<AirLineDraw>();
    if (!root.GetComponent<engine::LineRenderer>())
        root.AddComponent<engine::LineRenderer>();
    // The camera is taken once, so one assigned to the avatar afterwards does not reach the
    // drawing.
    drawing->playerCamera = avatar.mCamera;
    drawing->lineMaterial = MakeWallMaterial();
    drawing->DrawMaterial = MakeStrokeMaterial();
}

} // namespace game
