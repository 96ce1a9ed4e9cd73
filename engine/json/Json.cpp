#include "engine/json/Json.h"

namespace engine {

bool ParseJsonObject(std::string_view text, nlohmann::ordered_json& object, std::string& error) {
    try {
        object = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message quotes the text around the fault; say only where it is.
        error = text.empty() ? "not JSON: empty text"
                             : "not JSON: syntax error at byte " + std::to_string(e.byte);
        return false;
    }
    if (!object.is_object()) {
        error = std::string("not a JSON object: the text holds ") + object.type_name();
        return false;
    }
    return true;
}

std::string DumpJson(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace engine
