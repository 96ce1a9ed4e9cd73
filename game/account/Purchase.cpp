/*
 * Runs all refusals before the first change, so a refused purchase leaves nothing to undo.
 */
#include "game/account/Purchase.h"

#include <algorithm>
#include <string>

#include "game/account/GooglePlayManager.h"

namespace game {

PurchaseResult Purchase(GooglePlayManager& account, std::string_view item, Currency currency, int price,
                        const std::function<void()>& alongside) {
    if (!account.SignInGateOpen())
        return PurchaseResult::SignedOut;
    if (std::ranges::find(account.ownedItems, item) != account.ownedItems.end())
        return PurchaseResult::AlreadyOwned;
    if (price < 0)
        return PurchaseResult::BadPrice;
    // A reference, so the subtraction below lands in the account itself. With 50 coins, a price of
    // 50 passes the test and leaves 0, while 51 is refused.
    int32_t& balance = currency == Currency::Coins ? account.coins : account.points;
    if (balance < price)
        return PurchaseResult::ShortOfMoney;
    balance -= price;
    account.ownedItems.emplace_back(item);
    if (alongside)
        alongside();
    account.SaveGame();
    return PurchaseResult::Bought;
}

} // namespace game
