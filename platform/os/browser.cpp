/*
 * Decides whether a target is a web address, a file address or a local path, and hands it to the
 * document opener as an address. Anything else comes back as a result with its error filled in and
 * nothing started.
 */
#include "platform/os/browser.h"

#include <cctype>
#include <filesystem>

namespace os {
namespace {

// Only the text is folded to lower case, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// A scheme is letters, digits, "+-." after a letter, then ":"; a Windows drive letter is no concern here.
bool HasScheme(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  // A character outside the scheme set before the colon makes the text a path: "mailto:x" has a
  // scheme, "notes/a:b" has none.
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::string FileUrl(const std::string& path) {
  static const char digits[] = "0123456789ABCDEF";
  const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  std::string url = "file://";
  // The byte is unsigned so that the shift gives 0 to 15 for bytes above 127 too; a blank, 0x20,
  // becomes %20.
  for (unsigned char c : absolute) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += digits[c >> 4];
      url += digits[c & 15];
    }
  }
  return url;
}

TStartResult OpenInBrowser(const std::string& target) {
  TStartResult refused;
  if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://") ||
      StartsWithNoCase(target, "file://"))
    return OpenDocument(target);
  // This comes before the look at the disk, so an existing file named "a:b" is refused, while
  // "./a:b" is taken as a path.
  if (HasScheme(target)) {
    refused.Error = "Not a web address or a local file: " + target;
    return refused;
  }
  std::error_code error;
  if (target.empty() || !std::filesystem::exists(target, error)) {
    refused.Error = "File not found: " + target;
    return refused;
  }
  return OpenDocument(FileUrl(target));
}

}  // namespace os
