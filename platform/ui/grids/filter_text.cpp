/*
 * Matches text against a LIKE pattern by walking both and going back to the latest '%' on a
 * mismatch; a plain filter text becomes a prefix pattern by adding '%'.
 */
#include "platform/ui/grids/filter_text.h"

#include <cctype>
#include <string>

namespace ui {

bool LikeMatches(std::string_view text, std::string_view pattern) {
  size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '_' || lower(pattern[p]) == lower(text[t]))) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '%') {
      star = p++;
      mark = t;
    } else if (star != std::string_view::npos) {
      // The last '%' takes one more character and matching resumes after it: "aab" against "%ab"
      // fails from 0, then matches from 1.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
}

bool FilterTextMatches(std::string_view text, std::string_view filterText) {
  if (filterText.find_first_of("%_") != std::string_view::npos) return LikeMatches(text, filterText);
  return LikeMatches(text, std::string(filterText) + "%");
}

}  // namespace ui
