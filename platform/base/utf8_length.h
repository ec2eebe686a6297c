#pragma once
// The length of UTF-8 text in characters (code points), as the limits users see count it.
#include <cstddef>
#include <string_view>

namespace base {

inline size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace base
