// The menu's spell book: a card for each owned spell, equipped cards under the equipped section, a tap
// moving a card between the sections, at most five equipped, and no second card on reopening.

#include "MenusTestSupport.h"

namespace game::test {
namespace {

using nlohmann::json;

// Runs the spell book in a menu world whose saves go to a stub server, so a test can check the
// cards, the account's lists and the posted records side by side. OpenWith signs in, fills the
// lists, opens the book and steps one frame. After that, a card's section is read from its parent
// transform.
class SpellBook : public ::testing::Test {
protected:
    // The comma operator registers the save answer first and then yields the URL, so the answer is
    // in place before the menu exists.
    SpellBook() : menu((stub.Answer("/save-game", {200, "{}"}), stub.Url())) {}

    // Signs in with these owned and equipped spells and opens the book; one frame sorts the cards.
    BookScript& OpenWith(const std::vector<std::string_view>& owned, std::vector<std::string> equipped) {
        menu.SignIn();
        for (std::string_view id : owned)
            menu.account->ownedItems.push_back(SpellIds::Owned(id));
        // Equipped entries are bare IDs such as "Faster", while owned entries are wrapped by
        // SpellIds::Owned.
        menu.account->equipItems = std::move(equipped);
        menu.lobby->OpenBook();
        menu.Step();
        return *menu.lobby->boksc;
    }
    bool InEquipped(const EquipSpell& card) const {
        return card.transform().parent() == &menu.lobby->boksc->EquipItem->transform();
    }
    bool InOwned(const EquipSpell& card) const {
        return card.transform().parent() == &menu.lobby->boksc->OwnedItem->transform();
    }
    // Lets pending saves finish before counting, since a save still under way would show up in a
    // later count. EXPECT is used because ASSERT cannot return from a function that gives a value.
    size_t SavesSoFar() {
        EXPECT_TRUE(menu.SettleSaves());
        return stub.Count("/save-game");
    }

    // Must stay declared before menu: members are built in this order and destroyed in reverse, so
    // the stub exists when its URL is taken and outlives the menu.
    StubServer stub;
    MenuWorld menu;
};

// Keeps the table's order. The views point at the text in kShopSpells, not at copies.
std::vector<std::string_view> AllShopSpells() {
    std::vector<std::string_view> ids;
    for (const ShopSpell& spell : kShopSpells)
        ids.push_back(spell.id);
    return ids;
}

TEST_F(SpellBook, OwnedSpellsGetCardsAndTheEquippedOnesSitInTheEquippedSection) {
    BookScript& book = OpenWith({SpellIds::BlackHole, SpellIds::Faster}, {std::string(SpellIds::Faster)});
    ASSERT_EQ(menu.Cards().size(), 2u);
    EquipSpell* blackHole = menu.Card(SpellIds::BlackHole);
    EquipSpell* faster = menu.Card(SpellIds::Faster);
    ASSERT_TRUE(blackHole && faster);
    EXPECT_FALSE(blackHole->equip);
    EXPECT_TRUE(faster->equip);
    EXPECT_TRUE(InOwned(*blackHole));
    EXPECT_TRUE(InEquipped(*faster));
    EXPECT_EQ(book.equiptext->text, "EQUIPED ITEMS 1/5");
    // The list holds both bare IDs in owned order, whether equipped or not.
    EXPECT_EQ(book.itemsnon, (std::vector<std::string>{"BlackHole", "Faster"}));
}

TEST_F(SpellBook, EntriesThatNameNoCardGiveNone) {
    menu.SignIn();
    // In turn: no '%' separator, an ID that no card has, a style's item name, and a valid ID with
    // a further part.
    menu.account->ownedItems = {"SpellBlackHole", "Spell%NoSuchSpell", StyleItemName(0, 1),
                                "Spell%HealingBall%extra"};
    menu.lobby->OpenBook();
    menu.Step();
    ASSERT_EQ(menu.Cards().size(), 1u); // only the ID before a second '%' counts
    EXPECT_EQ(menu.Cards()[0]->SpellName, "HealingBall");
}

TEST_F(SpellBook, ATapMovesACardBetweenTheSectionsAndSavesTheList) {
    OpenWith({SpellIds::BeamPoint}, {});
    // The reference is kept across both taps, so the test relies on the same card being moved, not
    // replaced by a new one.
    EquipSpell& card = *menu.Card(SpellIds::BeamPoint);
    engine::Button& button = *card.GetComponent<engine::Button>();
    ASSERT_TRUE(button.Click());
    menu.Step();
    EXPECT_TRUE(card.equip);
    EXPECT_TRUE(InEquipped(card));
    EXPECT_EQ(menu.account->equipItems, std::vector<std::string>{"BeamPoint"});
    ASSERT_TRUE(menu.SettleSaves());
    EXPECT_EQ(Saves(stub).back()["equipItems"], json({"BeamPoint"}));

    ASSERT_TRUE(button.Click());
    menu.Step();
    EXPECT_FALSE(card.equip);
    EXPECT_TRUE(InOwned(card));
    EXPECT_TRUE(menu.account->equipItems.empty());
    ASSERT_TRUE(menu.SettleSaves());
    EXPECT_EQ(Saves(stub).back()["equipItems"], json::array());
}

TEST_F(SpellBook, FiveSpellsEquipAndTheSixthIsRefusedWhileUnequippingStillWorks) {
    BookScript& book = OpenWith(AllShopSpells(), {});
    ASSERT_EQ(menu.Cards().size(), kShopSpells.size());
    // These five calls skip the button and run without a frame between them.
    for (size_t i = 0; i < 5; ++i)
        menu.Card(kShopSpells[i].id)->EquipSpellV();
    menu.Step();
    EXPECT_EQ(menu.account->equipItems.size(), 5u);
    EXPECT_EQ(book.equiptext->text, "EQUIPED ITEMS 5/5");

    // Settles the saves of the five equips first, so the comparison below sees just what the
    // refused sixth adds.
    const size_t saves = SavesSoFar();
    EquipSpell& sixth = *menu.Card(kShopSpells[5].id);
    sixth.EquipSpellV();
    menu.Step();
    EXPECT_FALSE(sixth.equip);
    EXPECT_TRUE(InOwned(sixth));
    EXPECT_EQ(menu.account->equipItems.size(), 5u);
    EXPECT_EQ(book.equiptext->text, "EQUIPED ITEMS 5/5");
    EXPECT_EQ(SavesSoFar(), saves);

    // At the limit a call on an equipped card must still go through: 5 drops to 4, then the sixth
    // fits and its ID goes to the end of the list.
    EquipSpell& first = *menu.Card(kShopSpells[0].id);
    first.EquipSpellV();
    menu.Step();
    EXPECT_FALSE(first.equip);
    EXPECT_EQ(book.equiptext->text, "EQUIPED ITEMS 4/5");
    sixth.EquipSpellV();
    menu.Step();
    EXPECT_TRUE(InEquipped(sixth));
    EXPECT_EQ(menu.account->equipItems.back(), kShopSpells[5].id);
}

TEST_F(SpellBook, ClosingAndReopeningMakesNoSecondCardAndKeepsTheEquippedState) {
    OpenWith({SpellIds::FlameBall, SpellIds::HealingBall}, {});
    // No frame runs before the first close, so the change has to survive closing at once.
    menu.Card(SpellIds::FlameBall)->EquipSpellV();
    // If each opening added a fresh pair, three rounds would leave 2 + 3 * 2 = 8 cards.
    for (int visit = 0; visit < 3; ++visit) {
        menu.lobby->BackFromUI(); // closes the book's session
        EXPECT_TRUE(menu.lobby->boksc->itemsinstantiated.empty());
        menu.lobby->OpenBook();
        menu.Step();
    }
    ASSERT_EQ(menu.Cards().size(), 2u);
    EXPECT_TRUE(InEquipped(*menu.Card(SpellIds::FlameBall)));
    EXPECT_TRUE(InOwned(*menu.Card(SpellIds::HealingBall)));

    // A spell bought meanwhile gets its card on the next opening.
    menu.account->ownedItems.push_back(SpellIds::Owned(SpellIds::Faster));
    // The book is still open from the last round, so this opening has no close before it.
    menu.lobby->OpenBook();
    menu.Step();
    EXPECT_EQ(menu.Cards().size(), 3u);
}

} // namespace
} // namespace game::test
