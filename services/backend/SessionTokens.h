#pragma once
// Session tokens: what a client shows on /load-game and /save-game to prove that it logged in to that
// account. Register and login hand one out; it is 32 random bytes from libsodium written as 64 hex digits.
// The server keeps only a BLAKE2b hash of it with an expiry, so a copy of the database opens no account.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace services::backend {

// The member of a register or login reply, and of a load or save body, that carries the token. Readers of
// the account record that do not know it ignore it.
inline constexpr const char* kSessionTokenMember = "sessionToken";

// How long a token opens its account after it was handed out; the player logs in again after that.
inline constexpr std::chrono::seconds kSessionLifetime = std::chrono::hours(24 * 30);

// The server's clock for session expiry; tests give one they can move forward.
using SessionClock = std::function<std::chrono::system_clock::time_point()>;

// A fresh token. Throws std::runtime_error when libsodium cannot be initialised.
std::string NewSessionToken();
// The 32-byte hash under which a token is stored and looked up.
std::string SessionTokenHash(std::string_view token);

} // namespace services::backend
