/*
 * Uses the same JSON keys as the account record; brace initialization follows the declaration
 * order, so moving a field breaks callers silently.
 */
#pragma once
// Body of /register-account.

#include <string>

#include "engine/json/JsonFields.h"

namespace game {

struct RegisterRequest {
    std::string EmailPlayer;
    std::string Role;
    std::string Username;
    std::string PasswordPlayer;

    void Fields(engine::JsonFields& json) {
        json("EmailPlayer", EmailPlayer);
        json("Role", Role);
        json("Username", Username);
        json("PasswordPlayer", PasswordPlayer);
    }
};

} // namespace game
