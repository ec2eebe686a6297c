/*
 * Trims, pads and capitalises short texts by first cutting them to 255 characters with Short.
 * Lengths are counted in decoded characters, not bytes, so a cut does not split a UTF-8 sequence.
 * ProperCase works in passes over one lower-cased copy: word starts, then a Roman numeral, then
 * the Mc and Mac prefixes.
 */
#include "core/ui/screens/short_strings.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/base/strings.h"
#include "platform/ui/model/control.h"

namespace coreui {

namespace {
constexpr int kShortLength = 255;

std::string FirstChars(const std::string& text, int count) {
  const auto chars = ui::Utf8Decode(text);
  if (static_cast<int>(chars.size()) <= count) return text;
  // A negative count gives an empty text.
  return ui::Utf8Encode(std::vector<char32_t>(chars.begin(), chars.begin() + std::max(0, count)));
}

std::string Short(const std::string& text) { return FirstChars(text, kShortLength); }

bool IsWordDelimiter(char c) { return std::string_view(" '(),-.").find(c) != std::string_view::npos; }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
}  // namespace

std::string TrimLeftShort(const std::string& text) {
  const std::string s = Short(text);
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

std::string TrimRightShort(const std::string& text) {
  const std::string s = Short(text);
  const size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

// The cut to 255 comes before the trimming, so leading blanks use up part of that length.
std::string TrimShort(const std::string& text) { return TrimLeftShort(TrimRightShort(text)); }

std::string RepeatCharShort(int count, char c) {
  return std::string(static_cast<size_t>(std::clamp(count, 0, kShortLength)), c);
}

std::string PadLeftShort(const std::string& text, int width) {
  const std::string s = TrimShort(text);
  width = std::clamp(width, 0, kShortLength);
  const int length = ui::Utf8Length(s);
  // With width 5, "ab" gets three blanks in front; with width 4, "abcdef" becomes "abcd".
  if (length < width) return std::string(static_cast<size_t>(width - length), ' ') + s;
  return FirstChars(s, width);
}

std::string ProperCase(const std::string& text) {
  std::string s = base::LowerCase(Short(text));
  if (s.empty()) return s;
  s[0] = Upper(s[0]);
  for (size_t i = 1; i < s.size(); ++i)
    if (IsWordDelimiter(s[i - 1])) s[i] = Upper(s[i]);

  // A Roman numeral after a name (Henry Viii); only the first numeral that stands as a word is changed.
  static const char* const numerals[] = {"Ii",   "Iii", "Iv",  "Vi",    "Vii", "Viii", "Ix",  "Xi",
                                         "Xii",  "Xiii", "Xiv", "Xv",   "Xvi", "Xvii", "Xviii", "Xix",
                                         "Xx",   "Xxi", "Xxii", "Xxiii", "Xxiv", "Xxv"};
  for (const char* numeral : numerals) {
    const size_t at = s.find(numeral);
    // A numeral at the very start is left alone, since it follows no name.
    if (at == std::string::npos || at == 0) continue;
    const size_t end = at + std::string_view(numeral).size();
    // Both neighbours must be delimiters or the text's end: in "Henry Viii" the entries "Vi" and
    // "Vii" are followed by "i" and skipped, then "Viii" matches and becomes "VIII".
    if (!IsWordDelimiter(s[at - 1]) || (end < s.size() && !IsWordDelimiter(s[end]))) continue;
    for (size_t i = at + 1; i < end; ++i) s[i] = Upper(s[i]);
    break;
  }

  if (s.size() > 3 && s.starts_with("Mc")) s[2] = Upper(s[2]);
  // The length test leaves short names as they are: "Mack" has four letters and stays, "Macdonald"
  // becomes "MacDonald".
  if (s.size() > 4 && s.starts_with("Mac")) s[3] = Upper(s[3]);
  return s;
}

}  // namespace coreui
