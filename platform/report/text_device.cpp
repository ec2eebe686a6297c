/*
 * Turns drawn pages into plain text by rounding the position of each text line to a cell of a
 * character grid, then writing the grid out row by row. Commands are placed in drawing order, so
 * an earlier text keeps its cells and a later one gives way.
 */
#include "platform/report/text_device.h"

#include <cmath>

namespace rpt {

namespace {

constexpr double kColumnMm = 25.4 / 10;
constexpr double kRowMm = 25.4 / 6;

// Splits UTF-8 into whole characters by their lead byte, so that an accented letter takes one cell
// and not two.
std::vector<std::string> Glyphs(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    out.push_back(s.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace

std::string RenderText(const std::vector<TppPage>& pages) {
  std::string out;
  for (size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::vector<std::string>> grid;
    for (const auto& cmd : pages[p].Commands) {
      const auto* t = std::get_if<TDrawText>(&cmd);
      if (!t) continue;
      for (const auto& l : t->Lines) {
        double top = l.Baseline - AscentMm(t->Font);
        int row = std::max(0, static_cast<int>(std::floor(top / kRowMm + 0.5)));
        int col = std::max(0, static_cast<int>(std::floor(l.Left / kColumnMm + 0.5)));
        if (grid.size() <= static_cast<size_t>(row)) grid.resize(static_cast<size_t>(row) + 1);
        auto& line = grid[static_cast<size_t>(row)];
        auto glyphs = Glyphs(l.Text);
        // A text that would run into the one before it on the row starts one blank after it instead.
        size_t used = line.size();
        while (used > 0 && line[used - 1] == " ") --used;
        // If the row is filled to 8 cells, a text meant for column 6 starts at 9. This also moves
        // a text that belongs wholly to the left of an earlier one.
        if (static_cast<size_t>(col) < used && used > 0) col = static_cast<int>(used) + 1;
        if (line.size() < static_cast<size_t>(col) + glyphs.size()) line.resize(static_cast<size_t>(col) + glyphs.size(), " ");
        for (size_t g = 0; g < glyphs.size(); ++g) line[static_cast<size_t>(col) + g] = glyphs[g];
      }
    }
    if (p > 0) out += '\f';
    while (!grid.empty() && grid.back().empty()) grid.pop_back();
    for (const auto& row : grid) {
      std::string line;
      for (const auto& g : row) line += g;
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace rpt
