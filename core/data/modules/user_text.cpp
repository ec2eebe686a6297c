/*
 * Cuts before reversing, so a long text loses its end, and sets the high bit last.
 */
#include "core/data/modules/user_text.h"

namespace core {

std::string ScrambleUserText(std::string_view text) {
  text = text.substr(0, 255);
  std::string result(text.rbegin(), text.rend());
  for (char& c : result) c = static_cast<char>(static_cast<unsigned char>(c) | 0x80u);
  return result;
}

}  // namespace core
