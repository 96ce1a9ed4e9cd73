#pragma once
// The failure reply of /register-account and /login-account: the text shown in the window.

#include <string>

#include "engine/json/JsonFields.h"

namespace game {

struct ErrorWrapper {
    std::string error;

    void Fields(engine::JsonFields& json) { json("error", error); }
};

} // namespace game
