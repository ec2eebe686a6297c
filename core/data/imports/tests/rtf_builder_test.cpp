// The RTF documents of the import logs.
#include "core/data/imports/rtf_builder.h"

#include <gtest/gtest.h>

#include "platform/ui/controls/std_controls.h"

namespace {

using core::TRTFBuilder;

// The expected text fixes the order of the parts: font table, colour table, then the body. The
// colour table opens with an empty entry, so the first colour added is \cf1.
TEST(RtfBuilder, TheExampleDocumentComesOutByteForByte) {
  TRTFBuilder b;
  b.SetFont("Arial");
  b.SetColorRGB(255, 0, 0);
  b.AddParagraph("abc");
  b.AddLineBreak();
  EXPECT_EQ(b.GetRTF(),
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f1\\fnil Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f1\\cf1\r\nabc"
            "\\line}");
}

TEST(RtfBuilder, SwitchesAreWrittenOnlyOnChangeAndColoursOnce) {
  TRTFBuilder b;
  // A new document already has these three settings, and 24 half-points is RTF's own default size,
  // so none of the calls writes anything.
  b.SetBold(false);
  b.SetFontSize(24);
  b.SetUnderline(false);
  EXPECT_EQ(b.GetRTF(), "{\\rtf1\\ansi\\deff0}");
  b.SetColor(ui::clNavy);
  // The same colour as navy, so the table keeps one entry. The switch \cf1 is still written a
  // second time, unlike the repeated SetBold below.
  b.SetColorRGB(0, 0, 128);
  b.SetFontSize(20);
  b.SetBold(true);
  b.SetBold(true);
  b.SetUnderline(true);
  b.SetDefaultColor();
  EXPECT_EQ(b.GetColorTable(), "{\\colortbl;\\red0\\green0\\blue128;}");
  EXPECT_EQ(b.GetRTF(), "{\\rtf1\\ansi\\deff0{\\colortbl;\\red0\\green0\\blue128;}\\cf1\\cf1\\fs20\\b\\ul\\cf0}");
  b.Reset();
  b.SetColor(ui::clWindowText);
  EXPECT_EQ(b.GetColorTable(), "{\\colortbl;\\red0\\green0\\blue0;}");
}

TEST(RtfBuilder, BracesBackslashesAndLineEndsSurviveAsText) {
  TRTFBuilder b;
  // The space after \line ends the control word; without it the d would be read as part of the
  // word.
  b.AddParagraph("a{b}\\c\r\nd");
  EXPECT_EQ(b.GetRTF(), "{\\rtf1\\ansi\\deff0\r\na\\{b\\}\\\\c\\line d}");
  EXPECT_EQ(ui::TRichEdit::RtfToPlain(b.GetRTF()), "a{b}\\c\r\nd");
}

TEST(RtfBuilder, LettersBeyondAsciiAreUnicodeEscapesThatReadBack) {
  struct Case {
    const char* text;
    const char* body;
  } cases[] = {
      {"M\xC3\xBCller", "M\\u252?ller"},
      {"\xE2\x82\xAC" "5", "\\u8364?5"},                    // the escape's ? ends it, so a digit stays text
      {"\xEF\xBC\xA1", "\\u-223?"},                        // past 32767: a signed 16-bit value
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},         // beyond 16 bits: two UTF-16 halves
  };
  for (const Case& c : cases) {
    TRTFBuilder b;
    b.AddParagraph(c.text);
    const std::string rtf = b.GetRTF();
    EXPECT_EQ(rtf, std::string("{\\rtf1\\ansi\\deff0\r\n") + c.body + "}") << c.text;
    // Every byte stays below 128, so no raw UTF-8 byte slips through beside the escapes.
    for (char ch : rtf) EXPECT_LT(static_cast<unsigned char>(ch), 128) << c.text;
    EXPECT_EQ(ui::TRichEdit::RtfToPlain(rtf), c.text);
  }
}

}  // namespace
