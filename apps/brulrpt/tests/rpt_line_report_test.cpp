/*
 * Checks how a line report spreads its lines over pages, by adding lines, previewing and reading
 * back the texts of each page. The fixture works out how many 5 mm lines fit under the heading, so
 * the cases follow the page size of the print setup instead of assuming one. Pages count from 0 in
 * the expectations.
 */
#include "apps/brulrpt/rpt_line_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "apps/brulrpt/tests/printed_texts.h"

using brulrpt::Cell;
using brulrpt::TLineReport;
using brulrpt_test::Has;
using brulrpt_test::PageOf;
using brulrpt_test::Pages;

namespace {

// Lines of 5 mm under a heading of 20 mm.
class LineReportPages : public ::testing::Test {
 protected:
  void SetUp() override {
    r.AddHeaderSlot(0, 0, 60);
    r.SetHeaderHeight(20);
    r.BeginDocument("D", {"Heading"});
    const rpt::TppPrintSetup& ps = r.Report.PrintSetup;
    // The margins are held in thousandths of a millimetre and the page height in millimetres,
    // hence the division. The 20 is the heading height set above.
    const double room = ps.PageHeightMm() - (ps.mmMarginTop + ps.mmMarginBottom) / 1000.0 - 20;
    // The 0.01 mm absorbs floating-point error: room of 254.9999999 would give 50 lines without it
    // and gives 51 with it.
    perPage = static_cast<int>(std::floor((room + 0.01) / 5));
  }
  void Lines(const std::string& prefix, int count) {
    for (int i = 1; i <= count; ++i) r.AddLine({Cell(0, 60, prefix + std::to_string(i))}, 5);
  }
  const std::vector<rpt::TppPage>& Print() {
    r.Preview("");
    return Pages(r.Report);
  }
  TLineReport r{"ppTest"};
  int perPage = 0;
};

TEST_F(LineReportPages, ABlockMovesWholeToTheNextPageUnlessItIsLongerThanAPage) {
  struct {
    const char* name;
    int before, block, firstPage, lastPage;
  } cases[] = {
      {"fits where it is", 10, 5, 0, 0},
      {"does not fit: starts the next page", perPage - 3, 5, 1, 1},
      {"longer than a page: starts where it is and runs on", 3, perPage + 5, 0, 1},
  };
  for (const auto& c : cases) {
    // Clear drops the lines of the previous case, so the document is begun again. The header slot
    // and height from SetUp are not set again.
    r.Clear();
    r.BeginDocument("D", {"Heading"});
    Lines("before ", c.before);
    r.BeginBlock();
    // A block of 5 is split into 2 outer and 3 inner lines, so its last line is "inner 3".
    Lines("block ", c.block / 2);
    r.BeginBlock();  // a block inside a block belongs to it
    Lines("inner ", c.block - c.block / 2);
    r.EndBlock();
    r.EndBlock();
    Lines("after ", 2);
    const std::vector<rpt::TppPage>& pages = Print();
    EXPECT_EQ(PageOf(pages, "block 1"), c.firstPage) << c.name;
    EXPECT_EQ(PageOf(pages, "inner " + std::to_string(c.block - c.block / 2)), c.lastPage) << c.name;
    EXPECT_EQ(PageOf(pages, "before " + std::to_string(c.before)), 0) << c.name;
    EXPECT_TRUE(Has(pages.back().Texts(), "Heading")) << c.name;
  }
}

TEST_F(LineReportPages, ASectionCarriedOverStartsTheNextPageWithItsContinuation) {
  r.BeginSection();
  r.AddContinuationLine({Cell(0, 60, "Section (cont.)")}, 5);
  // The first page takes perPage lines, which leaves three for the second, below the continuation
  // line.
  Lines("section ", perPage + 3);
  r.EndSection();
  r.BeginSection();
  r.AddContinuationLine({Cell(0, 60, "Other (cont.)")}, 5);
  Lines("other ", 3);
  r.EndSection();
  const std::vector<rpt::TppPage>& pages = Print();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_FALSE(Has(pages[0].Texts(), "Section (cont.)"));
  const std::vector<std::string> second = pages[1].Texts();
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ(second[0], "Heading");
  EXPECT_EQ(second[1], "Section (cont.)");
  EXPECT_EQ(second[2], "section " + std::to_string(perPage + 1));
  // A section that ends on the page it started on repeats nothing.
  EXPECT_FALSE(Has(second, "Other (cont.)"));
  EXPECT_TRUE(Has(second, "other 3"));
}

TEST_F(LineReportPages, TheFirstLinesOfADocumentFollowItsHeadingOnItsOwnPage) {
  Lines("one ", 3);
  r.BeginDocument("E", {"Second heading"});
  r.BeginSection();
  // This section starts and ends on one page, so the exact list below must lack its text.
  r.AddContinuationLine({Cell(0, 60, "never")}, 5);
  Lines("two ", 3);
  r.EndSection();
  const std::vector<rpt::TppPage>& pages = Print();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].Texts(), (std::vector<std::string>{"Second heading", "two 1", "two 2", "two 3"}));
}

}  // namespace
