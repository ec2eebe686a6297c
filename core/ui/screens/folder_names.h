#pragma once
#include <string>

namespace coreui {

// One folder name built from a user's name or a caller's text, made safe to join under a folder of ours:
// trimmed, every character not allowed in file names (and every path separator) replaced by "_", a "." at
// either end replaced by "_", so that ".." and "a/../b" cannot climb out; an empty result becomes "_".
std::string SafeFolderName(const std::string& text);

}  // namespace coreui
