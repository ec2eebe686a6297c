// The spreadsheet print link: a book's used range on Letter pages, down then across, with headings, fills,
// texts at their alignment and the shown values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/report/device.h"
#include "platform/report/preview.h"
#include "platform/report/report_error.h"
#include "platform/report/spreadsheet_link.h"
#include "testing/db_fixture.h"

namespace rpt {
namespace {

bool HasText(const TppPage& page, const std::string& text) {
  auto texts = page.Texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The text in a cell (not in the headings, which come first on the page).
const TDrawText* FindCellText(const TppPage& page, const std::string& text) {
  for (const auto& cmd : page.Commands)
    if (const auto* t = std::get_if<TDrawText>(&cmd); t && t->FullText() == text && t->Left > 12.7 + 12 - 0.01) return t;
  return nullptr;
}

// A header row in grey over 120 rows of numbers, their SUM below the column.
void FillBook(sheet::TBook& book) {
  sheet::TSheet& s = book.Sheet(0);
  s.SetCellText(0, 0, "Item");
  s.SetCellText(1, 0, "Qty");
  s.ModifyStyles({0, 0, 1, 0}, [](sheet::TCellStyle& st) { st.Background = 14; });
  for (int r = 1; r <= 120; ++r) {
    s.SetCellText(0, r, "Part " + std::to_string(r));
    s.SetCellText(1, r, std::to_string(r));
  }
  s.SetNumberFormat(1, 121, "0.00");
  s.SetCellText(1, 121, "=SUM(B2:B121)");
  s.SetRowsHidden(5, 5, true);
}

TEST(SpreadSheetLink, TheUsedRangeGoesOnLetterPagesDownThenAcross) {
  sheet::TBook book;
  FillBook(book);
  TSpreadSheetReportLink link;
  link.Component = &book;
  std::vector<TppPage> pages = link.BuildPages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_DOUBLE_EQ(pages[0].WidthMm, 215.9);
  EXPECT_DOUBLE_EQ(pages[0].HeightMm, 279.4);
  EXPECT_TRUE(HasText(pages[0], "Item"));
  EXPECT_TRUE(HasText(pages[0], "New Report"));
  EXPECT_TRUE(HasText(pages[0], "Page 1 of 3"));
  EXPECT_TRUE(HasText(pages[0], "A")) << "column headings";
  EXPECT_TRUE(HasText(pages[0], "5"));
  EXPECT_FALSE(HasText(pages[0], "Part 5")) << "row 6 is hidden";
  EXPECT_TRUE(HasText(pages[2], "7260.00")) << "the SUM as shown";
  EXPECT_TRUE(HasText(pages[2], "Page 3 of 3"));
  // Numbers right-aligned in their cell, texts left.
  const TDrawText* qty = FindCellText(pages[0], "12");
  const TDrawText* part = FindCellText(pages[0], "Part 12");
  ASSERT_TRUE(qty && part);
  EXPECT_NEAR(qty->Lines[0].Left + qty->Lines[0].Width, qty->Left + qty->Width - 0.8, 0.01);
  EXPECT_NEAR(part->Lines[0].Left, part->Left + 0.8, 0.01);
  EXPECT_DOUBLE_EQ(qty->Value.AsFloat(), 12);
  bool grey = false;
  for (const auto& cmd : pages[0].Commands)
    if (const auto* sh = std::get_if<TDrawShape>(&cmd)) grey = grey || sh->BrushColor == 0xC0C0C0;
  EXPECT_TRUE(grey) << "the header's fill";

  // Columns past the page width go on pages of their own, after all the rows of the first ones.
  book.Sheet(0).SetColumnWidth(1, 150);
  pages = link.BuildPages();
  ASSERT_EQ(pages.size(), 6u);
  EXPECT_TRUE(HasText(pages[0], "Item"));
  EXPECT_FALSE(HasText(pages[0], "Qty"));
  EXPECT_TRUE(HasText(pages[3], "Qty"));
}

TEST(SpreadSheetLink, PrintsToADeviceAndPreviewsMaximised) {
  sheet::TBook book;
  FillBook(book);
  TSpreadSheetReportLink link;
  link.Component = &book;
  auto preview = link.Preview();
  EXPECT_EQ(preview->PageCount(), 3);
  EXPECT_EQ(preview->WindowState, TppWindowState::wsMaximized);
  const std::string folder = testing_support::MakeTempFolder("brul-sheetlink");
  auto pdf = CreateDevice("PDFFile");
  pdf->FileName = folder + "/book.pdf";
  link.PrintTo(*pdf);
  EXPECT_GT(std::filesystem::file_size(pdf->FileName), 1000u);
  std::filesystem::remove_all(folder);
  TSpreadSheetReportLink empty;
  EXPECT_THROW(empty.BuildPages(), ERptError);
}

}  // namespace
}  // namespace rpt
