/*
 * Parses the reply and strips secret members recursively or, when the text is not JSON, cuts it
 * before the earliest secret word. The JSON path matches keys exactly, while the text path ignores
 * case. JSON with nothing to remove is returned as the original text rather than dumped again, so
 * its spacing survives.
 */
#include "game/account/WithoutSecrets.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

namespace game {

namespace {

constexpr std::array<std::string_view, 3> kSecretKeys = {"PasswordPlayer", "password", "sessionToken"};

// Removes the secret members from every object in the tree; true if any was removed.
bool RemoveSecrets(nlohmann::ordered_json& value) {
    bool removed = false;
    if (value.is_object()) {
        // Erasing is finished before the walk below begins, because removing members during the
        // iteration would invalidate its iterators.
        for (std::string_view key : kSecretKeys)
            removed |= value.erase(std::string(key)) > 0;
        for (auto& [key, member] : value.items())
            removed |= RemoveSecrets(member);
    } else if (value.is_array()) {
        for (auto& item : value)
            removed |= RemoveSecrets(item);
    }
    return removed;
}

size_t FindIgnoringCase(std::string_view text, std::string_view word) {
    const auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        // The casts matter: std::tolower is undefined for negative values other than EOF, and a
        // plain char can be negative.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it == text.end() ? std::string_view::npos : size_t(it - text.begin());
}

} // namespace

std::string WithoutSecrets(std::string_view replyText) {
    // The false turns parse exceptions off, so malformed text comes back as a discarded value.
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(replyText, nullptr, false);
    if (!value.is_discarded()) {
        if (!RemoveSecrets(value))
            return std::string(replyText);
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // "password" also finds "PasswordPlayer".
    size_t at = std::string_view::npos;
    // npos is the largest size_t, so min keeps the earliest hit: "error password=x" is cut at 6
    // and becomes "error [rest left out]".
    for (std::string_view word : {std::string_view("password"), std::string_view("sessionToken")})
        at = std::min(at, FindIgnoringCase(replyText, word));
    if (at == std::string_view::npos)
        return std::string(replyText);
    return std::string(replyText.substr(0, at)) + "[rest left out]";
}

} // namespace game
