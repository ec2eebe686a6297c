// The rich edit's character formats: the RTF it reads and writes, edits that keep the formats where they
// are, and the commands and states a rich-text tool bar uses.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/controls/rich_text.h"
#include "platform/ui/controls/std_controls.h"
#include "testing/ui/ui_script.h"

namespace ui {
namespace {

THtmlCharFormat Bold() {
  THtmlCharFormat f;
  f.Bold = true;
  return f;
}

// The format of every character as a short code: '.' plain, 'b' bold, 'i' italic, 'u' underline, 'B' bold
// and italic, '*' anything else.
std::string Codes(const TRichRuns& runs) {
  std::string out;
  for (const TRichRun& r : runs.Runs) {
    const THtmlCharFormat& f = r.Format;
    THtmlCharFormat plain = f;
    plain.Bold = plain.Italic = plain.Underline = false;
    char c = '*';
    if (plain == THtmlCharFormat{}) {
      if (f.Bold && f.Italic && !f.Underline) c = 'B';
      else if (f.Bold && !f.Italic && !f.Underline) c = 'b';
      else if (f.Italic && !f.Bold && !f.Underline) c = 'i';
      else if (f.Underline && !f.Bold && !f.Italic) c = 'u';
      else if (!f.Bold && !f.Italic && !f.Underline) c = '.';
    }
    out += std::string(static_cast<size_t>(r.Length), c);
  }
  return out;
}

TEST(RichText, ReadsTheTextAndTheFormatsOfRtf) {
  struct Case {
    const char* rtf;
    const char* text;
    const char* codes;
  } cases[] = {
      {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\b Bold\b0  plain\par next})", "Bold plain\r\nnext", "bbbb............"},
      {R"({\rtf1 {\i tilted} \ul under\ulnone  x})", "tilted under x", "iiiiii.uuuuu.."},
      {R"({\rtf1 {\b\i both}\plain  none})", "both none", "BBBB....."},
      {R"({\rtf1 caf\'e9 \u8364? \{x\}\tab y})", "caf\u00e9 \u20ac {x}\ty", "............"},
      {R"({\rtf1\uc2 a\u8364xyb})", "a\u20acb", "..."},
      {R"({\rtf1 \u-10179?\u-8704?})", "\U0001F600", "."},
      {R"({\rtf1{\*\generator Writer;}{\stylesheet{\s0 Normal;}}{\info{\title T}}x{\pict 0a0b}\par\par})", "x", "."},
      {"plain <text>\r\nline", "plain <text>\r\nline", ".................."},
  };
  for (const Case& c : cases) {
    const TRichText t = TRichText::FromRtf(c.rtf);
    EXPECT_EQ(t.Text, c.text) << c.rtf;
    EXPECT_EQ(Codes(t.Formats), c.codes) << c.rtf;
    EXPECT_EQ(t.Formats.Length(), Utf8Length(t.Text)) << c.rtf;
  }
}

TEST(RichText, ADamagedFileReadsWithoutFailing) {
  for (const char* rtf : {R"({\rtf1\fs99999999999999999 big\u-99999999999999? x)", R"({\rtf1 {\b open\'4)", R"({\rtf1\)",
                          R"({\rtf1}}}} after)"}) {
    TRichText t;
    EXPECT_NO_THROW(t = TRichText::FromRtf(rtf)) << rtf;
    EXPECT_EQ(t.Formats.Length(), Utf8Length(t.Text)) << rtf;
  }
}

TEST(RichText, ReadsFontsSizesAndColoursOfItsTables) {
  const TRichText t = TRichText::FromRtf(
      R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss\fcharset0 Arial;}})"
      R"({\colortbl ;\red255\green0\blue0;\red0\green0\blue255;}\f1 d{\f0 t}{\fs32 s}{\cf1 r}{\cf2\cf0 n}})");
  ASSERT_EQ(t.Text, "dtsrn");
  EXPECT_EQ(t.Formats.FormatAt(0), THtmlCharFormat{}) << "the default font is no font of the text";
  EXPECT_EQ(t.Formats.FormatAt(1).FontName, "Times New Roman");
  EXPECT_EQ(t.Formats.FormatAt(2).FontSize, 16);
  EXPECT_EQ(t.Formats.FormatAt(3).Color, TColor{0x0000FF});
  EXPECT_EQ(t.Formats.FormatAt(4).Color, clDefault);
}

TEST(RichText, WhatItWritesReadsBackTheSame) {
  THtmlCharFormat italicRed;
  italicRed.Italic = true;
  italicRed.Color = 0x2040C0;
  THtmlCharFormat courier;
  courier.FontName = "Courier New";
  courier.FontSize = 14;
  courier.Underline = true;
  TRichText t;
  t.Text = "Plain {x} \\ \u00e9\r\nbold\tred \U0001F600 courier";
  t.Formats.Runs = {{15, {}}, {4, Bold()}, {1, {}}, {5, italicRed}, {8, courier}};
  ASSERT_EQ(t.Formats.Length(), Utf8Length(t.Text));
  const std::string rtf = t.ToRtf("MS Sans Serif");
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 MS Sans Serif;}{\\f1 Courier New;}}", 0), 0u) << rtf;
  const TRichText back = TRichText::FromRtf(rtf);
  EXPECT_EQ(back.Text, t.Text);
  EXPECT_EQ(back.Formats, t.Formats);
  EXPECT_EQ(TRichEdit::RtfToPlain(TRichEdit::PlainToRtf("a{b}\r\nc")), "a{b}\r\nc");
}

// A plain text keeps each of its line ends through RTF: CR LF, LF alone and CR alone (it was dropped, and the
// lines ran together after a save), also where a change of format falls between the CR and the LF.
TEST(RichText, EveryLineEndOfAPlainTextSurvives) {
  struct TCase {
    const char* Text;
    std::vector<int> Runs;
    const char* Back;
  } cases[] = {
      {"a\rb", {3}, "a\r\nb"},
      {"a\nb", {3}, "a\r\nb"},
      {"a\r\nb", {4}, "a\r\nb"},
      {"a\r\rb", {4}, "a\r\n\r\nb"},
      {"a\r\nb", {2, 2}, "a\r\nb"},
  };
  for (const TCase& c : cases) {
    TRichText t;
    t.Text = c.Text;
    for (size_t i = 0; i < c.Runs.size(); ++i) t.Formats.Runs.push_back({c.Runs[i], i % 2 ? Bold() : THtmlCharFormat{}});
    EXPECT_EQ(TRichText::FromRtf(t.ToRtf("Arial")).Text, c.Back) << t.ToRtf("Arial");
  }
  EXPECT_EQ(RtfEscape("x\ry"), "x\\par\ny");
}

// A font's name reads back as it was written, less what a font table cannot hold; once written, it stays.
TEST(RichText, FontNamesReadBackAsWritten) {
  struct TCase {
    const char* Name;
    const char* Read;
  } cases[] = {
      {"Courier N\xC2\xA0w", "Courier N\xC2\xA0w"},
      {"Semi;Colon", "SemiColon"},
      {"{Braced}\\", "{Braced}\\"},
      {"  Spaced  ", "Spaced"},
      {"Tahom\x01" "a", "Tahoma"},
      {"Aria\x01l", ""},  // the default font's
  };
  for (const TCase& c : cases) {
    TRichText t;
    t.Text = "ab";
    THtmlCharFormat f;
    f.FontName = c.Name;
    t.Formats.Runs.push_back({2, f});
    const TRichText once = TRichText::FromRtf(t.ToRtf("Arial"));
    ASSERT_EQ(once.Formats.Runs.size(), 1u) << c.Name;
    EXPECT_EQ(once.Formats.Runs[0].Format.FontName, c.Read) << c.Name;
    EXPECT_EQ(TRichText::FromRtf(once.ToRtf("Arial")).Formats.Runs, once.Formats.Runs) << c.Name;
  }
}

struct RichEditTest : ::testing::Test {
  TOwned<TForm> form{Create<TForm>(nullptr)};
  TRichEdit* edit = nullptr;
  void SetUp() override {
    edit = new TRichEdit(form.get());
    edit->SetParent(form.get());
    form->Show();
    edit->SetFocus();
  }
  void Select(int start, int length) {
    edit->SetSelStart(start);
    edit->SetSelLength(length);
  }
};

TEST_F(RichEditTest, EditsKeepEveryCharactersFormatWhereItIs) {
  edit->SetRichText(R"({\rtf1 aa{\b bb}aa})");
  ASSERT_EQ(Codes(edit->Formats()), "..bb..");
  // An "a" typed after the bold "b" is bold, although the text alone cannot tell which "a" is the new one.
  Select(4, 0);
  edit->UserType("a");
  EXPECT_EQ(edit->Text(), "aabbaaa");
  EXPECT_EQ(Codes(edit->Formats()), "..bbb..");
  Select(2, 0);
  edit->UserType("a");  // after a plain "a"
  EXPECT_EQ(Codes(edit->Formats()), "...bbb..");
  Select(0, 0);
  edit->UserType("x");  // at the start: the first character's format
  EXPECT_EQ(Codes(edit->Formats()), "....bbb..");
  // Backspace, Delete and a paste over a selection.
  Select(5, 0);
  edit->UserKeyPress(8);
  EXPECT_EQ(edit->Text(), "xaaabaaa");
  EXPECT_EQ(Codes(edit->Formats()), "....bb..");
  Select(4, 0);
  edit->UserKey(vk::Delete);
  EXPECT_EQ(edit->Text(), "xaaaaaa");
  EXPECT_EQ(Codes(edit->Formats()), "....b..");
  Select(3, 2);
  edit->UserPaste("QQQ");
  EXPECT_EQ(edit->Text(), "xaaQQQaa");
  EXPECT_EQ(Codes(edit->Formats()), "........");
  edit->UserKey(vk::Return);
  EXPECT_EQ(edit->Formats().Length(), Utf8Length(edit->Text()));
  // Text set by code is plain.
  edit->SetText("fresh");
  EXPECT_EQ(Codes(edit->Formats()), ".....");
}

// Undo gives back the formats of the text it gives back; a second Undo takes the edit again.
TEST_F(RichEditTest, UndoAfterTypingOverASelectionGivesBackItsFormats) {
  edit->SetRichText(R"({\rtf1 aa{\b bb}aa})");
  Select(2, 2);
  edit->UserType("x");
  ASSERT_EQ(edit->Text(), "aaxaa");
  ASSERT_EQ(Codes(edit->Formats()), ".....");
  edit->Undo();
  EXPECT_EQ(edit->Text(), "aabbaa");
  EXPECT_EQ(Codes(edit->Formats()), "..bb..");
  edit->Undo();
  EXPECT_EQ(edit->Text(), "aaxaa");
  EXPECT_EQ(Codes(edit->Formats()), ".....");
  // Typing after an Undo follows the formats given back.
  edit->Undo();
  Select(4, 0);
  edit->UserType("b");
  EXPECT_EQ(edit->Text(), "aabbbaa");
  EXPECT_EQ(Codes(edit->Formats()), "..bbb..");
}

TEST_F(RichEditTest, AStyleSetAtTheCaretHoldsForTheNextTypingUntilTheCaretMoves) {
  edit->UserType("ab");
  edit->ToggleBold();
  EXPECT_EQ(edit->BoldState(), THtmlFormatState::hsOn);
  EXPECT_EQ(Codes(edit->Formats()), "..") << "no character changed";
  edit->UserType("cd");
  EXPECT_EQ(Codes(edit->Formats()), "..bb");
  edit->ToggleBold();
  Select(1, 0);  // the caret moves: the style set at the old place is forgotten
  EXPECT_EQ(edit->BoldState(), THtmlFormatState::hsOff);
  edit->UserType("z");
  EXPECT_EQ(Codes(edit->Formats()), "...bb");
}

TEST_F(RichEditTest, TheSelectionsStatesAndTheCommandsOverIt) {
  edit->SetRichText(R"({\rtf1 one {\b two} {\i\b three}})");
  struct Case {
    int start, length;
    THtmlFormatState bold, italic;
  } cases[] = {
      {4, 3, THtmlFormatState::hsOn, THtmlFormatState::hsOff},     // "two"
      {0, 7, THtmlFormatState::hsMixed, THtmlFormatState::hsOff},  // "one two"
      {4, 9, THtmlFormatState::hsMixed, THtmlFormatState::hsMixed},
      {0, 3, THtmlFormatState::hsOff, THtmlFormatState::hsOff},
      {6, 0, THtmlFormatState::hsOn, THtmlFormatState::hsOff},  // a caret after "tw"
  };
  for (const Case& c : cases) {
    Select(c.start, c.length);
    EXPECT_EQ(edit->BoldState(), c.bold) << c.start << "+" << c.length;
    EXPECT_EQ(edit->ItalicState(), c.italic) << c.start << "+" << c.length;
  }
  int notices = 0;
  edit->OnSelectionChange = [&](TComponent*) { ++notices; };
  Select(0, 7);
  EXPECT_GT(notices, 0);
  edit->ToggleBold();  // mixed: all bold
  EXPECT_EQ(Codes(edit->Formats()), "bbbbbbb.BBBBB");
  edit->ToggleBold();  // all bold: all plain
  EXPECT_EQ(Codes(edit->Formats()), "........BBBBB");
  edit->ToggleUnderline();
  EXPECT_EQ(edit->UnderlineState(), THtmlFormatState::hsOn);
  // Fonts and sizes: the control's own where the text names none, nothing where the selection mixes them.
  Select(8, 5);
  edit->SetSelFontName("Courier New");
  edit->SetSelFontSize(20);
  EXPECT_EQ(edit->SelFontName(), "Courier New");
  EXPECT_EQ(edit->SelFontSize(), 20);
  Select(0, 3);
  EXPECT_EQ(edit->SelFontName(), edit->Font().Name);
  EXPECT_EQ(edit->SelFontSize(), edit->Font().Size);
  Select(6, 4);
  EXPECT_EQ(edit->SelFontName(), "");
  EXPECT_EQ(edit->SelFontSize(), 0);
}

TEST_F(RichEditTest, TheRtfSetIsKeptUntilSomethingChanges) {
  const std::string rtf = R"({\rtf1{\pict 0a0b}Logo {\b here}})";
  edit->SetRichText(rtf);
  EXPECT_EQ(edit->RichText(), rtf) << "what the editor cannot show is not lost by reading it";
  Select(5, 4);
  edit->ToggleItalic();
  const TRichText written = TRichText::FromRtf(edit->RichText());
  EXPECT_EQ(written.Text, "Logo here");
  EXPECT_EQ(Codes(written.Formats), ".....BBBB");
  edit->SetText("");
  EXPECT_EQ(edit->RichText(), "");
}

}  // namespace
}  // namespace ui
