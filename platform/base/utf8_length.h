#pragma once
// The length of UTF-8 text in characters (code points), as the limits users see count it.
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

inline size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// At most `count` characters from the start, never cutting a character in two.
inline std::string Utf8Left(std::string_view text, size_t count) {
  size_t n = 0, end = 0;
  for (; end < text.size(); ++end)
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && n++ == count) break;
  return std::string(text.substr(0, end));
}

}  // namespace base
