/*
 * Turns a player's settings text into optional values and merges layers of them. ReadSettingsFile
 * loads the text and passes it to ParseSettings, which looks up each JSON member by name in one
 * table; the entry's reader checks the value and fills one field. Readers report failure as a
 * non-empty reason, which becomes the file's error while the values gathered so far are dropped.
 * Layer later combines two results field by field. Nothing here changes state shared between
 * calls.
 */
#include "PlaySettings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace {

using nlohmann::json;

// Reads one member into the settings; returns why it cannot.
using MemberReader = std::function<std::string(const json& value, PlaySettings& settings)>;

std::string ReadAddress(const json& value, std::optional<ServerAddress>& into) {
    if (!value.is_string())
        return "is not a text \"HOST:PORT\"";
    std::string error;
    // A failed parse also clears the field, so it holds a value exactly when the returned reason
    // is empty.
    into = ParseServerAddress(value.get<std::string>(), &error);
    return into ? std::string() : error;
}

std::string ReadText(const json& value, std::optional<std::string>& into) {
    if (!value.is_string())
        return "is not a text";
    into = value.get<std::string>();
    return {};
}

std::string ReadUrl(const json& value, std::optional<std::string>& into) {
    if (std::string error = ReadText(value, into); !error.empty())
        return error;
    if (!into->starts_with("http://") && !into->starts_with("https://")) {
        into.reset();
        return "is not a URL starting with http:// or https://";
    }
    return {};
}

std::string ReadIndex(const json& value, std::optional<int>& into) {
    // The type test comes first because get throws on a text. Reading as long long lets 5000000000
    // be compared before anything is narrowed to int. A value written 1.0 is a float to the JSON
    // library and is refused.
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 1000)
        return "is not a whole number from 0 to 1000";
    into = value.get<int>();
    return {};
}

struct KnownMember {
    const char* name;
    MemberReader read;
};

// Names match exactly, case included. A new setting needs an entry here, a field in PlaySettings
// and a line in Layer, or it is refused or lost in merging.
const KnownMember kMembers[] = {
    {"relay", [](const json& v, PlaySettings& s) { return ReadAddress(v, s.relay); }},
    {"backend", [](const json& v, PlaySettings& s) { return ReadUrl(v, s.backend); }},
    {"presence", [](const json& v, PlaySettings& s) { return ReadAddress(v, s.presence); }},
    {"mic", [](const json& v, PlaySettings& s) { return ReadText(v, s.mic); }},
    {"microphoneIndex", [](const json& v, PlaySettings& s) { return ReadIndex(v, s.microphoneIndex); }},
    {"speechLibrary", [](const json& v, PlaySettings& s) { return ReadText(v, s.speechLibrary); }},
};

const KnownMember* FindMember(const std::string& name) {
    for (const KnownMember& member : kMembers)
        if (name == member.name)
            return &member;
    return nullptr;
}

template <typename T> void LayerOne(std::optional<T>& into, const std::optional<T>& over) {
    // Presence decides, not content: an empty text or a 0 in `over` still replaces the value
    // below.
    if (over)
        into = over;
}

} // namespace

std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ServerAddress> {
        if (error)
            *error = "\"" + std::string(text) + "\" is not HOST:PORT (" + why + ")";
        return std::nullopt;
    };
    std::string_view host, port;
    if (text.starts_with("[")) { // [::1]:5055
        const size_t close = text.find(']');
        // For "[::1]:5055" `close` is 4, so the host is the 3 characters from 1 and the port
        // starts at 6. The size test must precede the look at the character after the bracket.
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return fail("an IPv6 address is written [ADDRESS]:PORT");
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        if (colon == std::string_view::npos)
            return fail("no port");
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        // A bare "::1" would otherwise split into host ":" and port "1".
        if (host.find(':') != std::string_view::npos)
            return fail("an IPv6 address is written [ADDRESS]:PORT");
    }
    if (host.empty())
        return fail("no host");
    int number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    // `end` must reach the end of the text, so "5055x" is refused; a number too large for int
    // shows up in `ec`.
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
        return fail("the port is a number from 1 to 65535");
    return ServerAddress{std::string(host), number};
}

PlaySettings Layer(const PlaySettings& under, const PlaySettings& over) {
    PlaySettings out = under;
    LayerOne(out.relay, over.relay);
    LayerOne(out.backend, over.backend);
    LayerOne(out.presence, over.presence);
    LayerOne(out.mic, over.mic);
    LayerOne(out.microphoneIndex, over.microphoneIndex);
    LayerOne(out.speechLibrary, over.speechLibrary);
    return out;
}

SettingsFile ParseSettings(std::string_view text) {
    SettingsFile file;
    // The false turns exceptions off: bad or empty text gives a discarded value instead of a
    // throw.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        file.error = "it is not valid JSON";
        return file;
    }
    if (!root.is_object()) {
        file.error = "it is not a JSON object of settings";
        return file;
    }
    // Filled apart from `file` and moved in only once every member has passed.
    PlaySettings settings;
    for (const auto& [name, value] : root.items()) {
        const KnownMember* member = FindMember(name);
        if (!member) {
            file.error = "\"" + name + "\" is not a setting";
            return file;
        }
        if (std::string why = member->read(value, settings); !why.empty()) {
            file.error = "\"" + name + "\" " + why;
            return file;
        }
    }
    file.settings = std::move(settings);
    return file;
}

SettingsFile ReadSettingsFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec))
        return {};
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A failed open sets the fail bit without end-of-file and stops here. An empty file gets
    // through and is refused as invalid JSON.
    if (!in.good() && !in.eof())
        return {{}, "it cannot be read"};
    return ParseSettings(text.str());
}

std::filesystem::path DefaultSettingsFile() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    fs::path config;
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        config = xdg;
    else if (home && *home)
        config = fs::path(home) / ".config";
    else
        return {};
    return config / "vocantis" / "settings.json";
}
