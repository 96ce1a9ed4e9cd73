#pragma once
// The account record as it travels to and from the backend: a JSON object whose keys are the field names,
// in this order, lists as arrays.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/json/JsonFields.h"

namespace game {

struct PlayerData {
    int32_t idPlayer = 0;
    std::string Username;
    std::string EmailPlayer;
    std::string Role;
    std::string PasswordPlayer;
    int32_t coins = 0;
    int32_t points = 0;
    std::vector<std::string> ownedItems;
    std::vector<std::string> equipItems;
    std::vector<int32_t> skins;

    // Empty record, for reading a reply into.
    PlayerData() = default;
    // The ten values in field order; the lists are taken over, not copied.
    PlayerData(int32_t idPlayer, std::string Username, std::string EmailPlayer, std::string Role,
               std::string PasswordPlayer, int32_t coins, int32_t points, std::vector<std::string> ownedItems,
               std::vector<std::string> equipItems, std::vector<int32_t> skins)
        : idPlayer(idPlayer), Username(std::move(Username)), EmailPlayer(std::move(EmailPlayer)),
          Role(std::move(Role)), PasswordPlayer(std::move(PasswordPlayer)), coins(coins), points(points),
          ownedItems(std::move(ownedItems)), equipItems(std::move(equipItems)), skins(std::move(skins)) {}

    void Fields(engine::JsonFields& json) {
        json("idPlayer", idPlayer);
        json("Username", Username);
        json("EmailPlayer", EmailPlayer);
        json("Role", Role);
        json("PasswordPlayer", PasswordPlayer);
        json("coins", coins);
        json("points", points);
        json("ownedItems", ownedItems);
        json("equipItems", equipItems);
        json("skins", skins);
    }

    bool operator==(const PlayerData&) const = default;
};

} // namespace game
