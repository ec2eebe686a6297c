#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rpt {

// Colours as the template stores them: 0x00BBGGRR.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TppFont {
  std::string Name = "Arial";
  double Size = 10;  // points
  unsigned Style = 0;
  TColor Color = clBlack;
  std::string Charset = "DEFAULT_CHARSET";
  std::string Pitch = "fpDefault";
  bool Bold() const { return Style & fsBold; }
  bool Italic() const { return Style & fsItalic; }
  bool operator==(const TppFont&) const = default;
};

// The standard PDF fonts every reader has; other font names map to the family nearest in shape.
enum class TStdFamily { Helvetica, Times, Courier };
TStdFamily FamilyOf(std::string_view fontName);
// "Helvetica-BoldOblique", "Times-Roman" ...: the base font name of the standard 14.
std::string StandardFontName(const TppFont& font);

// UTF-8 to the single-byte Windows-1252 encoding the standard fonts are drawn in; characters it lacks become '?'.
std::string ToWinAnsi(std::string_view utf8);

// Width of one Windows-1252 character in thousandths of the font size.
int CharWidth(const TppFont& font, unsigned char c);
// Advance width of UTF-8 text in points and millimetres.
double TextWidthPt(const TppFont& font, std::string_view utf8);
// The same for a font given by its parts, for callers that hold no TppFont.
double TextWidthPt(std::string_view fontName, unsigned style, double size, std::string_view utf8);
double TextWidthMm(const TppFont& font, std::string_view utf8);
// Ascent and line height as the engine places lines: a line is 1.15 em high, the baseline 0.905 em below its top
// (Helvetica's ascender; close enough for Times and Courier that mixed fonts line up).
double LineHeightMm(const TppFont& font);
double AscentMm(const TppFont& font);

constexpr double kMmPerPt = 25.4 / 72.0;

}  // namespace rpt
