#pragma once
#include <string>
#include <string_view>

namespace base {

// Checks for values that go into mail headers or onto a mail program's command line.

// A carriage return or line feed would start a header (or a command) of its own.
bool HasLineBreak(std::string_view text);
// One plain address "local@domain": no blanks, controls, brackets, quotes, commas or semicolons, one "@" with
// text on both sides, and not starting with "-" (where it would read as an option).
bool IsMailAddress(std::string_view address);

}  // namespace base
