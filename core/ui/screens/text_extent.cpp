/*
 * Measures text in a given font and reads the '&' marks of captions. MeasureText splits the text
 * at line ends, expands the tabs of each line and, when asked, wraps it at blanks; the result is
 * the widest line and the number of lines times the text height.
 */
#include "core/ui/screens/text_extent.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace coreui {

namespace {

int AverageCharWidth(const ui::TFont& font) {
  // The average over the 52 letters, kept at 1 or more because ExpandTabs divides by a multiple of
  // it.
  return std::max(1, TextWidthPx(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52);
}

std::string ExpandTabs(std::string_view line, const ui::TFont& font) {
  const int stop = 8 * AverageCharWidth(font);
  const int blank = std::max(1, TextWidthPx(font, " "));
  std::string out;
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    int width = TextWidthPx(font, out);
    int next = (width / stop + 1) * stop;
    // Rounded up to whole blanks. With stops every 48 pixels and a blank of 4, a tab after 50
    // pixels aims at 96 and adds (46 + 3) / 4 = 12 blanks. Text ending exactly on a stop moves to
    // the next one.
    out.append(static_cast<size_t>(std::max(1, (next - width + blank - 1) / blank)), ' ');
  }
  return out;
}

}  // namespace

std::string StripAccelerator(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    // The character after '&' is copied without being looked at, so "A&&B" gives "A&B"; an '&' at
    // the very end is dropped.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == '&') continue;
    out += caption[i];
  }
  return out;
}

char32_t AcceleratorOf(std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return static_cast<unsigned char>(caption[i + 1]);
    // Steps over both halves of a pair, so "&&&X" gives X.
    ++i;
  }
  return 0;
}

ui::TPoint MeasureText(const ui::TFont& font, std::string_view text, int maxWidth, bool wordWrap) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Equality is let through so that empty text counts as one line and "a\n" as two.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    std::string_view raw = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    lines.push_back(ExpandTabs(raw, font));
    if (end == std::string_view::npos) break;
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  int width = 0, count = 0;
  for (const std::string& line : lines) {
    if (!wordWrap) {
      width = std::max(width, TextWidthPx(font, line));
      ++count;
      continue;
    }
    // Words are added while the line stays within maxWidth; the blanks between them go with the line.
    std::string current;
    size_t i = 0;
    while (i < line.size()) {
      size_t blanks = line.find_first_not_of(' ', i);
      if (blanks == std::string::npos) break;
      size_t wordEnd = line.find(' ', blanks);
      std::string gap = line.substr(i, blanks - i);
      std::string word = line.substr(blanks, wordEnd == std::string::npos ? std::string::npos : wordEnd - blanks);
      std::string candidate = current.empty() ? word : current + gap + word;
      // A word is never broken: the first on a line is taken whatever its width. The blanks at a
      // break are dropped, as the new line starts with the word alone.
      if (!current.empty() && TextWidthPx(font, candidate) > maxWidth) {
        width = std::max(width, TextWidthPx(font, current));
        ++count;
        current = word;
      } else {
        current = candidate;
      }
      i = wordEnd == std::string::npos ? line.size() : wordEnd;
    }
    width = std::max(width, TextWidthPx(font, current));
    ++count;
  }
  return {width, count * TextHeightPx(font)};
}

}  // namespace coreui
