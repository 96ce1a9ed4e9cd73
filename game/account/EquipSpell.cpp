/*
 * Keeps a spell card under the book section that matches its equip flag. A tap changes the flag
 * and the account's list together, and the next Update moves the card.
 */
#include "game/account/EquipSpell.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/account/BookScript.h"
#include "game/account/GooglePlayManager.h"

namespace game {

void EquipSpell::Awake() {
    gop = GooglePlayManager::Instance(world());
    bok = BookScript::Instance(world());
}

void EquipSpell::Update() {
    const BookScript* book = bok.Get();
    if (!book)
        return;
    engine::GameObject* section = (equip ? book->EquipItem : book->OwnedItem).Get();
    // Reparents only when the section has changed, not every frame.
    if (section && transform().parent() != &section->transform())
        transform().SetParent(&section->transform(), true);
    transform().SetLocalRotation(engine::Quaternion::identity());
}

void EquipSpell::EquipSpellV() {
    GooglePlayManager* account = gop.Get();
    if (!account)
        return;
    if (equip) {
        equip = false;
        account->NotEquipItem(SpellName);
    } else {
        // Tested before the flag changes, so a refused tap leaves card and list as they were.
        if (int(account->equipItems.size()) >= BookScript::kMostEquipped)
            return;
        equip = true;
        account->EquipItem(SpellName);
    }
    account->SaveGame();
}

} // namespace game
