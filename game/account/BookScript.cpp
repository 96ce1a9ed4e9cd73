/*
 * Builds the spell cards of a book from the account's owned items and flags those that are
 * equipped. Enabling the book registers it if it belongs to the local player, fetches the account
 * into gop and then opens the book, which reads gop. Two lists track the cards: itemsnon prevents
 * repeats for the life of the book, while itemsinstantiated is what the equip pass searches and is
 * emptied on closing.
 */
#include "game/account/BookScript.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetworkView.h"
#include "game/account/EquipSpell.h"
#include "game/account/GooglePlayManager.h"

namespace game {

namespace {

constexpr float kCardDepth = 15;

// The spell ID of an owned entry "Spell%<id>" (up to a further '%'); empty for any other entry.
std::string_view SpellIdOf(std::string_view owned) {
    if (!owned.starts_with("Spell"))
        return {};
    const size_t first = owned.find('%');
    if (first == std::string_view::npos)
        return {};
    // Both "Spell%7" and "Spell%7%2" give "7": with no second '%', the rest of the entry is taken.
    const std::string_view rest = owned.substr(first + 1);
    return rest.substr(0, rest.find('%'));
}

bool Holds(const std::vector<std::string>& list, std::string_view value) {
    return std::ranges::find(list, value) != list.end();
}

} // namespace

std::string BookScript::CardTemplateName(std::string_view spellId) {
    return "BookCard " + std::string(spellId);
}

engine::Ref<BookScript>& BookScript::Instance(engine::World& world) {
    return world.Instance<BookScript>();
}

void BookScript::OnEnable() {
    // A book without an avatar stops here, so this method neither registers it nor sets its gop.
    engine::NetBehaviour* avatar = pm.Get();
    if (!avatar)
        return;
    engine::Ref<BookScript>& registered = Instance(world());
    const engine::NetworkView* view = avatar->networkView();
    const BookScript* live = registered.Get();
    // A registered book whose object is already due for destruction counts as gone, so the new
    // avatar's book can take its place.
    if (view && view->isMine() && (!live || live->gameObject().destroyRequested()))
        registered = this;
    gop = GooglePlayManager::Instance(world());
    if (gop && gop->ownedItems.empty())
        gameObject().SetActive(false);
    OpenBookMen();
}

void BookScript::Update() {
    if (engine::Text* label = equiptext.Get()) {
        // Shows 0 until the account is known.
        const size_t equipped = gop ? gop->equipItems.size() : 0;
        label->text = "EQUIPED ITEMS " + std::to_string(equipped) + "/" + std::to_string(kMostEquipped);
    }
}

void BookScript::OpenBookMen() {
    log().Info("Loading Book");
    const GooglePlayManager* account = gop.Get();
    if (!account)
        return;
    for (const std::string& owned : account->ownedItems) {
        const std::string_view spellId = SpellIdOf(owned);
        if (spellId.empty())
            continue;
        for (const engine::Ref<engine::GameObject>& item : Items) {
            const engine::GameObject* cardTemplate = item.Get();
            if (!cardTemplate)
                continue;
            log().Info(cardTemplate->name);
            // OnEnable comes through here each time, and an ID may be owned twice; the itemsnon
            // check keeps both from making another card.
            if (cardTemplate->name == spellId && !Holds(itemsnon, spellId))
                MakeCard(*cardTemplate, std::string(spellId));
        }
    }
    // Must follow the loop above, since it searches the cards made there. An owned "Spell%7" with
    // "7" among the equipped items flags the cards whose SpellName is "7".
    for (const std::string& owned : account->ownedItems)
        for (const std::string& equipped : account->equipItems)
            if (owned == "Spell%" + equipped)
                for (const engine::Ref<engine::GameObject>& card : itemsinstantiated)
                    if (EquipSpell* spell = card ? card->GetComponent<EquipSpell>() : nullptr)
                        if (spell->SpellName == equipped)
                            spell->equip = true;
}

void BookScript::MakeCard(const engine::GameObject& cardTemplate, const std::string& spellId) {
    // The entry in Items supplies only the x and y; the card itself is made from the template
    // registered under the name CardTemplateName gives, at a fixed depth.
    const engine::Vector3 local = cardTemplate.transform().localPosition();
    engine::GameObject* card = world().Instantiate(CardTemplateName(spellId), {local.x, local.y, kCardDepth});
    itemsnon.push_back(spellId);
    if (card)
        itemsinstantiated.emplace_back(card);
}

void BookScript::CloseBookMen() {
    log().Info("Removing Book Info");
    // Drops the references only, so a later equip pass no longer reaches these cards.
    itemsinstantiated.clear();
}

void BookScript::Finish() {
    CloseBookMen();
    gameObject().SetActive(false);
}

} // namespace game
