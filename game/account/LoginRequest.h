/*
 * Fields sets the JSON keys, which are lowercase here, unlike the account record's EmailPlayer and
 * PasswordPlayer.
 */
#pragma once
// Body of /login-account.

#include <string>

#include "engine/json/JsonFields.h"

namespace game {

struct LoginRequest {
    std::string email;
    std::string password;

    void Fields(engine::JsonFields& json) {
        json("email", email);
        json("password", password);
    }
};

} // namespace game
