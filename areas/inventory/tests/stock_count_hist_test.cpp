/*
 * Drives the history screen of updated stock counts through its own controls and checks rows,
 * captions and button states. Each test writes its counts first, opens the screen with ShowHistory
 * and then fetches the single instance through Screen. The last test goes on to the count screen,
 * which the history opens from a count number when the menu right allows it.
 */
#include "areas/inventory/counts/stock_count_hist.h"

#include <gtest/gtest.h>

#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/tests/stock_count_fixture.h"
#include "core/ui/lookups/form_linker.h"

using namespace inventory;

namespace inventory_test {
namespace {

class StockCountHistory : public StockCountDbTest {
 protected:
  void TearDown() override {
    // The hooks are shared by the whole process, so a menu right withheld by one test would
    // otherwise still be withheld in the next.
    coreui::TVyxFormLinker::Hooks() = {};
    StockCountDbTest::TearDown();
  }
  void Cycle(double id, const std::string& code) {
    // The description has a blank on both sides on purpose: the band caption is expected to show
    // it trimmed.
    Exec("INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE, STCYCLE_DESC) VALUES (?, ?, ' Fast movers ')", {id, code});
  }
  static TfrmStockCountHist& Screen() {
    TfrmStockCountHist* s = TfrmStockCountHist::Instance();
    EXPECT_NE(s, nullptr);
    return *s;
  }
};

TEST_F(StockCountHistory, ACycleFilterListsOnlyThatCodesUpdatedCountsUntilItIsUnticked) {
  Cycle(7, "FAST");
  AddCount(1, 101, "Updated");
  AddCount(2, 102, "Updated");
  AddCount(3, 103, "New");
  AddCount(4, 104, "Updated");
  // Counts 102 and 103 get the code, but 103 is still New, so the filter leaves one row. Without
  // the filter the three Updated counts 101, 102 and 104 remain.
  Exec("UPDATE STMASTER SET STMASTER_STCYCLE_ID = 7 WHERE UNUM IN (2, 3)");
  TfrmStockCountHist::ShowHistory(0, 0, 7);
  TfrmStockCountHist& s = Screen();
  EXPECT_TRUE(s.chxCycleFilter->Visible());
  EXPECT_TRUE(s.chxCycleFilter->Checked());
  EXPECT_EQ(s.chxCycleFilter->Caption(), "Cycle Count Code Filter:  FAST");
  EXPECT_EQ(s.lblBand->Caption(), "Updated Stock Counts: Cycle Code FAST - Fast movers");
  EXPECT_EQ(s.RowCount(), 1);
  EXPECT_EQ(s.qryHist.FieldByName("STNO").AsInteger(), 102);
  EXPECT_EQ(s.qryHist.FieldByName("STCYCLE_CODE").AsString(), "FAST");
  s.chxCycleFilter->UserClick();
  EXPECT_FALSE(s.chxCycleFilter->Visible());
  EXPECT_EQ(s.lblBand->Caption(), "Updated Stock Counts - All Cycle Codes");
  EXPECT_EQ(s.RowCount(), 3);
}

TEST_F(StockCountHistory, ExactlyOneFullPageLeadsToAnEmptyNextPageAndPaginationOffShowsAll) {
  // One server-side block writes the 5000 rows, numbered 1001 to 6000, instead of 5000 separate
  // statements.
  Company().ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5000) DO BEGIN INSERT INTO STMASTER (UNUM, STNO, "
      "STDATE, DESCRIPT, STSTATUS) VALUES (:I, 1000 + :I, CURRENT_TIMESTAMP, 'Count', 'Updated'); I = I + 1; END END");
  TfrmStockCountHist::ShowHistory(0, 0, 0);
  TfrmStockCountHist& s = Screen();
  EXPECT_EQ(s.PageSize(), 5000);
  EXPECT_EQ(s.RowCount(), 5000);
  // A full page is enough to enable Next, even though no row follows; page 2 then turns out empty
  // and ends the paging.
  EXPECT_TRUE(s.btnNext->Enabled());
  EXPECT_FALSE(s.btnPrev->Enabled());
  s.btnNext->UserClick();
  EXPECT_EQ(s.Page(), 2);
  EXPECT_EQ(s.RowCount(), 0);
  EXPECT_FALSE(s.btnNext->Enabled());
  EXPECT_FALSE(s.btnOutput->Enabled());
  EXPECT_EQ(s.lblPage->Caption(), "Page 2");
  // Called from the empty page 2, so this also shows that switching pagination off reads from the
  // first row again.
  s.miPaginateClick();
  EXPECT_EQ(s.RowCount(), 5000);
  EXPECT_EQ(s.lblPage->Caption(), "All Records");
}

TEST_F(StockCountHistory, ACountNumberOpensTheDetailOnlyCountScreenOnlyWithTheStockCountsRight) {
  AddCount(1, 101, "Updated");
  // STNUM refers to the count's UNUM, here 1, and not to its number 101.
  Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, LOCATION) VALUES (11, 1, 'X', 'MAIN')");
  TfrmStockCountHist::ShowHistory(0, 0, 0);
  TfrmStockCountHist& s = Screen();
  ui::TGridColumn* stno = s.grdHist->ColumnByFieldName("STNO");
  EXPECT_EQ(s.grdHist->DrawCell(0, stno).FontColor, ui::clBlue);
  s.grdHist->UserClickCell(0, stno);
  TfrmStockCount* count = TfrmStockCount::Instance();
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->Mode(), TfrmStockCount::smDetailOnly);
  EXPECT_EQ(count->OpenStno(), 101);
  EXPECT_EQ(count->Left(), s.Left() + 30);
  // The count screen has to be gone before the second half, which takes a null Instance as proof
  // that the click opened nothing.
  count->Free();
  coreui::TVyxFormLinker::Hooks().menuItemShown = [](const std::string& name) { return name != "StockTake1"; };
  TfrmStockCountHist::ShowHistory(0, 0, 0);
  TfrmStockCountHist& without = Screen();
  ui::TGridColumn* plain = without.grdHist->ColumnByFieldName("STNO");
  EXPECT_EQ(without.grdHist->DrawCell(0, plain).FontColor, ui::clWindowText);
  without.grdHist->UserClickCell(0, plain);
  EXPECT_EQ(TfrmStockCount::Instance(), nullptr);
}

}  // namespace
}  // namespace inventory_test
