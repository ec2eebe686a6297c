#pragma once
// A 16 x 16 RGBA drawing for the program's own small glyphs (tree nodes, cell pictures, buttons), with the
// bytes of its PNG file, so that screens show pictures without image files installed beside the program.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class TPicture;
class TImageList;
}  // namespace ui

namespace coreui {

struct TRgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
constexpr TRgba Rgb(uint32_t rgb) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255}; }

class TGlyphRaster {
 public:
  static constexpr int kSize = 16;

  // Not drawn here: the icon of that name of the icon theme the program set, at the glyph size.
  static TGlyphRaster ThemeIcon(std::string name) {
    TGlyphRaster r;
    r.icon_ = std::move(name);
    return r;
  }
  const std::string& IconName() const { return icon_; }

  void Set(int x, int y, TRgba c) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) px_[y * kSize + x] = c;
  }
  void Fill(int x0, int y0, int x1, int y1, TRgba c);
  void Frame(int x0, int y0, int x1, int y1, TRgba c);
  void Box(int x0, int y0, int x1, int y1, TRgba fill, TRgba edge) {
    Fill(x0, y0, x1, y1, fill);
    Frame(x0, y0, x1, y1, edge);
  }
  void Line(int x0, int y0, int x1, int y1, TRgba c);
  void Disc(int cx, int cy, int r, TRgba c);
  // A letter of the 3 x 5 font, scaled by 2, with its top-left corner at (x, y); M is five columns wide.
  void Letter(char ch, int x, int y, TRgba c);
  // Whatever is drawn afterwards lies on the selection mark of a highlighted glyph.
  void Underlay(const TGlyphRaster& glyph);
  std::string Png() const;
  // Adds the drawing to an image list and returns its index there.
  int AddTo(ui::TImageList& images) const;

 private:
  std::array<TRgba, kSize * kSize> px_{};
  std::string icon_;
};

// An image list of the count glyphs drawn by number, made on first use by the caller's static and kept until the
// program ends.
ui::TImageList& GlyphList(std::unique_ptr<ui::TImageList>& list, int count, const std::function<TGlyphRaster(int)>& draw);
// Two arrows chasing round, in the colour.
void DrawArrows(TGlyphRaster& r, TRgba c);
// The Refresh button's picture: the theme's refresh icon; lit, the form it blinks to while a list is stale (two red
// arrows chasing round on yellow, which no theme icon shows).
TGlyphRaster RefreshGlyph(bool lit);

}  // namespace coreui
