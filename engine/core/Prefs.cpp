/*
 * Keeps preferences in a map in memory and moves them to and from a JSON file. Open replaces the
 * whole map, the getters and setters touch only memory, and Save writes the map out. dirty_ ties
 * them together: changes set it, and only Open or a successful write clears it, so calling Save
 * often costs little.
 */
#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

Prefs::~Prefs() {
    Save();
}

fs::path Prefs::DefaultFile(std::string_view profile) {
    fs::path base;
    // A variable that is set but empty counts as unset, so the next choice is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        base = fs::temp_directory_path();
    }
    return base / "vocantis" / std::string(profile) / "prefs.json";
}

// Drops whatever is in memory, including changes not yet saved, so call Save before switching
// files. A file that does not exist yet is a normal first start and is not reported.
void Prefs::Open(const fs::path& file) {
    file_ = file;
    values_.clear();
    dirty_ = false;
    std::error_code ec;
    if (!fs::exists(file_, ec))
        return;

    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Reading through rdbuf() leaves the state of in alone, so this catches a file that could not
    // be opened. An empty file passes here and fails in the parse below.
    bool ok = bool(in) || in.eof();
    nlohmann::json doc;
    if (ok) {
        // With exceptions turned off, bad JSON yields a discarded value, which is not an object
        // either, so one test covers both cases.
        doc = nlohmann::json::parse(text.str(), nullptr, false);
        ok = doc.is_object();
    }
    if (ok) {
        for (auto& [key, value] : doc.items()) {
            if (value.is_string()) {
                values_[key] = value.get<std::string>();
            } else if (value.is_number_integer()) {
                values_[key] = value.get<int>();
            } else {
                // One value of another type rejects the whole file: {"a": 1, "b": 2.5} stores a,
                // stops at b, and a is cleared again below.
                ok = false;
                break;
            }
        }
    }
    if (ok)
        return;

    values_.clear();
    fs::path bad = file_;
    bad += ".bad";
    fs::rename(file_, bad, ec);
    log_.Error("Preferences file " + file_.string() + " is unreadable; moved aside as " + bad.string() +
               ", starting with empty preferences");
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return std::string(fallback);
    if (auto* s = std::get_if<std::string>(&it->second))
        return *s;
    return std::string(fallback);
}

int Prefs::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
    // There is no conversion between types: a key holding the string "5" gives the fallback here.
    if (auto* i = std::get_if<int>(&it->second))
        return *i;
    return fallback;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    dirty_ = true;
}

void Prefs::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    dirty_ = true;
}

bool Prefs::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void Prefs::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Prefs::Save() {
    if (!dirty_ || file_.empty())
        return true;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_)
        std::visit([&](auto& v) { doc[key] = v; }, value);
    const std::string text = doc.dump(2);

    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    fs::path tmp = file_;
    // The temporary file sits in the same directory because a rename can replace a file in one
    // step only within one filesystem.
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0)
            ok = false;
        else
            written += size_t(n);
    }
    // Must come before the rename; otherwise the new name could reach the disk ahead of its
    // contents.
    if (ok)
        ok = ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (ok) {
        fs::rename(tmp, file_, ec);
        ok = !ec;
    }
    // dirty_ stays set on failure, so the next Save tries again.
    if (!ok) {
        fs::remove(tmp, ec);
        log_.Error("Could not write preferences file " + file_.string());
        return false;
    }
    dirty_ = false;
    return true;
}

} // namespace engine
