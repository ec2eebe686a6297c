/*
 * Draws small glyphs into a 16 x 16 pixel array and hands them to image lists as PNG bytes built
 * in memory. The shapes and letters all end in Set, which drops points outside the picture, so
 * they may run over the edge. A raster may instead carry only the name of a theme icon, and AddTo
 * then lets that name win over the pixels. GlyphList ties the two together by drawing a numbered
 * set once.
 */
#include "core/ui/icons/glyph_raster.h"

#include <cstdlib>
#include <utility>

#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/picture.h"
#include "platform/ui/controls/stock_glyphs.h"

namespace coreui {

namespace {

uint16_t GlyphLetterBits(char ch) {
  switch (ch) {  // rows of three bits, top row first
    case 'B': return 0b110'101'110'101'110;
    case 'C': return 0b011'100'100'100'011;
    case 'F': return 0b111'100'110'100'100;
    case 'P': return 0b110'101'110'100'100;
    case 'S': return 0b011'100'010'001'110;
    default: return 0b110'001'010'000'010;  // ?
  }
}

// The table-driven CRC-32 that PNG uses, over the bytes from the given offset to the end.
uint32_t GlyphCrc32(const std::string& bytes, size_t from) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) c = table[(c ^ uint8_t(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void GlyphPutBE(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void GlyphPutChunk(std::string& out, const char* type, const std::string& data) {
  GlyphPutBE(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because a PNG chunk's checksum covers its type and data but
  // not its length.
  const size_t start = out.size();
  out += type;
  out += data;
  GlyphPutBE(out, GlyphCrc32(out, start));
}

}  // namespace

void TGlyphRaster::Fill(int x0, int y0, int x1, int y1, TRgba c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) Set(x, y, c);
}

void TGlyphRaster::Frame(int x0, int y0, int x1, int y1, TRgba c) {
  Line(x0, y0, x1, y0, c);
  Line(x0, y1, x1, y1, c);
  Line(x0, y0, x0, y1, c);
  Line(x1, y0, x1, y1, c);
}

void TGlyphRaster::Line(int x0, int y0, int x1, int y1, TRgba c) {
  // Bresenham's line: dy is held negative, so err weighs both axes in whole numbers and one step
  // can move in x, y or both.
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  for (int err = dx + dy;;) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void TGlyphRaster::Disc(int cx, int cy, int r, TRgba c) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r + r / 2) Set(cx + x, cy + y, c);
}

void TGlyphRaster::Letter(char ch, int x, int y, TRgba c) {
  // M is 10 pixels wide against 6 for the others; starting 2 to the left keeps it centred on the
  // same spot.
  if (ch == 'M') {
    static const char* const rows[] = {"X...X", "XX.XX", "X.X.X", "X...X", "X...X"};
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col)
        if (rows[row][col] == 'X') Fill(x - 2 + col * 2, y + row * 2, x - 1 + col * 2, y + row * 2 + 1, c);
    return;
  }
  const uint16_t bits = GlyphLetterBits(ch);
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col)
      if (bits & (1u << (14 - (row * 3 + col)))) Fill(x + col * 2, y + row * 2, x + col * 2 + 1, y + row * 2 + 1, c);
}

void TGlyphRaster::Underlay(const TGlyphRaster& glyph) {
  for (int i = 0; i < kSize * kSize; ++i)
    if (glyph.px_[i].a) px_[i] = glyph.px_[i];
}

// The pixels go into one stored (uncompressed) deflate block: a 16 x 16 picture is too small for
// compression to matter.
std::string TGlyphRaster::Png() const {
  std::string raw;
  for (int y = 0; y < kSize; ++y) {
    raw += char(0);  // no row filter
    for (int x = 0; x < kSize; ++x) {
      const TRgba& p = px_[y * kSize + x];
      raw += char(p.r), raw += char(p.g), raw += char(p.b), raw += char(p.a);
    }
  }
  uint32_t s1 = 1, s2 = 0;
  // Adler-32 over the unpacked bytes, which closes the zlib stream below.
  for (unsigned char ch : raw) s1 = (s1 + ch) % 65521, s2 = (s2 + s1) % 65521;
  std::string z = "\x78\x01";
  z += char(1);  // the last block, stored
  // 16 rows of 1 + 64 bytes make 1040, well within a stored block's 65535. The length goes low
  // byte first, then its complement: 10 04 EF FB.
  const uint16_t len = static_cast<uint16_t>(raw.size());
  z += char(len & 0xFF), z += char(len >> 8), z += char(~len & 0xFF), z += char((~len >> 8) & 0xFF);
  z += raw;
  GlyphPutBE(z, (s2 << 16) | s1);
  std::string ihdr;
  GlyphPutBE(ihdr, kSize);
  GlyphPutBE(ihdr, kSize);
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
  std::string png("\x89PNG\r\n\x1a\n", 8);
  GlyphPutChunk(png, "IHDR", ihdr);
  GlyphPutChunk(png, "IDAT", z);
  GlyphPutChunk(png, "IEND", {});
  return png;
}

int TGlyphRaster::AddTo(ui::TImageList& images) const {
  if (!icon_.empty()) return images.Add(ui::TPicture::ThemeIcon(icon_, kSize));
  ui::TPicture picture;
  picture.LoadFromBytes(Png());
  return images.Add(std::move(picture));
}

ui::TImageList& GlyphList(std::unique_ptr<ui::TImageList>& list, int count,
                          const std::function<TGlyphRaster(int)>& draw) {
  // Once the list exists, count and draw are ignored. It is filled as a local first, so an
  // exception while drawing leaves the caller's list empty and the next call starts afresh.
  if (!list) {
    auto made = std::make_unique<ui::TImageList>();
    made->Width = made->Height = TGlyphRaster::kSize;
    for (int i = 0; i < count; ++i) draw(i).AddTo(*made);
    list = std::move(made);
  }
  return *list;
}

void DrawArrows(TGlyphRaster& r, TRgba c) {
  r.Line(3, 4, 11, 4, c), r.Line(3, 5, 11, 5, c);
  r.Line(9, 2, 12, 4, c), r.Line(9, 7, 12, 5, c);
  r.Line(4, 10, 12, 10, c), r.Line(4, 11, 12, 11, c);
  r.Line(6, 8, 3, 10, c), r.Line(6, 13, 3, 11, c);
}

TGlyphRaster RefreshGlyph(bool lit) {
  if (!lit) return TGlyphRaster::ThemeIcon(ui::StockIconName(ui::TStockGlyph::Refresh));
  TGlyphRaster r;
  r.Fill(0, 0, 15, 15, Rgb(0xFFF176));
  DrawArrows(r, Rgb(0xD03A3A));
  return r;
}

}  // namespace coreui
