/*
 * Turns a tap on a shop entry into at most one purchase. TryBuy picks the currency, Pay hands the
 * amount to Purchase and logs a refusal, and RefreshData then redraws the entry from the account's
 * owned items. The entry keeps no bought flag of its own, so a refused purchase leaves it for
 * sale.
 */
#include "game/account/BuySpell.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/account/GooglePlayManager.h"
#include "game/account/PopUpWindows.h"
#include "game/common/Names.h"

namespace game {

namespace {

constexpr std::string_view kShortOfMoney = "you don't have enough money to buy this spell";

const char* Why(PurchaseResult result) {
    switch (result) {
    case PurchaseResult::Bought:
        return "bought";
    case PurchaseResult::SignedOut:
        return "no account is signed in";
    case PurchaseResult::AlreadyOwned:
        return "already owned";
    case PurchaseResult::BadPrice:
        return "the price is below zero";
    case PurchaseResult::ShortOfMoney:
        return "not enough money";
    }
    return "";
}

} // namespace

void BuySpell::Awake() {
    btn = GetComponent<engine::Button>();
    RefreshData();
}

bool BuySpell::Owned() const {
    const GooglePlayManager* account = gop.Get();
    // Without an account the spell counts as not owned, and the list is never touched.
    return account &&
           std::ranges::find(account->ownedItems, SpellIds::Owned(spellname)) != account->ownedItems.end();
}

void BuySpell::TryBuy() {
    GooglePlayManager* account = gop.Get();
    if (!account)
        return;
    // A second tap, or a tap on a spell loaded as owned, buys nothing.
    if (Owned()) {
        RefreshData();
        return;
    }
    // Coins come first and points are only the fallback. With price 100, crystals 5, 40 coins and
    // 7 points, the coin test fails and 5 points are paid; with 100 coins the points stay
    // untouched.
    if (account->coins >= price) {
        Buy();
        RefreshData();
    } else if (account->points >= crystals) {
        BuyPoi();
        RefreshData();
    } else if (PopUpWindows* popup = popb.Get()) {
        popup->PopWindow();
        popup->Message = std::string(kShortOfMoney);
    }
}

void BuySpell::Buy() {
    Pay(Currency::Coins, price);
}

void BuySpell::BuyPoi() {
    Pay(Currency::Points, crystals);
}

void BuySpell::Pay(Currency currency, int amount) {
    GooglePlayManager* account = gop.Get();
    if (!account)
        return;
    // Purchase tests ownership and balance again, which matters because Buy and BuyPoi are public
    // and can run without TryBuy's checks.
    const PurchaseResult result = Purchase(*account, SpellIds::Owned(spellname), currency, amount);
    if (result == PurchaseResult::SignedOut) {
        // A guest buys nothing; the guest record is still posted, as every shop action saves.
        account->SaveGame();
        return;
    }
    if (result != PurchaseResult::Bought)
        log().Warning("Spell " + spellname + " not bought: " + Why(result));
}

void BuySpell::RefreshData() {
    log().Info("Refreshed");
    if (!Owned())
        return;
    if (engine::Button* button = btn.Get()) {
        // Drawn in one direction only: nothing here brings the listeners or the price back, so
        // this must stay behind the ownership test.
        button->onClick.RemoveAllListeners();
        button->interactable = false;
    }
    if (engine::Text* label = pricet.Get()) {
        label->color = engine::Color{0, 1, 0, 1};
        label->text = "Bought";
    }
    if (engine::GameObject* hidden = btnr.Get())
        hidden->SetActive(false);
}

} // namespace game
