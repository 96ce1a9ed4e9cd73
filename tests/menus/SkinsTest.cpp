// The skin choosers and the style price tags: a chooser shows and stores the slot's owned style when it
// wakes, a preview of an unowned style stores nothing, style 0 is always stored, and a tag buys a style with
// coins (paid, owned and worn in the current slot together, with one save) or selects an owned one.

#include "MenusTestSupport.h"

#include "game/account/SecScript.h"
#include "game/account/itempay.h"

namespace game::test {
namespace {

using nlohmann::json;

class Skins : public ::testing::Test {
protected:
    Skins() : menu((stub.Answer("/save-game", {200, "{}"}), stub.Url())) {}

    SecScript& Chooser(int slot) const { return *menu.lobby->skinssections[slot]->GetComponent<SecScript>(); }
    engine::GameObject& Model(int slot, int style) const {
        return menu.lobby->Skins[slot]->transform().GetChild(style)->gameObject();
    }
    // The price tag of a style (slot's tags stand in the last child of its style buttons).
    itempay* Tag(int slot, int style) const {
        engine::Transform& tags = *menu.lobby->skinssections[slot]->transform().Find("PriceTags");
        engine::Transform* tag = tags.Find("Tag " + StyleItemName(slot, style));
        return tag ? tag->gameObject().GetComponent<itempay>() : nullptr;
    }
    // Which styles of a slot show their model, their marker and their tag.
    struct Shown {
        std::vector<bool> models, markers, tags;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* os) {
            *os << ::testing::PrintToString(s.models) << " " << ::testing::PrintToString(s.markers) << " "
                << ::testing::PrintToString(s.tags);
        }
    };
    Shown ShownOf(int slot) const {
        const SecScript& chooser = Chooser(slot);
        Shown shown;
        for (int style = 0; style < kStylesOfSlot[size_t(slot)]; ++style) {
            shown.models.push_back(chooser.allskins[style]->activeSelf());
            shown.markers.push_back(chooser.btnsskins[style]->activeSelf());
            const engine::GameObject* tag = chooser.allbutns[style].Get();
            shown.tags.push_back(tag && tag->activeSelf());
        }
        return shown;
    }
    size_t SavesSoFar() {
        EXPECT_TRUE(menu.SettleSaves());
        return stub.Count("/save-game");
    }

    StubServer stub;
    MenuWorld menu;
};

TEST_F(Skins, AChooserWakingShowsAndStoresTheSlotsOwnedStyleAndDropsOwnedBadges) {
    menu.SignIn();
    menu.account->ownedItems = {StyleItemName(1, 2)};
    menu.account->skins = {0, 2, 0};
    menu.lobby->OpenSkins(1);
    menu.Step();
    EXPECT_EQ(menu.lobby->skinindex, 1);
    // The owned style's tag showed for its preview and, waking owned, removed itself.
    EXPECT_EQ(ShownOf(1), (Shown{{false, false, true}, {false, false, true}, {false, false, false}}));
    EXPECT_EQ(menu.account->skins, (std::vector<int32_t>{0, 2, 0}));
    ASSERT_TRUE(menu.SettleSaves());
    ASSERT_EQ(stub.Count("/save-game"), 1u);
    EXPECT_EQ(Saves(stub).back()["skins"], json({0, 2, 0}));
    // The owned style's badge on its button is gone; the others stay.
    const engine::Transform& buttons = menu.lobby->skinssections[1]->transform();
    EXPECT_EQ(buttons.Find(StyleItemName(1, 2) + "/Coin"), nullptr);
    EXPECT_NE(buttons.Find(StyleItemName(1, 1) + "/Coin"), nullptr);
    EXPECT_EQ(Tag(1, 2), nullptr);
}

TEST_F(Skins, StyleZeroIsStoredEvenForAGuestAndAnUnownedStyleIsOnlyPreviewed) {
    menu.lobby->OpenSkins(2); // the guest's slot holds style 0: stored and saved on waking
    const size_t afterWake = SavesSoFar();
    EXPECT_EQ(afterWake, 1u);

    SecScript& chooser = Chooser(2);
    chooser.ChooseSk(2);
    menu.Step();
    EXPECT_EQ(ShownOf(2), (Shown{{false, false, true}, {false, false, true}, {false, false, true}}));
    EXPECT_EQ(menu.account->skins[2], 0);
    EXPECT_EQ(SavesSoFar(), afterWake);

    chooser.ChooseSk(0);
    EXPECT_EQ(ShownOf(2), (Shown{{true, false, false}, {true, false, false}, {false, false, false}}));
    EXPECT_EQ(menu.account->skins[2], 0);
    EXPECT_EQ(SavesSoFar(), afterWake + 1);
}

TEST_F(Skins, ATagBuysTheStyleIntoTheCurrentSlotAndTheModelShowsIt) {
    menu.SignIn();
    const int price = StylePrice(2);
    menu.account->coins = price; // exactly enough: leaves 0
    menu.lobby->OpenSkins(2);
    const size_t before = SavesSoFar();
    Chooser(2).ChooseSk(2); // preview: the tag shows
    itempay& tag = *Tag(2, 2);
    ASSERT_TRUE(tag.gameObject().activeInHierarchy());
    engine::Ref<engine::GameObject> badge = tag.Coinv;
    ASSERT_TRUE(tag.GetComponent<engine::Button>()->Click());
    menu.Step();

    EXPECT_EQ(menu.account->coins, 0);
    EXPECT_EQ(menu.account->ownedItems, std::vector<std::string>{StyleItemName(2, 2)});
    EXPECT_EQ(menu.account->skins, (std::vector<int32_t>{0, 0, 2}));
    EXPECT_EQ(Tag(2, 2), nullptr);
    EXPECT_FALSE(badge);
    EXPECT_TRUE(menu.world->log.Contains("Paid"));
    EXPECT_TRUE(Model(2, 2).activeInHierarchy());
    EXPECT_FALSE(Model(2, 0).activeSelf());
    // One save carries the coins, the style and the slot together.
    EXPECT_EQ(SavesSoFar(), before + 1);
    const json save = Saves(stub).back();
    EXPECT_EQ(save["coins"], 0);
    EXPECT_EQ(save["ownedItems"], json({StyleItemName(2, 2)}));
    EXPECT_EQ(save["skins"], json({0, 0, 2}));

    // Chosen again later, the owned style is stored through the chooser.
    Chooser(2).ChooseSk(0);
    Chooser(2).ChooseSk(2);
    EXPECT_EQ(menu.account->skins[2], 2);
    // And the lobby's slot display shows it too.
    menu.lobby->readstyle();
    EXPECT_TRUE(Model(2, 2).activeSelf());
    EXPECT_TRUE(menu.lobby->skinssections[2]
                    ->transform()
                    .Find(StyleItemName(2, 2) + "/Chosen")
                    ->gameObject()
                    .activeSelf());
}

TEST_F(Skins, ATagWithTooFewCoinsOpensThePopupAndChangesNothing) {
    menu.SignIn();
    menu.account->coins = StylePrice(1) - 1;
    menu.lobby->OpenSkins(0);
    const size_t before = SavesSoFar();
    Chooser(0).ChooseSk(1);
    Tag(0, 1)->choosestylewithpaid();
    menu.Step();
    EXPECT_TRUE(menu.PopupOpen());
    EXPECT_EQ(menu.Popup().messagete->text,
              "You don't have enough Coins to buy This Go to Shop and buy coins");
    EXPECT_TRUE(menu.world->log.Contains("No Enough Money"));
    EXPECT_EQ(menu.account->coins, StylePrice(1) - 1);
    EXPECT_TRUE(menu.account->ownedItems.empty());
    EXPECT_EQ(menu.account->skins[0], 0);
    EXPECT_NE(Tag(0, 1), nullptr);
    EXPECT_EQ(SavesSoFar(), before);
}

TEST_F(Skins, ATagPricedBelowZeroIsRefused) {
    menu.SignIn();
    menu.account->coins = 100;
    menu.lobby->OpenSkins(2);
    const size_t before = SavesSoFar();
    Chooser(2).ChooseSk(1);
    itempay& tag = *Tag(2, 1);
    tag.price = -100; // would pay the buyer
    tag.choosestylewithpaid();
    menu.Step();
    EXPECT_EQ(menu.account->coins, 100);
    EXPECT_TRUE(menu.account->ownedItems.empty());
    EXPECT_EQ(menu.account->skins[2], 0);
    EXPECT_NE(Tag(2, 1), nullptr);
    EXPECT_FALSE(menu.world->log.Contains("Paid"));
    EXPECT_EQ(SavesSoFar(), before);
}

TEST_F(Skins, ATagWhoseStyleBecomesOwnedLaterHidesItsBadgeAndSelectsTheStyle) {
    menu.SignIn();
    menu.lobby->OpenSkins(1);
    Chooser(1).ChooseSk(2);
    menu.Step();
    itempay& tag = *Tag(1, 2);
    EXPECT_TRUE(tag.Coinv->activeSelf());
    menu.account->ownedItems.push_back(StyleItemName(1, 2)); // as a load would bring it
    menu.Step();
    EXPECT_FALSE(tag.Coinv->activeSelf());
    menu.account->coins = 5000;
    tag.choosestylewithpaid();
    EXPECT_EQ(menu.account->skins[1], 2);
    EXPECT_EQ(menu.account->coins, 5000); // selected, not paid again
    EXPECT_NE(Tag(1, 2), nullptr);
}

} // namespace
} // namespace game::test
