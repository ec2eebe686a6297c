#pragma once
// The formatted text of a rich edit: its characters with a character format each, kept in runs, and the RTF
// they are read from and written to.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/drawing/html_document.h"

namespace ui {

// Characters (code points) in one format. Empty names, size 0 and clDefault mean the control's own font.
struct TRichRun {
  int Length = 0;
  THtmlCharFormat Format;
  bool operator==(const TRichRun&) const = default;
};

// The formats of a text, position by position; the lengths add up to the text's length in code points.
class TRichRuns {
 public:
  std::vector<TRichRun> Runs;
  bool operator==(const TRichRuns&) const = default;

  static TRichRuns Uniform(int length, const THtmlCharFormat& format = {});
  int Length() const;
  // The format of the character at pos; past the end the last character's, and the default without any.
  THtmlCharFormat FormatAt(int pos) const;
  // The characters [start, start + removed) gave way to `inserted` characters of one format.
  void Replace(int start, int removed, int inserted, const THtmlCharFormat& format);
  void Format(int start, int count, const std::function<void(THtmlCharFormat&)>& change);
  bool AllHave(int start, int count, const std::function<bool(const THtmlCharFormat&)>& test) const;
  bool IsPlain() const;  // every character in the default format
  void Normalize();      // joins neighbours of one format, drops empty runs
};

// A text with its formats, as a rich edit stores it.
struct TRichText {
  std::string Text;  // UTF-8, lines joined by CR LF
  TRichRuns Formats;

  // Reads RTF: the text, paragraphs and line breaks, tabs, escapes, \'hh and \u characters; bold, italic,
  // underline, the font of the font table (the document's default font counts as no font), the size and the
  // colour of the colour table. Destinations (styles, pictures, headers, information) are left out, and so
  // is a last paragraph mark. A text that is not RTF is taken as plain text.
  static TRichText FromRtf(const std::string& rtf);
  // RTF of the text: the default font first in the font table, then the fonts the runs name; each run
  // that is not in the default format is a group of its own, so the formats read back as they were.
  std::string ToRtf(const std::string& defaultFont) const;
};

// A plain text as RTF, escaped (the body of a text without formats).
std::string RtfEscape(const std::string& text);
// One character beyond ASCII as \uN? (two of them for characters beyond 16 bits), which every reader takes
// whatever its code page; raw UTF-8 bytes under \ansi read as two or three wrong letters.
std::string RtfUnicodeEscape(char32_t c);

}  // namespace ui
