// The spell shop: each spell bought with coins or with points through one purchase that takes the money and
// gives the spell together and saves once; money short (popup, nothing changed, nothing saved); a spell
// already owned or tapped twice bought once; prices that are no prices refused; a guest buying nothing.

#include "MenusTestSupport.h"

#include <limits>

namespace game::test {
namespace {

using nlohmann::json;

class SpellShop : public ::testing::Test {
protected:
    SpellShop() { stub.Answer("/save-game", {200, "{}"}); }
    StubServer stub;
};

struct Wallet {
    int coins, points;
};

struct BuyCase {
    const char* what;
    Wallet before;  // relative to the spell's prices: -1 one short, 0 exact, +k k above
    bool withCoins; // expected currency when bought
};

// Balances are given relative to the spell's own prices, so one table serves every spell.
const std::vector<BuyCase> kBuyCases = {
    {"coins exactly the price", {0, -1}, true},
    {"coins and points both enough: only coins are spent", {5, 7}, true},
    {"coins one short, points exactly the price", {-1, 0}, false},
    {"coins one short, points well above", {-1, 40}, false},
};

TEST_F(SpellShop, EachSpellIsBoughtWithCoinsOrElseWithPointsAndShowsBought) {
    for (const ShopSpell& spell : kShopSpells) {
        for (const BuyCase& c : kBuyCases) {
            SCOPED_TRACE(std::string(spell.id) + ": " + c.what);
            MenuWorld menu(stub.Url());
            menu.SignIn();
            GooglePlayManager& account = *menu.account;
            account.coins = std::max(0, spell.coins + c.before.coins);
            account.points = std::max(0, spell.points + c.before.points);
            const Wallet start{account.coins, account.points};
            const size_t savesBefore = Saves(stub).size();
            BuySpell& entry = *menu.ShopEntry(spell.id);
            ASSERT_TRUE(entry.btn->Click());

            EXPECT_EQ(account.ownedItems, std::vector<std::string>{SpellIds::Owned(spell.id)});
            EXPECT_EQ(account.coins, c.withCoins ? start.coins - spell.coins : start.coins);
            EXPECT_EQ(account.points, c.withCoins ? start.points : start.points - spell.points);
            EXPECT_EQ(entry.pricet->text, "Bought");
            EXPECT_EQ(entry.pricet->color, (engine::Color{0, 1, 0, 1}));
            EXPECT_FALSE(entry.btnr->activeSelf());
            EXPECT_FALSE(entry.btn->interactable);
            EXPECT_EQ(entry.btn->onClick.listenerCount(), 0);
            EXPECT_FALSE(menu.PopupOpen());

            // One save, carrying the spell and the new balance together.
            ASSERT_TRUE(menu.SettleSaves());
            const std::vector<json> saves = Saves(stub);
            ASSERT_EQ(saves.size(), savesBefore + 1);
            EXPECT_EQ(saves.back()["ownedItems"], json({SpellIds::Owned(spell.id)}));
            EXPECT_EQ(saves.back()["coins"], account.coins);
            EXPECT_EQ(saves.back()["points"], account.points);
        }
    }
}

TEST_F(SpellShop, MoneyShortOpensThePopupAndChangesAndSavesNothing) {
    for (const ShopSpell& spell : kShopSpells) {
        SCOPED_TRACE(spell.id);
        MenuWorld menu(stub.Url());
        menu.SignIn();
        GooglePlayManager& account = *menu.account;
        account.coins = spell.coins - 1;
        account.points = spell.points - 1;
        BuySpell& entry = *menu.ShopEntry(spell.id);
        const std::string priceText = entry.pricet->text;
        ASSERT_TRUE(entry.btn->Click());
        menu.Step();

        EXPECT_TRUE(menu.PopupOpen());
        EXPECT_EQ(menu.Popup().messagete->text, "you don't have enough money to buy this spell");
        EXPECT_EQ(account.coins, spell.coins - 1);
        EXPECT_EQ(account.points, spell.points - 1);
        EXPECT_TRUE(account.ownedItems.empty());
        EXPECT_EQ(entry.pricet->text, priceText);
        EXPECT_TRUE(entry.btn->interactable);
        EXPECT_FALSE(SaveQueue::Of(*menu.world).saving());
    }
    EXPECT_EQ(stub.Count("/save-game"), 0u);
}

TEST_F(SpellShop, ADoubleTapOrASpellAlreadyOwnedBuysOnceAndSavesOnce) {
    MenuWorld menu(stub.Url());
    menu.SignIn();
    GooglePlayManager& account = *menu.account;
    account.coins = 10 * kShopSpells[0].coins;
    BuySpell& entry = *menu.ShopEntry(kShopSpells[0].id);
    entry.TryBuy();
    entry.TryBuy(); // the second tap of a double tap, before the button has been redrawn
    EXPECT_EQ(account.coins, 9 * kShopSpells[0].coins);
    EXPECT_EQ(account.ownedItems.size(), 1u);
    ASSERT_TRUE(menu.SettleSaves());
    EXPECT_EQ(stub.Count("/save-game"), 1u);

    // A spell that the loaded record already holds: the entry starts as bought and a tap buys nothing.
    StubServer other;
    other.Answer("/save-game", {200, "{}"});
    MenuWorld loaded(other.Url());
    loaded.SignIn();
    loaded.account->ownedItems = {SpellIds::Owned(SpellIds::Faster)};
    loaded.account->coins = 1000;
    BuySpell& owned = *loaded.ShopEntry(SpellIds::Faster);
    owned.RefreshData();
    EXPECT_EQ(owned.pricet->text, "Bought");
    EXPECT_FALSE(owned.btn->Click());
    owned.TryBuy();
    EXPECT_EQ(loaded.account->coins, 1000);
    EXPECT_EQ(loaded.account->ownedItems.size(), 1u);
    ASSERT_TRUE(loaded.SettleSaves());
    EXPECT_EQ(other.Count("/save-game"), 0u);
}

TEST_F(SpellShop, APriceBelowZeroIsRefusedWithoutChangeOrSave) {
    constexpr int kMin = std::numeric_limits<int32_t>::min();
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* what;
        int price, crystals, coins, points;
    };
    const std::vector<Case> cases = {
        {"a coin price of -50 would pay the buyer", -50, 100, 10, 0},
        {"the lowest int as coin price would carry the coins past the top", kMin, 100, kMax, 0},
        {"a point price of the lowest int, with coins short", 100, kMin, 0, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld menu(stub.Url());
        menu.SignIn();
        GooglePlayManager& account = *menu.account;
        account.coins = c.coins;
        account.points = c.points;
        BuySpell& entry = *menu.ShopEntry(SpellIds::BlackHole);
        entry.price = c.price;
        entry.crystals = c.crystals;
        entry.TryBuy();
        EXPECT_EQ(account.coins, c.coins);
        EXPECT_EQ(account.points, c.points);
        EXPECT_TRUE(account.ownedItems.empty());
        EXPECT_TRUE(menu.world->log.Contains("not bought: the price is below zero"));
        EXPECT_FALSE(SaveQueue::Of(*menu.world).saving());
    }
    EXPECT_EQ(stub.Count("/save-game"), 0u);
}

TEST_F(SpellShop, AGuestBuysNothingButTheGuestRecordIsPosted) {
    MenuWorld menu(stub.Url());
    GooglePlayManager& account = *menu.account;
    account.coins = 1000; // as no guest has, to reach the buy
    menu.ShopEntry(SpellIds::BeamPoint)->TryBuy();
    EXPECT_EQ(account.coins, 1000);
    EXPECT_TRUE(account.ownedItems.empty());
    EXPECT_NE(menu.ShopEntry(SpellIds::BeamPoint)->pricet->text, "Bought");
    ASSERT_TRUE(menu.SettleSaves());
    EXPECT_EQ(stub.Count("/save-game"), 1u);
}

} // namespace
} // namespace game::test
