#pragma once
// The price tag of one skin style: selects the style when it is owned, otherwise buys it with coins
// through the menu (which shows the popup when the coins fall short). A tag whose style is owned when it
// first becomes active removes itself; afterwards its coin badge shows only while the style is not owned.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class Multiplayer;

class itempay : public engine::Component {
public:
    engine::Ref<Multiplayer> mp;
    std::string itemname;                  // the style's item name
    int price = 0;                         // in coins
    int style = 0;                         // the style index within the current slot
    engine::Ref<engine::GameObject> Coinv; // the coin badge

    void Awake() override;
    void Update() override;

    // The tag's button.
    void choosestylewithpaid();

private:
    bool Owned() const;
};

} // namespace game
