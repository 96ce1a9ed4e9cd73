/*
 * Parses an engine answer and reads optional string fields from it, throwing on a wrong shape so
 * that callers need to handle only present or absent values.
 */
#include "game/voice/kavrin/JsonFields.h"

#include <stdexcept>

namespace Kavrin {

nlohmann::json ParseAnswer(std::string_view json) {
    nlohmann::json answer = nlohmann::json::parse(json);
    // Valid JSON such as [] or 3 parses without error and is turned away here.
    if (!answer.is_object())
        throw std::runtime_error("speech engine answer is not a JSON object");
    return answer;
}

std::optional<std::string> ReadText(const nlohmann::json& answer, const char* key) {
    const auto it = answer.find(key);
    if (it == answer.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw std::runtime_error(std::string("speech engine answer: \"") + key + "\" is not a string");
    // An empty string is returned as a present value, distinct from std::nullopt.
    return it->get<std::string>();
}

} // namespace Kavrin
