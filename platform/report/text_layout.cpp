/*
 * Prepares text for drawing: values become strings by their type and display mask, and strings
 * become positioned lines. Layout first wraps the text to the box width, then gives each line its
 * baseline and left edge. Wrapping and placing measure with the same font, so a line that was
 * found to fit also fits where it is put.
 */
#include "platform/report/text_layout.h"

#include <cmath>

#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"

namespace rpt {

namespace {

bool IsNumericType(TppDataType t) {
  switch (t) {
    case TppDataType::dtInteger:
    case TppDataType::dtLongint:
    case TppDataType::dtSingle:
    case TppDataType::dtDouble:
    case TppDataType::dtExtended:
    case TppDataType::dtCurrency: return true;
    default: return false;
  }
}

bool IsDateType(TppDataType t) {
  return t == TppDataType::dtDate || t == TppDataType::dtTime || t == TppDataType::dtDateTime;
}

}  // namespace

std::string FormatDateTime(std::string_view mask, base::TDateTime dt) { return base::FormatDateMask(mask, dt); }

// An empty value under a numeric type with a mask prints as zero, so "#,0.00" gives 0.00; without
// a mask or for other types it prints nothing.
std::string FormatValue(const base::Variant& value, TppDataType type, std::string_view displayFormat) {
  if (value.IsNullOrEmpty()) return IsNumericType(type) && !displayFormat.empty() ? base::FormatFloat(displayFormat, 0) : "";
  base::VarType vt = value.Type();
  // A number in a date field is read as a date, but a string there is left as it stands and falls
  // through to the end.
  if (vt == base::VarType::Date || (IsDateType(type) && vt != base::VarType::String)) {
    base::TDateTime dt = value.AsDateTime();
    if (!displayFormat.empty()) return FormatDateTime(displayFormat, dt);
    if (type == TppDataType::dtTime) return base::TimeToStr(dt);
    return type == TppDataType::dtDate ? base::ShortDateText(dt) : base::ShortDateTimeText(dt);
  }
  if (value.IsNumeric() && vt != base::VarType::Boolean) {
    if (!displayFormat.empty()) {
      // Currency has its own formatter, which spares it the conversion to floating point.
      if (vt == base::VarType::Currency) return base::FormatCurr(displayFormat, value.AsCurrency());
      return base::FormatFloat(displayFormat, value.AsFloat());
    }
    if (vt == base::VarType::Currency) return value.AsCurrency().ToString();
    return value.AsString();
  }
  if (vt == base::VarType::Boolean) return value.AsBoolean() ? "True" : "False";
  std::string s = value.AsString();
  // Text in a numeric field gets the mask only if it reads as a number; otherwise it is printed
  // unchanged.
  if (!displayFormat.empty() && IsNumericType(type)) {
    double d = 0;
    if (base::TryStrToFloat(s, d)) return base::FormatFloat(displayFormat, d);
  }
  return s;
}

// Line breaks in the text always count, and CR LF is one break. Empty text gives one empty line,
// and "a\n" gives "a" and an empty line. Either wrap flag turns on the same wrapping: at blanks
// first, inside a word only when it is too wide.
std::vector<std::string> WrapLines(const TppFont& font, std::string_view text, double widthMm, bool wordWrap,
                                   bool charWrap) {
  std::vector<std::string> out;
  std::vector<std::string> paragraphs;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      paragraphs.emplace_back(text.substr(start, i - start));
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // The small allowance keeps rounding from wrapping a text that is exactly as wide as its box.
  auto fits = [&](const std::string& s) { return TextWidthMm(font, s) <= widthMm + 1e-6; };
  for (const auto& para : paragraphs) {
    if (!(wordWrap || charWrap) || widthMm <= 0 || fits(para)) {
      out.push_back(para);
      continue;
    }
    // Tokens: a word with the blanks before it.
    std::vector<std::string> tokens;
    // "a  bc d" splits into "a", "  bc" and " d". Joined on one line the blanks survive; at the
    // start of a wrapped line they are trimmed.
    for (size_t i = 0; i < para.size();) {
      size_t j = i;
      while (j < para.size() && para[j] == ' ') ++j;
      while (j < para.size() && para[j] != ' ') ++j;
      tokens.push_back(para.substr(i, j - i));
      i = j;
    }
    std::string line;
    for (const auto& token : tokens) {
      std::string candidate = line.empty() ? base::TrimLeft(token) : line + token;
      if (fits(candidate)) {
        line = candidate;
        continue;
      }
      if (!line.empty()) {
        out.push_back(base::TrimRight(line));
        line = base::TrimLeft(token);
        if (fits(line)) continue;
      } else {
        line = candidate;
      }
      // A word wider than the box is broken between characters, so nothing is lost.
      std::string word = line, part;
      line.clear();
      for (size_t k = 0; k < word.size();) {
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(word[k]);
        if (c >= 0xC0) len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        std::string ch = word.substr(k, len);
        // A part takes at least one character before it may be closed, so a box narrower than a
        // character gets one per line and no empty lines.
        if (!part.empty() && !fits(part + ch)) {
          out.push_back(part);
          part.clear();
        }
        part += ch;
        k += len;
      }
      // The rest of the broken word stays open, so the next word can follow on the same line.
      line = part;
    }
    out.push_back(base::TrimRight(line));
  }
  return out;
}

// The first baseline lies one ascent below the top of the box. Lines with tabs are placed from the
// left edge whatever the alignment is.
std::vector<TDrawTextLine> LayoutText(const TppFont& font, std::string_view text, const TTextBox& box) {
  std::vector<TDrawTextLine> out;
  double lineH = LineHeightMm(font), ascent = AscentMm(font);
  std::vector<std::string> lines = WrapLines(font, text, box.Width, box.WordWrap, box.CharWrap);
  double y = box.Top + ascent;
  for (const auto& line : lines) {
    if (line.find('\t') != std::string::npos) {
      // Tab stops: each piece starts at the next stop after the end of the previous one.
      auto pieces = base::SplitString(line, "\t");
      double x = 0;
      size_t stop = 0;
      for (size_t p = 0; p < pieces.size(); ++p) {
        if (p > 0) {
          while (stop < box.TabStops.size() && box.TabStops[stop] < x - 1e-6) ++stop;
          // With stops at 20 and 40, a first piece 12 mm wide puts the second at 20. If that one
          // is 25 wide it ends at 45, past the last stop, so the third goes to 50.8. Moving the
          // index on keeps two tabs in a row from using the same stop.
          if (stop < box.TabStops.size()) x = box.TabStops[stop++];
          else x = (std::floor(x / 12.7) + 1) * 12.7;  // default stops every half inch
        }
        double w = TextWidthMm(font, pieces[p]);
        if (!pieces[p].empty()) out.push_back({box.Left + x, y, w, pieces[p]});
        x += w;
      }
    } else {
      double w = TextWidthMm(font, line);
      double x = box.Left;
      if (box.Alignment == TppTextAlignment::taRightJustified) x = box.Left + box.Width - w;
      else if (box.Alignment == TppTextAlignment::taCentered) x = box.Left + (box.Width - w) / 2;
      out.push_back({x, y, w, line});
    }
    y += lineH;
  }
  return out;
}

}  // namespace rpt
