/*
 * Fills in what an avatar's SpecialSpells needs from the scene: a transform to aim by, the book,
 * the x-ray material and the two mask sounds. The audio sources are added to the root object, and
 * the spells object is handed references to them.
 */
#include "game/content/CharacterSpellContent.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/SpecialSpells.h"

namespace game {

namespace {

constexpr engine::Color kXRayColour = {0.2f, 0.9f, 1, 0.7f};
constexpr int kClipRate = 8000;
constexpr float kMaskOnSeconds = 0.8f, kMaskOffSeconds = 0.6f;

engine::AudioSource& Sound(engine::GameObject& object, std::string clipName, float seconds) {
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    source.clip =
        std::make_shared<engine::AudioClip>(std::move(clipName), int(seconds * kClipRate), 1, kClipRate);
    return source;
}

} // namespace

std::shared_ptr<engine::Material> MakeXRayMaterial() {
    auto material = std::make_shared<engine::Material>(engine::Material::kXRayShader);
    material->name = "XRay";
    material->color = kXRayColour;
    return material;
}

// Without a camera, aimDirection keeps whatever it held before. Each call adds two more audio
// sources to the root, so run it once per avatar.
void DressCharacterSpells(engine::GameObject& root, PlayerManager& avatar, SpecialSpells& spells) {
    // The leap goes where the eyes look, levelled by the spell itself.
    if (avatar.mCamera)
        spells.aimDirection = avatar.mCamera->transform();
    spells.Book = avatar.BookConnect; // shown again by every switch
    spells.XRA = MakeXRayMaterial();
    // The clip length is in samples: 0.8 s at 8000 a second makes 6400.
    spells.maskon = Sound(root, "MaskOn", kMaskOnSeconds);
    spells.maskoff = Sound(root, "MaskOff", kMaskOffSeconds);
}

} // namespace game
