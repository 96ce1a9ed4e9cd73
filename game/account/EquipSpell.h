#pragma once
// A spell card of the book. A tap equips its spell, or unequips it when it is equipped; at most five spells
// are equipped. Every frame the card joins the equipped or the owned section of the book registered when
// it first became active.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class BookScript;
class GooglePlayManager;

class EquipSpell : public engine::Component {
public:
    engine::Ref<GooglePlayManager> gop; // the account object, taken when the card first becomes active
    bool equip = false;                 // the card stands for an equipped spell
    std::string SpellName;              // set on the template
    engine::Ref<BookScript> bok;        // the registered book, taken when the card first becomes active

    void Awake() override;
    void Update() override;

    // The card's button.
    void EquipSpellV();
    void EquipMenuOnly() { equip = true; }
};

} // namespace game
