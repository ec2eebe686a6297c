/*
 * Measures text from built-in width tables, without opening a font. A font name is first reduced
 * to one of three families, which with the style picks a table; UTF-8 text is turned into
 * Windows-1252 bytes, and the widths of those bytes are summed and scaled by the font size.
 * ToWinAnsi and the measuring functions share one decoder, so the bytes a device writes are the
 * ones that were measured. The last family found is remembered per thread.
 */
#include "platform/report/font_metrics.h"

#include <array>

#include "platform/base/strings.h"

namespace rpt {

namespace {

// Advance widths of the characters 32..126 of the standard fonts (their published metrics), in 1/1000 em.
using Widths = std::array<uint16_t, 95>;

// Entries are found by character code minus 32: 'A' is 65, entry 33, here 667.
constexpr Widths kHelvetica = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778,
    722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
    278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
constexpr Widths kHelveticaBold = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667, 611, 778,
    722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333,
    278, 333, 584, 556, 333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};
constexpr Widths kTimes = {
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278, 500, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444, 921, 722, 667, 667, 722, 611, 556, 722,
    722, 333, 389, 722, 611, 889, 722, 722, 556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333,
    278, 333, 469, 500, 333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541};
constexpr Widths kTimesBold = {
    250, 333, 555, 500, 500, 1000, 833, 278, 333, 333, 500, 570, 250, 333, 250, 278, 500, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 333, 333, 570, 570, 570, 500, 930, 722, 667, 722, 722, 667, 611, 778,
    778, 389, 500, 778, 667, 944, 722, 778, 611, 778, 722, 556, 667, 722, 722, 1000, 722, 722, 667, 333,
    278, 333, 581, 500, 333, 500, 556, 444, 556, 444, 333, 500, 556, 278, 333, 556, 278, 833, 556, 500,
    556, 556, 444, 389, 333, 556, 500, 722, 500, 500, 444, 394, 220, 394, 520};
constexpr Widths kTimesItalic = {
    250, 333, 420, 500, 500, 833, 778, 214, 333, 333, 500, 675, 250, 333, 250, 278, 500, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 333, 333, 675, 675, 675, 500, 920, 611, 611, 667, 722, 611, 611, 722,
    722, 333, 444, 667, 556, 833, 667, 722, 611, 722, 611, 500, 556, 722, 611, 833, 611, 556, 556, 389,
    278, 389, 422, 500, 333, 500, 500, 444, 500, 444, 278, 500, 500, 278, 278, 444, 278, 722, 500, 500,
    500, 500, 389, 389, 278, 500, 444, 667, 444, 444, 389, 400, 275, 400, 541};
constexpr Widths kTimesBoldItalic = {
    250, 389, 555, 500, 500, 833, 778, 278, 333, 333, 500, 570, 250, 333, 250, 278, 500, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 333, 333, 570, 570, 570, 500, 832, 667, 667, 667, 722, 667, 667, 722,
    778, 389, 500, 667, 611, 889, 722, 722, 611, 722, 667, 556, 611, 722, 667, 889, 667, 611, 611, 333,
    278, 333, 570, 500, 333, 500, 500, 444, 500, 444, 333, 500, 556, 278, 278, 500, 278, 778, 556, 500,
    500, 500, 389, 389, 278, 556, 444, 667, 500, 444, 389, 348, 220, 348, 570};

// Windows-1252 bytes 0x80..0x9F as Unicode code points (0 where the code page has no character).
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E,
    0x0178};

// The widths of the font's family and style; null for Courier, whose characters are all 600 wide.
const Widths* TableFor(std::string_view fontName, unsigned style) {
  // The style is a set of bits, so bold and italic are tested apart and may both hold.
  const bool bold = style & fsBold, italic = style & fsItalic;
  switch (FamilyOf(fontName)) {
    case TStdFamily::Courier:
      return nullptr;
    case TStdFamily::Times:
      if (bold) return italic ? &kTimesBoldItalic : &kTimesBold;
      return italic ? &kTimesItalic : &kTimes;
    default:
      // Italic makes no difference here: the oblique Helvetica faces are slanted forms with the
      // upright widths.
      return bold ? &kHelveticaBold : &kHelvetica;
  }
}

int WidthIn(const Widths* w, unsigned char c) {
  if (!w) return 600;
  if (c >= 32 && c <= 126) return (*w)[c - 32];
  // A no-break space is as wide as a space, entry 0.
  if (c == 0xA0) return (*w)[0];
  // Accented letters and signs above 126 take the width of a typical lower-case letter.
  return (*w)['o' - 32];
}

// Hands each character of UTF-8 text on as its Windows-1252 byte, '?' where the code page has none.
template <class F>
void ForEachWinAnsi(std::string_view s, F&& emit) {
  // Each pass hands on exactly one byte and moves ahead by at least one, so the output is never
  // longer than the input.
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      emit(c);
      ++i;
      continue;
    }
    uint32_t cp = 0;
    // The lead byte gives the sequence's length. A stray continuation byte (0x80 to 0xBF) gets
    // length 1, which the next test treats as an error.
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // A bad or cut-off sequence costs one byte and reading resumes at the next: a text ending in
    // E2 82 yields two question marks. The length test also keeps the loop below from reading past
    // the end.
    if (len == 1 || i + len > s.size()) {
      emit('?');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. The euro
    // sign E2 82 AC starts as 2, becomes 0x82 and then 0x20AC.
    cp = c & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    // From 0xA0 to 0xFF the code page equals Unicode, so U+00E9 is byte 0xE9.
    if (cp >= 0xA0 && cp <= 0xFF) {
      emit(static_cast<unsigned char>(cp));
      continue;
    }
    unsigned char mapped = '?';
    // The position in the table gives the byte: 0x20AC is entry 0, hence 0x80. The test for zero
    // keeps an overlong sequence such as C0 80, which decodes to 0, from matching the table's
    // empty places.
    for (size_t k = 0; k < kCp1252High.size(); ++k)
      if (kCp1252High[k] == cp && cp != 0) mapped = static_cast<unsigned char>(0x80 + k);
    emit(mapped);
  }
}

}  // namespace

namespace {

TStdFamily FamilyOfName(std::string_view fontName) {
  // Names of usual length are lowered on the stack.
  char buf[64];
  // Declared outside the branch because n may point into it until the function returns.
  std::string longName;
  std::string_view n;
  if (fontName.size() <= sizeof buf) {
    for (size_t i = 0; i < fontName.size(); ++i) {
      const char c = fontName[i];
      // Only A to Z are lowered, which is enough since the names searched for are plain ASCII.
      buf[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    n = std::string_view(buf, fontName.size());
  } else {
    longName = base::LowerCase(fontName);
    n = longName;
  }
  // Fixed-width names are tested first, so a name holding both "mono" and "roman" counts as
  // Courier.
  if (n.find("courier") != std::string::npos || n.find("mono") != std::string::npos ||
      n.find("consol") != std::string::npos || n.find("fixedsys") != std::string::npos)
    return TStdFamily::Courier;
  // "serif" counts only at the start of the name: "Microsoft Sans Serif" must not become Times and
  // falls through to Helvetica, as does an empty or unknown name.
  if (n.find("times") != std::string::npos || n.find("serif") == 0 || n.find("roman") != std::string::npos ||
      n.find("georgia") != std::string::npos || n.find("garamond") != std::string::npos ||
      n.find("book antiqua") != std::string::npos || n.find("cambria") != std::string::npos)
    return TStdFamily::Times;
  return TStdFamily::Helvetica;
}

}  // namespace

TStdFamily FamilyOf(std::string_view fontName) {
  // Every text measured asks for its font's family, and a screen or a report measures in few fonts.
  static thread_local std::string lastName;
  // Starting from the empty lastName keeps the pair consistent from the first call. Being
  // thread_local, the two need no lock.
  static thread_local TStdFamily lastFamily = FamilyOfName(lastName);
  // The comparison is exact, so another spelling of the same name is merely looked up again.
  if (fontName != lastName) {
    lastFamily = FamilyOfName(fontName);
    lastName.assign(fontName);
  }
  return lastFamily;
}

// Picks the face through the same FamilyOf as TableFor, so the font named here is the one whose
// widths are measured. Times alone has a suffix, "-Roman", for its plain face.
std::string StandardFontName(const TppFont& font) {
  bool b = font.Bold(), i = font.Italic();
  switch (FamilyOf(font.Name)) {
    case TStdFamily::Times:
      return b && i ? "Times-BoldItalic" : b ? "Times-Bold" : i ? "Times-Italic" : "Times-Roman";
    case TStdFamily::Courier:
      return b && i ? "Courier-BoldOblique" : b ? "Courier-Bold" : i ? "Courier-Oblique" : "Courier";
    default:
      return b && i ? "Helvetica-BoldOblique" : b ? "Helvetica-Bold" : i ? "Helvetica-Oblique" : "Helvetica";
  }
}

std::string ToWinAnsi(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  ForEachWinAnsi(s, [&](unsigned char c) { out += static_cast<char>(c); });
  return out;
}

// Takes a Windows-1252 byte, as ToWinAnsi yields, not a byte of UTF-8; the result is in
// thousandths of the font size.
int CharWidth(const TppFont& font, unsigned char c) { return WidthIn(TableFor(font.Name, font.Style), c); }

double TextWidthPt(std::string_view fontName, unsigned style, double size, std::string_view utf8) {
  const Widths* w = TableFor(fontName, style);
  // Widths are summed as whole numbers and scaled once at the end, so no rounding gathers per
  // character: "Hi" in Helvetica is 722 + 222 = 944, or 9.44 pt at size 10. Kerning is not
  // counted.
  long total = 0;
  ForEachWinAnsi(utf8, [&](unsigned char c) { total += WidthIn(w, c); });
  return total * size / 1000.0;
}

double TextWidthPt(const TppFont& font, std::string_view utf8) {
  return TextWidthPt(font.Name, font.Style, font.Size, utf8);
}

double TextWidthMm(const TppFont& font, std::string_view utf8) { return TextWidthPt(font, utf8) * kMmPerPt; }
// Line height and ascent depend on the size alone, whatever the family: size 10 gives 11.5 pt and
// 9.05 pt before the change to millimetres.
double LineHeightMm(const TppFont& font) { return font.Size * 1.15 * kMmPerPt; }
double AscentMm(const TppFont& font) { return font.Size * 0.905 * kMmPerPt; }

}  // namespace rpt
