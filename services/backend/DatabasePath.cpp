/*
 * Picks the default database file from the environment and prepares the folder for a database
 * path.
 */
#include "services/backend/DatabasePath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace services::backend {

std::string DefaultDatabasePath() {
    namespace fs = std::filesystem;
    fs::path data;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is ignored, as it would make the location depend on the working
    // directory; HOME is tried next.
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        data = xdg;
    else if (home && *home)
        data = fs::path(home) / ".local" / "share";
    else
        return {};
    return (data / "vocantis" / "backend.db").string();
}

std::string MakeParentFolder(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name such as backend.db has no parent and lies in the working directory, so
    // nothing needs creating.
    if (parent.empty())
        return {};
    std::error_code ec;
    if (fs::is_directory(parent, ec))
        return {};
    fs::create_directories(parent, ec);
    if (ec)
        return "cannot create the folder " + parent.string() + ": " + ec.message();
    // Reached only when the folder was not there before, so an existing folder keeps its
    // permissions.
    fs::permissions(parent, fs::perms::owner_all, fs::perm_options::replace, ec);
    return {};
}

} // namespace services::backend
