// Purchases against the real backend: spells bought with coins and with points, a spell equipped and a skin
// style bought and worn are stored by the backend and come back in a new world that loads the account;
// a purchase made while the backend cannot be reached stays in the account and reaches the backend with
// the next save.

#include "MenusTestSupport.h"

#include "game/account/SecScript.h"
#include "game/account/SessionToken.h"
#include "game/account/itempay.h"

namespace game::test {
namespace {

using nlohmann::json;

constexpr const char* kPassword = "correct horse battery";

class SavedPurchases : public ::testing::Test {
protected:
    // An account on the backend with this wallet, and a menu world signed in to it (loaded at start-up).
    std::unique_ptr<MenuWorld> SignedInMenu(const Backend::Account& account) {
        auto menu = std::make_unique<MenuWorld>(backend.Url(), [&account](engine::World& world) {
            world.prefs.SetString(PrefKeys::LogIn, PrefKeys::SignedIn);
            world.prefs.SetInt(PrefKeys::IdPlayer, account.id);
            world.prefs.SetString(kSessionTokenPref, account.token);
        });
        EXPECT_TRUE(StepUntil(*menu->world, [&] { return menu->account->idPlayer == account.id; }))
            << "the account was not loaded";
        return menu;
    }
    Backend::Account NewAccount(const std::string& email, int coins, int points) {
        const Backend::Account account = backend.Register(email, kPassword);
        EXPECT_GT(account.id, 0);
        backend.Save(account, {{"coins", coins},
                               {"points", points},
                               {"ownedItems", json::array()},
                               {"equipItems", json::array()},
                               {"skins", {0, 0, 0}}});
        return account;
    }
    static itempay& Tag(MenuWorld& menu, int slot, int style) {
        engine::Transform& tags = *menu.lobby->skinssections[slot]->transform().Find("PriceTags");
        return *tags.Find("Tag " + StyleItemName(slot, style))->gameObject().GetComponent<itempay>();
    }

    Backend backend;
};

TEST_F(SavedPurchases, SpellsEquipsAndAStyleAreStoredAndComeBackInANewWorld) {
    const ShopSpell& byCoins = kShopSpells[0];
    const ShopSpell& byPoints = kShopSpells[5];
    const Backend::Account account =
        NewAccount("shop@example.com", byCoins.coins + StylePrice(2) + 7, byPoints.points + 11);
    {
        std::unique_ptr<MenuWorld> menu = SignedInMenu(account);
        // The style first, then the spells: the coins left pay for the first spell but not the second.
        menu->lobby->OpenSkins(1);
        menu->Step();
        menu->lobby->skinssections[1]->GetComponent<SecScript>()->ChooseSk(2);
        Tag(*menu, 1, 2).choosestylewithpaid();
        ASSERT_TRUE(menu->ShopEntry(byCoins.id)->btn->Click());
        ASSERT_TRUE(menu->ShopEntry(byPoints.id)->btn->Click());
        EXPECT_EQ(menu->account->coins, 7);
        menu->lobby->OpenBook();
        menu->Step();
        menu->Card(byCoins.id)->EquipSpellV();
        ASSERT_TRUE(menu->SettleSaves());
        EXPECT_FALSE(menu->world->log.Contains("SaveGame Error"));
    }

    const json stored = backend.Load(account);
    EXPECT_EQ(stored["coins"], 7);
    EXPECT_EQ(stored["points"], 11);
    EXPECT_EQ(stored["ownedItems"],
              json({StyleItemName(1, 2), SpellIds::Owned(byCoins.id), SpellIds::Owned(byPoints.id)}));
    EXPECT_EQ(stored["equipItems"], json({std::string(byCoins.id)}));
    EXPECT_EQ(stored["skins"], json({0, 2, 0}));

    // A new world loads the record: the shop shows both spells bought, the book has their cards with the
    // equipped one in its section, and the slot's chooser shows the bought style.
    std::unique_ptr<MenuWorld> again = SignedInMenu(account);
    EXPECT_EQ(again->account->coins, 7);
    again->lobby->OpenSpells();
    EXPECT_EQ(again->ShopEntry(byCoins.id)->pricet->text, "Bought");
    EXPECT_EQ(again->ShopEntry(byPoints.id)->pricet->text, "Bought");
    EXPECT_NE(again->ShopEntry(kShopSpells[1].id)->pricet->text, "Bought");
    again->lobby->OpenBook();
    again->Step();
    ASSERT_EQ(again->Cards().size(), 2u);
    EXPECT_TRUE(again->Card(byCoins.id)->equip);
    EXPECT_FALSE(again->Card(byPoints.id)->equip);
    again->lobby->OpenSkins(1);
    again->Step();
    EXPECT_TRUE(again->lobby->Skins[1]->transform().GetChild(2)->gameObject().activeInHierarchy());
    EXPECT_FALSE(again->lobby->Skins[1]->transform().GetChild(0)->gameObject().activeSelf());
}

TEST_F(SavedPurchases, ASpellBoughtWhileTheBackendIsUnreachableReachesItWithTheNextSave) {
    const ShopSpell& spell = kShopSpells[2];
    const Backend::Account account = NewAccount("offline@example.com", spell.coins, 0);
    {
        std::unique_ptr<MenuWorld> menu = SignedInMenu(account);
        GooglePlayManager& player = *menu->account;
        player.baseUrl = "http://127.0.0.1:" + std::to_string(ClosedPort()); // the connection drops
        menu->ShopEntry(spell.id)->TryBuy();
        ASSERT_TRUE(menu->SettleSaves());
        ASSERT_TRUE(menu->world->log.Contains("SaveGame Error"));
        // The account keeps the spell and the balance it was paid from.
        EXPECT_EQ(player.coins, 0);
        EXPECT_EQ(player.ownedItems, std::vector<std::string>{SpellIds::Owned(spell.id)});
        EXPECT_EQ(backend.Load(account)["coins"], spell.coins);

        player.baseUrl = backend.Url(); // back online: the next change saves the whole record
        menu->lobby->OpenBook();
        menu->Step();
        menu->Card(spell.id)->EquipSpellV();
        ASSERT_TRUE(menu->SettleSaves());
    }
    const json stored = backend.Load(account);
    EXPECT_EQ(stored["coins"], 0);
    EXPECT_EQ(stored["ownedItems"], json({SpellIds::Owned(spell.id)}));
    EXPECT_EQ(stored["equipItems"], json({std::string(spell.id)}));

    std::unique_ptr<MenuWorld> again = SignedInMenu(account);
    EXPECT_EQ(again->account->ownedItems, std::vector<std::string>{SpellIds::Owned(spell.id)});
}

} // namespace
} // namespace game::test
