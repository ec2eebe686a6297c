#pragma once
#include <string>

#include "platform/os/launch.h"

namespace os {

// Opens a web address (http or https) or a local file (a path or a file:// address, an HTML page say) in the
// desktop's browser through the document opener, the address being its one argument. A path goes over as a
// file:// address of the absolute path, so no text is ever read as an option of the opener; other kinds of
// address, and paths to nothing, are not started (Error says why).
TStartResult OpenInBrowser(const std::string& target);

// The file:// address of a local path (made absolute; bytes other than letters, digits, "-._~/" as %XX).
std::string FileUrl(const std::string& path);

}  // namespace os
