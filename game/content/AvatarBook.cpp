/*
 * Builds a spell book on a given prop: the book component with its child objects, then one card
 * per entry of kShopSpells, so a spell added to that table gets its card without a change here.
 */
#include "game/content/AvatarBook.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/account/BookScript.h"
#include "game/account/EquipSpell.h"
#include "game/avatar/PlayerManager.h"
#include "game/content/MenuScreens.h"

namespace game {

namespace {

// The cards' row inside the book prop.
constexpr float kCardSpacing = 0.12f, kFirstCardX = -0.3f, kCardY = 0.05f;

} // namespace

BookScript& AddAvatarBook(engine::World& world, engine::GameObject& book, PlayerManager& avatar) {
    BookScript& script = book.AddComponent<BookScript>();
    script.pm = engine::Ref<engine::NetBehaviour>(avatar);
    script.OwnedItem = world.CreateObject("OwnedItem", &book.transform());
    script.EquipItem = world.CreateObject("EquipItem", &book.transform());
    script.equiptext = world.CreateObject("equiptext", &book.transform()).AddComponent<engine::Text>();
    engine::GameObject& templates = world.CreateObject("CardTemplates", &book.transform());
    // Switched off before the first card is added, so the cards are built under an inactive
    // parent.
    templates.SetActive(false);
    float x = kFirstCardX;
    for (const ShopSpell& spell : kShopSpells) {
        engine::GameObject& card = world.CreateObject(std::string(spell.id), &templates.transform());
        // Local to the templates' parent: the first card sits at x = -0.3, the second at -0.18,
        // the third at -0.06.
        card.transform().SetLocalPosition({x, kCardY, 0});
        card.AddComponent<EquipSpell>().SpellName = std::string(spell.id);
        // Appended in the order of kShopSpells, the same order in which the cards are laid out.
        script.Items.emplace_back(card);
        x += kCardSpacing;
    }
    return script;
}

} // namespace game
