/*
 * Checks that text is measured, converted, wrapped and placed by the widths of the standard PDF
 * fonts. One test compares widths and font names with fixed values, one renders a page to PDF and
 * reads the word positions back through pdftotext, and one covers wrapping, line breaks and tab
 * stops. The round trip is skipped where the tool is missing, which leaves the fixed values as the
 * check on absolute widths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "platform/report/font_metrics.h"
#include "platform/report/pdf_device.h"
#include "platform/report/tests/test_support.h"
#include "platform/report/text_layout.h"
#include "testing/db_fixture.h"

using namespace rpt;

namespace {

TEST(FontMetrics, StandardFontWidthsAndNames) {
  struct Case {
    const char* Name;
    unsigned Style;
    const char* Text;
    // Glyph widths add up in thousandths of the font size: Hello in Helvetica is 722 + 556 + 222 +
    // 222 + 556 = 2278, which gives 22.78 at 10 points.
    double WidthPt;  // at 10 points
    const char* Base;
  } cases[] = {
      {"Arial", 0, "Hello", 22.78, "Helvetica"},
      {"Arial", fsBold, "Hello", 24.45, "Helvetica-Bold"},
      {"Times New Roman", 0, "Hello", 22.22, "Times-Roman"},
      {"Times New Roman", fsBold | fsItalic, "Hello", 22.78, "Times-BoldItalic"},
      {"Courier New", fsItalic, "Hello", 30.0, "Courier-Oblique"},
      {"Tahoma", 0, "0123456789", 55.6, "Helvetica"},
  };
  for (const auto& c : cases) {
    TppFont f;
    f.Name = c.Name;
    f.Style = c.Style;
    f.Size = 10;
    EXPECT_NEAR(TextWidthPt(f, c.Text), c.WidthPt, 1e-9) << c.Name << " " << c.Style;
    EXPECT_EQ(StandardFontName(f), c.Base);
  }
  // The euro sign has the single byte 0x80 in this code page; a character the code page lacks
  // becomes a question mark.
  EXPECT_EQ(ToWinAnsi("caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD"), "caf\xE9 \x80 ?");
}

// What the PDF reader measures must be what the engine measured: right-aligned texts end at the box's right edge.
TEST(FontMetrics, PdfReaderPlacesRightAlignedTextAtTheRightEdge) {
  if (!rpt_test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  std::vector<TppFont> fonts(6);
  const char* names[] = {"Arial", "Arial", "Times New Roman", "Times New Roman", "Courier New", "Times New Roman"};
  unsigned styles[] = {0, fsBold, 0, fsBold, 0, fsItalic};
  TppPage page;
  for (size_t i = 0; i < fonts.size(); ++i) {
    fonts[i].Name = names[i];
    fonts[i].Style = styles[i];
    fonts[i].Size = 12;
    TDrawText t;
    t.Font = fonts[i];
    TTextBox box{20, 20.0 + 15 * i, 150, TppTextAlignment::taRightJustified, false, false, {}};
    t.Lines = LayoutText(fonts[i], "Quartz(W)" + std::to_string(i), box);
    page.Commands.push_back(t);
  }
  std::string file = testing_support::MakeTempFolder("brul-font") + "/m.pdf";
  rpt::WriteFileBytes(file, RenderPdf({page}));
  std::string bbox = rpt_test::RunCommand("pdftotext -bbox '" + file + "' - 2>/dev/null");
  std::regex word("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>Quartz\\(W\\)([0-9])<");
  int seen = 0;
  for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), word); it != std::sregex_iterator(); ++it) {
    double xMax = std::stod((*it)[2]);
    // The box spans 20 to 170 mm and the reader reports points, so the edge is expected at 170 *
    // 72 / 25.4 = 481.89.
    EXPECT_NEAR(xMax, 170 * 72 / 25.4, 0.2) << "font " << (*it)[3];
    ++seen;
  }
  // Command errors are discarded and a loop without matches checks nothing, so this count is what
  // makes a failed render or read visible.
  EXPECT_EQ(seen, 6) << bbox;
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

TEST(FontMetrics, WrapsAtWordsAndBreaksWordsWiderThanTheBox) {
  TppFont f;
  auto lines = WrapLines(f, "alpha beta gamma delta", TextWidthMm(f, "gamma delta") + 0.01, true, false);
  EXPECT_EQ(lines, (std::vector<std::string>{"alpha beta", "gamma delta"}));
  lines = WrapLines(f, "abcdefghij", TextWidthMm(f, "abcd") + 0.01, true, false);
  EXPECT_EQ(lines, (std::vector<std::string>{"abcd", "efghi", "j"}));  // "efghi" is exactly as wide as "abcd"
  // Line feeds split the text even with wrapping turned off.
  lines = WrapLines(f, "one\ntwo", 100, false, false);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  TTextBox box{0, 0, 100, TppTextAlignment::taLeftJustified, false, false, {30, 60}};
  auto placed = LayoutText(f, "a\tb\tc", box);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_DOUBLE_EQ(placed[1].Left, 30);
  EXPECT_DOUBLE_EQ(placed[2].Left, 60);
}

}  // namespace
