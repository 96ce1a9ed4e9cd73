/*
 * Ownership is looked up afresh on each call, in the ownedItems of the account reached through mp,
 * so the badge follows a change at the next Update. The button either stores an owned style and
 * saves, or hands the purchase to the menu.
 */
#include "game/account/itempay.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "game/account/GooglePlayManager.h"
#include "game/lobby/Multiplayer.h"

namespace game {

bool itempay::Owned() const {
    const Multiplayer* menu = mp.Get();
    const GooglePlayManager* account = menu ? menu->gogpla.Get() : nullptr;
    return account && std::ranges::find(account->ownedItems, itemname) != account->ownedItems.end();
}

void itempay::Awake() {
    if (Owned())
        world().Destroy(&gameObject());
}

void itempay::Update() {
    if (engine::GameObject* badge = Coinv.Get())
        badge->SetActive(!Owned());
}

void itempay::choosestylewithpaid() {
    Multiplayer* menu = mp.Get();
    if (!menu)
        return;
    if (engine::AudioSource* sound = menu->btnsound.Get())
        sound->Play();
    GooglePlayManager* account = menu->gogpla.Get();
    // Owned is true only if the account was found, so account needs no null test in this branch.
    if (Owned()) {
        // The slot comes from the menu, not from this tag, and is checked against the account's
        // skins before it is used as an index.
        const int32_t slot = menu->skinindex;
        if (slot >= 0 && size_t(slot) < account->skins.size())
            account->skins[size_t(slot)] = style;
        account->SaveGame();
        return;
    }
    menu->PayItemWStyle(itemname, price, style, &gameObject(), Coinv.Get());
}

} // namespace game
