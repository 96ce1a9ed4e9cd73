#pragma once
// A reply text made fit for the log: the value of every "PasswordPlayer" and "password" member and of every
// session token ("sessionToken") is left out. A JSON text loses those members wherever they sit and is
// otherwise kept as it came; a text that is not JSON is cut before the first mention of any of them.

#include <string>
#include <string_view>

namespace game {

std::string WithoutSecrets(std::string_view replyText);

} // namespace game
