#pragma once
// A 16 x 16 RGBA drawing of a screen glyph and its PNG file bytes: the pictures of image lists are drawn in
// code, so no picture files ship with the program.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace coreui {

struct TRgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
constexpr TRgba GlyphRgb(uint32_t rgb) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255}; }

class TGlyphRaster {
 public:
  static constexpr int Size = 16;
  void Set(int x, int y, TRgba c) {
    if (x >= 0 && y >= 0 && x < Size && y < Size) px_[y * Size + x] = c;
  }
  void Fill(int x0, int y0, int x1, int y1, TRgba c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, TRgba c) {
    Line(x0, y0, x1, y0, c);
    Line(x0, y1, x1, y1, c);
    Line(x0, y0, x0, y1, c);
    Line(x1, y0, x1, y1, c);
  }
  void Box(int x0, int y0, int x1, int y1, TRgba fill, TRgba edge) {
    Fill(x0, y0, x1, y1, fill);
    Frame(x0, y0, x1, y1, edge);
  }
  void Line(int x0, int y0, int x1, int y1, TRgba c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
      Set(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  void Disc(int cx, int cy, int r, TRgba c) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r + r / 2) Set(cx + x, cy + y, c);
  }
  // A letter of the 3 x 5 font, scaled by 2, with its top-left corner at (x, y); M is five columns wide.
  void Letter(char ch, int x, int y, TRgba c) {
    if (ch == 'M') {
      static const char* const rows[] = {"X...X", "XX.XX", "X.X.X", "X...X", "X...X"};
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
          if (rows[row][col] == 'X') Fill(x - 2 + col * 2, y + row * 2, x - 1 + col * 2, y + row * 2 + 1, c);
      return;
    }
    const uint16_t bits = LetterBits(ch);
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (bits & (1u << (14 - (row * 3 + col)))) Fill(x + col * 2, y + row * 2, x + col * 2 + 1, y + row * 2 + 1, c);
  }
  // Whatever is drawn afterwards lies on the selection mark of a highlighted glyph.
  void Underlay(const TGlyphRaster& glyph) {
    for (int i = 0; i < Size * Size; ++i)
      if (glyph.px_[i].a) px_[i] = glyph.px_[i];
  }
  std::string Png() const;

 private:
  static uint16_t LetterBits(char ch) {
    switch (ch) {  // rows of three bits, top row first
      case 'B': return 0b110'101'110'101'110;
      case 'C': return 0b011'100'100'100'011;
      case 'F': return 0b111'100'110'100'100;
      case 'P': return 0b110'101'110'100'100;
      case 'S': return 0b011'100'010'001'110;
      default: return 0b110'001'010'000'010;  // ?
    }
  }
  std::array<TRgba, Size * Size> px_{};
};

}  // namespace coreui
