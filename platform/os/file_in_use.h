#pragma once
// Whether another program has a file open for itself. Linux has no share-deny open, so a file counts as in use
// when it cannot be opened for writing (without truncating it), when another process holds a lock on it, or
// when an office suite's lock file (".~lock." + name + "#") lies beside it.
#include <string>

namespace os {

// False for a file that does not exist. When true, `reason` holds the system's message.
bool FileInUse(const std::string& path, std::string& reason);

}  // namespace os
