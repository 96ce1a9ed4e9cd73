#pragma once
// The session the backend hands out at register and login. Every load and save of the account carries its
// token, which the client keeps in the preferences beside the stored account id ("IdPlayer"). A stored id
// without a token (kept from before sessions existed, or from a reply that had none) cannot load: the player
// logs in again. The token never reaches the log: logged replies leave it out (WithoutSecrets.h) and request
// bodies are never logged.

#include <string>
#include <string_view>

#include "game/account/PlayerData.h"

namespace game {

// The stored preference that holds the token.
inline constexpr std::string_view kSessionTokenPref = "SessionToken";
// The member that carries it in replies and bodies, after the record's own members; readers of the record
// that do not know it ignore it.
inline constexpr std::string_view kSessionTokenMember = "sessionToken";

// The token of a register or login reply; empty when the reply has none.
std::string SessionTokenOf(std::string_view replyText);
// The body of /load-game and /save-game: the record in field order, then the token unless it is empty.
std::string RecordBody(const PlayerData& record, std::string_view token);

} // namespace game
