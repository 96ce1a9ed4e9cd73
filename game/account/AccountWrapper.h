#pragma once
// An account with a status text. Declared with the other account records; no request uses it.

#include <string>

#include "engine/json/JsonFields.h"
#include "game/account/PlayerData.h"

namespace game {

struct AccountWrapper {
    PlayerData account;
    std::string status;

    void Fields(engine::JsonFields& json) {
        json("account", account);
        json("status", status);
    }
};

} // namespace game
