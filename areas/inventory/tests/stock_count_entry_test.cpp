/*
 * Exercises the entry of counts on the detail page of a stock count. Each test stocks items,
 * freezes a count, adds its lines and only then opens the page, so the form starts from known
 * frozen quantities and costs. Counts are typed through the form, and the results are read both
 * from its data set mdDetail and from the stored STDETAIL row, where QTYDIFF is the count less the
 * frozen quantity. Changes made by SQL while the page is open stand for other users' work, which
 * the form has to notice when a line is next typed or settled.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/entry/stock_adjust.h"
#include "areas/inventory/tests/stock_count_lines_fixture.h"
#include "core/data/tests/regi_login_fixture.h"
#include "core/ui/grid/grid_output.h"
#include "testing/item_hist_chars.h"

using inventory::TfrmStockCount;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace inventory_test {
namespace {

// Adds nothing to the lines fixture; it gives these tests a suite name of their own.
class StockCountEntry : public StockCountLinesTest {};

TEST_F(StockCountEntry, ACountBelowZeroAtTheQuantityDecimalsIsRefusedAndTheFrozenQuantityGivesNoVariance) {
  Exec("UPDATE SETUP SET DECIMAL_INV_QTY = 6");
  // The decimal settings are dropped after the change so that the form picks up six decimals
  // instead of values loaded earlier.
  core::FreeDecimalSettings();
  StockedItem("A", 5, 2);
  FrozenCount();
  Line(1, "A", "MAIN", 5, 2);
  TfrmStockCount* form = OpenDetail();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->OpenIsNew());
  EXPECT_EQ(form->grdDetail->CellText(0, form->colCount), "<uncounted>");
  {
    TErrorBoxes errors;
    // This lies below zero by less than six decimals can show, and is still refused. The line
    // stays uncounted, with null for both count and variance.
    TypeCount(*form, 1, "-0.0000001");
    EXPECT_EQ(errors.Shown, (std::vector<std::string>{"Qty counted cannot be less than zero"}));
  }
  EXPECT_TRUE(form->mdDetail.FieldByName("QTYCOUNT").IsNull());
  EXPECT_EQ(Column(1, "QTYDIFF"), "<null>");
  // Counting exactly the frozen 5 stores a variance of 0, which differs from the null of an
  // uncounted line.
  TypeCount(*form, 1, "5");
  EXPECT_EQ(Column(1, "QTYCOUNT"), "5");
  EXPECT_EQ(Column(1, "QTYDIFF"), "0");
  EXPECT_EQ(form->mdDetail.FieldByName("ERROR_CODE").AsInteger(), 0);
  TypeCount(*form, 1, "");
  EXPECT_EQ(Column(1, "QTYDIFF"), "<null>") << "a cleared count is uncounted again";
}

// The checks go by item, not by location: the receipt is at OLD, which has no line in this count,
// and still flags the line at MAIN.
TEST_F(StockCountEntry, AReceiptAfterTheFreezeAndAChangedAverageCostAreBothFlagged) {
  StockedItem("A", 5, 2);
  FrozenCount();
  Line(1, "A", "MAIN", 5, 2);
  Line(2, "A", "WH2", 0, 2);
  TfrmStockCount* form = OpenDetail();
  ASSERT_NE(form, nullptr);
  // A receipt at another location after the count was made, which also moved the average cost.
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, DAT_) VALUES (GEN_ID(NEXTUNIID, 1), 'A', "
       "'OLD', 'POREC', 1, CURRENT_TIMESTAMP)");
  Exec("UPDATE ITEM SET AVGCOST = 2.5 WHERE ITEMCODE = 'A'");
  // Both changes were made after the page was opened, so the flags can only come from a check made
  // when the count is typed.
  TypeCount(*form, 1, "4");
  EXPECT_EQ(form->mdDetail.FieldByName("ERROR_TEXT").AsString(), "Trxns since freeze; Avg Cost chgd");
  EXPECT_EQ(form->mdDetail.FieldByName("ERROR_IMGIDX").AsInteger(), 1);
  TErrorBoxes errors;
  // Clicking the error column spells out the short flags as full sentences, one for each flag.
  form->grdDetail->SetFocusedColumn(form->colError);
  form->grdDetailClick();
  EXPECT_EQ(errors.Shown,
            (std::vector<std::string>{
                "ERROR:\r\n\r\nItem transactions have occurred since the stock count was created.\r\nThe item's "
                "average cost has changed since the count was frozen.\r\n\r\nCounts for this item will be excluded "
                "from posting."}));
}

// Variances are added up over the lines of an item before they are compared with its quantity on
// hand, since posting applies them all.
TEST_F(StockCountEntry, TheNegativeStockFlagAddsTheOtherLinesOfTheItem) {
  StockedItem("A", 5, 2);
  FrozenCount();
  Line(1, "A", "MAIN", 3, 2);
  Line(2, "A", "WH2", 2, 2);
  TfrmStockCount* form = OpenDetail();
  ASSERT_NE(form, nullptr);
  TypeCount(*form, 1, "0");  // -3: 5 - 3 leaves 2
  EXPECT_EQ(form->mdDetail.FieldByName("ERROR_CODE").AsInteger(), 0);
  // With 4 on hand neither line is a problem alone: 4 - 3 leaves 1 and 4 - 1.01 leaves 2.99.
  // Together they take 4.01 and leave -0.01, so the flag appears only if both lines are counted
  // in.
  Exec("UPDATE ITEM SET QTYONHAND = 4 WHERE ITEMCODE = 'A'");
  TypeCount(*form, 2, "0.99");  // -1.01 with the other line's -3 takes 4 below zero
  EXPECT_EQ(form->mdDetail.FieldByName("ERROR_CODE").AsInteger(), TfrmStockCount::efNegativeQoh);
  EXPECT_EQ(form->mdDetail.FieldByName("ERROR_TEXT").AsString(), "QOH will be < 0");
}

// A line with characteristics gets its count from the adjustments posted under the count's
// reference, not from a typed number. With no such adjustments the form cannot tell an agreed
// quantity from an unfinished one, so it asks.
TEST_F(StockCountEntry, SettlingACharacteristicLineWithNothingAdjustedAsksAndNoLeavesItUnsettled) {
  testing_support::AddItemHistCharColumn(Company(), "COLOR", false);
  Exec("INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) VALUES ('COLOR', 'Colour', 'Text')");
  StockedItem("B", 4, 2);
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX) VALUES ('B', 'COLOR', 'F')");
  FrozenCount();
  Line(1, "B", "MAIN", 4, 2, "NULL", 1);
  TfrmStockCount* form = OpenDetail();
  ASSERT_NE(form, nullptr);
  std::string reference, caption;
  TModalScript modals;
  // Closes the dialog without adjusting anything. It stays registered for the later calls of
  // SettleCharLine as well.
  modals.On<inventory::TFrmStkCntCharAdj>([&](inventory::TFrmStkCntCharAdj& dialog) {
    caption = dialog.Caption();
    reference = dialog.FixedReference;
    EXPECT_EQ(dialog.TransType, inventory::ihtCount);
    dialog.btnClose->Click();
  });
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are the existing quantities correct?", ui::mrNo);
    form->grdDetail->SetFocusedColumn(form->colSettle);
    form->grdDetailClick();
  }
  EXPECT_EQ(caption, "Lot/Serial - Stock Adjustment");
  EXPECT_EQ(reference, "ID 42: Year end");
  // After No the line is neither settled nor given a variance, so it can be taken up again.
  EXPECT_EQ(Column(1, "STDETAIL_POSTED"), "0");
  EXPECT_EQ(Column(1, "QTYDIFF"), "<null>");
  // A count adjustment made meanwhile is the line's variance; a settled line is not asked about again.
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, DAT_, REFERENCE) VALUES (GEN_ID(NEXTUNIID, 1), "
       "'B', 'MAIN', 'COUNT', -1, CURRENT_TIMESTAMP, 'ID 42: Year end')");
  // The ledger row of -1 carries the reference of this count, so the variance is -1 and the count
  // becomes 4 - 1 = 3.
  form->SettleCharLine();
  EXPECT_EQ(Column(1, "STDETAIL_POSTED"), "1");
  EXPECT_EQ(Column(1, "QTYDIFF"), "-1");
  EXPECT_EQ(Column(1, "QTYCOUNT"), "3");
  // With the COUNT rows gone there is again nothing adjusted, the case that raised the question
  // before. The line is already settled, so it keeps its variance of -1 and no question is
  // scripted.
  Exec("DELETE FROM ITEMH WHERE TYPES = 'COUNT'");
  form->SettleCharLine();  // not asked again: the line was settled before
  EXPECT_EQ(Column(1, "QTYDIFF"), "-1");
}

TEST_F(StockCountEntry, TheFirstChrColumnShowsTheFrozenCombinationsOfALine) {
  Exec("INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) VALUES ('COLOR', 'Colour', 'Text')");
  StockedItem("B", 4, 2);
  FrozenCount();
  Line(1, "B", "MAIN", 4, 2, "NULL", 1);
  Line(2, "B", "WH2", 0, 2, "NULL", 1);
  Exec("INSERT INTO STDETAIL_CHARSET (STDETAIL_UNINUM, STD_CHARSET_IDNO, STD_CHARSET_QTY) VALUES (1, 10, 3)");
  Exec("INSERT INTO STDETAIL_CHARSET (STDETAIL_UNINUM, STD_CHARSET_IDNO, STD_CHARSET_QTY) VALUES (1, 11, 1)");
  // The first number ties each value to its combination: 10 is the set of 3 and 11 the set of 1.
  for (const auto& [parent, id, value] : {std::tuple{10, 20, "RED"}, {11, 21, "BLUE"}})
    Exec("INSERT INTO STDETAIL_CHARSET_DET (STDCSD_PARENT_IDNO, STDCSD_IDNO, STDCSD_UDFNAME, STDCSD_TYPE, "
         "STDCSD_VALUE_S) VALUES (?, ?, 'COLOR', 'S', ?)",
         {parent, id, value});
  // The window keeps its formats in the registry of the System database.
  core_test::TConnectedSysDB sys(Dbs());
  // A guard object rather than a closing call, because a failed ASSERT returns from the test early
  // and the user name source must be cleared then too.
  struct TLoggedIn {
    TLoggedIn() { core::SetCurrentUserNameSource([] { return std::string("ANN"); }); }
    ~TLoggedIn() { core::SetCurrentUserNameSource(nullptr); }
  } user;
  TfrmStockCount* form = OpenDetail();
  ASSERT_NE(form, nullptr);
  std::vector<std::string> rows, captions;
  TModalScript modals;
  modals.On<coreui::TFrmDSetGridOutput>([&](coreui::TFrmDSetGridOutput& window) {
    EXPECT_EQ(window.Caption(), "Stock Count Char Detail");
    db::TDataSet& d = *window.SourceDataSet();
    for (d.First(); !d.Eof(); d.Next())
      rows.push_back(d.FieldByName("ITEMCODE").AsString() + " " + d.FieldByName("LOCATION").AsString() + " " +
                     d.FieldByName("COLOR").AsString() + " " + d.FieldByName("STD_CHARSET_QTY").AsString());
    // Only visible columns are compared. The characteristic's heading is its description, Colour,
    // while the field itself is named COLOR.
    for (int i = 0; i < window.grdOutput->ColumnCount(); ++i)
      if (window.grdOutput->Columns(i)->Visible()) captions.push_back(window.grdOutput->Columns(i)->Caption());
    // Setting a modal result ends the window, so that the click which opened it can return.
    window.SetModalResult(ui::mrCancel);
  });
  ASSERT_TRUE(form->mdDetail.Locate("UNINUM", base::Variant(1.0)));
  form->grdDetail->SetFocusedColumn(form->colChrMark);
  form->grdDetailClick();
  EXPECT_EQ(rows, (std::vector<std::string>{"B MAIN RED 3", "B MAIN BLUE 1"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"Location", "Item ID", "Colour", "Qty"}));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "No characteristic detail was found for this item/location",
                 ui::mrOk);
  ASSERT_TRUE(form->mdDetail.Locate("UNINUM", base::Variant(2.0)));
  form->grdDetailClick();
}

// For an updated count the flags come from the stored error code instead of a new check: nothing
// was changed in stock or cost here, yet the text shows both.
TEST_F(StockCountEntry, LinesOfAnUpdatedCountShowTheirRecordedFlagsAndTakeNoCounts) {
  StockedItem("A", 5, 2);
  FrozenCount();
  Exec("UPDATE STMASTER SET STSTATUS = 'Updated'");
  Line(1, "A", "MAIN", 5, 2, "1");
  // One number holds several flags; 6 combines the two named in the text below.
  Exec("UPDATE STDETAIL SET STDETAIL_ERROR_CODE = 6");
  TfrmStockCount* form = OpenDetail();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->OpenIsNew());
  EXPECT_EQ(form->mdDetail.FieldByName("ERROR_TEXT").AsString(), "QOH will be < 0; Avg Cost chgd");
  EXPECT_FALSE(form->colSettle->Visible());
  EXPECT_FALSE(form->btnDeleteLine->Enabled());
  // The typed 3 is ignored and the stored count remains 1.
  TypeCount(*form, 1, "3");
  EXPECT_EQ(Column(1, "QTYCOUNT"), "1");
  EXPECT_NE(form->lblDetailBand->Caption().find("(UPDATED)"), std::string::npos);
}

TEST_F(StockCountEntry, ACountPostedElsewhereWhileALineIsTypedIsReportedAndTheListShown) {
  StockedItem("A", 5, 2);
  FrozenCount();
  Line(1, "A", "MAIN", 5, 2);
  TfrmStockCount* form = OpenDetail();
  ASSERT_NE(form, nullptr);
  // The status changes behind the open form, which still treats the count as open until the next
  // line is typed.
  Exec("UPDATE STMASTER SET STSTATUS = 'Updated'");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This stock count has been posted", ui::mrOk);
  TypeCount(*form, 1, "4");
  EXPECT_EQ(form->pgcStockCount->ActivePage(), form->tsList);
  // The typed 4 is dropped rather than saved, since a posted count must not change any more.
  EXPECT_EQ(Column(1, "QTYCOUNT"), "<null>");
  EXPECT_EQ(form->ListCount(), 1);
}

TEST_F(StockCountEntry, DeletingALineAsksAndRemovesItFromTheCount) {
  StockedItem("A", 5, 2);
  FrozenCount();
  Line(1, "A", "MAIN", 5, 2);
  Line(2, "A", "WH2", 1, 2);
  TfrmStockCount* form = OpenDetail();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->mdDetail.Locate("UNINUM", base::Variant(2.0)));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete A / WH2?", ui::mrYes);
  form->btnDeleteLine->Click();
  // Checked in the database and in the form, as the line has to leave both.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STDETAIL"), 1);
  EXPECT_EQ(form->DetailCount(), 1);
}

}  // namespace
}  // namespace inventory_test
