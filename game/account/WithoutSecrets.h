#pragma once
// A reply text made fit for the log: the value of every "PasswordPlayer" member (and of a "password" member)
// is left out. A JSON text loses those members wherever they sit and is otherwise kept as it came; a text
// that is not JSON is cut before the first mention of a password.

#include <string>
#include <string_view>

namespace game {

std::string WithoutPassword(std::string_view replyText);

} // namespace game
