/*
 * Appends RTF control words and escaped text to one body string while fonts and colours gather in
 * tables on first use. The body names table entries by number, and GetRTF puts both tables ahead
 * of it, so a new font or colour may appear at any point in the calls. Bold, underline and size
 * are remembered, so setting the current value again adds nothing.
 */
#include "core/data/imports/rtf_builder.h"

#include "platform/ui/controls/rich_text.h"
#include "platform/ui/drawing/chart.h"

namespace core {

void TRTFBuilder::Reset() {
  body_.clear();
  fonts_.clear();
  colors_.clear();
  bold_ = false;
  underline_ = false;
  // Half-points: 24 is 12 pt, the size RTF assumes without \fs, so SetFontSize(24) after a reset
  // can write nothing.
  fontSize_ = 24;
}

void TRTFBuilder::SetFont(const std::string& name) {
  size_t index = 0;
  while (index < fonts_.size() && fonts_[index] != name) ++index;
  if (index == fonts_.size()) fonts_.push_back(name);
  body_ += "\\f" + std::to_string(index + 1);
}

void TRTFBuilder::SetColor(ui::TColor color) {
  const ui::TColor rgb = ui::ResolveChartColor(color, ui::clBlack);
  // Red is the low byte: 0x000000FF gives 255, 0, 0.
  SetColorRGB(static_cast<int32_t>(rgb & 0xFF), static_cast<int32_t>((rgb >> 8) & 0xFF),
              static_cast<int32_t>((rgb >> 16) & 0xFF));
}

int TRTFBuilder::FindColor(int32_t red, int32_t green, int32_t blue) const {
  for (size_t i = 0; i < colors_.size(); ++i)
    if (colors_[i].Red == red && colors_[i].Green == green && colors_[i].Blue == blue) return static_cast<int>(i);
  return -1;
}

int TRTFBuilder::AddColor(int32_t red, int32_t green, int32_t blue) {
  colors_.push_back({red, green, blue});
  return static_cast<int>(colors_.size()) - 1;
}

void TRTFBuilder::SetColorRGB(int32_t red, int32_t green, int32_t blue) {
  int index = FindColor(red, green, blue);
  if (index < 0) index = AddColor(red, green, blue);
  // Entry 0 is the empty one from GetColorTable, which \cf0 selects as the default colour, so
  // index 0 is written as \cf1.
  body_ += "\\cf" + std::to_string(index + 1);
}

void TRTFBuilder::SetBold(bool on) {
  if (on == bold_) return;
  bold_ = on;
  body_ += on ? "\\b" : "\\b0";
}

void TRTFBuilder::SetUnderline(bool on) {
  if (on == underline_) return;
  underline_ = on;
  body_ += on ? "\\ul" : "\\ul0";
}

void TRTFBuilder::SetFontSize(int32_t halfPoints) {
  if (halfPoints == fontSize_) return;
  fontSize_ = halfPoints;
  body_ += "\\fs" + std::to_string(halfPoints);
}

void TRTFBuilder::AddParagraph(const std::string& text) {
  // Ends a pending control word: after \fs24, the text "12" would otherwise read as \fs2412. RTF
  // readers drop the line break itself.
  body_ += "\r\n";
  const std::vector<char32_t> chars = ui::Utf8Decode(text);
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c >= 128) {
      body_ += ui::RtfUnicodeEscape(c);
    } else if (c == '\\') {
      body_ += "\\\\";
    } else if (c == '{' || c == '}') {
      body_ += '\\';
      body_ += static_cast<char>(c);
    } else if (c == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n') {
      // Text right after the control word would join it ("\\lined"); the space is its delimiter, not text.
      body_ += i + 2 < chars.size() ? "\\line " : "\\line";
      // The LF is already covered by \line.
      ++i;
    } else {
      body_ += static_cast<char>(c);
    }
  }
}

std::string TRTFBuilder::GetFontTable() const {
  if (fonts_.empty()) return {};
  std::string s = "{\\fonttbl";
  for (size_t i = 0; i < fonts_.size(); ++i) s += "{\\f" + std::to_string(i + 1) + "\\fnil " + fonts_[i] + ";}";
  return s + "}";
}

std::string TRTFBuilder::GetColorTable() const {
  if (colors_.empty()) return {};
  std::string s = "{\\colortbl;";
  for (const TRGBColor& c : colors_)
    s += "\\red" + std::to_string(c.Red) + "\\green" + std::to_string(c.Green) + "\\blue" + std::to_string(c.Blue) + ";";
  return s + "}";
}

}  // namespace core
