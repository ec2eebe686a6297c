#include "core/ui/bom/bom_images.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/ui/drawing/canvas.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/picture.h"

namespace coreui {

namespace {

constexpr int kSize = 16;

// ---- A 16 x 16 RGBA drawing and its PNG file bytes.

struct TRgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
constexpr TRgba Rgb(uint32_t rgb) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255}; }

class TRaster {
 public:
  void Set(int x, int y, TRgba c) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) px_[y * kSize + x] = c;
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
  void Underlay(const TRaster& glyph) {
    for (int i = 0; i < kSize * kSize; ++i)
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
  std::array<TRgba, kSize * kSize> px_{};
};

uint32_t Crc32(const std::string& bytes, size_t from) {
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

void PutBE(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBE(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out += type;
  out += data;
  PutBE(out, Crc32(out, start));
}

// The pixels go into one stored (uncompressed) deflate block: a 16 x 16 picture is too small for
// compression to matter.
std::string TRaster::Png() const {
  std::string raw;
  for (int y = 0; y < kSize; ++y) {
    raw += char(0);  // no row filter
    for (int x = 0; x < kSize; ++x) {
      const TRgba& p = px_[y * kSize + x];
      raw += char(p.r), raw += char(p.g), raw += char(p.b), raw += char(p.a);
    }
  }
  uint32_t s1 = 1, s2 = 0;
  for (unsigned char ch : raw) s1 = (s1 + ch) % 65521, s2 = (s2 + s1) % 65521;
  std::string z = "\x78\x01";
  z += char(1);  // the last block, stored
  const uint16_t len = static_cast<uint16_t>(raw.size());
  z += char(len & 0xFF), z += char(len >> 8), z += char(~len & 0xFF), z += char((~len >> 8) & 0xFF);
  z += raw;
  PutBE(z, (s2 << 16) | s1);
  std::string ihdr;
  PutBE(ihdr, kSize);
  PutBE(ihdr, kSize);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

// ---- The glyphs

const TRgba kInk = Rgb(0x303030), kWhite = Rgb(0xFFFFFF), kPaper = Rgb(0xFAFAF4);

void TypeBox(TRaster& r, uint32_t colour, char letter, bool dashed = false) {
  const TRgba fill = Rgb(colour);
  r.Box(1, 1, 14, 14, fill, kInk);
  if (dashed)
    for (int i = 2; i < 14; i += 3) {
      r.Set(i, 1, fill), r.Set(1, i, fill), r.Set(i, 14, fill), r.Set(14, i, fill);
    }
  r.Letter(letter, 5, 3, kWhite);
}

void Page(TRaster& r, int x, int y) {
  r.Box(x, y, x + 8, y + 11, kPaper, kInk);
  for (int row = y + 3; row < y + 10; row += 2) r.Line(x + 2, row, x + 6, row, Rgb(0x8090A0));
}

void Cube(TRaster& r, int x, int y, int size, uint32_t colour) {
  r.Box(x, y, x + size, y + size, Rgb(colour), kInk);
  r.Line(x + 1, y + 1, x + size - 1, y + 1, Rgb(0xFFFFFF));
}

void Chevron(TRaster& r, int x, int y, TRgba c) {
  r.Fill(x, y + 2, x + 5, y + 4, c);
  for (int i = 0; i < 4; ++i) r.Line(x + 5 + i, y + i - 1, x + 5 + i, y + 7 - i, c);
}

void Tick(TRaster& r, int x, int y, TRgba c) {
  r.Line(x, y + 2, x + 2, y + 4, c);
  r.Line(x + 2, y + 4, x + 6, y, c);
  r.Line(x, y + 3, x + 2, y + 5, c);
  r.Line(x + 2, y + 5, x + 6, y + 1, c);
}

void Pin(TRaster& r, int x, int y, uint32_t colour) {
  r.Line(x, y + 2, x, y + 6, kInk);
  r.Disc(x, y, 2, Rgb(colour));
}

void DrawNormal(TRaster& r, int base) {
  switch (base) {
    case 0: TypeBox(r, 0x2F6DB5, 'B'); break;
    case 2: TypeBox(r, 0x8A8A8A, 'P', true); break;
    case 4: TypeBox(r, 0x2E9445, 'F'); break;
    case 6: TypeBox(r, 0xD9822B, 'C'); break;
    case 8: TypeBox(r, 0x7B4FA8, 'S'); break;
    case 10:  // revisions: a stack of pages
      Page(r, 6, 0);
      Page(r, 3, 2);
      Page(r, 0, 4);
      break;
    case 12:  // archived: a page filed into a box
      Page(r, 1, 0);
      r.Box(6, 9, 15, 15, Rgb(0xA07040), kInk);
      r.Line(9, 11, 12, 11, kInk);
      break;
    case 14:  // current: a page with a tick
      Page(r, 1, 0);
      Tick(r, 8, 9, Rgb(0x1E9E3A));
      break;
    case 16:  // pending: a page with a clock
      Page(r, 1, 0);
      r.Disc(11, 11, 4, Rgb(0xE8B820));
      r.Line(11, 8, 11, 11, kInk);
      r.Line(11, 11, 13, 12, kInk);
      break;
    case 18:  // sequences: steps joined into a route
      r.Box(0, 1, 4, 5, Rgb(0x2A9D9D), kInk);
      r.Box(6, 6, 10, 10, Rgb(0x2A9D9D), kInk);
      r.Box(11, 11, 15, 15, Rgb(0x2A9D9D), kInk);
      r.Line(4, 3, 8, 3, kInk), r.Line(8, 3, 8, 6, kInk);
      r.Line(10, 8, 13, 8, kInk), r.Line(13, 8, 13, 11, kInk);
      break;
    case 20: Chevron(r, 2, 4, Rgb(0x2A9D9D)); break;  // a sequence
    case 22:  // tasks: a clipboard list
      r.Box(2, 1, 13, 15, kPaper, kInk);
      r.Fill(5, 0, 10, 2, Rgb(0x707070));
      for (int row = 5; row <= 12; row += 3) {
        r.Fill(4, row, 5, row + 1, Rgb(0x2F6DB5));
        r.Line(7, row, 11, row, kInk);
      }
      break;
    case 24:  // a task: a ticked box
      r.Box(2, 2, 13, 13, kPaper, kInk);
      Tick(r, 4, 5, Rgb(0x2F6DB5));
      break;
    case 26:  // components: a pile of parts
      Cube(r, 0, 7, 7, 0xC99A3C);
      Cube(r, 8, 7, 7, 0x5C8FC8);
      Cube(r, 4, 0, 7, 0x6CAF5A);
      break;
    case 28:  // a descriptor: a tag
      r.Fill(4, 3, 14, 12, Rgb(0xF2D15C));
      for (int i = 0; i < 5; ++i) r.Line(4 - i, 3 + i, 4 - i, 12 - i, Rgb(0xF2D15C));
      r.Line(4, 3, 14, 3, kInk), r.Line(4, 12, 14, 12, kInk), r.Line(14, 3, 14, 12, kInk);
      r.Line(0, 7, 4, 3, kInk), r.Line(0, 8, 4, 12, kInk);
      r.Disc(5, 7, 1, kInk);
      break;
    case 30: Cube(r, 1, 1, 13, 0x2F6DB5), r.Letter('M', 5, 3, kWhite); break;
    case 32: Cube(r, 1, 1, 13, 0x2E9445), r.Letter('P', 5, 3, kWhite); break;
    case 34: Cube(r, 1, 1, 13, 0x9A9A9A), r.Letter('?', 5, 3, kWhite); break;
    case 36:  // references: a row of markers
      Pin(r, 3, 3, 0xD03A3A);
      Pin(r, 8, 6, 0xD03A3A);
      Pin(r, 13, 3, 0xD03A3A);
      r.Line(0, 14, 15, 14, kInk);
      break;
    case 38: Pin(r, 8, 5, 0xD03A3A), r.Line(4, 13, 12, 13, kInk); break;  // a reference
    case 40:  // outputs: a box with a part leaving it
      r.Box(0, 4, 9, 14, Rgb(0x7B4FA8), kInk);
      Chevron(r, 6, 1, Rgb(0xE08A1E));
      break;
    default: break;
  }
}

// A highlighted glyph lies on the selection mark: a light fill with a strong frame.
TRaster Glyph(TBomImageKind kind) {
  const int index = static_cast<int>(kind);
  TRaster normal;
  DrawNormal(normal, index & ~1);
  if ((index & 1) == 0) return normal;
  TRaster marked;
  marked.Box(0, 0, 15, 15, Rgb(0xCDE6FF), Rgb(0x1C6ED8));
  marked.Underlay(normal);
  return marked;
}

std::unique_ptr<ui::TImageList>& SharedList() {
  static std::unique_ptr<ui::TImageList> list;
  return list;
}

}  // namespace

std::string TBomImages::GlyphPng(TBomImageKind kind) { return Glyph(kind).Png(); }

int TBomImages::AddGlyph(ui::TImageList& images, TBomImageKind kind) {
  ui::TPicture picture;
  picture.LoadFromBytes(GlyphPng(kind));
  return images.Add(std::move(picture));
}

ui::TImageList& TBomImages::GetImageList() {
  auto& list = SharedList();
  if (!list) {
    auto made = std::make_unique<ui::TImageList>();
    made->Width = made->Height = kSize;
    for (int i = 0; i < BomImageCount; ++i) AddGlyph(*made, static_cast<TBomImageKind>(i));
    list = std::move(made);
  }
  return *list;
}

int TBomImages::BomTypeImageIndex(TBomType type, bool highlighted) {
  TBomImageKind kind = TBomImageKind::BOMBOMBMP;
  switch (type) {
    case TBomType::bmtFormula: kind = TBomImageKind::BOMBATCHBMP; break;
    case TBomType::bmtCustom: kind = TBomImageKind::BOMCUSTBMP; break;
    case TBomType::bmtPhantom: kind = TBomImageKind::BOMPHANTBMP; break;
    case TBomType::bmtSecondary: kind = TBomImageKind::BOMSECOUTBMP; break;
    default: break;
  }
  return ImageIndexOf(kind) + (highlighted ? 1 : 0);
}

int TBomImages::MethodStatusImageIndex(TBomMethodStatus status, bool highlighted) {
  TBomImageKind kind = TBomImageKind::REVPENDBMP;
  if (status == TBomMethodStatus::bmsCurrent) kind = TBomImageKind::REVCURBMP;
  if (status == TBomMethodStatus::bmsArchived) kind = TBomImageKind::REVARCHBMP;
  return ImageIndexOf(kind) + (highlighted ? 1 : 0);
}

void TBomImages::DrawImageText(ui::TCanvas& canvas, const ui::TRect& rect, int imageIndex, ui::TColor background,
                               const std::string& text) {
  const ui::TImageList& images = GetImageList();
  canvas.Brush.Color = background;
  canvas.FillRect(rect);
  images.Draw(canvas, rect.Left, rect.Top, imageIndex);
  if (text.empty()) return;
  ui::TRect textRect = rect;
  textRect.Left = rect.Left + images.Width + 5;
  if (textRect.Left < textRect.Right) canvas.TextRect(textRect, textRect.Left, textRect.Top, text);
}

}  // namespace coreui
