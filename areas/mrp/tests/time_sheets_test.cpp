// Resource time-sheets: batches numbered from 1, hours from start and end times, the posting's costs, labour
// entries and operation starts in one transaction, and what a posted batch refuses.
#include <gtest/gtest.h>

#include "areas/mrp/loading/batch_tn.h"
#include "areas/mrp/mrp_commands.h"
#include "areas/mrp/tests/mrp_screen_fixture.h"
#include "core/ui/bom/job_days_hook.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/mrp/planner_dialogs.h"
#include "testing/ui/ui_script.h"

using mrp::TfrmBatchTN;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// Gives a time of day as a fraction of a day with no date part: 8:00 is 480 / 1440, a third of a
// day.
base::TDateTime At(int hour, int minute) { return base::TDateTime((hour * 60 + minute) / 1440.0); }

// Sets up one job with two operations and one hours line on each: 501 untouched on a scheduled
// operation, 502 partly booked on a completed one. The tests lean on that contrast.
class TimeSheetsTest : public mrp_test::MRPScreenTest {
 protected:
  // The base class goes first because the inserts need its database, and rows are inserted before
  // those that refer to them.
  void SetUp() override {
    MRPScreenTest::SetUp();
    // ISLABOUR decides which resources the screen offers: ANNA belongs to a type with T, the press
    // to one with F.
    Exec("INSERT INTO RSPNTYPE (TYPEID, ISLABOUR, DESCRPT) VALUES ('LAB', 'T', 'Labour')");
    Exec("INSERT INTO RSPNTYPE (TYPEID, ISLABOUR, DESCRPT) VALUES ('MACH', 'F', 'Machines')");
    Exec("INSERT INTO RESPONS (RESPONSID, TYPEID, DESCRIPT) VALUES ('ANNA', 'LAB', 'Anna')");
    Exec("INSERT INTO RESPONS (RESPONSID, TYPEID, DESCRIPT) VALUES ('PRESS', 'MACH', 'Press')");
    Exec("INSERT INTO LABOURCODE (UNIID, LABOURCODE, DESCRIPT, COSTFACTOR) VALUES (1, 'OT', 'Overtime', 1.5)");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('J1', 'Frame', 'TMK', 'RELEASED')");
    Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, OPERNAME, STATUS) VALUES (801, 'J1', 'Weld', 'Scheduled')");
    // Already completed, so that a posting which sets the status without looking would be noticed.
    Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, OPERNAME, STATUS) VALUES (802, 'J1', 'Paint', 'Completed')");
    JobLine(501, 801, 0, 0, 20);  // nothing booked yet
    JobLine(502, 802, 2, 10, 20);  // 2 hours at 10 booked
  }
  // The planned quantity is 8 on every line, so the outstanding hours are 8 less actQty. actCost
  // is a cost per hour, not a total.
  void JobLine(double no, double operation, double actQty, double actCost, double unitCost) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, REFID, DESCRIPT, UNIT, QTY, ACTQTY, ACTCOST, UNITCOST) "
         "VALUES (?, 'J1', ?, 'HOURS', 'Welding', 'HR', 8, ?, ?, ?)",
         {no, operation, actQty, actCost, unitCost});
  }
  // A new batch of ANNA, saved.
  void NewBatch(TfrmBatchTN& f, const std::string& description = "Week 1") {
    // The same button starts a batch on the list page and a line on the details page, so the form
    // must be on its list here. Saving the batch leaves it on the details, ready for AddLine.
    f.btnNew->Click();
    f.qryMaster.FieldByName("RESPONSID").SetAsString("ANNA");
    f.qryMaster.FieldByName("DESCRIPT").SetAsString(description);
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_TRUE(f.SaveMaster());
  }
  void AddLine(TfrmBatchTN& f, double jobLine, double hours, const std::string& code = "") {
    f.btnNew->Click();
    f.tblLines.FieldByName("IDENTITIES").SetAsFloat(jobLine);
    // Setting the number alone does not fetch the job; this call does, and without it SaveLine
    // refuses the line.
    f.JobLineIdEntered();
    f.tblLines.FieldByName("HOURQTY").SetAsFloat(hours);
    if (!code.empty()) f.tblLines.FieldByName("LABOURCODE").SetAsString(code);
    ASSERT_TRUE(f.SaveLine());
  }
  // Reads the average cost per hour, so the money booked on a line is Qty times Cost.
  double Cost(double line) { return Number("SELECT ACTCOST FROM JOBDETL WHERE JOBDETNO = :P1", {line}); }
  double Qty(double line) { return Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = :P1", {line}); }
};

// Checks the calculation by itself and then through the form, where setting both times must fill
// the hours.
TEST_F(TimeSheetsTest, HoursComeFromTheTimesRoundedToTheEvenHundredth) {
  const struct {
    base::TDateTime start, end;
    double hours;
  } cases[] = {
      {At(8, 0), At(12, 30), 4.5},
      {At(9, 0), At(9, 20), 0.33},
      {At(10, 0), At(10, 0), 0},
      {At(10, 0), base::TDateTime(At(10, 7).value + 30.0 / 86400), 0.12},   // 0.125: down to the even 0.12
      {At(10, 0), base::TDateTime(At(10, 22).value + 30.0 / 86400), 0.38},  // 0.375: up to the even 0.38
  };
  // Halves go to the even hundredth: 22 minutes 30 seconds is 1350 / 3600 = 0.375 and gives 0.38.
  // The times are fractions of a day held in doubles, so such a half may arrive slightly off,
  // which is why these cases are worth keeping.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TfrmBatchTN::HoursBetween(c.start, c.end), c.hours);

  // Declared before the form, so it is destroyed after it and covers the form's whole life.
  TScriptedDialogs dialogs;
  TfrmBatchTN f;
  NewBatch(f);
  f.btnNew->Click();
  f.tblLines.FieldByName("STTIME").SetAsDateTime(At(8, 0));
  f.tblLines.FieldByName("EDTIME").SetAsDateTime(At(12, 30));
  // No save comes in between: the hours follow from the field changes themselves.
  EXPECT_DOUBLE_EQ(f.tblLines.FieldByName("HOURQTY").AsFloat(), 4.5);
  // With this option the hours are typed directly, so both time columns disappear.
  f.SetEntryOption(1);
  EXPECT_FALSE(f.grdLines->ColumnByFieldName("STTIME")->Visible());
  EXPECT_FALSE(f.grdLines->ColumnByFieldName("EDTIME")->Visible());
}

TEST_F(TimeSheetsTest, ABatchNeedsAResourceOfATimeCapturedTypeAndIsNumberedFromOne) {
  TScriptedDialogs dialogs;
  TfrmBatchTN f;
  EXPECT_EQ(f.Caption(), "Resource Timesheets");
  EXPECT_EQ(f.qryResources.RecordCount(), 1);  // ANNA; the press is not time-captured
  f.btnNew->Click();
  EXPECT_EQ(f.pcMain->ActivePage(), f.tsDetails);
  EXPECT_EQ(f.qryMaster.FieldByName("BATCHNO").AsInteger(), 1);
  EXPECT_EQ(f.qryMaster.FieldByName("STATUS").AsString(), "Open");
  // A dialog's answer has to be scripted before the call that raises it.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - Resource is required", ui::mrOk);
  EXPECT_FALSE(f.SaveMaster());
  // The refused batch stays in edit, so filling in the resource and saving again completes the
  // same record.
  EXPECT_TRUE(f.qryMaster.IsEditing());
  f.qryMaster.FieldByName("RESPONSID").SetAsString("ANNA");
  ASSERT_TRUE(f.SaveMaster());
  EXPECT_EQ(Number("SELECT BATCHNO FROM TIMESHTMST"), 1);
  // Back to the list, because on the details page the New button would add a line instead of a
  // batch.
  f.ShowList();
  NewBatch(f, "Week 2");
  EXPECT_EQ(Number("SELECT MAX(BATCHNO) FROM TIMESHTMST"), 2);
}

// Two users start a batch at once: both are offered number 1; the one who saves second gets the next number
// without a word, and each batch keeps a number of its own.
TEST_F(TimeSheetsTest, TwoUsersStartingABatchAtOnceGetTwoNumbers) {
  TScriptedDialogs dialogs;
  TfrmBatchTN f;
  f.btnNew->Click();
  EXPECT_EQ(f.qryMaster.FieldByName("BATCHNO").AsInteger(), 1);
  f.qryMaster.FieldByName("RESPONSID").SetAsString("ANNA");
  // A second connection to the same database file plays the other user.
  db::TDatabase other("OTHER");
  other.Location = Dbs().CompanyPath();
  other.Open();
  // Takes number 1 after the form has already offered it, so the clash comes up only when the form
  // saves.
  other.Execute("INSERT INTO TIMESHTMST (UNIMID, BATCHNO, RESPONSID, STATUS) VALUES (-1, 1, 'ANNA', 'Open')");
  ASSERT_TRUE(f.SaveMaster());
  // The form has to show the number that was stored, not the one first offered.
  EXPECT_EQ(f.qryMaster.FieldByName("BATCHNO").AsInteger(), 2);
  EXPECT_EQ(Text("SELECT LIST(BATCHNO, ',') FROM (SELECT BATCHNO FROM TIMESHTMST ORDER BY BATCHNO)"), "1,2");
}

TEST_F(TimeSheetsTest, ALineNeedsAJobLineAndTakesItsFieldsAndTheCodesFactor) {
  TScriptedDialogs dialogs;
  TfrmBatchTN f;
  NewBatch(f);
  f.btnNew->Click();
  // A new line starts with the date of its batch.
  EXPECT_EQ(f.tblLines.FieldByName("DATEENTR").AsDateTime(), f.qryMaster.FieldByName("DATEENTR").AsDateTime());
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - Identity is required", ui::mrOk);
  EXPECT_FALSE(f.SaveLine());
  f.tblLines.FieldByName("IDENTITIES").SetAsFloat(502);
  // The number is there but the job's fields are not yet, so the second check refuses the line
  // with another message.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - No Job Related", ui::mrOk);
  EXPECT_FALSE(f.SaveLine());
  f.JobLineIdEntered();
  EXPECT_EQ(f.tblLines.FieldByName("JOBNO").AsString(), "J1");
  EXPECT_EQ(f.tblLines.FieldByName("JOBNAME").AsString(), "Frame");
  EXPECT_EQ(f.tblLines.FieldByName("UNIT").AsString(), "HR");
  // 8 hours planned less 2 booked.
  EXPECT_DOUBLE_EQ(f.tblLines.FieldByName("OSQTY").AsFloat(), 6);
  // The line's own rate of 20, not the 10 at which its hours were booked so far.
  EXPECT_DOUBLE_EQ(f.tblLines.FieldByName("UNITCOST").AsFloat(), 20);
  // The focus moves on to the start time, the next thing to enter.
  EXPECT_EQ(f.grdLines->FocusedColumn()->FieldName(), "STTIME");
  f.tblLines.FieldByName("LABOURCODE").SetAsString("OT");
  EXPECT_DOUBLE_EQ(f.tblLines.FieldByName("CFACTOR").AsFloat(), 1.5);
  f.tblLines.FieldByName("LABOURCODE").Clear();
  // 0 stands for no labour code and is not a multiplier: the posting test books a line without a
  // code at its full rate.
  EXPECT_DOUBLE_EQ(f.tblLines.FieldByName("CFACTOR").AsFloat(), 0);
  EXPECT_TRUE(f.SaveLine());
}

// Follows one posting through the tables it writes: job lines, labour entries, operations and the
// batch itself. It then tries the actions a posted batch must refuse.
TEST_F(TimeSheetsTest, PostingAddsTheCostsWritesLabourEntriesStartsOperationsAndClosesTheBatch) {
  TScriptedDialogs dialogs;
  TfrmBatchTN f;
  NewBatch(f, "Week 1");
  AddLine(f, 501, 4, "OT");  // 4 hours at 20 by 1.5
  AddLine(f, 502, 2);        // 2 hours at 20 on 2 at 10
  f.ShowList();
  f.btnPost->Click();
  // The overtime rate is 20 x 1.5 = 30 an hour, and 4 hours make 120.
  EXPECT_DOUBLE_EQ(Qty(501) * Cost(501), 120);
  EXPECT_DOUBLE_EQ(Qty(501), 4);
  EXPECT_DOUBLE_EQ(Qty(502), 4);
  // The cost is a weighted average: (2 x 10 + 2 x 20) / 4 = 15.
  EXPECT_DOUBLE_EQ(Cost(502), 15);
  // The labour entry holds the hourly rate with the factor applied, not the total of 120.
  EXPECT_DOUBLE_EQ(Number("SELECT COST FROM DETLENTR WHERE JOBDETNO = 501"), 30);
  EXPECT_DOUBLE_EQ(Number("SELECT QTY FROM DETLENTR WHERE JOBDETNO = 501"), 4);
  // In SQL a null in a concatenation makes the whole result null; COALESCE keeps the other parts
  // visible if LOCATION has no value.
  EXPECT_EQ(Text("SELECT RESOURCE || '/' || DESCRIPT || '/' || POSTED || '/' || COALESCE(LOCATION, '-') || '/' || "
                 "JOBNO || '/' || UNIT FROM DETLENTR WHERE JOBDETNO = 501"),
            "ANNA/Week 1/T//J1/HR");
  EXPECT_EQ(Number("SELECT COST FROM DETLENTR WHERE JOBDETNO = 502"), 20);
  EXPECT_EQ(Text("SELECT STATUS FROM OPERATIONS WHERE UNIID = 801"), "Started");
  // Only an operation that has not begun moves to Started; a completed one must not be set back.
  EXPECT_EQ(Text("SELECT STATUS FROM OPERATIONS WHERE UNIID = 802"), "Completed");
  EXPECT_EQ(Text("SELECT STATUS FROM TIMESHTMST"), "Posted");
  EXPECT_TRUE(f.qryMaster.IsEmpty());  // posted batches are listed only on request

  // A posted batch refuses a second posting, new lines and deletion.
  f.chkShowPosted->SetChecked(true);
  f.chkShowPostedClick();
  ASSERT_FALSE(f.qryMaster.IsEmpty());
  // The message is scripted anew before each refused action, since each one raises it again.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This Time Sheet has been already posted", ui::mrOk);
  f.btnPost->Click();
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This Time Sheet has been already posted", ui::mrOk);
  f.btnDelete->Click();
  f.ShowDetails();
  EXPECT_TRUE(f.grdLines->ReadOnly);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This Time Sheet has been already posted", ui::mrOk);
  f.btnNew->Click();
  EXPECT_FALSE(f.tblLines.IsEditing());
  // Still one entry for each of the two lines, and the hours below are unchanged, so the refused
  // second posting booked nothing.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM DETLENTR"), 2);
  EXPECT_DOUBLE_EQ(Qty(502), 4);
}

TEST_F(TimeSheetsTest, ALineOfNoHoursOnALineOfNoQuantityKeepsItsCostAndThePostingGoesOn) {
  // A cost other than 0 on a line without hours, so that a cost wiped out by the posting would
  // show.
  Exec("UPDATE JOBDETL SET ACTCOST = 7 WHERE JOBDETNO = 501");
  TScriptedDialogs dialogs;
  TfrmBatchTN f;
  NewBatch(f);
  AddLine(f, 501, 0);
  AddLine(f, 502, 2);
  f.ShowList();
  f.btnPost->Click();
  EXPECT_DOUBLE_EQ(Cost(501), 7);
  EXPECT_DOUBLE_EQ(Qty(501), 0);
  EXPECT_DOUBLE_EQ(Cost(502), 15);
  EXPECT_EQ(Text("SELECT STATUS FROM TIMESHTMST"), "Posted");
}

TEST_F(TimeSheetsTest, APostingThatFailsOnItsLastLineLeavesTheBatchOpenAndTheJobLinesAsTheyWere) {
  Exec("CREATE EXCEPTION E_TEST_LABOUR 'labour entry refused'");
  // The trigger refuses the labour entry of 502, the line added last, so the failure comes from
  // the database in the middle of the posting.
  Exec("CREATE TRIGGER TEST_REFUSE_502 FOR DETLENTR ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
       "IF (NEW.JOBDETNO = 502) THEN EXCEPTION E_TEST_LABOUR; END");
  TScriptedDialogs dialogs;
  TfrmBatchTN f;
  NewBatch(f);
  AddLine(f, 501, 4);
  AddLine(f, 502, 2);
  f.ShowList();
  dialogs.Expect(ui::TMsgDlgType::mtError, "labour entry refused", ui::mrOk);
  f.btnPost->Click();
  EXPECT_EQ(Text("SELECT STATUS FROM TIMESHTMST"), "Open");
  EXPECT_DOUBLE_EQ(Qty(501), 0);
  EXPECT_DOUBLE_EQ(Qty(502), 2);
  EXPECT_DOUBLE_EQ(Cost(502), 10);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM DETLENTR"), 0);
  EXPECT_EQ(Text("SELECT STATUS FROM OPERATIONS WHERE UNIID = 801"), "Scheduled");
}

// An empty batch is refused at posting. Once it has a line, deletion asks first, and a Yes must
// remove the lines with the batch, leaving no orphans in TIMESHTDTL.
TEST_F(TimeSheetsTest, ABatchWithoutLinesIsNotPostedAndAnOpenBatchIsDeletedWithItsLines) {
  TScriptedDialogs dialogs;
  TfrmBatchTN f;
  NewBatch(f);
  f.ShowList();
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - No Time Sheet Detail exists", ui::mrOk);
  f.btnPost->Click();
  f.ShowDetails();
  AddLine(f, 501, 3);
  f.ShowList();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Time Sheet Details Exist. Do you still wish to delete?",
                 ui::mrYes);
  f.btnDelete->Click();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TIMESHTMST"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TIMESHTDTL"), 0);
}

TEST_F(TimeSheetsTest, TheOrderFormsHandlerShowsTheScreenModallyAndFreesIt) {
  // Fills handlers that are global to the program, among them the one called below; the end of the
  // test clears them again.
  mrp::InstallMrpCommands();
  TModalScript modal;
  std::string shown;
  // The screen is modal, so the call below returns only when this script closes it.
  modal.On<TfrmBatchTN>([&](TfrmBatchTN& f) {
    shown = f.Caption();
    f.btnClose->Click();
  });
  // Calling an unset handler would throw, so the test stops here if none was installed.
  ASSERT_TRUE(coreui::PlannerDialogs().TimeSheetEntry);
  coreui::PlannerDialogs().TimeSheetEntry();
  EXPECT_EQ(shown, "Resource Timesheets");
  EXPECT_EQ(ui::Application().FormCount(), 0);
  // These hooks outlive the test, so they are reset to keep later tests from calling into this
  // module.
  coreui::PlannerDialogs() = {};
  shell::ClearMenuCommands();
  coreui::SetShowJobDaysCalcProc(nullptr);
}

}  // namespace
