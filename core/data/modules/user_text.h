#pragma once
#include <string>
#include <string_view>

namespace core {

// The reversed text with bit 7 set on every byte, the form older company databases hold user texts in; values are
// compared in this form. Anyone can undo it, so it must never be used to keep a password (the login hashes those).
// Texts longer than 255 bytes are cut to 255 first.
std::string ScrambleUserText(std::string_view text);

}  // namespace core
