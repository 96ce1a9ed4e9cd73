#pragma once
// What `vocantis play` is told by the player: where the shared servers are and which devices and speech
// library to use. Each comes from the settings file ($XDG_CONFIG_HOME/vocantis/settings.json) or a flag, and
// a flag wins. A server left unnamed is this machine's own: one already answering on its port, or one the
// game starts in its own process.
//
//   { "relay": "play.example.org:5055", "backend": "https://play.example.org", "presence":
//   "play.example.org:6565",
//     "mic": "sdl", "microphoneIndex": 0, "speechLibrary": "" }

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A server's place as "HOST:PORT".
struct ServerAddress {
    std::string host;
    int port = 0;

    std::string Text() const { return host + ":" + std::to_string(port); }
    bool operator==(const ServerAddress&) const = default;
};

// Reads "HOST:PORT" (port 1 to 65535). Nothing, with the reason in `error`, when the text is not one.
std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string* error = nullptr);

// Every setting is optional: an empty one leaves the choice to the layer below (the file under the flags, the
// game's own default under both).
struct PlaySettings {
    std::optional<ServerAddress> relay;
    std::optional<std::string> backend; // the backend's base URL
    std::optional<ServerAddress> presence;
    std::optional<std::string> mic; // engine/audio AudioSettings::microphone
    std::optional<int> microphoneIndex;
    std::optional<std::string> speechLibrary;

    bool operator==(const PlaySettings&) const = default;
};

// `over`'s settings where it has them, `under`'s elsewhere.
PlaySettings Layer(const PlaySettings& under, const PlaySettings& over);

struct SettingsFile {
    PlaySettings settings;
    std::string error; // why the file was not used; empty when it was, or when there is none
};

// The settings of a file's text. A text that is not a JSON object of known settings with values of the right
// kind is refused whole, so one typing slip never leaves the game half configured.
SettingsFile ParseSettings(std::string_view text);
// The settings of the file at `path`; none (and no error) when there is no such file.
SettingsFile ReadSettingsFile(const std::filesystem::path& path);

// $XDG_CONFIG_HOME/vocantis/settings.json (when that variable holds an absolute path), else
// ~/.config/vocantis/settings.json; empty when neither folder can be named.
std::filesystem::path DefaultSettingsFile();
