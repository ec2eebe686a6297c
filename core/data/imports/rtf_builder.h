#pragma once
// Small rich-text documents built call by call (fonts, colours, bold, underline, size, line breaks): the
// import screens' introductions and result logs, the job status pop-up's warning list.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/model/control.h"

namespace core {

struct TRGBColor {
  int32_t Red = 0, Green = 0, Blue = 0;
};
using TRGBColorList = std::vector<TRGBColor>;

class TRTFFont {
 public:
  static std::string GetDefaultRTFFontName() { return "Arial"; }
};

class TRTFBuilder {
 public:
  TRTFBuilder() { Reset(); }

  void Reset();
  void SetFont(const std::string& name);
  // A toolkit colour (0x00BBGGRR, or a system colour resolved to its current value).
  void SetColor(ui::TColor color);
  void SetColorRGB(int32_t red, int32_t green, int32_t blue);
  void SetDefaultColor() { body_ += "\\cf0"; }
  void SetBold(bool on);
  void SetUnderline(bool on);
  void SetFontSize(int32_t halfPoints);
  void AddParagraph(const std::string& text);
  void AddLineBreak() { body_ += "\\line"; }

  int FindColor(int32_t red, int32_t green, int32_t blue) const;  // -1 when absent
  int AddColor(int32_t red, int32_t green, int32_t blue);         // the new entry's index

  std::string GetRTF() const { return "{\\rtf1\\ansi\\deff0" + GetFontTable() + GetColorTable() + body_ + "}"; }
  std::string GetFontTable() const;
  std::string GetColorTable() const;
  int BodyLength() const { return static_cast<int>(body_.size()); }

 private:
  std::vector<std::string> fonts_;
  TRGBColorList colors_;
  std::string body_;
  bool bold_ = false;
  bool underline_ = false;
  int32_t fontSize_ = 24;
};

}  // namespace core
