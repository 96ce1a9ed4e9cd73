/*
 * Collects the game's scene and template builders in one content object. Scenes are registered
 * under a build index and templates under a name, and what is stored is the function that builds
 * them, so registering creates no objects in a world. Helpers from other parts add their own
 * groups of templates to the same object.
 */
#include "game/content/GameContent.h"

#include "engine/core/Content.h"
#include "game/common/Names.h"
#include "game/content/ArenaReferee.h"
#include "game/content/ArenaScene.h"
#include "game/content/CharacterBodies.h"
#include "game/content/Effects.h"
#include "game/content/FlashMark.h"
#include "game/content/MenuScene.h"
#include "game/content/MenuScreens.h"
#include "game/content/PlayerTemplate.h"
#include "game/content/SpeechTestScene.h"
#include "game/content/SpellTemplates.h"
#include "game/content/VoiceContent.h"

namespace game {

// The result is handed out as const, so registration has to be finished before the return.
std::shared_ptr<const engine::Content> MakeGameContent() {
    auto content = std::make_shared<engine::Content>();
    // Scenes, by build index.
    content->AddScene(Scenes::Menu, "Menu", BuildMenuScene);
    content->AddScene(Scenes::Arena, "Arena", [](engine::World& world) {
        BuildArenaScene(world);
        BuildArenaVoice(world);
    });
    content->AddScene(Scenes::SpeechTest, "SpeechTest", BuildSpeechTestScene);
    // Object templates, by name.
    content->AddTemplate("Player", [](engine::World& world) -> engine::GameObject& {
        // The lambda's explicit reference return type matters: a deduced one would drop the
        // reference and try to return the player object by value.
        return AddVoiceChatFeed(BuildPlayer(world));
    });
    content->AddTemplate("DeathEffect", BuildDeathEffect);
    content->AddTemplate("HealBox", BuildHealBox);
    content->AddTemplate("FakeBody", BuildFakeBody); // the decoy bodies of a "Switch" player
    content->AddTemplate("MainBody", BuildMainBody);
    content->AddTemplate("FlashPrefab", BuildFlashMark);
    AddRefereeTemplates(*content);
    AddSpellTemplates(*content); // projectiles, explosions, blasts and the spells' props
    AddMenuTemplates(*content);  // the spell book's cards
    return content;
}

} // namespace game
