/*
 * Screens text meant for mail headers or a mail program's command line, by looking at characters
 * alone and without checking that a domain or mailbox exists.
 */
#include "platform/base/mail_address.h"

namespace base {

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool IsMailAddress(std::string_view address) {
  if (address.empty() || address.size() > 254 || address.front() == '-') return false;
  const size_t at = address.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
  for (unsigned char c : address) {
    // With c unsigned, bytes from 0x80 up pass this test.
    if (c <= ' ' || c == 0x7F) return false;
    switch (c) {
      case '<': case '>': case '(': case ')': case '[': case ']': case ',': case ';': case ':': case '"': case '\\':
        return false;
      default: break;
    }
  }
  return address.find('@') == at;
}

}  // namespace base
