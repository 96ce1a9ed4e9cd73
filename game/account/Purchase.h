#pragma once
// One purchase on the account object: the price leaves the balance and the item joins the owned items in
// one step, followed by one save of the whole record, or nothing happens at all.
//
// Refused without any change (and without a save): a closed sign-in gate, an item already owned (a second
// tap on a shop entry buys nothing), a price below zero (it would pay the buyer, and a price of the lowest
// int would carry the balance past the int range), or a balance below the price. With a price from 0 up to
// the balance, the new balance always lies in range.
//
// A purchase made while the backend cannot be reached keeps the item and the new balance in the account:
// the failed save is logged, and the next save of the record (any later change) carries both to the
// backend.

#include <functional>
#include <string_view>

namespace game {

class GooglePlayManager;

enum class Currency { Coins, Points };

enum class PurchaseResult {
    Bought,
    SignedOut,    // the sign-in gate is closed
    AlreadyOwned, // the item is in the owned items already
    BadPrice,     // the price is below zero
    ShortOfMoney, // the balance is below the price
};

// `alongside` runs after the change and before the save, for what the same save has to carry (the style a
// bought skin is worn in).
PurchaseResult Purchase(GooglePlayManager& account, std::string_view item, Currency currency, int price,
                        const std::function<void()>& alongside = {});

} // namespace game
