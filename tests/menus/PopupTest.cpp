// The message popup opened by a failed buy and closed by its button, and the two holders that only log.

#include "MenusTestSupport.h"

#include "game/account/DatabaseManager.h"
#include "game/account/ResponsiveBook.h"

namespace game::test {
namespace {

constexpr const char* kSpellShort = "you don't have enough money to buy this spell";
constexpr const char* kCoinsShort = "You don't have enough Coins to buy This Go to Shop and buy coins";

TEST(MessagePopup, AFailedBuyOpensItWithItsMessageAndTheCloseButtonClosesIt) {
    StubServer stub;
    MenuWorld menu(stub.Url());
    menu.SignIn();
    EXPECT_FALSE(menu.PopupOpen());

    menu.ShopEntry(SpellIds::BlackHole)->TryBuy();
    menu.Step();
    EXPECT_TRUE(menu.PopupOpen());
    EXPECT_EQ(menu.Popup().messagete->text, kSpellShort);

    // A second failure while open keeps it open with the newer message.
    menu.lobby->PayItemWStyle(StyleItemName(0, 1), StylePrice(1), 1, nullptr, nullptr);
    menu.Step();
    EXPECT_TRUE(menu.PopupOpen());
    EXPECT_EQ(menu.Popup().messagete->text, kCoinsShort);

    ASSERT_TRUE(menu.Popup().No->Click());
    EXPECT_FALSE(menu.PopupOpen());
    menu.Popup().ButtonNo(); // closing a closed popup changes nothing
    EXPECT_FALSE(menu.PopupOpen());

    // Closed, then another failure: open again, with that failure's message.
    menu.ShopEntry(SpellIds::Faster)->TryBuy();
    menu.Step();
    EXPECT_TRUE(menu.PopupOpen());
    EXPECT_EQ(menu.Popup().messagete->text, kSpellShort);
}

TEST(MessagePopup, TheLabelFollowsTheMessageWrittenAfterOpening) {
    StubServer stub;
    MenuWorld menu(stub.Url());
    PopUpWindows& popup = menu.Popup();
    popup.PopWindow();
    popup.Message = "first";
    menu.Step();
    EXPECT_EQ(popup.messagete->text, "first");
    popup.Message = "second";
    EXPECT_EQ(popup.messagete->text, "first"); // copied by the frame, not by the write
    menu.Step();
    EXPECT_EQ(popup.messagete->text, "second");
}

TEST(AccountHolders, ResponsiveBookSaysThisIsNoTabletAndDatabaseManagerStaysOneAcrossMenuVisits) {
    StubServer stub;
    MenuWorld menu(stub.Url());
    EXPECT_EQ(menu.world->log.Count("هذا ليس جهاز iPad"), 1);
    EXPECT_FALSE(ResponsiveBook::IsIPad());
    EXPECT_EQ(menu.world->log.Count("DatabaseManager started"), 1);
    DatabaseManager* first = DatabaseManager::Instance(*menu.world).Get();
    ASSERT_NE(first, nullptr);

    // A new visit of the menu brings a second holder, which removes itself; the first survives the loads.
    menu.world->LoadScene(Scenes::Arena);
    menu.Step();
    menu.world->LoadScene(Scenes::Menu);
    menu.Step(2);
    EXPECT_EQ(DatabaseManager::Instance(*menu.world).Get(), first);
    EXPECT_EQ(menu.world->FindObjectsOfType<DatabaseManager>().size(), 1u);
    EXPECT_EQ(menu.world->log.Count("DatabaseManager started"), 1);
    EXPECT_EQ(menu.world->log.Count("هذا ليس جهاز iPad"), 2);
}

} // namespace
} // namespace game::test
