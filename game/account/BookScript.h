#pragma once
// A spell book: one card for each owned spell, under the equipped section when the spell is equipped and
// under the owned section otherwise. The menu has one book; every avatar carries its own, and the book of
// the local player's avatar registers itself as Instance, the book whose sections every card joins.
//
// Cards are copies of the card templates in Items (each named after its spell ID), made once per spell and
// book: closing the book forgets the cards made since the last close, but they stay in the scene with
// their equipped flags, and the book never makes a second card for the same spell.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/net/NetBehaviour.h"
#include "engine/ui/Text.h"

namespace game {

class GooglePlayManager;

class BookScript : public engine::Component {
public:
    // Most spells equipped at once through the book.
    static constexpr int kMostEquipped = 5;

    engine::Ref<engine::GameObject> OwnedItem;          // parent of the cards of spells not equipped
    engine::Ref<engine::GameObject> EquipItem;          // parent of the cards of equipped spells
    std::vector<engine::Ref<engine::GameObject>> Items; // card templates, named after their spell IDs
    std::vector<engine::Ref<engine::GameObject>> itemsinstantiated; // cards made since the last close
    std::vector<std::string> itemsnon; // spell IDs that have a card in this book; never emptied
    engine::Ref<GooglePlayManager> gop;
    engine::Ref<engine::Text> equiptext;
    engine::Ref<engine::NetBehaviour>
        pm; // the avatar (its PlayerManager) carrying this book; none in the menu

    static engine::Ref<BookScript>& Instance(engine::World& world);
    // The registered template a card of this spell is copied from (spell IDs also name the spells'
    // own templates).
    static std::string CardTemplateName(std::string_view spellId);

    void OnEnable() override;
    void Update() override;

    // Makes the missing cards and marks the equipped ones.
    void OpenBookMen();
    // Forgets the cards made since the last close.
    void CloseBookMen();
    // The book's close button.
    void Finish();

private:
    void MakeCard(const engine::GameObject& cardTemplate, const std::string& spellId);
};

} // namespace game
