#pragma once
// Where the backend keeps its database when no --db is given: under the user's data folder.

#include <string>

namespace services::backend {

// $XDG_DATA_HOME/vocantis/backend.db (when that variable holds an absolute path), else
// ~/.local/share/vocantis/backend.db; empty when neither folder can be named.
std::string DefaultDatabasePath();

// Creates the folder that will hold `path` (owner-only access for folders it makes). Returns an empty text,
// or why it could not.
std::string MakeParentFolder(const std::string& path);

} // namespace services::backend
