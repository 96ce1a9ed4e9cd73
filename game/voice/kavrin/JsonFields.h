#pragma once
// Reading the speech engine's JSON answers into the binding's records.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Kavrin {

// Parses `json`, which must be an object; throws std::runtime_error (or nlohmann's parse error) otherwise.
nlohmann::json ParseAnswer(std::string_view json);
// A string field: absent or null reads as std::nullopt; any other type is an error.
std::optional<std::string> ReadText(const nlohmann::json& answer, const char* key);

} // namespace Kavrin
