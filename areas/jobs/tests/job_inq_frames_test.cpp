/*
 * Runs the job inquiry grid frames against a test database and a real form. A test inserts its job
 * rows with SQL, creates a frame inside the host panel, gives it the job number and refreshes it,
 * then reads back field values, column states and drawn cells. Rows changed after that show up
 * only through another refresh, so the order insert, set job, refresh matters. Frames with a
 * detail grid are checked through Detail(), after the host has been shown. Both fixtures keep one
 * form and panel per test, and free the form before the database fixture is torn down.
 */
#include "areas/jobs/inquiry/job_inq_frames.h"

#include <gtest/gtest.h>

#include "areas/items/tests/char_test_support.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/neighbour_services.h"
#include "platform/ui/controls/containers.h"

using namespace jobs;

namespace {

// A form filled by a panel, where the frames are placed.
void MakeFrameHost(ui::TForm*& host, ui::TPanel*& panel) {
  // Both pointers are handed back by reference. The panel gets the form as owner and parent, so
  // the fixtures free just the form.
  host = ui::Create<ui::TForm>(nullptr);
  host->SetBounds(0, 0, 800, 600);
  panel = new ui::TPanel(host);
  panel->SetParent(host);
  panel->SetAlign(ui::TAlign::alClient);
}

// Starts with one job, J1, in status RELEASED and without lines. That status counts as unfinished,
// which the test of the unit cost warning relies on.
class JobInqFramesTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBSTATS) VALUES ('J1', 'First', 'RELEASED')");
    MakeFrameHost(host_, panel_);
  }
  void TearDown() override {
    // The form goes first, while the database that its frames read from is still set up.
    host_->Free();
    CodesTest::TearDown();
  }
  void Line(int no, const std::string& inOut, double qty, double actQty, double extCost, double actCost,
            const std::string& primary = "F", const char* finalReceipt = nullptr) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, EXTCOST, "
         "UNITCOST, ACTCOST, PRIMOUT, FINAL_RECEIPT, SUBCON_SERV_ELIGIBLE) VALUES (?, 'J1', ?, ?, 'Descriptor', "
         "'Descriptor', ?, ?, ?, ?, ?, ?, ?, ?, 'F')",
         {no, no, "R" + std::to_string(no), inOut, qty, actQty, extCost, qty == 0 ? 0.0 : extCost / qty, actCost,
          primary, finalReceipt ? base::Variant(std::string(finalReceipt)) : base::Variant()});
  }
  // The job number has to be set before the refresh that reads its rows. The host isn't shown
  // here, so tests that look at a detail frame create theirs directly and call Show in between.
  template <class T>
  T* Frame() {
    auto* frame = coreui::TFrmSqlGrid::CreateInControl<T>(panel_);
    frame->SetJobNo("J1");
    frame->RefreshData();
    return frame;
  }
  // The result of FindColumn is dropped; the null start value is what lets a caller's ASSERT_NE
  // notice a missing column.
  ui::TGridColumn* Column(coreui::TFrmSqlGrid& frame, const std::string& field) {
    ui::TGridColumn* column = nullptr;
    frame.FindColumn(field, column);
    return column;
  }
  // Moves the frame's current row to the key as a side effect. A failed lookup is reported with
  // the key but doesn't stop the test, because the ASSERT macros can't be used in a function that
  // returns a value.
  double Value(coreui::TFrmSqlGrid& frame, const std::string& keyField, double key, const std::string& field) {
    EXPECT_TRUE(frame.LocateRow(keyField, {base::Variant(key)}, 0)) << key;
    return frame.GetFieldFloat(field);
  }
  ui::TForm* host_ = nullptr;
  ui::TPanel* panel_ = nullptr;
};

TEST_F(JobInqFramesTest, AnEstimateOfZeroGivesAHundredPercentAndAZeroJobQuantityDividesByOne) {
  Line(1, "Input", 2, 2, 0, 3);     // estimate 0, actual 6
  Line(2, "Input", 5, 5, 10, 3);    // estimate 10, actual 15
  Line(9, "Output", 0, 0, 0, 0, "T");  // primary output without quantity
  auto* frame = Frame<TJobInputsCostsFrm>();
  // There is no estimate to divide the variance of 6 by, so the percentage is fixed at 100.
  EXPECT_DOUBLE_EQ(Value(*frame, "JOBDETNO", 1, "PERC_VAR_TOTAL"), 100);
  EXPECT_DOUBLE_EQ(Value(*frame, "JOBDETNO", 1, "VARIANCE_TOTAL"), 6);
  // (15 - 10) / 10 gives 50 percent.
  EXPECT_DOUBLE_EQ(Value(*frame, "JOBDETNO", 2, "PERC_VAR_TOTAL"), 50);
  // The primary output has quantity 0 and counts as 1, so the unit costs equal the totals of 10
  // and 15.
  EXPECT_DOUBLE_EQ(Value(*frame, "JOBDETNO", 2, "EST_COST_UNIT"), 10);
  EXPECT_DOUBLE_EQ(Value(*frame, "JOBDETNO", 2, "ACT_COST_UNIT"), 15);
  // With a primary output of 4 made of 5 planned: estimates per 5, actuals per 4.
  Exec("UPDATE JOBDETL SET QTY = 5, ACTQTY = 4 WHERE JOBDETNO = 9");
  frame->RefreshData();
  // 10 / 5 planned gives 2, and 15 / 4 made gives 3.75. Estimate and actual have different
  // divisors, so a unit variance isn't simply the total variance scaled down.
  EXPECT_DOUBLE_EQ(Value(*frame, "JOBDETNO", 2, "EST_COST_UNIT"), 2);
  EXPECT_DOUBLE_EQ(Value(*frame, "JOBDETNO", 2, "ACT_COST_UNIT"), 3.75);
  EXPECT_DOUBLE_EQ(Value(*frame, "JOBDETNO", 1, "PERC_VAR_UNIT"), 100);
  // No primary output at all: by 1 as well.
  Exec("DELETE FROM JOBDETL WHERE JOBDETNO = 9");
  frame->RefreshData();
  EXPECT_DOUBLE_EQ(Value(*frame, "JOBDETNO", 2, "EST_COST_UNIT"), 10);
}

TEST_F(JobInqFramesTest, UnitCostsOfAnUnfinishedJobCarryTheWarningAndTotalsNever) {
  Line(2, "Input", 5, 5, 10, 3);
  auto* frame = Frame<TJobInputsCostsFrm>();
  TRadioGroupUnitTotal& switcher = *frame->UnitTotal();
  EXPECT_EQ(switcher.Warning->Caption(),
            "Warning - This Job is not yet Finished. The Actual Costs will NOT be accurate.");
  // The caption is set even while the warning is hidden, since the frame opens on totals.
  EXPECT_FALSE(switcher.Warning->Visible());
  EXPECT_TRUE(Column(*frame, "EST_COST_TOTAL")->Visible());
  EXPECT_FALSE(Column(*frame, "EST_COST_UNIT")->Visible());
  // Index 1 is the unit view and index 0 the totals. Switching swaps the visible columns without a
  // refresh.
  switcher.Group->UserSelect(1);
  EXPECT_TRUE(switcher.Warning->Visible());
  EXPECT_EQ(switcher.Panel->Height(), 60);
  EXPECT_FALSE(Column(*frame, "EST_COST_TOTAL")->Visible());
  EXPECT_TRUE(Column(*frame, "PERC_VAR_UNIT")->Visible());
  // The unit view stays selected here, so the status read by the refresh is the sole reason for
  // the warning to go.
  for (const char* status : {"FINISHED", "CLOSED"}) {
    Exec("UPDATE JOBS SET JOBSTATS = ?", {std::string(status)});
    frame->RefreshData();
    EXPECT_FALSE(switcher.Warning->Visible()) << status;
  }
  // The job is unfinished again, so now the totals view alone must keep the warning hidden.
  Exec("UPDATE JOBS SET JOBSTATS = 'NEW'");
  switcher.Group->UserSelect(0);
  frame->RefreshData();
  EXPECT_FALSE(switcher.Warning->Visible());
}

TEST_F(JobInqFramesTest, AnOutputIsGreenOnlyWithAFinalReceipt) {
  Line(1, "Output", 5, 5, 0, 0, "T");                          // all received, not final
  Line(2, "Output", 5, 5, 0, 0, "F", "2026/03/01 10:00:00");  // all received and final
  Line(3, "Output", 5, 0, 0, 0, "F", "2026/03/01 10:00:00");  // final without receipt
  auto* frame = Frame<TJobOutputsStatusFrm>();
  std::string complete;
  for (double no : {1, 2, 3}) {
    frame->LocateRow("JOBDETNO", {base::Variant(no)}, 0);
    complete += frame->GetFieldText("COMPLETE");
  }
  EXPECT_EQ(complete, "SAN");
  ui::TGridColumn* refId = Column(*frame, "REFID");
  ASSERT_NE(refId, nullptr);
  // The primary output first, then by line.
  EXPECT_EQ(frame->Grid1->DrawCell(0, refId).FontColor, ui::clWindowText);
  EXPECT_EQ(frame->Grid1->DrawCell(1, refId).FontColor, ui::clGreen);
  ui::TCellDrawInfo none = frame->Grid1->DrawCell(2, refId);
  EXPECT_EQ(none.FontColor, ui::clRed);
  EXPECT_TRUE(none.FontStyle & ui::fsBold);
}

TEST_F(JobInqFramesTest, AnInputLineIsCompleteWhenIssuedPastItsQuantityInItsDirection) {
  // For a negative quantity, going past it means going lower: -3 is beyond -2, so the line is
  // complete just as 5 of 4 is.
  Line(1, "Input", -2, -3, 0, 0);
  Line(2, "Input", 4, 5, 0, 0);
  Line(3, "Input", 4, 1, 0, 0);
  Line(4, "Input", 4, 0, 0, 0);
  auto* frame = Frame<TJobInputsStatusFrm>();
  std::string complete;
  for (double no : {1, 2, 3, 4}) {
    frame->LocateRow("JOBDETNO", {base::Variant(no)}, 0);
    complete += frame->GetFieldText("COMPLETE");
  }
  EXPECT_EQ(complete, "AASN");
  // 1 issued of 4 is 25 percent.
  EXPECT_DOUBLE_EQ(Value(*frame, "JOBDETNO", 3, "PERC_COMPL"), 25);
}

TEST_F(JobInqFramesTest, AnOutsideSequenceHidesTheLabourAndAnInsideOneShowsItsLabourByDate) {
  // The two labour entries bring the inside sequence's 4 completed and 3 hours.
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, ORDERQTY, COMPQTY, SCRAPQTY, SETUPHOURS, LABORHOUR) "
       "VALUES (1, 'J1', '10-CUT', 'F', 10, 0, 0, 1, 0)");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, ORDERQTY, COMPQTY, SCRAPQTY, SETUPHOURS, LABORHOUR) "
       "VALUES (2, 'J1', '20-PLATE', 'T', 10, 0, 0, 0, 0)");
  Exec("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME) VALUES (1, 7, 'Smith')");
  // The later work date is inserted first and has the lower key, so the order 12, 11 can come only
  // from sorting by date. This entry has no start time, which must draw as an empty cell.
  Exec("INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, WORKDATE, EMPNO, LABORHOUR, COMPQTY) VALUES "
       "(11, 1, 'J1', '2026/02/03', 7, 1, 1)");
  Exec("INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, WORKDATE, EMPNO, LABORHOUR, COMPQTY, LABR_START_TIME) VALUES "
       "(12, 1, 'J1', '2026/02/01', 7, 2, 3, '2026/02/01 07:05:00')");
  auto* frame = coreui::TFrmSqlGrid::CreateInControl<TJobStagesStatusSubLaborFrm>(panel_);
  host_->Show();
  frame->SetJobNo("J1");
  frame->RefreshData();
  auto* labour = dynamic_cast<TJobLaborFrm*>(frame->Detail());
  ASSERT_NE(labour, nullptr);
  EXPECT_TRUE(frame->DetailPanel()->Visible());
  std::string order;
  for (labour->Query().First(); !labour->Query().Eof(); labour->Query().Next())
    order += labour->Query().FieldByName("UNIID").AsString() + ",";
  EXPECT_EQ(order, "12,11,");
  ui::TGridColumn* start = Column(*labour, "LABR_START_TIME");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(labour->Grid1->DrawCell(0, start).Text, "07:05");
  // In the regional short time format.
  const std::string kept = core::RegionalFormats().ShortTimeFormat;
  core::RegionalFormats().ShortTimeFormat = "h:nn am/pm";
  EXPECT_EQ(labour->Grid1->DrawCell(0, start).Text, "7:05 AM");
  core::RegionalFormats().ShortTimeFormat = kept;
  EXPECT_EQ(labour->Grid1->DrawCell(1, start).Text, "");
  // 10 ordered less the 1 + 3 completed by the labour entries.
  EXPECT_DOUBLE_EQ(frame->GetFieldFloat("REMAINING"), 6);
  // Moving the current row is enough to hide or show the detail panel. Returning to sequence 1
  // further down must bring back both of its entries.
  frame->LocateRow("REFNO", {base::Variant(2.0)}, 0);
  EXPECT_FALSE(frame->DetailPanel()->Visible());
  // The hours of the outside sequence are blanked in grey.
  ui::TCellDrawInfo hours = frame->Grid1->DrawCell(1, Column(*frame, "EST_SHOURS"));
  EXPECT_EQ(hours.Text, "");
  EXPECT_EQ(hours.Color, 0xE9ECEDu);
  frame->LocateRow("REFNO", {base::Variant(1.0)}, 0);
  EXPECT_TRUE(frame->DetailPanel()->Visible());
  EXPECT_EQ(labour->Query().RecordCount(), 2);
}

TEST_F(JobInqFramesTest, TheSummaryGroupsRoutingAndLineCostsByClass) {
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE) VALUES (1, 'J1', '10-CUT', 'F')");
  Exec("INSERT INTO STAGECOST (UNIID, JOBNO, REFNO, TYPES, PLANNEDCOST, COST) VALUES (1, 'J1', 1, 'LABOR', 20, 25)");
  // Both amounts are 0, so this class must not appear in the summary.
  Exec("INSERT INTO STAGECOST (UNIID, JOBNO, REFNO, TYPES, PLANNEDCOST, COST) VALUES (2, 'J1', 1, 'SETUP', 0, 0)");
  Exec("INSERT INTO STAGECOST (UNIID, JOBNO, REFNO, TYPES, PLANNEDCOST, COST) VALUES (3, 'J1', 1, 'FIXOH', 4, 0)");
  Line(2, "Input", 5, 5, 10, 3);
  auto* frame = Frame<TJobCostsSumFrm>();
  std::string types;
  // Each name is followed by a comma so the searches below can match the end of a name. Setup is
  // searched without it, to catch any name containing it.
  for (frame->Query().First(); !frame->Query().Eof(); frame->Query().Next())
    types += frame->Query().FieldByName("COST_TYPE").AsString() + ",";
  EXPECT_NE(types.find("Labor,"), std::string::npos);
  EXPECT_NE(types.find("MfgOH,"), std::string::npos);
  EXPECT_NE(types.find("Descriptor,"), std::string::npos);
  EXPECT_EQ(types.find("Setup"), std::string::npos);  // nothing planned or spent
  EXPECT_TRUE(frame->LocateRow("COST_TYPE", {base::Variant("MfgOH")}, 0));
  // Planned 4 and spent 0: (0 - 4) / 4 is -100 percent.
  EXPECT_DOUBLE_EQ(frame->GetFieldFloat("PERC_VAR_TOTAL"), -100);
  ui::TGridColumn* est = Column(*frame, "EST_COST_TOTAL");
  ASSERT_NE(est, nullptr);
  EXPECT_EQ(est->FooterKind, ui::TSummaryKind::skSum);
}

TEST_F(JobInqFramesTest, TheStockTransactionFrameOfANonStockLineShowsTheEntryItself) {
  Line(1, "Input", 2, 2, 0, 3);
  // No stock history row is added, so the location and quantity shown must come from this entry.
  Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST, LOCATION) VALUES (5, 'J1', 1, 2, 3, 'Non-Stock')");
  auto* frame = coreui::TFrmSqlGrid::CreateInControl<TJobInputsStatusSubTransFrm>(panel_);
  host_->Show();
  frame->SetJobNo("J1");
  frame->RefreshData();
  // The cast also checks the kind of detail frame: a non-stock line gets this one, while the stock
  // lines in the next test get TJobDtlInvTransFrm.
  auto* trans = dynamic_cast<TJobDtlInvIssTransFrm*>(frame->Detail());
  ASSERT_NE(trans, nullptr);
  ASSERT_TRUE(trans->HasRecords());
  EXPECT_EQ(trans->GetFieldText("TRANSLOC"), "Non-Stock");
  EXPECT_DOUBLE_EQ(trans->GetFieldFloat("JOBTRANSQTY"), 2);
  ui::TGridColumn* qty = Column(*trans, "JOBTRANSQTY");
  ASSERT_NE(qty, nullptr);
  EXPECT_TRUE(qty->Visible());
}

TEST_F(JobInqFramesTest, TheStockTransactionFrameOfAStockLineShowsTheStockHistoryNegatedForIssues) {
  Line(1, "Input", 5, 5, 0, 0);
  // Line() writes the type Descriptor, so a stock line has to be changed afterwards.
  Exec("UPDATE JOBDETL SET TYPES = 'Stock', LINETYPE = 'Stock' WHERE JOBDETNO = 1");
  Line(2, "Output", 4, 4, 0, 0, "T");
  Exec("UPDATE JOBDETL SET TYPES = 'Stock', LINETYPE = 'Stock' WHERE JOBDETNO = 2");
  Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST, LOCATION) VALUES (5, 'J1', 1, 5, 2, 'A')");
  // UNIQFORREC 5 ties this history row to entry 5 above. The issue is stored as -5 and must be
  // shown as 5.
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST, UNIQFORREC) VALUES (501, 'R1', 'BIN-3', "
       "'ISSUE', -5, 2, 5)");
  Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST, LOCATION) VALUES (6, 'J1', 2, 4, 3, 'B')");
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST, UNIQFORREC) VALUES (502, 'R2', 'BIN-4', "
       "'RECEIPT', 4, 3, 6)");
  auto* inputs = coreui::TFrmSqlGrid::CreateInControl<TJobInputsStatusSubTransFrm>(panel_);
  host_->Show();
  inputs->SetJobNo("J1");
  inputs->RefreshData();
  auto* issues = dynamic_cast<TJobDtlInvTransFrm*>(inputs->Detail());
  ASSERT_NE(issues, nullptr);
  ASSERT_TRUE(issues->HasRecords());
  EXPECT_DOUBLE_EQ(issues->GetFieldFloat("INVTRANSQTY"), 5);
  // The location is that of the history row, not the A of the job entry.
  EXPECT_EQ(issues->GetFieldText("TRANSLOC"), "BIN-3");
  EXPECT_FALSE(Column(*issues, "JOBTRANSQTY")->Visible());
  auto* outputs = coreui::TFrmSqlGrid::CreateInControl<TJobOutputsStatusSubTransFrm>(panel_);
  outputs->Show();
  outputs->SetJobNo("J1");
  outputs->RefreshData();
  auto* receipts = dynamic_cast<TJobDtlInvTransFrm*>(outputs->Detail());
  ASSERT_NE(receipts, nullptr);
  // A receipt is stored as a positive 4 and keeps its sign.
  EXPECT_DOUBLE_EQ(receipts->GetFieldFloat("INVTRANSQTY"), 4);
}

TEST_F(JobInqFramesTest, StockStatusOpensForStockLinesOnlyAndTheSubconPoNumberOpensItsLine) {
  Line(1, "Input", 2, 0, 0, 0);
  Exec("UPDATE JOBDETL SET SUBCON_SERV_ELIGIBLE = 'T', PONAME = 'PO-77' WHERE JOBDETNO = 1");
  Line(2, "Input", 3, 0, 0, 0);
  Exec("UPDATE JOBDETL SET TYPES = 'Stock', LINETYPE = 'Stock', SUBCON_SERV_ELIGIBLE = 'T' WHERE JOBDETNO = 2");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, JOBDETNO) VALUES (55, 'PO-77', 1)");
  std::vector<std::string> opened;
  // Records each call as item/page/mode/line, so one string comparison checks all the arguments.
  coreui::SetShowStockStatusProc([&](const std::string& item, int page, int mode, double line) {
    opened.push_back(item + "/" + std::to_string(page) + "/" + std::to_string(mode) + "/" +
                     std::to_string(static_cast<int>(line)));
  });
  std::vector<double> poLines;
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::POSchedule, coreui::TVyxFormLinker::TOpenProc(
                                      [&](const coreui::TLinkArgs& args) {
                                        poLines.push_back(args.Id);
                                        return true;
                                      }));
  auto* frame = Frame<TJobInptsSubConEligStsFrm>();
  ui::TGridColumn* button = Column(*frame, "STOCK_STATUS_BTN_IDX");
  ASSERT_NE(button, nullptr);
  // The button is clicked on both rows. Row 0 is not a stock line and must open nothing, which
  // leaves the single call for R2.
  for (int row : {0, 1}) {
    frame->Grid1->SetFocusedRow(row);
    frame->Grid1->SetFocusedColumn(button);
    frame->Grid1->UserClickCellButton(0);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"R2/2/0/2"}));
  // Over the button the hint and the hand cursor; elsewhere neither.
  const ui::TRect over = frame->Grid1->CellRect(0, button);
  // Two pixels inside the corner, so the point lies within the cell and not on its border.
  frame->Grid1->UserMouseMove(0, over.Left + 2, over.Top + 2);
  EXPECT_EQ(frame->Grid1->Cursor(), ui::crHandPoint);
  EXPECT_EQ(frame->Grid1->Hint(), "Stock Status");
  EXPECT_TRUE(frame->Grid1->ShowHint);
  const ui::TRect away = frame->Grid1->CellRect(0, Column(*frame, "REFID"));
  frame->Grid1->UserMouseMove(0, away.Left + 2, away.Top + 2);
  EXPECT_EQ(frame->Grid1->Cursor(), ui::crDefault);
  EXPECT_FALSE(frame->Grid1->ShowHint);
  ui::TGridColumn* po = Column(*frame, "PONAME");
  ASSERT_NE(po, nullptr);
  EXPECT_EQ(frame->Grid1->DrawCell(0, po).FontColor, ui::clBlue);
  // Neither an empty PO cell nor another column on the row with a PO number may open anything.
  frame->Grid1->UserClickCell(1, po);  // the stock line has no PO number
  frame->Grid1->UserClickCell(0, Column(*frame, "REFID"));
  EXPECT_TRUE(poLines.empty());
  frame->Grid1->UserClickCell(0, po);
  EXPECT_EQ(poLines, (std::vector<double>{55}));
  // Both handlers are registered globally and refer to local vectors of this test, so they are
  // removed before those go out of scope.
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::POSchedule);
  coreui::SetShowStockStatusProc({});
}

// A stock line of an item with a lot characteristic: its issues show the lot of each stock history row.
class JobInqCharsTest : public items_test::CharsDbTest {
 protected:
  // Unlike the other fixture this one inserts no job; the test adds J1 itself. The form is again
  // freed before the database fixture.
  void SetUp() override {
    CharsDbTest::SetUp();
    MakeFrameHost(host_, panel_);
  }
  void TearDown() override {
    host_->Free();
    CharsDbTest::TearDown();
  }
  ui::TForm* host_ = nullptr;
  ui::TPanel* panel_ = nullptr;
};

TEST_F(JobInqCharsTest, TheStockTransactionFrameShowsTheItemsCharacteristicsAsColumns) {
  // The characteristic is named LOT, and the stock history insert below writes its value to a
  // column of that name.
  DefineChar("LOT", items::TCharType::ctText);
  AddItem("BOLT");
  Assign("BOLT", "LOT");
  Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBSTATS) VALUES ('J1', 'First', 'RELEASED')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY) VALUES (1, 'J1', 1, "
       "'BOLT', 'Stock', 'Stock', 'Input', 5, 5)");
  Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST, LOCATION) VALUES (5, 'J1', 1, 5, 2, 'A')");
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST, UNIQFORREC, LOT) VALUES (501, 'BOLT', "
       "'BIN-3', 'ISSUE', -5, 2, 5, 'L-7')");
  auto* inputs = coreui::TFrmSqlGrid::CreateInControl<TJobInputsStatusSubTransFrm>(panel_);
  host_->Show();
  inputs->SetJobNo("J1");
  inputs->RefreshData();
  auto* issues = dynamic_cast<TJobDtlInvTransFrm*>(inputs->Detail());
  ASSERT_NE(issues, nullptr);
  ASSERT_TRUE(issues->HasRecords());
  // Read from the history row that entry 5 is tied to by UNIQFORREC.
  EXPECT_EQ(issues->GetFieldText("LOT"), "L-7");
  ui::TGridColumn* lot = nullptr;
  ASSERT_TRUE(issues->FindColumn("LOT", lot));
  ASSERT_NE(lot, nullptr);
  EXPECT_TRUE(lot->Visible());
  // The column is found by the characteristic's name but is headed by a separate label.
  EXPECT_EQ(lot->Caption(), "LOT label");
}

// The progress indicators' drop-downs open on the job, with its rows read.
TEST_F(JobInqFramesTest, ADropDownOpensOnTheJobWithItsRows) {
  Line(1, "Input", 2, 1, 0, 0);
  auto* button = new ui::TButton(host_);
  button->SetParent(panel_);
  button->SetBounds(100, 40, 80, 24);
  host_->Show();
  // The frame type is the template argument, and the job number goes in with the call. The test
  // makes no SetJobNo or RefreshData call of its own, so the rows found below were read while
  // opening.
  auto* frame = TJobNoFrm::ShowDropDownBelow<TJobInptsNoSubConStsFrm>(*button, "J1");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->Visible());
  EXPECT_EQ(frame->GetJobNo(), "J1");
  EXPECT_TRUE(frame->HasRecords());
  // The drop-down is released here, before TearDown frees the form with the button.
  frame->Free();
}

}  // namespace
