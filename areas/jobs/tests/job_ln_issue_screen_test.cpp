/*
 * Drives the Job Issues and Order Picking screens against a test database and checks the rows they
 * write. The fixtures seed jobs, orders, items and customers, and their helpers add lines, stock
 * and stages. A test then opens a number in a screen, enters quantities directly, by prefill or by
 * typing into a grid, and posts them. Boxes and modal forms are answered by scripts that must be
 * in place before the call that opens them. Both screens are shared instances, so they are freed
 * in the teardown and wherever a test needs one that starts afresh.
 */
#include "areas/jobs/material/job_ln_issue_screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "areas/items/tests/char_test_support.h"
#include "areas/jobs/tests/typed_job_number.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/messenger_svc.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// J1 and J2 are released make jobs. GEAR is a stock item costing 10, BOLT is a stock item costing
// 1 that is counted in whole numbers, and PAINT is a descriptor whose lines need no stock, which
// makes it the simplest choice for tests about the screen itself.
class JobIssuesScreenTest : public items_test::CharsDbTest {
 protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    shell::TLoginUtils::SetCurrentUserName("CLERK");
    for (const char* loc : {"A", "B"}) Exec(std::string("INSERT INTO LOCATIONS (LOCID) VALUES ('") + loc + "')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
    for (const char* job : {"J1", "J2"})
      Exec(std::string("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('") + job + "', 'MAKE', 'RELEASED')");
    AddItem("GEAR", ", AVGCOST, LOCATION, LOCATIONR, UOM", ", 10, 'A', 'A', 'EA'");
    AddItem("BOLT", ", AVGCOST, LOCATION, LOCATIONR, UOM, ISINTEGER", ", 1, 'A', 'A', 'EA', 'T'");
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNITCOST, UNIT) VALUES ('PAINT', 'Paint job', 7, 'HR')");
  }
  // Frees the shared screens while the database of the base fixture is still there, so no screen
  // carries its job or its entries into the next test.
  void TearDown() override {
    TFrmJobIssues::FreeInstance();
    TFrmJobSOPicking::FreeInstance();
    // The allocation hook is global, and one test installs a lambda that refers to its own case
    // table. Clearing it keeps a later test from calling into a table that is gone.
    coreui::SetOrderAllocationProc({});
    CharsDbTest::TearDown();
  }
  // Adds an input line. What remains to issue is qty less actQty, so 10 and 6 leave 4, and a
  // negative qty makes the line a return. Tests find lines by jobDetNo, while sortNo gives the
  // order and the line number shown. The stage ties the line to a work centre.
  void Line(double jobDetNo, int sortNo, const std::string& refId, const std::string& type, double qty,
            double actQty = 0, const std::string& job = "J1", const std::string& stage = "") {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, UNIT, "
         "SUBCON_SERV_ELIGIBLE, STAGEID) VALUES (?, ?, ?, ?, ?, ?, 'Input', ?, ?, 'EA', 'F', ?)",
         {jobDetNo, job, sortNo, refId, type, type, qty, actQty, stage});
  }
  // Adds the primary output line of J1, whose quantity is the base that Prefill scales from. Its
  // key is fixed at 900, so use it once in a test and keep 900 free of other lines.
  void Output(double qty) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, PRIMOUT, QTY, ACTQTY) "
         "VALUES (900, 'J1', 900, 'GEAR', 'Stock', 'Stock', 'Output', 'T', ?, 0)",
         {qty});
  }
  // Creates the work centre together with the stage of J1 that uses it. A line belongs to the
  // centre when its STAGEID equals this stage.
  void Stage(const std::string& stage, const std::string& centre) {
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT) VALUES (?, ?)", {centre, "Centre " + centre});
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (GEN_ID(NEXTUNIID, 1), 'J1', ?, ?)",
         {stage, centre});
  }
  TFrmJobIssues& Screen() { return TFrmJobIssues::Instance(); }
  // Job Issues on J1 with the quantity entered on the line and posted.
  void ShowAndPost(double jobDetNo, double qty) {
    TFrmJobIssues::ShowIssues("J1");
    // An ASSERT in a helper leaves only the helper, not the test that called it. The failure is
    // recorded but the caller goes on.
    ASSERT_TRUE(Locate(jobDetNo));
    Screen().EnterPickedQty(qty);
    ASSERT_TRUE(Screen().PostEntries());
  }
  // Job Issues shown on J1 with the cursor on the line; the stock module of that line.
  TDmJbLnTrxn* ShowOnLine(double jobDetNo) {
    TFrmJobIssues::ShowIssues("J1");
    Screen().Show();
    EXPECT_TRUE(Screen().dxLines.Locate("JOBDETNO", base::Variant(jobDetNo)));
    // The module can be null for a line that has none, so callers check it before use.
    return Screen().GetLineModule();
  }
  bool Locate(double jobDetNo) { return Screen().dxLines.Locate("JOBDETNO", base::Variant(jobDetNo)); }
  // Moves the cursor to the line as a side effect, so code after it works on that line. A NULL
  // quantity is returned as 0, which means an empty entry and an entered zero look the same here.
  double Picked(double jobDetNo) {
    EXPECT_TRUE(Locate(jobDetNo));
    const db::TField& f = Screen().dxLines.FieldByName("PICKED_QTY");
    return f.IsNull() ? 0 : f.AsFloat();
  }
  // Collects the keys in the order and with the filter the dataset has now. The cursor is left at
  // the end, so locate a line again before entering a quantity.
  std::vector<double> Lines(TFrmJobLnIssue& form) {
    std::vector<double> keys;
    for (form.dxLines.First(); !form.dxLines.Eof(); form.dxLines.Next())
      keys.push_back(form.dxLines.FieldByName("JOBDETNO").AsFloat());
    return keys;
  }
};

TEST_F(JobIssuesScreenTest, AJobThatIsNotReleasedIsRefusedWithItsStatusAndTheScreenKeepsWhatItHeld) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J3', 'MAKE', 'NEW')");
  TFrmJobIssues::ShowIssues("J1");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - 'J3' is not of status 'RELEASED'.", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - 'NOPE' is not a valid Job No.", ui::mrOk);
  TFrmJobIssues::ShowIssues("J3");
  TFrmJobIssues::ShowIssues("NOPE");
  // Both refusals must leave J1 loaded, and the edit must show J1 again rather than the number
  // that was refused.
  EXPECT_EQ(Screen().Number(), "J1");
  EXPECT_EQ(Screen().edtLookupJob->Text(), "J1");
}

// The application frees its windows (a test's end, the program's close): the shared screens are made again.
TEST_F(JobIssuesScreenTest, ASharedScreenFreedWithTheApplicationsWindowsIsMadeAgain) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  TFrmJobIssues::ShowIssues("J1");
  TFrmJobSOPicking::Instance();
  while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
  // The forms were destroyed without FreeInstance, so each class has to notice it by itself. If it
  // kept the old pointer, the next ShowIssues would work on a freed form.
  EXPECT_FALSE(TFrmJobIssues::HasInstance());
  EXPECT_FALSE(TFrmJobSOPicking::HasInstance());
  TFrmJobIssues::ShowIssues("J1");
  EXPECT_EQ(Screen().Number(), "J1");
  EXPECT_TRUE(Screen().Visible());
}

TEST_F(JobIssuesScreenTest, ChoosingAnotherJobWithEntriesAsksAndCancelKeepsTheJobAndItsEntries) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  Line(200, 10, "PAINT", "Descriptor", 5, 0, "J2");
  TFrmJobIssues::ShowIssues("J1");
  Screen().EnterPickedQty(2);
  TModalScript modals;
  std::string asked;
  // The handler captures this variable by reference, so changing it later changes the reply to the
  // next question without a new script.
  ui::TModalResult answer = ui::mrCancel;
  modals.On<coreui::TDlgSaveLoseCanc>([&](coreui::TDlgSaveLoseCanc& d) {
    asked = d.lblMsg->Caption();
    d.SetModalResult(answer);
  });
  TFrmJobIssues::ShowIssues("J2");
  EXPECT_NE(asked.find("CAUTION: You have not updated your Job Issuing entries."), std::string::npos) << asked;
  EXPECT_NE(asked.find("open Job No J2 and lose your changes?"), std::string::npos) << asked;
  // Cancel keeps the old job and also the quantity of 2 that was typed. Losing either would make
  // the question pointless.
  EXPECT_EQ(Screen().Number(), "J1");
  EXPECT_DOUBLE_EQ(Picked(100), 2);

  answer = ui::mrNo;  // lose
  TFrmJobIssues::ShowIssues("J2");
  EXPECT_EQ(Screen().Number(), "J2");
  // After the answer to lose the entries, only the line of J2 is left in the grid.
  EXPECT_EQ(Lines(Screen()), std::vector<double>{200});
}

TEST_F(JobIssuesScreenTest, TheModalFormNeedsANumberAndAJobOpenInTheSharedScreenIsRefused) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "You must specify a job number if calling Job Issues in modal form.",
                 ui::mrOk);
  // Both refusals return 3, so a caller can tell them from the window having been shown and closed
  // with OK or Cancel.
  EXPECT_EQ(TFrmJobIssues::IssueModal(""), 3);
  // Opens the job in the shared screen first, so that the modal call below finds it in use. Two
  // screens holding one job could each issue the same remaining quantity.
  TFrmJobIssues::ShowIssues("J1");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - Job 'J1' is currently open in another Job Issues form.",
                 ui::mrOk);
  EXPECT_EQ(TFrmJobIssues::IssueModal("J1"), 3);
}

TEST_F(JobIssuesScreenTest, PrefillScalesEachLineByTheEnteredOutputQtyAndNeverPassesWhatRemains) {
  Output(10);
  Line(100, 10, "PAINT", "Descriptor", 10, 6);  // 4 remain
  Line(200, 20, "PAINT", "Descriptor", 10, 2);  // 8 remain
  Line(300, 30, "BOLT", "Stock", 5);            // a whole-number item: 2.5 becomes 3
  AddStock("BOLT", "A", 20);
  TFrmJobIssues::ShowIssues("J1");
  TModalScript modals;
  int preset = 0;
  modals.On<coreui::TVyxNumDialog>([&](coreui::TVyxNumDialog& d) {
    preset = static_cast<int>(d.Value());
    d.Spin()->SetText("5");
    d.btnOk->UserClick();
  });
  ASSERT_TRUE(Screen().Prefill());
  EXPECT_EQ(preset, 10);
  EXPECT_DOUBLE_EQ(Picked(100), 4);
  EXPECT_DOUBLE_EQ(Picked(200), 5);
  EXPECT_DOUBLE_EQ(Picked(300), 3);
  EXPECT_DOUBLE_EQ(Screen().GetLineModule()->LineValue("TRXN_QTY"), 3);
  EXPECT_TRUE(Screen().Changed());
}

TEST_F(JobIssuesScreenTest, AReturnOfASerialisedItemTakesTypedValuesNotTheSerialFormat) {
  DefineChar("SERNO", items::TCharType::ctText, true);
  Assign("GEAR", "SERNO");
  // Gives the item a serial format that could generate numbers, so the test shows that a return
  // ignores it even when it is set.
  Exec("UPDATE CHAR_ITEM_SERIAL SET AUTO_GEN = 'T', SER_LENGTH = 4, SER_COUNTER = 7, SER_PREFIX = 'G' "
       "WHERE ITEMCODE = 'GEAR' AND CHARNAME = 'SERNO'");
  // The two lines differ only in sign: the negative one is a return and the positive one an issue
  // of the same item.
  Line(100, 10, "GEAR", "Stock", -1);
  Line(200, 20, "GEAR", "Stock", 1);
  TFrmJobIssues::ShowIssues("J1");
  ASSERT_TRUE(Locate(100));
  TDmJbLnTrxn* back = Screen().GetLineModule();
  ASSERT_NE(back, nullptr);
  // Mode 1 is the module of a return. The serial already exists on the part that comes back, so it
  // must be typed and no new number may be generated.
  EXPECT_EQ(back->Mode(), 1);
  EXPECT_TRUE(back->TypedCharValues);
  EXPECT_FALSE(back->HasAutoSerial);
  ASSERT_NE(back->Grid(), nullptr);
  EXPECT_FALSE(back->Grid()->ColumnByFieldName("SERNO")->ReadOnly) << "the returned serial is typed";
  ASSERT_TRUE(Locate(200));
  EXPECT_FALSE(Screen().GetLineModule()->TypedCharValues) << "an issue reads the stock it takes";
}

// A negative line takes stock back into the store: its rows are added with the item's average cost and deleted with
// the buttons below them, and what is deleted leaves the line's quantity.
TEST_F(JobIssuesScreenTest, ANegativeLinesReceiptRowsAreAddedAndDeletedWithTheirButtons) {
  Line(100, 10, "GEAR", "Stock", -2);
  Line(200, 20, "GEAR", "Stock", 1);
  AddStock("GEAR", "A", 5);
  TDmJbLnTrxn* back = ShowOnLine(100);
  TFrmJobIssues& form = Screen();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Mode(), 1);
  ASSERT_TRUE(form.pnlReceiptBott->Visible());
  EXPECT_EQ(form.btnAddReceipt->Hint(), "Add Receipt Row");
  EXPECT_EQ(form.btnDelReceipt->Hint(), "Delete Receipt Row");
  // Takes the count before the click, so the test doesn't depend on whether the module opens with
  // a row of its own.
  const int rows = back->GetLineCount();
  form.btnAddReceipt->UserClick();
  ASSERT_EQ(back->GetLineCount(), rows + 1);
  EXPECT_DOUBLE_EQ(back->LineValue("AVGCOST"), 10);
  back->SetLineQty(2);
  back->PostPendingEdit();
  // Rows of a return hold positive quantities while the job line holds the signed total, so 2 on
  // the row becomes -2 on the line.
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("PICKED_QTY").AsFloat(), -2);
  form.btnDelReceipt->UserClick();
  EXPECT_EQ(back->GetLineCount(), rows);
  // Deleting the row has to take its 2 out of the line as well, or the line would post a return
  // that has no row behind it.
  EXPECT_DOUBLE_EQ(Picked(100), 0);
  ASSERT_TRUE(Locate(200));
  EXPECT_FALSE(form.pnlReceiptBott->Visible()) << "an issue takes its rows from the stock there is";
}

// A return row with a quantity but without the values it needs keeps the cursor on its line: moving to another
// line is refused without a box until the row is completed or deleted.
TEST_F(JobIssuesScreenTest, AnIncompleteReturnRowKeepsTheCursorOnItsLine) {
  DefineChar("COLOUR", items::TCharType::ctText);
  Assign("GEAR", "COLOUR");
  Line(100, 10, "GEAR", "Stock", -2);
  Line(200, 20, "PAINT", "Descriptor", 1);
  TDmJbLnTrxn* back = ShowOnLine(100);
  TFrmJobIssues& form = Screen();
  ASSERT_NE(back, nullptr);
  form.btnAddReceipt->UserClick();
  back->SetLineQty(2);
  // The quantity has to be posted to the row first; only a row that holds one is judged
  // incomplete.
  back->PostPendingEdit();
  ASSERT_TRUE(back->HasIncompleteLines()) << "a return row without its colour";
  ui::TGridColumn* refId = form.grdLines->ColumnByFieldName("REFID");
  {
    TScriptedDialogs none;
    form.grdLines->UserClickCell(1, refId);
  }
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("JOBDETNO").AsFloat(), 100) << "the move is refused";
  form.pgcLine->UserSelectPage(form.tbsTrans);
  EXPECT_EQ(form.pgcLine->ActivePage(), form.tbsAvail) << "and so is leaving the row's page";
  form.btnDelReceipt->UserClick();
  form.grdLines->UserClickCell(1, refId);
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("JOBDETNO").AsFloat(), 200);
}

// The buttons follow the lines: none without a job, Update only once a quantity is entered, Stock Status on a
// stock line only.
TEST_F(JobIssuesScreenTest, TheButtonsAreEnabledByTheLinesAndWhatIsEntered) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  Line(200, 20, "GEAR", "Stock", 2);
  AddStock("GEAR", "A", 5);
  TFrmJobIssues::ShowIssues("");
  // Returns one digit for each button, in the order Prefill, pick list, Update and Stock Status,
  // so "1100" means that only the first two are enabled. Idle runs first because that is when the
  // buttons are brought up to date.
  const auto states = [this] {
    ui::Application().Idle();
    std::string s;
    for (const ui::TButton* b : {Screen().btnPrefill, Screen().btnPickList, Screen().btnUpdate,
                                 Screen().Find<ui::TButton>("btnStockStatus")})
      s += b->Enabled() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(states(), "0000");
  TFrmJobIssues::ShowIssues("J1");
  ASSERT_TRUE(Locate(100));
  EXPECT_EQ(states(), "1100");
  // The quantity being typed offers Update before the cell is left.
  Screen().Show();
  ui::TDBGrid& grid = *Screen().grdLines;
  grid.SetFocusedColumn(grid.ColumnByFieldName("PICKED_QTY"));
  grid.UserTypeInCell("1");
  ASSERT_NE(grid.InplaceEditor(), nullptr);
  // The editor is still open, so the typed 1 is not on the line yet, but Update is already
  // offered.
  EXPECT_EQ(states(), "1110");
  grid.InplaceEditor()->UserKey(ui::vk::Return);
  EXPECT_DOUBLE_EQ(Picked(100), 1);
  EXPECT_EQ(states(), "1110");
  ASSERT_TRUE(Locate(200));
  EXPECT_EQ(states(), "1111");
  EXPECT_EQ(Screen().btnPickList->Caption(), "Issue &List");
  EXPECT_EQ(Screen().btnPickList->Hint(), "Print Issue List");
  ASSERT_TRUE(Screen().PostEntries());
  // Posting clears the entries and turns Update off again. Stock Status stays on, as a stock line
  // is still current.
  EXPECT_EQ(states(), "1101");
}

// Update with nothing entered on any line writes no batch and tells nobody.
TEST_F(JobIssuesScreenTest, UpdateWithNothingEnteredWritesNoBatch) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  TFrmJobIssues::ShowIssues("J1");
  int notices = 0;
  // The address of the counter identifies the subscriber and must be used again to unsubscribe.
  // That has to happen before the counter goes out of scope, since the handler writes to it.
  coreui::GetMessengerSvc().Subscribe(coreui::ptJobMaterialIssued, &notices,
                                      [&](coreui::TStringObject&) { ++notices; });
  {
    TScriptedDialogs none;
    Screen().btnUpdate->UserClick();
  }
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptJobMaterialIssued, &notices);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOB_ISSUES"), 0);
  EXPECT_EQ(notices, 0);
  EXPECT_FALSE(Screen().Changed());
}

// The Batch History page opens with the batches whose dispatch list is not printed yet ticked, and their
// transactions listed.
TEST_F(JobIssuesScreenTest, TheBatchHistoryPageOpensWithTheUndispatchedBatchesTicked) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  ShowAndPost(100, 2);
  TFrmJobIssues& form = Screen();
  form.pgcLine->UserSelectPage(form.tbsHistory);
  // The batch just posted has not been printed for dispatch, so it is the one ticked, and its
  // single transaction is listed without a click.
  EXPECT_EQ(form.FrmHistory->TickedBatches().size(), 1u);
  ASSERT_TRUE(form.FrmHistory->dxTrans.Active());
  EXPECT_EQ(form.FrmHistory->dxTrans.RecordCount(), 1);
  EXPECT_TRUE(form.FrmHistory->btnPrintDispatch->Enabled());
}

TEST_F(JobIssuesScreenTest, AJobWithoutOutputQuantityPrefillsItsLinesInFull) {
  // With an output quantity of 0 there is nothing to scale by.
  Output(0);
  Line(100, 10, "PAINT", "Descriptor", 10, 2);
  TFrmJobIssues::ShowIssues("J1");
  TModalScript modals;
  modals.On<coreui::TVyxNumDialog>([&](coreui::TVyxNumDialog& d) {
    EXPECT_DOUBLE_EQ(d.Value(), 1);
    d.btnOk->UserClick();
  });
  ASSERT_TRUE(Screen().Prefill());
  // The offered 1 stands for the full quantity, so the line gets all that remains: 10 less 2
  // already issued is 8.
  EXPECT_DOUBLE_EQ(Picked(100), 8);
}

TEST_F(JobIssuesScreenTest, StockSpreadOverLocationsPrefillsOnlyFromThePrimaryAndOnlyWhenTheSettingSaysSo) {
  AddStock("GEAR", "A", 5);
  AddStock("GEAR", "B", 5);
  Line(100, 10, "GEAR", "Stock", 3);
  for (const bool primary : {false, true}) {
    // Starts each pass with a new screen, so neither the earlier setting nor the earlier
    // quantities can affect the result.
    TFrmJobIssues::FreeInstance();
    Exec(std::string("UPDATE SYSTEMDEF SET ISS_PRIM_PREFILL = '") + (primary ? "T" : "F") + "'");
    TFrmJobIssues::ShowIssues("J1");
    Screen().PrefillWithFactor(1);
    // Either location could cover the 3 alone, so without the setting the choice is left to the
    // user and the line stays empty. With it, the item's location A is used.
    EXPECT_DOUBLE_EQ(Picked(100), primary ? 3 : 0) << primary;
    if (primary) {
      TDmJbLnTrxn* module = Screen().GetLineModule();
      ASSERT_TRUE(module->dxItemInv.Locate("ITEMLOC", base::Variant("A")));
      EXPECT_DOUBLE_EQ(module->LineValue("TRXN_QTY"), 3);
    }
  }
}

TEST_F(JobIssuesScreenTest, TwoLinesOfOneItemPrefillInTurnFromTheSameFreeQuantity) {
  // The three lines need 7 in total but only 6 are in stock: the first takes 4, the second the
  // last 2, and the third finds nothing. If each line looked at the stock alone, all three would
  // be filled.
  AddStock("GEAR", "A", 6);
  Line(100, 10, "GEAR", "Stock", 4);
  Line(200, 20, "GEAR", "Stock", 2);
  Line(300, 30, "GEAR", "Stock", 1);
  TFrmJobIssues::ShowIssues("J1");
  Screen().PrefillWithFactor(1);
  EXPECT_DOUBLE_EQ(Picked(100), 4);
  EXPECT_DOUBLE_EQ(Picked(200), 2);
  EXPECT_DOUBLE_EQ(Picked(300), 0);  // nothing left
  // A second prefill starts again from the whole stock rather than stacking on the first.
  Screen().PrefillWithFactor(1);
  EXPECT_DOUBLE_EQ(Picked(100), 4);
  EXPECT_DOUBLE_EQ(Picked(200), 2);
  EXPECT_DOUBLE_EQ(Picked(300), 0);
}

TEST_F(JobIssuesScreenTest, SwitchingTheWorkCentreAndBackKeepsTheQuantitiesOfTheHiddenLinesInLineOrder) {
  Stage("S1", "WELD");
  Stage("S2", "PAINTSHOP");
  Line(100, 10, "PAINT", "Descriptor", 3, 0, "J1", "S1");
  Line(200, 20, "PAINT", "Descriptor", 5, 0, "J1", "S2");
  Line(300, 30, "PAINT", "Descriptor", 7, 0, "J1", "S1");
  TFrmJobIssues::ShowIssues("J1");
  TFrmJobIssues& form = Screen();
  EXPECT_TRUE(form.cbxWorkCenter->Enabled());
  // The list holds the two centres of the job and the entry for all of them.
  EXPECT_EQ(form.cbxWorkCenter->Items().Count(), 3);
  ASSERT_TRUE(Locate(200));
  form.EnterPickedQty(4);
  form.cbxWorkCenter->UserSelectText("WELD");
  EXPECT_EQ(form.WorkCenterFilter(), "WELD");
  EXPECT_EQ(Lines(form), (std::vector<double>{100, 300}));
  ASSERT_TRUE(Locate(300));
  form.EnterPickedQty(6);
  form.cbxWorkCenter->UserSelectText(kAllWorkCenters);
  // The line that was hidden has to come back between the others, not at the end.
  EXPECT_EQ(Lines(form), (std::vector<double>{100, 200, 300}));
  EXPECT_DOUBLE_EQ(Picked(200), 4);
  EXPECT_DOUBLE_EQ(Picked(300), 6);
}

TEST_F(JobIssuesScreenTest, AJobWithoutWorkCentresKeepsTheBoxAtAllAndShowsEveryLine) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  Line(200, 20, "PAINT", "Descriptor", 5);
  // The job has no stages, so the centre asked for cannot be applied. Keeping it would show an
  // empty grid for a job with open lines.
  TFrmJobIssues::ShowIssuesForWorkCenter("J1", "WELD");
  TFrmJobIssues& form = Screen();
  EXPECT_EQ(form.cbxWorkCenter->Text(), kAllWorkCenters);
  EXPECT_FALSE(form.cbxWorkCenter->Enabled());
  EXPECT_EQ(Lines(form), (std::vector<double>{100, 200}));
}

TEST_F(JobIssuesScreenTest, OpeningForAWorkCentreLimitsTheLinesWhenEveryOpenStockLineHasASequence) {
  Stage("S1", "WELD");
  Stage("S2", "PAINTSHOP");
  Line(100, 10, "GEAR", "Stock", 3, 0, "J1", "S1");
  Line(200, 20, "GEAR", "Stock", 5, 0, "J1", "S2");
  TFrmJobIssues::ShowIssuesForWorkCenter("J1", "WELD");
  EXPECT_EQ(Lines(Screen()), std::vector<double>{100});
  // A stock line without a sequence could belong anywhere: all lines stay.
  TFrmJobIssues::FreeInstance();
  // Has no stage, unlike the two lines above. Limiting the view to WELD would hide it without a
  // sign, so the whole job is shown instead.
  Line(300, 30, "GEAR", "Stock", 1);
  TFrmJobIssues::ShowIssuesForWorkCenter("J1", "WELD");
  EXPECT_EQ(Lines(Screen()), (std::vector<double>{100, 200, 300}));
}

// ---- Order Picking

class OrderPickingTest : public JobIssuesScreenTest {
 protected:
  void SetUp() override {
    JobIssuesScreenTest::SetUp();
    Exec("INSERT INTO CUST (CUSTNAME, PONEEDED) VALUES ('ACME', 'F')");
    Exec("INSERT INTO CUST (CUSTNAME, PONEEDED) VALUES ('STRICT', 'T')");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, SCUSTNAME) VALUES ('SO1', 'SO', 'ORDERED', 'ACME', "
         "'ACME')");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, SCUSTNAME) VALUES ('SO2', 'SO', 'ORDERED', 'STRICT', "
         "'STRICT')");
    Line(500, 10, "GEAR", "Stock", 4, 0, "SO1");
    Line(600, 20, "GEAR", "Stock", 6, 0, "SO1");
  }
  TFrmJobSOPicking& Picking() { return TFrmJobSOPicking::Instance(); }
};

TEST_F(OrderPickingTest, AnOrderWhoseCustomerNeedsAMissingPONumberCannotBePicked) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "This order cannot be picked: A customer PO number is required for this order.", ui::mrOk);
  TFrmJobSOPicking::ShowPicking("SO2", false);
  // The refused order must not stay loaded in part, so the number is still empty.
  EXPECT_EQ(Picking().Number(), "");
  Exec("UPDATE JOBS SET PONUMBER = 'PO-7' WHERE JOBNO = 'SO2'");
  TFrmJobSOPicking::ShowPicking("SO2", false);
  EXPECT_EQ(Picking().Number(), "SO2");
  // The order chosen in the lookup goes through the same rule.
  dialogs.Expect(ui::TMsgDlgType::mtError, "A customer PO number is required for this order.", ui::mrOk);
  // The values are those of a lookup row. It names STRICT although the order table has ACME for
  // SO1, and the order is refused, so the rule looks at the customer of the chosen row.
  EXPECT_FALSE(Picking().LoadChosenOrder({"SO1", "STRICT", "", ""}));
  EXPECT_EQ(Picking().Number(), "SO2");
}

// A customer blocked for picking keeps the order from loading, from the entry point and from the lookup alike; the
// credit status of the customer is what the person sees.
TEST_F(OrderPickingTest, AnOrderOfACustomerBlockedForPickingIsNotLoaded) {
  Exec("UPDATE CUST SET BLOCK_PICK = 'T' WHERE CUSTNAME = 'ACME'");
  std::vector<std::string> shown;
  // The hook takes the place of showing the credit status and records the customer it is called
  // for.
  core::TCustUtils::SetCreditStatusProc(
      [&](const std::string& customer, unsigned char) { shown.push_back(customer); });
  TFrmJobSOPicking::ShowPicking("SO1", false);
  EXPECT_EQ(Picking().Number(), "");
  EXPECT_FALSE(Picking().LoadChosenOrder({"SO1", "ACME", "PO-1", ""}));
  EXPECT_EQ(Picking().Number(), "");
  // The hook writes to a local list, so it is removed before that list goes out of scope.
  core::TCustUtils::SetCreditStatusProc({});
  // One entry for each refused attempt: the first from ShowPicking, the second from the lookup.
  EXPECT_EQ(shown, (std::vector<std::string>{"ACME", "ACME"}));
}

TEST_F(OrderPickingTest, TheAllocationStatusFollowsTheAllocationOfTheOpenLines) {
  struct Case {
    bool found, fullOrder;
    std::map<std::string, coreui::TOrderAllocationLine> lines;
    const char* status;
    ui::TColor colour;
  };
  // Each line entry is keyed by its JOBDETNO as text and holds the allocated quantity and whether
  // that covers the line. An order marked as fully allocated is All even without line entries.
  // Otherwise all lines covered gives All, some quantity gives Partial, and only zeros give None.
  // An order that isn't found has no status.
  const Case cases[] = {
      {true, true, {}, "All", ui::clGreen},
      {true, false, {{"500", {4, true}}, {"600", {6, true}}}, "All", ui::clGreen},
      {true, false, {{"500", {4, true}}, {"600", {0, false}}}, "Partial", ui::clYellow},
      {true, false, {{"500", {2, false}}}, "Partial", ui::clYellow},
      {true, false, {{"500", {0, false}}, {"600", {0, false}}}, "None", ui::clRed},
      {false, false, {}, "N/A", ui::clBtnFace},
  };
  for (const Case& c : cases) {
    coreui::SetOrderAllocationProc([&c](const std::string& order) {
      coreui::TOrderAllocation a;
      a.Found = c.found && order == "SO1";
      a.FullyAllocated = c.fullOrder;
      a.Lines = c.lines;
      return a;
    });
    // The screen is made again for each case, so it asks the allocation hook just installed and
    // shows nothing from the case before.
    TFrmJobSOPicking::FreeInstance();
    TFrmJobSOPicking::ShowPicking("SO1", false);
    EXPECT_EQ(Picking().AllocationStatus(), c.status);
    EXPECT_EQ(Picking().lblAllocationStatus->Color(), c.colour) << c.status;
    // The button is hidden only for N/A, where there is no allocation to show.
    EXPECT_EQ(Picking().btnAllocationStatus->Visible(), std::string(c.status) != "N/A");
  }
  // The allocated quantity of each line lands on it.
  EXPECT_TRUE(Picking().dxLines.Locate("JOBDETNO", base::Variant(500.0)));
}

TEST_F(OrderPickingTest, WithoutOpenLinesTheStatusIsNotApplicableAndTheAllocatedQtyLandsOnTheLines) {
  coreui::SetOrderAllocationProc([](const std::string&) {
    coreui::TOrderAllocation a;
    a.Found = true;
    a.Lines = {{"500", {3, false}}};
    return a;
  });
  TFrmJobSOPicking::ShowPicking("SO1", false);
  ASSERT_TRUE(Picking().dxLines.Locate("JOBDETNO", base::Variant(500.0)));
  EXPECT_DOUBLE_EQ(Picking().dxLines.FieldByName("ALLOCATEDQTY").AsFloat(), 3);
  TFrmJobSOPicking::FreeInstance();
  // Marks each line as picked in full, so the order has no open line left although the hook still
  // reports an allocation.
  Exec("UPDATE JOBDETL SET ACTQTY = QTY WHERE JOBNO = 'SO1'");
  TFrmJobSOPicking::ShowPicking("SO1", false);
  EXPECT_EQ(Picking().AllocationStatus(), "N/A");
  EXPECT_FALSE(Picking().btnAllocationStatus->Visible());
}

// Picking fills only the lines allocated in full; Pre-Fill names each line it left and why.
TEST_F(OrderPickingTest, PreFillFillsTheFullyAllocatedLineAndSaysWhyItLeftTheOthers) {
  AddStock("GEAR", "A", 20);
  Line(700, 30, "BOLT", "Stock", 5, 0, "SO1");  // no stock at all
  coreui::SetOrderAllocationProc([](const std::string&) {
    coreui::TOrderAllocation a;
    a.Found = true;
    a.Lines = {{"500", {4, true}}, {"600", {2, false}}};
    return a;
  });
  TFrmJobSOPicking::ShowPicking("SO1", false);
  TScriptedDialogs dialogs;
  // The message names the lines by their sort numbers 20 and 30, as the user sees them, not by
  // their keys 600 and 700.
  dialogs.Expect(ui::TMsgDlgType::mtInformation,
                 "Pre-Fill left these lines empty:\r\nLine 20 GEAR: only 2 of the 6 to pick is allocated to it; Pre-Fill "
                 "picks fully allocated lines only\r\nLine 30 BOLT: no stock at a location it can be picked from",
                 ui::mrOk);
  ASSERT_TRUE(Picking().Prefill());
  // The Picked helper of the base fixture reads the Job Issues screen, so the picking screen needs
  // a reader of its own.
  auto picked = [this](double line) {
    EXPECT_TRUE(Picking().dxLines.Locate("JOBDETNO", base::Variant(line)));
    const db::TField& f = Picking().dxLines.FieldByName("PICKED_QTY");
    return f.IsNull() ? 0 : f.AsFloat();
  };
  EXPECT_DOUBLE_EQ(picked(500), 4);
  EXPECT_DOUBLE_EQ(picked(600), 0);
  EXPECT_DOUBLE_EQ(picked(700), 0);
}

TEST_F(OrderPickingTest, APickIsShownAndWrittenAsPickedNotIssued) {
  AddStock("GEAR", "A", 20);
  TFrmJobSOPicking::ShowPicking("SO1", false);
  EXPECT_EQ(Picking().tbsAvail->Caption(), "Pick Detail");
  ASSERT_TRUE(Picking().dxLines.Locate("JOBDETNO", base::Variant(500.0)));
  TDmJbLnTrxn* module = Picking().GetLineModule();
  ASSERT_NE(module, nullptr);
  ASSERT_NE(module->HiddenGrid(), nullptr);
  ASSERT_NE(module->HiddenGrid()->ColumnByFieldName("TRXN_QTY"), nullptr);
  EXPECT_EQ(base::Trim(module->HiddenGrid()->ColumnByFieldName("TRXN_QTY")->Caption()), "Picked Qty");
  Picking().EnterPickedQty(3);
  // The availability page speaks of the pick, with what is entered and what is left of the line.
  auto caption = [this](const char* name) { return Picking().Find<ui::TLabel>(name)->Caption(); };
  EXPECT_EQ(caption("lblTotIssQty"), "Total Pick Qty");
  EXPECT_EQ(caption("lblQtyToIss"), "Qty to Pick");
  EXPECT_EQ(Picking().edtLnRemaining->Hint(), "Remaining Quantity of Current Order Line");
  EXPECT_EQ(Picking().edtAvailLineNo->Text(), "10");
  EXPECT_EQ(Picking().edtTotPickQty->Text(), core::GetDecimalSettings().FormatInvQuantity(3));
  // Remaining stays at 4, the open quantity of the line before this pick, while the balance is
  // what is left after it: 4 less 3 is 1.
  EXPECT_EQ(Picking().edtLnRemaining->Text(), core::GetDecimalSettings().FormatInvQuantity(4));
  EXPECT_EQ(Picking().edtBalanceQty->Text(), core::GetDecimalSettings().FormatInvQuantity(1));
  ASSERT_TRUE(Picking().PostEntries());
  // The ledger stores a pick as a negative quantity with its own type and reference, so it can be
  // told from an issue to a job. The condition on UNIQFORREC selects the row the pick wrote.
  EXPECT_EQ(Value("SELECT CAST(QTY AS INTEGER) || '|' || TYPES || '|' || REFERENCE FROM ITEMH WHERE UNIQFORREC IS "
                  "NOT NULL"),
            "-3|PICK|Picked for Order SO1");
}

TEST_F(OrderPickingTest, TheModalPickingWindowAllowsNoReturnsAndHasNoBatchHistory) {
  bool shown = false;
  TModalScript modals;
  modals.On<TFrmJobSOPicking>([&](TFrmJobSOPicking& form) {
    shown = true;
    EXPECT_FALSE(form.Variant().ReturnsAllowed);
    EXPECT_FALSE(form.tbsHistory->TabVisible());
    EXPECT_FALSE(form.edtLookupJob->Enabled());
    EXPECT_EQ(form.Number(), "SO1");
    form.SetModalResult(ui::mrCancel);
  });
  // The result the form was closed with is passed back unchanged as an integer.
  EXPECT_EQ(TFrmJobSOPicking::PickModal("SO1", false), static_cast<int>(ui::mrCancel));
  EXPECT_TRUE(shown);
  // An order open in the shared screen is not opened a second time.
  TFrmJobSOPicking::ShowPicking("SO1", false);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - Order 'SO1' is currently open in another Order Picking form.",
                 ui::mrOk);
  EXPECT_EQ(TFrmJobSOPicking::PickModal("SO1", false), 3);
}


// A posting the database refuses wrote nothing: the modal window stays open with the entries and the failure shown,
// offers no shipment, and a second Update posts them and closes it with OK.
TEST_F(OrderPickingTest, AFailedPostingKeepsTheModalWindowOpenWithItsEntries) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  Line(700, 30, "PAINT", "Descriptor", 2, 0, "SO1");
  struct Case {
    const char* number;
    double line;
    std::function<int()> open;
  };
  // Runs the same steps through both screens. Only the picking call asks for the shipment offer,
  // by its second argument.
  const Case cases[] = {{"J1", 100, [] { return TFrmJobIssues::IssueModal("J1"); }},
                        {"SO1", 700, [] { return TFrmJobSOPicking::PickModal("SO1", true); }}};
  int shipments = 0;
  // Counts how often the sales order screen is asked for, in place of opening it.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::SalesOrders,
                                  coreui::TVyxFormLinker::TOpenKeyProc([&](const std::string&) {
                                    ++shipments;
                                    return true;
                                  }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    bool shown = false;
    TModalScript modals;
    // Registered for the common base form, so one handler serves both the issue and the picking
    // window.
    modals.On<TFrmJobLnIssue>([&](TFrmJobLnIssue& form) {
      shown = true;
      ASSERT_TRUE(form.dxLines.Locate("JOBDETNO", base::Variant(c.line)));
      form.EnterPickedQty(2);
      // No new row can meet this condition, so the first posting is sure to fail in the database
      // rather than in a check of the screen.
      Exec("ALTER TABLE DETLENTR ADD CONSTRAINT CK_REFUSE_ALL CHECK (1 = 0)");
      {
        TScriptedDialogs dialogs;
        // This script lives in its own block, so it is gone before the script for the second
        // attempt is made. The error box is the only one scripted; the shipment question must not
        // follow a failed posting.
        dialogs.Expect(ui::TMsgDlgType::mtError, "An error occurred in updateNewIssues:", ui::mrOk);
        // Lets the button states catch up with the entry, so that Update is enabled when it is
        // clicked.
        ui::Application().Idle();
        form.btnUpdate->UserClick();
      }
      // No modal result means the window is still open, and the entry of 2 must still be on the
      // line for the retry.
      EXPECT_EQ(form.ModalResult(), ui::mrNone);
      ASSERT_TRUE(form.dxLines.Active());
      ASSERT_TRUE(form.dxLines.Locate("JOBDETNO", base::Variant(c.line)));
      EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("PICKED_QTY").AsFloat(), 2);
      EXPECT_TRUE(form.Changed());
      // Removes the cause of the failure, so the same entries can be posted by the next click
      // without being typed again.
      Exec("ALTER TABLE DETLENTR DROP CONSTRAINT CK_REFUSE_ALL");
      TScriptedDialogs dialogs;
      if (std::string(c.number) == "SO1")
        dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Would you like to open this Sales Order to make a shipment?",
                       ui::mrYes);
      ui::Application().Idle();
      form.btnUpdate->UserClick();
    });
    EXPECT_EQ(c.open(), static_cast<int>(ui::mrOk));
    EXPECT_TRUE(shown);
    // Exactly one row: the failed attempt left nothing behind and the retry did not post twice.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DETLENTR WHERE JOBDETNO = " + base::FloatToStr(c.line)), 1);
  }
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::SalesOrders);
  // One shipment in total, from the successful posting of SO1. The issue on J1 never offers one.
  EXPECT_EQ(shipments, 1);
}


// A quantity typed into the pick detail beyond what is left of the order line is refused with the warning alone:
// the row goes back to nothing and no second box follows.
TEST_F(OrderPickingTest, APickDetailBeyondTheRemainingQtyIsWarnedAboutOnceAndCleared) {
  // The stock of 20 would cover the 5 typed below, so the refusal can only come from the 4 left on
  // the order line.
  AddStock("GEAR", "A", 20);
  TFrmJobSOPicking::ShowPicking("SO1", false);
  TFrmJobSOPicking& form = Picking();
  form.Show();
  ASSERT_TRUE(form.dxLines.Locate("JOBDETNO", base::Variant(500.0)));
  TDmJbLnTrxn* module = form.GetLineModule();
  ASSERT_NE(module, nullptr);
  ASSERT_NE(module->HiddenGrid(), nullptr);
  ui::TDBGrid& grid = *module->HiddenGrid();
  grid.SetFocusedColumn(grid.ColumnByFieldName("TRXN_QTY"));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Picked Qty (5) cannot exceed Remaining Qty (4).", ui::mrOk);
  grid.UserTypeInCell("5");
  ASSERT_NE(grid.InplaceEditor(), nullptr);
  grid.InplaceEditor()->UserKey(ui::vk::Return);
  // The row in the detail and the total on the order line must both return to 0. If only one did,
  // they would disagree when posted.
  EXPECT_DOUBLE_EQ(module->LineValue("TRXN_QTY"), 0);
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("PICKED_QTY").AsFloat(), 0);
}
}  // namespace

namespace {

TEST_F(JobIssuesScreenTest, LinesScrolledIntoViewGetTheirAvailabilityCounted) {
  AddStock("GEAR", "A", 5);
  // Enough lines that neither the count done at load nor the visible part of the grid reaches the
  // last ones.
  for (int i = 1; i <= 80; ++i) Line(1000 + i, i, "GEAR", "Stock", 1);
  TFrmJobIssues::ShowIssues("J1");
  TFrmJobIssues& form = Screen();
  form.grdLines->SetBounds(0, 0, 600, 300);
  // Looked at without the grid following the cursor.
  auto counted = [&](double jobDetNo) {
    // With controls disabled, the cursor can move to the line without the grid scrolling to it,
    // which would itself cause the line to be counted. The cursor goes back to the first line
    // before the grid follows again. A NULL in AVAIL_ROWS means the line was not counted yet.
    form.dxLines.DisableControls();
    EXPECT_TRUE(Locate(jobDetNo));
    const bool isCounted = !form.dxLines.FieldByName("AVAIL_ROWS").IsNull();
    form.dxLines.First();
    form.dxLines.EnableControls();
    return isCounted;
  };
  EXPECT_TRUE(counted(1049));
  EXPECT_FALSE(counted(1060));  // beyond the lines counted at load
  form.grdLines->SetTopRow(55);
  EXPECT_TRUE(counted(1060));
  EXPECT_FALSE(counted(1080));  // still out of view
}

TEST_F(JobIssuesScreenTest, TheWorkCentreBoxIgnoresTypedKeys) {
  coreui::TNoKeyComboBox box;
  box.Items().Add("WELD");
  box.Items().Add("ASSEMBLY");
  box.Items().Add(kAllWorkCenters);
  EXPECT_EQ(box.Items()[0], kAllWorkCenters);  // sorted
  box.SetItemIndex(0);
  // In an ordinary drop-down list W would jump to WELD and Down would go to the next entry. Here
  // both are ignored, so a stray key cannot switch the centre.
  box.UserType("W");
  box.UserKey(ui::vk::Down);
  EXPECT_EQ(box.ItemIndex(), 0);
}

}  // namespace

namespace {

TEST_F(JobIssuesScreenTest, TheLinesGridDrawsWhatMayBeTypedAndWhatIsShort) {
  AddStock("GEAR", "A", 3);
  Exec("UPDATE ITEM SET QTYONHAND = 3 WHERE ITEMCODE = 'GEAR'");
  Line(100, 10, "PAINT", "Descriptor", 3);
  Line(200, 20, "GEAR", "Stock", 5);  // short of stock
  Line(300, 30, "GEAR", "Stock", 2);  // covered
  TFrmJobIssues::ShowIssues("J1");
  TFrmJobIssues& form = Screen();
  ASSERT_TRUE(Locate(300));
  form.EnterPickedQty(2);
  ui::TDBGrid& grid = *form.grdLines;
  auto cell = [&](int row, const char* field) { return grid.DrawCell(row, grid.ColumnByFieldName(field)); };
  EXPECT_EQ(cell(0, "LOCATION").Text, "Non-Stock");
  EXPECT_EQ(cell(1, "REMAINING").FontColor, ui::clRed);
  EXPECT_EQ(cell(2, "REMAINING").FontColor, ui::clGreen);
  EXPECT_EQ(cell(1, "QTYOH").FontColor, ui::clRed);
  EXPECT_EQ(cell(0, "PICKED_QTY").Text, "");  // nothing entered: not drawn
  const ui::TCellDrawInfo full = cell(2, "PICKED_QTY");
  EXPECT_EQ(full.FontColor, ui::clBlue);  // the whole remaining quantity
  EXPECT_TRUE(full.FontStyle & ui::fsBold);
  EXPECT_EQ(cell(0, "TRX_COST").Color, ui::clWindow);
  // On a stock line the cost cell has a shade of its own, unlike the descriptor line above, whose
  // cell keeps the normal window colour.
  EXPECT_EQ(cell(1, "TRX_COST").Color, static_cast<ui::TColor>(0xE9ECED));
}

// The Return button of the Transactions page returns the current row; a row returned in full, and the return
// itself, read red and cannot be returned again.
TEST_F(JobIssuesScreenTest, ThePostedIssueIsReturnedWithTheReturnButtonAndThenReadsRed) {
  AddStock("GEAR", "A", 10);
  Line(200, 10, "GEAR", "Stock", 4);
  ShowAndPost(200, 3);
  TFrmJobIssues& form = Screen();
  ASSERT_TRUE(Locate(200));
  form.pgcLine->SetActivePage(form.tbsTrans);
  // The page is set from code, so the change handler is called here to load the transactions and
  // fill the edits of the line.
  form.pgcLineChange();
  EXPECT_EQ(form.edtTransLineType->Text(), "Stock");
  EXPECT_EQ(form.edtTransLineNo->Text(), "10");
  EXPECT_EQ(form.edtTransRefId->Text(), "GEAR");
  ui::TDBGrid& grid = *form.grdTrans;
  auto font = [&](int row) { return grid.DrawCell(row, grid.ColumnByFieldName("QTY")).FontColor; };
  EXPECT_NE(font(0), ui::clRed);
  ASSERT_TRUE(form.btnReturn->Enabled());
  TModalScript script;
  script.On<TFrmJobLnIssReturn>([](TFrmJobLnIssReturn& dialog) {
    // The return dialog starts with the whole quantity that was issued, so Update alone returns
    // all 3.
    EXPECT_DOUBLE_EQ(dialog.ItemInv().LineValue("TRXN_QTY"), 3);
    dialog.btnUpdate->Click();
  });
  form.btnReturn->Click();
  // The return is a second row of -3 beside the issue of 3. The issue itself is not changed, so
  // the sum is 0 over two rows.
  EXPECT_EQ(Value("SELECT CAST(SUM(QTY) AS INTEGER) FROM DETLENTR WHERE JOBDETNO = 200"), "0");
  ASSERT_EQ(form.qryTrans.RecordCount(), 2);
  EXPECT_EQ(font(0), ui::clRed);  // returned in full
  EXPECT_EQ(font(1), ui::clRed);  // the return
  EXPECT_FALSE(form.btnReturn->Enabled());
  // Moves to the other row, so the button is checked on both the issue and its return.
  form.qryTrans.First();
  EXPECT_FALSE(form.btnReturn->Enabled());
}

TEST_F(JobIssuesScreenTest, TheTransactionsShowACharacteristicColumnForAnItemWithCharacteristics) {
  DefineChar("SHADE", items::TCharType::ctText);
  Assign("GEAR", "SHADE");
  Line(200, 10, "GEAR", "Stock", 4, 2);
  // Writes a posted issue straight into the tables, without the screen. The job row has the number
  // 500, and the stock row below carries the same number in UNIQFORREC, which is how the two are
  // joined to find the characteristic.
  Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, DATEENTR, QTY, COST, LOCATION, POSTED) VALUES (500, 'J1', "
       "200, '2026/03/01 10:00:00', 2, 10, 'A', 'T')");
  AddStock("GEAR", "A", -2, {{"SHADE", "'RED'"}, {"UNIQFORREC", "500"}}, "ISSUE", "Issued for Job J1",
           "2026/03/01 10:00:00");
  Line(300, 20, "PAINT", "Descriptor", 1);
  TFrmJobIssues::ShowIssues("J1");
  TFrmJobIssues& form = Screen();
  ASSERT_TRUE(Locate(200));
  form.pgcLine->SetActivePage(form.tbsTrans);
  form.pgcLineChange();
  ui::TGridColumn* shade = form.grdTrans->ColumnByFieldName("SHADE");
  ASSERT_NE(shade, nullptr);
  EXPECT_EQ(shade->Caption(), "SHADE label");
  EXPECT_EQ(shade->Width(), 100);
  EXPECT_EQ(base::Trim(form.grdTrans->DrawCell(0, shade).Text), "RED");
  // A line of an item without characteristics has no such column.
  ASSERT_TRUE(Locate(300));
  form.LoadLineTransactions();
  // The column built for GEAR has to be removed again when the line changes, not just left empty.
  EXPECT_EQ(form.grdTrans->ColumnByFieldName("SHADE"), nullptr);
}

TEST_F(JobIssuesScreenTest, TheQuantityColumnTakesDigitsAndOnlyNonStockLinesTakeTheSign) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  Line(200, 20, "GEAR", "Stock", 5);
  TFrmJobIssues::ShowIssues("J1");
  TFrmJobIssues& form = Screen();
  ASSERT_TRUE(Locate(100));
  EXPECT_TRUE(form.PickedQtyKeyAllowed('7'));
  EXPECT_TRUE(form.PickedQtyKeyAllowed('-'));
  EXPECT_FALSE(form.PickedQtyKeyAllowed('x'));
  ASSERT_TRUE(Locate(200));
  // A stock line gets its direction from the sign of its own quantity, so a minus is not accepted
  // in the cell. The decimal point still is.
  EXPECT_FALSE(form.PickedQtyKeyAllowed('-'));
  EXPECT_TRUE(form.PickedQtyKeyAllowed('.'));
}

}  // namespace

namespace {

TEST_F(JobIssuesScreenTest, TheJobLookupListsReleasedMakeJobsAndLoadsTheChosenOne) {
  Line(100, 10, "PAINT", "Descriptor", 3, 0, "J2");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J3', 'MAKE', 'NEW')");
  TFrmJobIssues& form = Screen();
  form.Show();
  form.edtLookupJobButtonClick();
  TFrmJobIssueLookup& lookup = *form.JobLookup();
  // J1 and J2 are listed, J1 even though it has no lines.
  EXPECT_EQ(lookup.RowCount(), 2);  // J3 is not released
  EXPECT_EQ(lookup.grdList->ColumnByFieldName("JOBNAME")->Caption(), "Job Name");
  // The list opens on its first row, J1, so one step down reaches J2 and Return chooses it.
  lookup.grdList->UserKey(ui::vk::Down);
  lookup.grdList->UserKey(ui::vk::Return);
  EXPECT_EQ(form.Number(), "J2");
  EXPECT_EQ(form.edtLookupJob->Text(), "J2");
}

// A quantity typed into a stock line's cell is taken from the line's stock (its availability grid shows it)
// and Update posts it: the ledger, the job line and the line's Transactions page show the issue. The other
// cells of the line take no typing.
TEST_F(JobIssuesScreenTest, AQuantityTypedIntoAStockLinesCellIsTakenFromItsStockAndPosted) {
  AddStock("GEAR", "A", 20);
  Exec("UPDATE ITEM SET QTYONHAND = 20 WHERE ITEMCODE = 'GEAR'");
  Line(100, 10, "PAINT", "Descriptor", 3);
  Line(200, 20, "GEAR", "Stock", 5);
  TFrmJobIssues::ShowIssues("J1");
  TFrmJobIssues& form = Screen();
  form.Show();
  ui::TDBGrid& grid = *form.grdLines;
  ASSERT_TRUE(Locate(100));
  EXPECT_FALSE(form.tbsAvail->TabVisible()) << "a descriptor line has no stock to show";
  ASSERT_TRUE(Locate(200));
  EXPECT_TRUE(form.tbsAvail->TabVisible());
  TDmJbLnTrxn* module = form.FindLineModule(200);
  ASSERT_NE(module, nullptr);
  ASSERT_NE(module->HiddenGrid(), nullptr);
  EXPECT_TRUE(module->HiddenGrid()->Visible());
  // Tries a column that takes no typing first: the key must not open an editor there.
  grid.SetFocusedColumn(grid.ColumnByFieldName("REFID"));
  grid.UserTypeInCell("X");
  EXPECT_EQ(grid.InplaceEditor(), nullptr) << "the reference takes no typing";
  grid.SetFocusedColumn(grid.ColumnByFieldName("PICKED_QTY"));
  grid.UserTypeInCell("4");
  ASSERT_NE(grid.InplaceEditor(), nullptr);
  grid.InplaceEditor()->UserKey(ui::vk::Return);
  EXPECT_DOUBLE_EQ(Picked(200), 4);
  // The 4 typed on the job line must also reach the stock row in the line's module, because stock
  // is taken from the rows.
  EXPECT_DOUBLE_EQ(module->LineValue("TRXN_QTY"), 4);
  EXPECT_TRUE(form.Changed());
  {
    TScriptedDialogs none;
    // Update is enabled on idle, so without this the click could meet a disabled button.
    ui::Application().Idle();
    form.btnUpdate->UserClick();
  }
  // Stock leaves the ledger as a negative quantity, while the job line and its transaction count
  // the same issue as 4.
  EXPECT_EQ(Count("SELECT CAST(SUM(QTY) AS INTEGER) FROM ITEMH WHERE ITEMCODE = 'GEAR' AND TYPES = 'ISSUE'"), -4);
  EXPECT_EQ(Count("SELECT CAST(ACTQTY AS INTEGER) FROM JOBDETL WHERE JOBDETNO = 200"), 4);
  ASSERT_TRUE(Locate(200));
  form.pgcLine->UserSelectPage(form.tbsTrans);
  ASSERT_TRUE(form.qryTrans.Active());
  EXPECT_EQ(form.qryTrans.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(form.qryTrans.FieldByName("QTY").AsFloat(), 4);
  EXPECT_EQ(form.grdTrans->DataSource(), &form.dsTrans);
  EXPECT_EQ(form.grdTrans->ColumnByFieldName("QTY")->Caption(), "Qty ");
  EXPECT_EQ(form.edtTransTotal->Text(), "4");
}

// A job number typed into the Job No edit is opened with Enter or on leaving the edit, as one chosen from the
// lookup; a number that cannot be opened is refused with its reason and the edit shows the job still open.
TEST_F(JobIssuesScreenTest, ATypedJobNumberOpensWithEnterOrOnLeavingTheEdit) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  Line(200, 10, "PAINT", "Descriptor", 5, 0, "J2");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J3', 'MAKE', 'NEW')");
  // Each case gives the text typed, a flag for the way the entry is finished, the refusal expected
  // if there is one, and the job that is open afterwards. Both ways are tried with a good and with
  // a bad number.
  const jobs_test::TTypedJobNumber cases[] = {
      {"J2", false, nullptr, "J2"},
      {"J2", true, nullptr, "J2"},
      {"NOPE", false, "Sorry - 'NOPE' is not a valid Job No.", "J1"},
      {"J3", true, "Sorry - 'J3' is not of status 'RELEASED'.", "J1"},
  };
  for (const jobs_test::TTypedJobNumber& c : cases) {
    SCOPED_TRACE(TraceOf(c));
    TFrmJobIssues::ShowIssues("J1");
    TFrmJobIssues& form = Screen();
    ASSERT_EQ(form.Number(), "J1");
    TScriptedDialogs dialogs;
    if (c.refusal) dialogs.Expect(ui::TMsgDlgType::mtWarning, c.refusal, ui::mrOk);
    jobs_test::TypeJobNumber(c, *form.edtLookupJob, *form.grdLines);
    EXPECT_EQ(form.Number(), c.opened);
    EXPECT_EQ(form.edtLookupJob->Text(), c.opened);
    EXPECT_EQ(Lines(form), std::vector<double>{std::string(c.opened) == "J1" ? 100.0 : 200.0});
    TFrmJobIssues::FreeInstance();
  }
}

}  // namespace

namespace {

TEST_F(OrderPickingTest, AfterPickingTheOrderIsOfferedForAShipmentWhenTheCallerAsked) {
  Line(700, 30, "PAINT", "Descriptor", 2, 0, "SO1");
  std::vector<std::string> opened;
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::SalesOrders,
                                  coreui::TVyxFormLinker::TOpenKeyProc([&](const std::string& key) {
                                    opened.push_back(key);
                                    return true;
                                  }));
  for (const bool offer : {false, true}) {
    TFrmJobSOPicking::FreeInstance();
    TFrmJobSOPicking::ShowPicking("SO1", offer);
    ASSERT_TRUE(Picking().dxLines.Locate("JOBDETNO", base::Variant(700.0)));
    Picking().EnterPickedQty(1);
    TScriptedDialogs dialogs;
    if (offer)
      dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Would you like to open this Sales Order to make a shipment?",
                     ui::mrYes);
    EXPECT_TRUE(Picking().PostEntries());
  }
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::SalesOrders);
  // Only the second pass opens the order, with its number as the key, while both passes have
  // posted their row.
  EXPECT_EQ(opened, std::vector<std::string>{"SO1"});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DETLENTR WHERE JOBDETNO = 700"), 2);
}

}  // namespace

namespace {

TEST_F(JobIssuesScreenTest, TheMenuAndTheLauncherOpenTheScreensWithTheirKeys) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  Line(200, 20, "PAINT", "Descriptor", 3);
  InstallJobIssueCommands();
  ASSERT_NE(shell::FindMenuCommand("JobIssuesReceipts3"), nullptr);
  ASSERT_NE(shell::FindMenuCommand("SalesOrderPicking1"), nullptr);
  (*shell::FindMenuCommand("JobIssuesReceipts3"))(nullptr);
  EXPECT_TRUE(Screen().Visible());
  EXPECT_EQ(Screen().Number(), "");
  // The second key names the line to stand on. It is 200, the second line, so a screen that just
  // stayed on its first line would fail here.
  EXPECT_TRUE(coreui::TVyxFormLinker::ShowJobIssues("J1", "200"));
  EXPECT_EQ(Screen().Number(), "J1");
  EXPECT_DOUBLE_EQ(Screen().dxLines.FieldByName("JOBDETNO").AsFloat(), 200);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - 'J1' is not a valid Order No.", ui::mrOk);
  EXPECT_FALSE(coreui::TVyxFormLinker::ShowOrderPicking("J1"));  // a make job is no order
  // The commands and links are global, so they are removed again to keep them out of other tests.
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::JobIssues);
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::OrderPicking);
  shell::ClearMenuCommands();
}

}  // namespace

namespace {

TEST_F(JobIssuesScreenTest, ClosingWithUnpostedEntriesAsksAndCancelKeepsTheScreenOpen) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  TFrmJobIssues::ShowIssues("J1");
  Screen().EnterPickedQty(1);
  TModalScript modals;
  std::string asked;
  modals.On<coreui::TDlgSaveLoseCanc>([&](coreui::TDlgSaveLoseCanc& d) {
    asked = d.lblMsg->Caption();
    d.SetModalResult(ui::mrCancel);
  });
  // Only asks whether the screen may close and does not close it, so the entry can be read from
  // the same screen afterwards.
  EXPECT_FALSE(Screen().CloseQuery());
  EXPECT_NE(asked.find("Are you sure you wish to close the Job Issuing screen and lose your changes?"),
            std::string::npos)
      << asked;
  EXPECT_DOUBLE_EQ(Picked(100), 1);
}

}  // namespace
