#pragma once
// Stored preferences: string and int values by key, kept in one JSON file per profile.
// Changes are written at the end of the frame in which they happen (and on close), atomically: a temporary
// file is written, flushed to disk and renamed over the old one, so a crash never leaves half a file.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Log;

class Prefs {
public:
    explicit Prefs(Log& log) : log_(log) {}
    ~Prefs();

    // Opens (or starts) the file. A corrupt or unreadable file is reported once, moved aside as
    // "<file>.bad", and the preferences start empty.
    void Open(const std::filesystem::path& file);
    // $XDG_DATA_HOME/vocantis/<profile>/prefs.json (or ~/.local/share/...).
    static std::filesystem::path DefaultFile(std::string_view profile);

    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes now if anything changed since the last write. Returns false if the write failed (logged).
    bool Save();
    const std::filesystem::path& file() const { return file_; }

private:
    Log& log_;
    std::filesystem::path file_; // empty: kept in memory only
    std::map<std::string, std::variant<std::string, int>, std::less<>> values_;
    bool dirty_ = false;
};

} // namespace engine
