#pragma once
// One entry of the spell shop: sells a spell for coins, or for points when the coins fall short, and shows
// "Bought" in green once the account owns it (its button then does nothing more). With neither enough
// coins nor enough points the message popup says so and nothing changes.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/account/Purchase.h"

namespace game {

class GooglePlayManager;
class PopUpWindows;

class BuySpell : public engine::Component {
public:
    std::string spellname; // the spell ID sold
    int price = 0;         // in coins
    int crystals = 0;      // in points
    engine::Ref<GooglePlayManager> gop;
    engine::Ref<engine::Text> pricet; // the price; "Bought" once owned
    engine::Ref<PopUpWindows> popb;
    engine::Ref<engine::Button> btn;      // taken from this entry's object when it first becomes active
    engine::Ref<engine::GameObject> btnr; // hidden once the spell is owned

    void Awake() override;

    // The entry's button.
    void TryBuy();
    // Each is one purchase: the price and the spell change hands together and the record is saved once.
    void Buy();
    void BuyPoi();
    // Marks the entry as bought when the account owns the spell.
    void RefreshData();

private:
    void Pay(Currency currency, int amount);
    bool Owned() const;
};

} // namespace game
