#pragma once
#include <string>

namespace coreui {

// Helpers for short texts (at most 255 characters; longer input is cut there). Blanks are spaces.
std::string TrimLeftShort(const std::string& text);
std::string TrimRightShort(const std::string& text);
std::string TrimShort(const std::string& text);
std::string RepeatCharShort(int count, char c);
// Trimmed, then blanks in front up to the width, or cut to the width when it is longer.
std::string PadLeftShort(const std::string& text, int width);

// A name as people write it: "JOHN O'NEIL-SMITH" gives "John O'Neil-Smith", "henry viii" gives
// "Henry VIII", "macdonald" gives "MacDonald".
std::string ProperCase(const std::string& text);

}  // namespace coreui
