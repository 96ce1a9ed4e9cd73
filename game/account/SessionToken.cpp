/*
 * Reads the session token out of a reply and writes it into a request body, both under the same
 * member name. A reply that is no JSON object, lacks the member or holds something other than a
 * string there yields an empty token, and RecordBody then adds no member.
 */
#include "game/account/SessionToken.h"

#include <nlohmann/json.hpp>

#include "engine/json/Json.h"

namespace game {

std::string SessionTokenOf(std::string_view replyText) {
    nlohmann::ordered_json object;
    std::string error;
    if (!engine::ParseJsonObject(replyText, object, error))
        return {};
    const auto token = object.find(kSessionTokenMember);
    if (token == object.end() || !token->is_string())
        return {};
    return token->get<std::string>();
}

std::string RecordBody(const PlayerData& record, std::string_view token) {
    nlohmann::ordered_json body = engine::ToJsonValue(record);
    if (!token.empty())
        body[std::string(kSessionTokenMember)] = std::string(token);
    return engine::DumpJson(body);
}

} // namespace game
