#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/exception.h"
#include "platform/ui/model/form.h"
#include "platform/ui/drawing/html_editor.h"
#include "testing/bounded_run.h"

namespace ui {
namespace {

// What the reader makes of HTML as mail clients write it, in the one form the editor gives back.
TEST(HtmlDocument, ReadsMailHtmlIntoOneCanonicalForm) {
  struct TCase {
    const char* in;
    const char* out;
  } cases[] = {
      {"Hello   <B>big</B>\n world", "<p>Hello <b>big</b> world</p>"},
      {"<html><head><title>x</title><style>p{}</style></head><body><p>a</p></body></html>", "<p>a</p>"},
      {"<p>one<br>two</p>", "<p>one</p><p>two</p>"},
      {"<p><br></p>", "<p><br></p>"},
      {"<ul>\n  <li>a</li>\n  <li>b<ol><li>c</li></ol></li>\n</ul>", "<ul><li>a</li><li>b<ol><li>c</li></ol></li></ul>"},
      {"<p align=center><a href='https://x.example/?a=1&amp;b=2'>link</a></p>",
       "<p style=\"text-align:center\"><a href=\"https://x.example/?a=1&amp;b=2\">link</a></p>"},
      {"<font face=\"Courier New, monospace\" size=4 color=red>c</font>",
       "<p><span style=\"font-family:Courier New;font-size:14pt;color:#ff0000\">c</span></p>"},
      {"<span style=\"font-weight:bold; font-style:italic\">x</span>", "<p><b><i>x</i></b></p>"},
      {"<p>a &lt;b&gt; &amp; &nbsp;&nbsp;c&#233;</p>", "<p>a &lt;b&gt; &amp; &nbsp;&nbsp;c\xC3\xA9</p>"},
      {"<blockquote>q</blockquote>", "<p style=\"margin-left:40px\">q</p>"},
      {"<p>x<img src=\"file:///tmp/a.png\">y</p><!-- note -->", "<p>x<img src=\"file:///tmp/a.png\">y</p>"},
      {"", "<p><br></p>"},
      {"<b>unclosed <i>tags", "<p><b>unclosed </b><b><i>tags</i></b></p>"},
      // A face naming what would end a declaration or a family keeps only what reads back as one family.
      {"<font face='Odd;Name\"'>f</font>", "<p><span style=\"font-family:OddName\">f</span></p>"},
  };
  for (const auto& c : cases) {
    THtmlDocument d = THtmlDocument::FromHtml(c.in);
    EXPECT_EQ(d.ToHtml(), c.out) << c.in;
    // The canonical form reads back as the same document.
    EXPECT_EQ(THtmlDocument::FromHtml(d.ToHtml()).ToHtml(), d.ToHtml()) << c.in;
    EXPECT_TRUE(THtmlDocument::FromHtml(d.ToHtml()) == d) << c.in;
  }
}

// Unclosed blocks pile up as a browser keeps them; reading stays linear in the text however many there are
// (80,000 "<p>x" took 5.1 s, a list of 100,000 "<li>x" over 100 s).
TEST(HtmlDocument, UnclosedAndUnmatchedTagsReadInLinearTime) {
  auto repeat = [](const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
  };
  struct TCase {
    const char* Name;
    std::string Html;
    size_t Blocks;
    std::string Last;  // the last block's text
  };
  const TCase cases[] = {
      {"paragraphs", repeat("<p>x", 80000), 80000, "x"},
      {"list items", "<ul>" + repeat("<li>x", 100000) + "</ul>", 100000, "x"},
      {"divisions", repeat("<div>x", 80000), 80000, "x"},
      {"closing tags that close nothing", repeat("<div>", 40000) + repeat("</span>", 40000) + "y", 40000, "y"},
      {"ampersands without an end", repeat("&", 200000) + "z", 1, repeat("&", 200000) + "z"},
      {"titles", repeat("<title>t</title>", 40000) + "w", 1, "w"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const THtmlDocument d = THtmlDocument::FromHtml(c.Html);
    ASSERT_EQ(d.Blocks.size(), c.Blocks);
    ASSERT_FALSE(d.Blocks.back().Runs.empty());
    EXPECT_EQ(d.Blocks.back().Runs.back().Text, c.Last);
  }
  // Lengths and indents past any page are held, not overflowed.
  const THtmlDocument big = THtmlDocument::FromHtml(repeat("<div style=\"margin-left:1e300px;font-size:1e300pt\">", 3000) + "q");
  EXPECT_LE(big.Blocks.back().Indent, 1000);
  EXPECT_EQ(HtmlToPlainText(repeat("<p>x", 3) + "</p>"), "x\r\nx\r\nx");
}

// A left item inside a centred one was written without its alignment and read back centred.
// A mail body of 12 MB of text, a word in bold now and then: read, written and read again in a small multiple of
// its size (a cell with its own format per character took 2 GB).
TEST(HtmlDocument, ALongTextTakesAboutItsOwnBytes) {
  std::string piece;
  while (piece.size() < 1000) piece += "plain words ";
  std::string html = "<p>";
  for (int i = 0; i < 12000; ++i) html += piece + "<b>bold</b> ";
  html += "</p>";
  EXPECT_EQ(testing_support::RunBounded(
                [&] {
                  const THtmlDocument doc = THtmlDocument::FromHtml(html);
                  ASSERT_EQ(doc.Blocks.size(), 1u);
                  EXPECT_EQ(doc.Blocks[0].Runs.size(), 24000u);
                  EXPECT_EQ(doc.Blocks[0].Runs[1].Text, "bold");
                  EXPECT_TRUE(doc.Blocks[0].Runs[1].Format.Bold);
                  EXPECT_EQ(doc.PlainText().size(), 12000 * (piece.size() + 5) - 1);
                  EXPECT_TRUE(THtmlDocument::FromHtml(doc.ToHtml()) == doc);
                },
                30, 256),
            "finished");
}

TEST(HtmlDocument, AnItemInsideAnAlignedItemKeepsItsOwnAlignment) {
  const THtmlDocument d = THtmlDocument::FromHtml("<ul><li style=\"text-align:center\">a</li></ul><ul><ul><li>b</li></ul></ul>");
  ASSERT_EQ(d.Blocks.size(), 2u);
  const THtmlDocument back = THtmlDocument::FromHtml(d.ToHtml());
  EXPECT_TRUE(back == d) << d.ToHtml();
}

TEST(HtmlDocument, PlainTextNumbersListsAndKeepsBlanks) {
  THtmlDocument d = THtmlDocument::FromHtml("<p>Dear&nbsp; Sir,</p><ol><li>one</li><li>two<ul><li>sub</li></ul></li></ol><p>end</p>");
  EXPECT_EQ(d.PlainText(), "Dear  Sir,\r\n1. one\r\n2. two\r\n  * sub\r\nend");
  EXPECT_EQ(HtmlToPlainText("<b>x</b>"), "x");
  EXPECT_TRUE(LooksLikeHtml("  <p>x"));
  EXPECT_FALSE(LooksLikeHtml("{\\rtf1 x}"));
  EXPECT_FALSE(LooksLikeHtml("a < b"));
}

TEST(HtmlDocument, EditsAcrossBlocksKeepFormats) {
  THtmlDocument d = THtmlDocument::FromHtml("<p><b>ab</b>cd</p><ul><li>ef</li></ul>");
  EXPECT_EQ(d.Length(), 7);  // "abcd", the boundary, "ef"
  d.InsertText(1, "X\nY", THtmlCharFormat{});
  EXPECT_EQ(d.ToHtml(), "<p><b>a</b>X</p><p>Y<b>b</b>cd</p><ul><li>ef</li></ul>");
  d.Delete(2, 6);  // the boundary, "Y", "b", "cd" and the next boundary
  EXPECT_EQ(d.ToHtml(), "<p><b>a</b>Xef</p>");
}

class HtmlEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.reset(Create<TForm>(nullptr));
    editor = new THtmlEditor(form.get());
    editor->SetParent(form.get());
    form->Show();
    editor->SetFocus();
  }
  TOwned<TForm> form;
  THtmlEditor* editor = nullptr;
};

TEST_F(HtmlEditorTest, TypingTakesTheFormatACommandSetAtTheCaret) {
  int changes = 0;
  editor->OnChange = [&](TComponent*) { ++changes; };
  editor->UserType("Hi ");
  editor->ToggleBold();
  EXPECT_TRUE(editor->IsBold());
  editor->UserType("there");
  editor->ToggleBold();
  editor->UserType("!");
  EXPECT_EQ(editor->Html(), "<p>Hi <b>there</b>!</p>");
  EXPECT_EQ(editor->PlainText(), "Hi there!");
  EXPECT_EQ(changes, 9);
  editor->SetSelection(3, 5);
  EXPECT_TRUE(editor->IsBold());
  EXPECT_EQ(editor->SelText(), "there");
}

// A selection partly bold or italic reports the mixed state, so that a tool bar can show it.
TEST_F(HtmlEditorTest, ASelectionPartlyFormattedIsMixed) {
  editor->SetHtml("<p>Hi <b>th<i>ere</i></b>!</p>");
  struct TCase {
    int start, length;
    THtmlFormatState bold, italic;
  } cases[] = {
      {3, 5, THtmlFormatState::hsOn, THtmlFormatState::hsMixed},     // "there"
      {0, 5, THtmlFormatState::hsMixed, THtmlFormatState::hsOff},    // "Hi th"
      {5, 3, THtmlFormatState::hsOn, THtmlFormatState::hsOn},        // "ere"
      {0, 2, THtmlFormatState::hsOff, THtmlFormatState::hsOff},      // "Hi"
  };
  for (const TCase& c : cases) {
    editor->SetSelection(c.start, c.length);
    SCOPED_TRACE(editor->SelText());
    EXPECT_EQ(editor->BoldState(), c.bold);
    EXPECT_EQ(editor->ItalicState(), c.italic);
    EXPECT_EQ(editor->UnderlineState(), THtmlFormatState::hsOff);
  }
  editor->SetSelection(6, 0);  // the caret: the format the next typing takes
  EXPECT_EQ(editor->BoldState(), THtmlFormatState::hsOn);
}

TEST_F(HtmlEditorTest, CommandsOnTheSelectionAndUndoStepByStep) {
  editor->SetHtml("<p>first</p><p>second</p>");
  editor->SetSelection(0, 12);
  editor->ToggleList(THtmlList::hlBullet);
  EXPECT_EQ(editor->Html(), "<ul><li>first</li><li>second</li></ul>");
  editor->SetSelection(6, 6);
  editor->Indent();
  EXPECT_EQ(editor->Html(), "<ul><li>first<ul><li>second</li></ul></li></ul>");
  editor->SetSelection(0, 5);
  editor->SetLink("https://brul.example/a?x=\"1\"");
  editor->SetTextColor(clRed);
  editor->SetAlignment(TAlignment::taCenter);
  EXPECT_EQ(editor->Html(),
            "<ul><li style=\"text-align:center\"><a href=\"https://brul.example/a?x=&quot;1&quot;\"><span "
            "style=\"color:#ff0000\">first</span></a><ul><li style=\"text-align:left\">second</li></ul></li></ul>");
  EXPECT_EQ(editor->CurrentAlignment(), TAlignment::taCenter);
  editor->SetSelStart(12);
  editor->UserType(" and more");  // one typing run is one undo step
  ASSERT_TRUE(editor->CanUndo());
  editor->Undo();
  editor->Undo();
  editor->Undo();
  editor->Undo();
  EXPECT_EQ(editor->Html(), "<ul><li>first<ul><li>second</li></ul></li></ul>");
  editor->Redo();
  EXPECT_EQ(editor->Html(), "<ul><li><a href=\"https://brul.example/a?x=&quot;1&quot;\">first</a><ul><li>second</li></ul></li></ul>");
  editor->Undo();
  editor->Undo();
  editor->Undo();
  EXPECT_EQ(editor->Html(), "<p>first</p><p>second</p>");
  EXPECT_FALSE(editor->CanUndo());
}

// The history is bounded by the memory its copies of the document take, not by a count: a short text keeps
// every one of 500 steps, while a text of about 4 MB in memory keeps as many steps as fit and the newest ones.
// The long text is many short paragraphs, as long texts are: each edit then works on one paragraph of it.
TEST_F(HtmlEditorTest, UndoHistoryIsBoundedByMemory) {
  editor->SetPlainText("a short text");
  for (int i = 0; i < 500; ++i) {
    editor->SetSelection(i % 5, 1);
    editor->ToggleBold();
  }
  int steps = 0;
  while (editor->CanUndo()) {
    editor->Undo();
    ++steps;
  }
  EXPECT_EQ(steps, 500);
  EXPECT_EQ(editor->PlainText(), "a short text");
  EXPECT_EQ(editor->Html(), "<p>a short text</p>");

  std::string text;
  for (int i = 0; i < 16000; ++i) text += "a paragraph of the long text\n";
  editor->SetPlainText(text);
  const size_t docBytes = editor->Document().MemoryUse();
  ASSERT_GT(docBytes, THtmlEditor::kUndoMemory / 10);  // a few copies fill the history
  ASSERT_LT(docBytes, THtmlEditor::kUndoMemory / 5);
  EXPECT_EQ(editor->UndoMemory(), 0u);
  for (int i = 0; i < 20; ++i) {
    editor->SetSelection(i, 1);
    editor->ToggleBold();
    EXPECT_LE(editor->UndoMemory(), THtmlEditor::kUndoMemory);
  }
  steps = 0;
  while (editor->CanUndo()) {
    editor->Undo();
    ++steps;
  }
  EXPECT_GT(steps, 1);
  EXPECT_LT(steps, 20);
  // The oldest steps went: the letters they made bold stay bold, the first kept step's letter is plain again.
  const int dropped = 20 - steps;
  EXPECT_TRUE(editor->Document().FormatAt(dropped).Bold);
  EXPECT_FALSE(editor->Document().FormatAt(dropped + 1).Bold);
  EXPECT_LE(editor->UndoMemory(), THtmlEditor::kUndoMemory + docBytes);  // the redo steps, one copy over
}

TEST_F(HtmlEditorTest, KeysEditAndReturnSplitsAListItem) {
  editor->SetHtml("<ol><li>ab</li></ol>");
  editor->SetSelStart(1);
  editor->UserKey(vk::Return);
  editor->UserKeyPress(8);  // backspace joins the items again
  editor->UserKey(vk::Return);
  EXPECT_EQ(editor->Html(), "<ol><li>a</li><li>b</li></ol>");
  editor->UserKey(vk::Delete);
  EXPECT_EQ(editor->Html(), "<ol><li>a</li><li><br></li></ol>");
  editor->SetReadOnly(true);
  editor->UserType("x");
  EXPECT_EQ(editor->Html(), "<ol><li>a</li><li><br></li></ol>");
}

TEST_F(HtmlEditorTest, PicturesComeFromPictureFilesOnly) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "brul_html_editor_test";
  std::filesystem::create_directories(dir);
  // The smallest GIF: a header with a 1 x 1 picture is enough for the check.
  std::ofstream(dir / "dot.gif", std::ios::binary) << std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  std::ofstream(dir / "note.txt") << "not a picture";
  editor->SetHtml("<p>ab</p>");
  editor->SetSelStart(1);
  EXPECT_THROW(editor->InsertPicture((dir / "note.txt").string()), base::Exception);
  editor->InsertPicture((dir / "dot.gif").string());
  EXPECT_EQ(editor->Html(), "<p>a<img src=\"file://" + (dir / "dot.gif").string() + "\">b</p>");
  EXPECT_EQ(editor->SelStart(), 2);
  EXPECT_EQ(editor->PlainText(), "ab");
  std::filesystem::remove_all(dir);
}

TEST(RichTextBox, ShowsHtmlReadOnly) {
  TOwned<TForm> form(Create<TForm>(nullptr));
  auto* box = new TRichTextBox(form.get());
  box->SetHtml("<p><i>Note</i></p>");
  box->ToggleBold();
  box->UserType("x");
  EXPECT_TRUE(box->ReadOnly());
  EXPECT_EQ(box->Html(), "<p><i>Note</i></p>");
}

}  // namespace
}  // namespace ui
