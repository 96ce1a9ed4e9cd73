#pragma once
// The menu's screens: the panels and their buttons, the menu camera and its views, the spell shop's
// entries with their prices, the coin shop list, the spell book with its card templates, the three skin
// slots (display models, style buttons, skin choosers, style price tags), the message popup and the small
// holders of the account subsystem.

#include <array>
#include <string>
#include <string_view>

namespace engine {
class Content;
class Transform;
class World;
} // namespace engine

namespace game {

class GooglePlayManager;
class Multiplayer;

// A spell sold by the shop: its ID and its prices in coins and in points.
struct ShopSpell {
    std::string_view id;
    int coins;
    int points;
};
extern const std::array<ShopSpell, 6> kShopSpells;

// The skin slots (one per character, in the avatar's character order: "Mr Frog", "Switch", "Mask") and
// their styles, as many as the character has skin bodies; style 0 is free.
inline constexpr int kSkinSlots = 3;
inline constexpr std::array<int, kSkinSlots> kStylesOfSlot = {2, 3, 3};
// The item name of a style (also the name of its model, its button and its price tag's badge parent).
std::string StyleItemName(int slot, int style);
// The price of a style above 0, in coins.
int StylePrice(int style);

// Builds the screens into the menu scene; the account's prompt window must exist already.
void BuildMenuScreens(engine::World& world, engine::Transform& canvas, Multiplayer& lobby,
                      GooglePlayManager& account);

// The spell book's card templates, one per shop spell.
void AddMenuTemplates(engine::Content& content);

} // namespace game
