#pragma once
#include <string>

namespace os {

// Files that carry a message, a password or a person's tasks: only this user may read them.

// A folder of this user's own, created 0700 when missing: `name` under the user's runtime folder
// ($XDG_RUNTIME_DIR, when it is the user's and closed to others), else under <temp>/brul-<uid>. Raises
// base::EFileError when the folder (or its parent) belongs to someone else, is a link or is open to others.
std::string PrivateFolder(const std::string& name);
// Makes `folder` (and missing parents, 0700) a folder of this user's closed to others; raises base::EFileError
// when it belongs to someone else, is a link or is open to others.
void EnsurePrivateFolder(const std::string& folder);
// `name` in the user's own data folder ($XDG_DATA_HOME/brul, else ~/.local/share/brul), made with EnsurePrivateFolder.
std::string UserDataFolder(const std::string& name);
// True when `folder` is a real folder of this user's that nobody else may enter.
bool IsPrivateFolder(const std::string& folder);

// Creates a new file `prefix` + random letters + `suffix` in `folder` with mode 0600 (never an existing file,
// never through a link) holding `bytes`; returns its path. Raises base::EFCreateError.
std::string WritePrivateFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                             const std::string& bytes);
// Writes `bytes` as the file `path` (mode 0600) by way of a new file beside it that takes its place.
void ReplacePrivateFile(const std::string& path, const std::string& bytes);
// Reads a regular file this user owns that nobody else may read or write; raises base::EFOpenError otherwise.
// With `remove` the file is deleted once read (also when it was refused for its owner or mode).
std::string ReadPrivateFile(const std::string& path, bool remove);

}  // namespace os
