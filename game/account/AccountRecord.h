#pragma once
// A backend reply read as an account record. A reply is one only when every member of PlayerData is present
// with its type (a 32-bit whole number, a string, a list of strings or of 32-bit whole numbers): copying a
// reply such as {} or {"status":"ok"} would put the values at construction into the record, and the next
// save would store them over the real account. Members PlayerData does not know (the session token) are
// ignored.

#include <string_view>

#include "engine/json/JsonResult.h"
#include "game/account/PlayerData.h"

namespace game {

// The record, or why the text is not one (naming a member, never quoting the text).
engine::JsonResult<PlayerData> ReadAccountRecord(std::string_view replyText);

} // namespace game
