#pragma once
// Whether another program has a file open for itself. Linux has no share-deny open, so a file counts as in use
// when it cannot be opened for writing (without truncating it), when another process holds a lock on it, or
// when an office suite's lock file (".~lock." + name + "#") lies beside it.
#include <string>

namespace os {

// False for a file that does not exist. When true, `reason` holds the system's message.
bool FileInUse(const std::string& path, std::string& reason);

// Whether some program has the file open, as far as this computer lets us see: a descriptor of it in another
// process of this user (any process for root), or one of this process other than the probe's own, found
// through /proc/*/fd; or a lock on it of any kind (record, open file description or whole-file lock), which
// shows a holder whose descriptors are hidden from us. It cannot see a program that read the file and closed
// it again, one that only maps it, nor a program on another computer reaching the file over a network share
// without a lock. False for a file that cannot be opened for reading; when true, `reason` says who holds it.
bool FileOpenElsewhere(const std::string& path, std::string& reason);

}  // namespace os
