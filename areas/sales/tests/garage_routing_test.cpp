/*
 * Exercises the routing page of the order form and the sub-pages for its lines, largely by
 * appending, editing, posting and deleting rows in the form's own datasets. Handlers behind those
 * datasets fill in defaults, refuse changes and keep cost rows, subcontract lines and dates in
 * step with the sequences and operations. The fixtures write the job with SQL, open it and show
 * the routing page; sequences added by SQL after that need a Refresh before the form can see them.
 * Defaults are read from the unsaved row, saved results mostly from the database.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "areas/bom/routing/stage_details.h"
#include "areas/jobs/job/garage_jr.h"
#include "areas/sales/tests/garage_header_fixture.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/lookups/sql_lookups.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

namespace {

using sales_test::GarageHeader;
using testing_support::TScriptedDialogs;

// Order J1 with one operation, an inside work centre CUT and an outside one PLATER, on the routing page.
class GarageRouting : public GarageHeader {
 protected:
  void SetUp() override {
    GarageHeader::SetUp();
    // The number of cost decimals lives in shared settings, so it is fixed here instead of being
    // left to whatever was set before.
    core::GetDecimalSettings().SetUnitCostDecimals(2);
    Exec(Company(), "insert into WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, WC_ACTIVE) values "
                    "('CUT', 'Cutting', 'F', 'T')");
    Exec(Company(), "insert into WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, WC_ACTIVE, SUPPNAME) values "
                    "('PLATER', 'Plating', 'T', 'T', 'Platers')");
  }
  // The operation is written before the order is opened so that it loads along with it.
  // RoutingPageShown is called by hand because the page is not selected through the page control.
  void OpenJob(const std::string& status = "ORDERED") {
    AddOrder("J1", status);
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, OPERNAME, SQUENCES, STATUS) values (500, 'J1', 'Main', 1, "
                    "'Scheduled')");
    Open("J1");
    form->RoutingPageShown();
  }
  // Writes the row past the form's handlers, so no cost rows or subcontract line come with it.
  // ISOUTSIDE is 'F' even for PLATER; a test that needs an outside sequence has to set it
  // afterwards.
  void AddStage(double refNo, const std::string& stage, double lineNo, double startQty, double scrapQty,
                const std::string& status, const std::string& workCentre = "CUT") {
    Exec(Company(),
         "insert into STAGE (REFNO, JOBNO, STAGE, LINENO, STARTQTY, SCRAPQTY, SATAUS, WORKCENTERNAME, ISOUTSIDE) "
         "values (?, 'J1', ?, ?, ?, ?, ?, ?, 'F')",
         {refNo, stage, lineNo, startQty, scrapQty, status, workCentre});
  }
  // The unit is ten characters long on purpose: a new sequence takes over only the first eight,
  // EACHUNIT.
  void AddOutput(double qty) {
    Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, INOUT, PRIMOUT, QTY, UNIT) values "
                    "(77, 'J1', 500, 10, 'Output', 'T', ?, 'EACHUNIT99')",
         {qty});
  }
  // A fresh form over J1 alone, with a primary output line unless the quantity is below 0.
  void SetUpCleanJob(double outputQty) {
    // The form is destroyed before the tables are emptied beneath it. The last loaded number is
    // cleared because J1 is used again, and the output line is written before the job is opened so
    // that it is there on loading.
    form.reset();
    for (const char* table : {"STAGE", "OPERATIONS", "JOBDETL", "JOBS"})
      Exec(Company(), std::string("delete from ") + table);
    form = std::make_unique<sales::TfrmJobs>();
    sales::TfrmJobs::LastLoadedJobNo().clear();
    if (outputQty >= 0) AddOutput(outputQty);
    OpenJob();
    ASSERT_TRUE(form->tblJobs.Active() && !form->tblJobs.IsEmpty()) << Str("select count(*) from JOBS");
  }
  // Looks up a field of the sequence table by name; its value is that of the row that is current
  // when it is read, so it follows a Locate or an Append.
  db::TField& S(const char* name) { return form->tblstage.FieldByName(name); }
  // A new sequence as the add menu leaves it before saving.
  void NewStage(const std::string& code, const std::string& workCentre, bool outside = false) {
    // The row stays in insert state, so a test can set more fields before PostStage or cancel it.
    form->tblstage.Append();
    S("STAGE").SetAsString(code);
    S("WORKCENTERNAME").SetAsString(workCentre);
    S("ISOUTSIDE").SetAsString(outside ? "T" : "F");
  }
  // Turns the silent abort of a refused save into the text "aborted" and a successful save into an
  // empty text. Other exceptions pass through and fail the test.
  std::string PostStage() {
    try {
      form->tblstage.Post();
    } catch (const base::EAbort&) {
      return "aborted";
    }
    return {};
  }
};

TEST_F(GarageRouting, TheFirstSequenceStartsWithThePrimaryOutputQuantityOrOne) {
  struct Case {
    const char* name;
    double outputQty;  // < 0: no output line
    double startQty;
  };
  for (const Case& c : {Case{"no output", -1, 1}, Case{"output of 0", 0, 1}, Case{"output of 6", 6, 6}}) {
    SCOPED_TRACE(c.name);
    SetUpCleanJob(c.outputQty);
    // The defaults are set on Append, before anything is saved. A missing output line and an
    // output of 0 both give a start quantity of 1, and an output of 6 gives 6.
    form->tblstage.Append();
    EXPECT_DOUBLE_EQ(S("STARTQTY").AsFloat(), c.startQty);
    EXPECT_EQ(S("SATAUS").AsString(), "Open");
    EXPECT_DOUBLE_EQ(S("LINENO").AsFloat(), 10);
    EXPECT_EQ(S("SUPPUOM").AsString(), c.outputQty < 0 ? "" : "EACHUNIT");
    EXPECT_DOUBLE_EQ(S("SUPPMULTIPLIER").AsFloat(), 1);
    // The key is already assigned on the unsaved row.
    EXPECT_GT(S("REFNO").AsFloat(), 0);
    // Drops the new row so that the form is not destroyed with an insert pending when the next
    // case begins.
    form->tblstage.Cancel();
  }
}

TEST_F(GarageRouting, TheFirstSequenceOfANewJobIsNew) {
  // The job's own status decides here: an ORDERED job starts its first sequence as Open, a NEW job
  // as New.
  OpenJob("NEW");
  form->tblstage.Append();
  EXPECT_EQ(S("SATAUS").AsString(), "New");
}

TEST_F(GarageRouting, ANextSequenceStartsWithWhatTheLastOneLeftAndFollowsItsStatus) {
  struct Case {
    const char* lastStatus;
    const char* status;
  };
  // Started and Closed both lead to Next, Open stays Open, and a status that is not known gives an
  // empty one.
  for (const Case& c : {Case{"Started", "Next"}, Case{"Closed", "Next"}, Case{"Open", "Open"}, Case{"Odd", ""}}) {
    SCOPED_TRACE(c.lastStatus);
    SetUpCleanJob(-1);
    AddStage(1, "010", 10, 20, 0, "Closed");
    AddStage(2, "020", 20, 10, 2, c.lastStatus);
    form->tblstage.Refresh();
    // Makes 010 current before appending, so the defaults must come from the last sequence and not
    // from the current one. 020 started 10 and scrapped 2, which leaves 8, and its line number 20
    // leads to 30.
    form->tblstage.First();
    form->tblstage.Append();
    EXPECT_DOUBLE_EQ(S("STARTQTY").AsFloat(), 8);
    EXPECT_EQ(S("SATAUS").AsString(), c.status);
    EXPECT_DOUBLE_EQ(S("LINENO").AsFloat(), 30);
    form->tblstage.Cancel();
  }
}

TEST_F(GarageRouting, SavingFoldsTheAdditionalQuantitiesIn) {
  OpenJob();
  AddStage(1, "010", 10, 20, 0, "Open");
  form->tblstage.Refresh();
  form->tblstage.Edit();
  S("COMPQTY").SetAsFloat(5);
  S("BCOMPQTY").SetAsFloat(3);
  // A null quantity counts as 0 when the addition is folded in: 5 and 3 become 8, null and 1
  // become 1, and both additions go back to 0.
  S("SCRAPQTY").Clear();
  S("BSCRAPQTY").SetAsFloat(1);
  EXPECT_EQ(PostStage(), "");
  EXPECT_EQ(Str("select cast(COMPQTY as integer) || '/' || cast(BCOMPQTY as integer) || '/' || cast(SCRAPQTY as "
                "integer) || '/' || cast(BSCRAPQTY as integer) from STAGE where REFNO = 1"),
            "8/0/1/0");
}

TEST_F(GarageRouting, AnInsideSequenceGetsItsThreePlannedCostRowsOnce) {
  OpenJob();
  NewStage("010", "CUT");
  S("ORDERQTY").SetAsFloat(4);
  EXPECT_EQ(PostStage(), "");
  const double refNo = Num("select REFNO from STAGE where STAGE = '010'");
  EXPECT_EQ(Str("select list(TYPES, ',') from (select TYPES from STAGECOST where REFNO = " + std::to_string(refNo) +
                " order by TYPES)"),
            "FIXOH,LABOR,SETUP");
  // An inside sequence gets cost rows but no order line; that is reserved for outside work.
  EXPECT_EQ(Num("select count(*) from JOBDETL"), 0);
  EXPECT_EQ(Num("select UTILIZATION from STAGE"), 1);
  // Saving an existing sequence again must not add a second set, so the count stays at three.
  form->tblstage.Edit();
  S("DESCRIPT").SetAsString("again");
  EXPECT_EQ(PostStage(), "");
  EXPECT_EQ(Num("select count(*) from STAGECOST"), 3);
}

TEST_F(GarageRouting, AnOutsideSequenceHasOneSubcontractLineThatFollowsItsPrice) {
  OpenJob();
  NewStage("010", "PLATER", true);
  S("SUPPNAME").SetAsString("Platers");
  S("SUPPPRICE").SetAsFloat(2);
  S("COST").SetAsFloat(2);
  S("STARTQTY").SetAsFloat(5);
  S("SUPPUOM").SetAsString("EA");
  EXPECT_EQ(PostStage(), "");
  const std::string refNo = std::to_string(Num("select REFNO from STAGE"));
  // The subcontract line carries the sequence's REFNO as its own JOBDETNO. That shared number is
  // what ties the two rows together.
  EXPECT_EQ(Num("select count(*) from JOBDETL where TYPES = 'SUBCON' and JOBDETNO = " + refNo), 1);
  EXPECT_EQ(Num("select LINENO from STAGE"), Num("select SORTNO from JOBDETL"));
  // No order quantity was entered, so it is taken from the start quantity of 5.
  EXPECT_EQ(Num("select ORDERQTY from STAGE"), 5);
  EXPECT_EQ(Num("select count(*) from STAGECOST"), 0);

  form->tblstage.Edit();
  S("DESCRIPT").SetAsString("saved again");
  // Changes the supplier but not the price. The line is brought up to date when the price changes,
  // so the supplier on the line remains Platers.
  S("SUPPNAME").SetAsString("Nobody");
  EXPECT_EQ(PostStage(), "");
  EXPECT_EQ(Num("select count(*) from JOBDETL"), 1);
  EXPECT_EQ(Str("select SUPPNAME from JOBDETL"), "Platers") << "an unchanged price leaves the line alone";

  form->tblstage.Edit();
  // With a new price the line takes the price and the supplier together: 3 for 5 pieces makes an
  // extended cost of 15.
  S("SUPPPRICE").SetAsFloat(3);
  S("SUPPNAME").SetAsString("Zinc Co");
  EXPECT_EQ(PostStage(), "");
  EXPECT_EQ(Str("select cast(UNITCOST as numeric(9, 2)) || '/' || SUPPNAME || '/' || cast(EXTCOST as numeric(9, 2)) "
                "from JOBDETL"),
            "3.00/Zinc Co/15.00");
}

TEST_F(GarageRouting, ADeletedSequenceTakesItsCostRowsAndSubcontractLine) {
  OpenJob();
  NewStage("010", "CUT");
  EXPECT_EQ(PostStage(), "");
  NewStage("020", "PLATER", true);
  S("SUPPUOM").SetAsString("EA");
  EXPECT_EQ(PostStage(), "");
  ASSERT_EQ(Num("select count(*) from STAGECOST"), 3);
  ASSERT_EQ(Num("select count(*) from JOBDETL"), 1);
  // Delete works on the current row, so the sequence is located first. 020 takes its order line
  // with it and 010 its three cost rows.
  for (const char* stage : {"020", "010"}) {
    ASSERT_TRUE(form->tblstage.Locate("STAGE", base::Variant(stage)));
    form->tblstage.Delete();
  }
  EXPECT_EQ(Num("select count(*) from STAGE"), 0);
  EXPECT_EQ(Num("select count(*) from STAGECOST"), 0);
  EXPECT_EQ(Num("select count(*) from JOBDETL"), 0);
}

TEST_F(GarageRouting, ASequenceIsRefusedWithoutWorkCentreOrSupplierUnit) {
  OpenJob();
  {
    NewStage("010", "");
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please select a Work Center.", ui::mrOk);
    // A refused save leaves the row in insert state for the user to correct, which is why it has
    // to be cancelled here.
    EXPECT_EQ(PostStage(), "aborted");
    form->tblstage.Cancel();
  }
  {
    // The job has no output line, so a new sequence has no supplier unit until one is entered.
    NewStage("010", "PLATER", true);
    TScriptedDialogs dialogs;
    // The message comes twice: once when the sequence is saved without a unit and once when the
    // entered unit is overwritten with spaces.
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Supplier UM cannot be blank.", ui::mrOk).Times(2);
    EXPECT_EQ(PostStage(), "aborted");
    S("SUPPUOM").SetAsString("EA");
    // Blanks count as empty. The change is refused when the field is set, before any save, and the
    // old unit EA stays.
    EXPECT_THROW(S("SUPPUOM").SetAsString("  "), base::EAbort);
    EXPECT_EQ(S("SUPPUOM").AsString(), "EA");
    form->tblstage.Cancel();
  }
  {
    // Unlike the two refusals above, a missing sequence code shows no message and also ends the
    // edit, so there is no row left to cancel.
    form->tblstage.Append();
    S("WORKCENTERNAME").SetAsString("CUT");
    EXPECT_EQ(PostStage(), "aborted") << "a sequence without a code is dropped silently";
    EXPECT_FALSE(form->tblstage.IsEditing());
  }
  EXPECT_EQ(Num("select count(*) from STAGE"), 0);
  EXPECT_EQ(Num("select count(*) from JOBDETL"), 0);
}

TEST_F(GarageRouting, LeavingTheSequenceGridDropsASequenceWithoutACodeSilently) {
  OpenJob();
  // The focus has to start in the sequence grid, so that moving it to the task grid counts as
  // leaving.
  form->SetActiveControl(form->dxDBGstage);
  form->tblstage.Append();
  S("WORKCENTERNAME").SetAsString("CUT");
  form->SetActiveControl(form->dxDBGtask);  // no dialog service: any message would fail here
  EXPECT_FALSE(form->tblstage.IsEditing());
  EXPECT_EQ(Num("select count(*) from STAGE"), 0);
}

TEST_F(GarageRouting, TheWorkCentreOfASequenceWithRecordedWorkStays) {
  OpenJob();
  AddStage(1, "010", 10, 20, 0, "Started");
  AddStage(2, "020", 20, 20, 0, "Open");
  // These labor hours are what lock the work centre of sequence 1; sequence 2 has none and still
  // accepts the change further down.
  Exec(Company(), "update STAGE set LABORHOUR = 1.5 where REFNO = 1");
  form->tblstage.Refresh();
  ASSERT_TRUE(form->tblstage.Locate("REFNO", 1.0));
  form->tblstage.Edit();
  // Caught by hand rather than with EXPECT_THROW so that the message can be compared as well.
  try {
    S("WORKCENTERNAME").SetAsString("PLATER");
    FAIL() << "the change was taken";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(),
                 "Sorry - You cannot change the Workcenter of a stage with recorded labor hours or completions.");
  }
  EXPECT_EQ(S("WORKCENTERNAME").AsString(), "CUT");
  form->tblstage.Cancel();
  ASSERT_TRUE(form->tblstage.Locate("REFNO", 2.0));
  form->tblstage.Edit();
  S("WORKCENTERNAME").SetAsString("PLATER");
  EXPECT_EQ(S("WORKCENTERNAME").AsString(), "PLATER");
}

TEST_F(GarageRouting, ANewWorkCentreGivesTheCostRowsItsRatesAtTheNextSave) {
  // The labor rate is the shop rate times the work centre's factor. With a shop rate of 20, CUT
  // has factor 0 and gives 0, and MILL has factor 2 and gives 40.
  Exec(Company(), "update or insert into BOMDEFAULT (BOMDEFAULT_ID, BOMDEF_SHOPRATE_LABOR) values (1, 20) "
                  "matching (BOMDEFAULT_ID)");
  Exec(Company(), "update WORKCENTER set WC_COSTFACTOR_LABOR = 0 where WORKCENTERNAME = 'CUT'");
  Exec(Company(), "insert into WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE, WC_COSTFACTOR_LABOR) values "
                  "('MILL', 'F', 'T', 2)");
  OpenJob();
  NewStage("010", "CUT");
  S("STARTQTY").SetAsFloat(10);
  S("PARTSHOUR").SetAsFloat(5);
  EXPECT_EQ(PostStage(), "");
  // Reads the labor row as "rate/planned cost" in whole numbers.
  auto labour = [this] {
    return Str("select cast(COSTRATES as integer) || '/' || cast(PLANNEDCOST as integer) from STAGECOST where "
               "TYPES = 'LABOR'");
  };
  EXPECT_EQ(labour(), "0/0");
  form->tblstage.Edit();
  S("WORKCENTERNAME").SetAsString("MILL");
  EXPECT_EQ(PostStage(), "");
  // 10 pieces at 5 an hour take 2 hours, and 2 hours at 40 cost 80.
  EXPECT_EQ(labour(), "40/80");
  // Without another change of work centre the rates stay as taken; the planned cost follows the sequence.
  Exec(Company(), "update BOMDEFAULT set BOMDEF_SHOPRATE_LABOR = 30");
  // Were the rate taken again it would now be 60. It stays 40, and 10 pieces at 10 an hour take 1
  // hour, so the planned cost falls to 40.
  form->tblstage.Edit();
  S("PARTSHOUR").SetAsFloat(10);
  EXPECT_EQ(PostStage(), "");
  EXPECT_EQ(labour(), "40/40");
}

TEST_F(GarageRouting, DaysFromStartCountAFractionOfADayAsAFurtherDay) {
  OpenJob();  // the job starts on 2030-01-01 08:00
  AddStage(1, "010", 10, 20, 0, "Open");
  form->tblstage.Refresh();
  const double jobStart = F("STARDATE").AsDateTime().value;
  // 2.5 days round up to 3 and exactly 2 stay 2. An excess of 0.0005 days, about 43 seconds, is
  // ignored instead of adding a day.
  for (auto [offset, days] : {std::pair{2.5, 3.0}, {2.0, 2.0}, {0.0005, 0.0}}) {
    SCOPED_TRACE(offset);
    form->tblstage.Edit();
    S("STADATE").SetAsDateTime(base::TDateTime(jobStart + offset));
    EXPECT_DOUBLE_EQ(S("DAYSFSTA").AsFloat(), days);
    form->tblstage.Cancel();
  }
  form->tblstage.Edit();
  // The link works the other way too: setting the days moves the start date, and the count must
  // still read 4 after the date has changed.
  S("DAYSFSTA").SetAsFloat(4);
  EXPECT_DOUBLE_EQ(S("STADATE").AsDateTime().value, jobStart + 4);
  EXPECT_DOUBLE_EQ(S("DAYSFSTA").AsFloat(), 4);
}

TEST_F(GarageRouting, ATaskNeedsATypeAndASecondEmptyTaskCannotBeStarted) {
  OpenJob();
  AddStage(1, "010", 10, 20, 0, "Open");
  form->tblstage.Refresh();
  db::TTable& task = form->tbltask;
  task.Append();
  EXPECT_DOUBLE_EQ(task.FieldByName("REFNO").AsFloat(), 1);
  EXPECT_EQ(task.FieldByName("STATUS").AsString(), "Open");
  // The first task is still without a type, so a second Append is refused; the empty task is
  // dropped as well, which leaves the table out of edit state and nothing saved.
  EXPECT_THROW(task.Append(), base::EAbort);
  EXPECT_FALSE(task.IsEditing());
  EXPECT_EQ(Num("select count(*) from TASK"), 0);

  Exec(Company(), "insert into TASKNOTE (TASKNOTE, DESCRIPT, NOTES) values ('CHECK', 'Check it', 'Twice')");
  task.Append();
  // Fills type, description and notes from the template. The REFNO of 1 comes from the current
  // sequence.
  form->CopyTaskTemplate("CHECK");
  task.Post();
  EXPECT_EQ(Str("select TASKTYPE || '/' || DESCRIPT || '/' || NOTES || '/' || cast(REFNO as integer) from TASK"),
            "CHECK/Check it/Twice/1");
  task.Edit();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - The Task type can`t be left blank", ui::mrOk);
  // Clearing the type is refused as the field is set, and the earlier value is kept.
  EXPECT_THROW(task.FieldByName("TASKTYPE").SetAsString(""), base::EAbort);
  EXPECT_EQ(task.FieldByName("TASKTYPE").AsString(), "CHECK");

  // The lookup starts at the task's own type; cancelling it leaves the task's own words.
  task.FieldByName("DESCRIPT").SetAsString("Check it three times");
  testing_support::TModalScript modal;
  modal.On<coreui::TfrmqryLookup>([](coreui::TfrmqryLookup& lookup) { lookup.bbnCancel->Click(); });
  form->dxDBGtaskTASKTYPEButtonClick();
  EXPECT_EQ(modal.Shown().size(), 1u);
  EXPECT_EQ(task.FieldByName("DESCRIPT").AsString(), "Check it three times");
}

// The task grid appends with Insert and deletes with Ctrl+Delete after its own question; the sequence grid
// takes neither key.
TEST_F(GarageRouting, InsertInTheTaskGridAppendsATaskAndCtrlDeleteAsksThenDeletesIt) {
  OpenJob();
  AddStage(1, "010", 10, 20, 0, "Open");
  form->tblstage.Refresh();
  Exec(Company(), "insert into TASKNOTE (TASKNOTE, DESCRIPT, NOTES) values ('CHECK', 'Check it', 'Twice')");
  form->SetActiveControl(form->dxDBGtask);
  form->dxDBGtask->UserKey(ui::vk::Insert);
  ASSERT_EQ(form->tbltask.State(), db::TDataSetState::dsInsert);
  EXPECT_DOUBLE_EQ(form->tbltask.FieldByName("REFNO").AsFloat(), 1);
  form->CopyTaskTemplate("CHECK");
  form->tbltask.Post();
  ASSERT_EQ(Num("select count(*) from TASK"), 1);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete record?", ui::mrCancel);
    // The answer Cancel must leave the task in place, and the count below confirms it.
    form->dxDBGtask->UserKey(ui::vk::Delete, ui::ssCtrl);
  }
  EXPECT_EQ(Num("select count(*) from TASK"), 1);
  form->dxDBGtask->UserKey(ui::vk::Delete);  // without Ctrl: nothing, and nothing asked
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete record?", ui::mrOk);
    form->dxDBGtask->UserKey(ui::vk::Delete, ui::ssCtrl);
  }
  EXPECT_EQ(Num("select count(*) from TASK"), 0);

  form->SetActiveControl(form->dxDBGstage);
  form->dxDBGstage->UserKey(ui::vk::Insert);
  EXPECT_FALSE(form->tblstage.IsEditing());
  form->dxDBGstage->UserKey(ui::vk::Delete, ui::ssCtrl);  // no dialog service: a question would fail here
  EXPECT_EQ(Num("select count(*) from STAGE"), 1);
}

TEST_F(GarageRouting, NewLineInTheTaskGridStartsATaskAndCancelDropsIt) {
  OpenJob();
  AddStage(1, "010", 10, 20, 0, "Open");
  form->tblstage.Refresh();
  form->SetActiveControl(form->dxDBGtask);
  EXPECT_TRUE(form->bbnCancel->Enabled());
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Copy in a Task Template?", ui::mrNo);
    // Declining the template still starts a new task, which belongs to the current sequence but
    // has no type yet.
    form->bbnAddLine->Click();
  }
  ASSERT_EQ(form->tbltask.State(), db::TDataSetState::dsInsert);
  EXPECT_DOUBLE_EQ(form->tbltask.FieldByName("REFNO").AsFloat(), 1);
  form->bbnCancelClick();
  EXPECT_FALSE(form->tbltask.IsEditing());
  EXPECT_EQ(Num("select count(*) from TASK"), 0);
}

// Three operations of J1, each ending yesterday except the third, which ends in ten days with a resource
// booked to eleven days.
// The details frame under the sequence grid, on J1 with an inside sequence 010, a subcontract one 020 with its line
// and a subcontract one 030 without.
class GarageStageDetails : public GarageRouting {
 protected:
  void SetUp() override {
    GarageRouting::SetUp();
    OpenJob();
    AddStage(1, "010", 10, 20, 0, "Open");
    AddStage(2, "020", 20, 20, 0, "Open", "PLATER");
    AddStage(3, "030", 30, 20, 0, "Open", "PLATER");
    // 4 parts an hour is what the frame is expected to show as 0.25 hours a part.
    Exec(Company(), "update STAGE set SETUPHOURS = 1.5, PARTSHOUR = 4 where REFNO = 1");
    Exec(Company(), "update STAGE set ISOUTSIDE = 'T', SUPPNAME = 'Platers', SUPPPRICE = 2.5, SUPPMULTIPLIER = 1, "
                    "SUPPUOM = 'KG', COST = 2.5 where REFNO in (2, 3)");
    // JOBDETNO 2 makes this the line of sequence 2. Its sort number, supplier and cost differ from
    // those on the sequence, so a test can tell which of the two rows a value was read from.
    Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, SUPPNAME, UNIT, UNITCOST) values "
                    "(2, 'J1', 40, 'Platers Ltd', 'KG', 2.75)");
    // The form is shown and the routing page made active before the sequence grid takes the focus.
    form->Show();
    form->tnJobs->SetActivePage(form->tbsStage);
    form->RoutingPageShown();
    form->dxDBGstage->SetFocus();
    frame = dynamic_cast<bom::TFraStageDtlsJob*>(form->FraStageDetails1);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the frame
    // without checking it again.
    ASSERT_NE(frame, nullptr);
  }
  // Makes the given sequence current; the frame follows the sequence dataset and shows its
  // details.
  void Show(double refNo) { ASSERT_TRUE(form->tblstage.Locate("REFNO", refNo)); }
  // Goes through entering, typing and leaving, because typed text is taken over when the control
  // is left. Saving to the database still needs a Post.
  static void Enter(bom::TStageEdit* edit, const std::string& text) {
    edit->DoEnter();
    edit->SetText(text);
    edit->DoExit();
  }
  bom::TFraStageDtlsJob* frame = nullptr;
};

TEST_F(GarageStageDetails, TheRoutingPageShowsTheCurrentSequencesDetailsAndSavesWhatIsTypedThere) {
  EXPECT_EQ(form->FraStageDetails1, frame);
  EXPECT_EQ(frame->Parent(), form->tbsStage);
  EXPECT_GE(frame->Height(), frame->FieldsHeight()) << "every field in view";
  EXPECT_EQ(frame->FindPanel("NOTES")->Label->Caption(), "Traveler Notes ");
  ASSERT_EQ(frame->StageDataSet(), &form->tblstage);

  Show(1);
  EXPECT_TRUE(frame->pnlWrkCnt->Visible());
  EXPECT_FALSE(frame->pnlSubCon->Visible());
  EXPECT_DOUBLE_EQ(base::StrToFloat(frame->edtSETUPHOURS->Text()), 1.5);
  EXPECT_DOUBLE_EQ(base::StrToFloat(frame->edtHoursProcess->Text()), 0.25);
  Enter(frame->edtSETUPHOURS, "2");
  // Hours a part are stored as their inverse, parts an hour: 0.5 becomes a PARTSHOUR of 2.
  Enter(frame->edtHoursProcess, "0.5");
  Enter(frame->edtQTYDAYS, "3");
  frame->memTravNote->DoEnter();
  frame->memTravNote->SetText("deburr first");
  frame->memTravNote->DoExit();
  form->tblstage.Post();
  EXPECT_EQ(Num("select SETUPHOURS from STAGE where REFNO = 1"), 2);
  EXPECT_EQ(Num("select PARTSHOUR from STAGE where REFNO = 1"), 2);
  EXPECT_EQ(Num("select QTYDAYS from STAGE where REFNO = 1"), 3);
  EXPECT_EQ(Str("select NOTES from STAGE where REFNO = 1"), "deburr first");

  Show(2);
  EXPECT_FALSE(frame->pnlWrkCnt->Visible());
  EXPECT_TRUE(frame->pnlSubCon->Visible());
  EXPECT_EQ(frame->edtSUPPNAME->Text(), "Platers");
  EXPECT_EQ(frame->edtLkUpSortNo->Text() + "|" + frame->edtLkUpSupp->Text() + "|" + frame->edtLkUpUom->Text(),
            "40|Platers Ltd|KG");
  EXPECT_DOUBLE_EQ(frame->GetPoLineUnitCost(), 2.75);
  // Sequence 3 is outside work without a line, so the line fields must be empty and the cost 0,
  // not what sequence 2 has just shown.
  Show(3);
  EXPECT_EQ(frame->edtLkUpSortNo->Text() + "|" + frame->edtLkUpSupp->Text() + "|" + frame->edtLkUpUom->Text(), "||")
      << "no line of another sequence";
  EXPECT_DOUBLE_EQ(frame->GetPoLineUnitCost(), 0);

  Show(2);
  Enter(frame->edtSUPPPRICE, "3");
  EXPECT_DOUBLE_EQ(S("COST").AsFloat(), 3) << "the cost follows the price";
  form->tblstage.Post();
  EXPECT_EQ(Num("select UNITCOST from JOBDETL where JOBDETNO = 2"), 3) << "the line follows the saved price";

  form->tnJobs->SetActivePage(form->tbsHeader);
  // The page was changed in code, so the notification is sent by hand. The frame then lets go of
  // the sequence dataset.
  jobs::TGarageJr::Instance().StagePageChanged(*form);
  EXPECT_EQ(frame->StageDataSet(), nullptr) << "let go off the routing page";
}

TEST_F(GarageStageDetails, ASequenceWithLabourKeepsItsHoursTypeAndCannotBeDeleted) {
  // The labor entry belongs to sequence 1. Sequence 4 is inside work at the same work centre but
  // has no labor, so the entry alone accounts for the difference.
  Exec(Company(), "insert into LABORENTRY (UNIID, REFNO, JOBNO, LABORHOUR) values (70, 1, 'J1', 2)");
  Exec(Company(), "insert into STAGE (REFNO, JOBNO, STAGE, LINENO, WORKCENTERNAME, ISOUTSIDE) values "
                  "(4, 'J1', '040', 40, 'CUT', 'F')");
  form->tblstage.Refresh();
  Show(1);
  EXPECT_TRUE(frame->cbxBACKFLUSH->ReadOnly());
  EXPECT_FALSE(form->bbnDelete->Enabled());
  Show(4);
  EXPECT_FALSE(frame->cbxBACKFLUSH->ReadOnly());
  EXPECT_TRUE(form->bbnDelete->Enabled());
}

class GarageOperations : public GarageRouting {
 protected:
  void SetUpOperations(bool noSchedule) {
    AddOrder("J1");
    // The third value is the end in days from now: 501 and 502 ended yesterday and 503 ends in ten
    // days. All three started two days ago.
    for (auto [id, seq, end] : {std::tuple{501, 1, "-1"}, {502, 2, "-1"}, {503, 3, "10"}})
      Exec(Company(),
           "insert into OPERATIONS (UNIID, JOBNO, OPERNAME, SQUENCES, STATUS, STARTDATE, ENDDATE) values (?, 'J1', "
           "?, ?, 'Scheduled', dateadd(-2 day to current_timestamp), dateadd(" + std::string(end) +
               " day to current_timestamp))",
           {id, "Op" + std::to_string(seq), seq});
    Exec(Company(), "insert into RESOURCES (UNIID, JOBNO, OPERUNIID, ENDDATE) values (1, 'J1', 503, "
                    "dateadd(11 day to current_timestamp))");
    // Set before the order is opened, so that the choice is in force from loading onwards.
    form->Settings.noSchedule = noSchedule;
    Open("J1");
    form->RoutingPageShown();
  }
  // Days from now to the date the statement reads.
  double Days(const std::string& sql) {
    // Counts in minutes and divides by 1440 to keep fractions of a day. RDB$DATABASE is used
    // because it has exactly one row.
    return Num("select datediff(minute from current_timestamp to (" + sql + ")) / 1440.0 from RDB$DATABASE");
  }
};

TEST_F(GarageOperations, RaisingAnEndDateRestartsTheFollowingOperationsNow) {
  SetUpOperations(false);
  db::TTable& op = form->tblOperations;
  ASSERT_TRUE(op.Locate("UNIID", 501.0));
  op.Edit();
  // With scheduling on, setting the end date saves the operation at once, so the table is no
  // longer in edit state afterwards.
  op.FieldByName("ENDDATE").SetAsDateTime(base::TDateTime(base::Now().value + 3));
  EXPECT_FALSE(op.IsEditing());
  EXPECT_NEAR(Days("select ENDDATE from OPERATIONS where UNIID = 501"), 3, 0.01);
  for (int id : {502, 503})
    EXPECT_NEAR(Days("select STARTDATE from OPERATIONS where UNIID = " + std::to_string(id)), 0, 0.01);
  EXPECT_NEAR(Days("select ENDDATE from OPERATIONS where UNIID = 502"), 0, 0.01) << "its old end had passed";
  EXPECT_NEAR(Days("select ENDDATE from OPERATIONS where UNIID = 503"), 11, 0.01) << "its resource ends later";
  // The job's own end follows the latest operation, 503 at eleven days. The tolerance of 0.01
  // days, about 14 minutes, covers the time the test takes and the rounding to minutes.
  EXPECT_NEAR(F("ENDDATE").AsDateTime().value - base::Now().value, 11, 0.01);
}

TEST_F(GarageOperations, WithoutSchedulingNoOtherOperationMoves) {
  SetUpOperations(true);
  // Keeps the dates of the other operations as one text, so that a shift in either of them would
  // show in the comparison.
  const std::string before = Str("select list(STARTDATE || ENDDATE) from OPERATIONS where UNIID <> 501");
  db::TTable& op = form->tblOperations;
  ASSERT_TRUE(op.Locate("UNIID", 501.0));
  op.Edit();
  op.FieldByName("ENDDATE").SetAsDateTime(base::TDateTime(base::Now().value + 30));
  EXPECT_TRUE(op.IsEditing()) << "the change waits for the operation's own save";
  EXPECT_EQ(Str("select list(STARTDATE || ENDDATE) from OPERATIONS where UNIID <> 501"), before);
  // The header's end date already follows the unsaved change, here to thirty days.
  EXPECT_NEAR(F("ENDDATE").AsDateTime().value - base::Now().value, 30, 0.01);
  // An empty name is caught when the operation is saved: the warning is shown and Post aborts.
  op.FieldByName("OPERNAME").SetAsString("");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - Please enter Operation Name", ui::mrOk);
  EXPECT_THROW(op.Post(), base::EAbort);
}

}  // namespace

namespace {

using GarageLineSubPages = sales_test::GarageHeader;

TEST_F(GarageLineSubPages, TheLinesSubPageIsLeftOnlyWithLinesThatHaveAnItem) {
  AddOrder("S1");
  AddOrder("S2");
  for (const char* no : {"S1", "S2"})
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, OPERNAME, SQUENCES) values (?, ?, 'Main', 1)",
         {no == std::string("S1") ? 501.0 : 502.0, no});
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, REFID, QTY) values "
                  "(1, 'S1', 501, 10, 'Stock', 'PART', 1)");
  // The page is set in code, so the change handler is called by hand, and the sub-page then starts
  // on the lines.
  auto show = [this](const std::string& no) {
    Open(no);
    form->tnJobs->SetActivePage(form->tbsDetail);
    form->tnJobsChange();
    form->pgDetail->SetActivePage(form->tbsDetailLines);
  };
  show("S1");
  form->tblJobdet.Edit();
  form->tblJobdet.FieldByName("QTY").SetAsFloat(3);
  // Leaving the lines has to save the pending quantity before the inspector opens.
  form->pgDetail->UserSelectPage(form->tbsDetailInspector);
  EXPECT_EQ(form->pgDetail->ActivePage(), form->tbsDetailInspector);
  EXPECT_EQ(Num("select QTY from JOBDETL"), 3) << "the pending change is saved first";

  form->pgDetail->SetActivePage(form->tbsDetailLines);
  // The new line has no item yet, so the change of sub-page is refused. It is cancelled before S2
  // is loaded.
  form->tblJobdet.Append();
  form->pgDetail->UserSelectPage(form->tbsDetailInspector);
  EXPECT_EQ(form->pgDetail->ActivePage(), form->tbsDetailLines) << "a line without an item keeps the page";
  form->tblJobdet.Cancel();

  show("S2");
  // S2 has an operation but no lines, and that alone is enough to keep the lines sub-page in
  // front.
  form->pgDetail->UserSelectPage(form->tbsDetailInspector);
  EXPECT_EQ(form->pgDetail->ActivePage(), form->tbsDetailLines) << "an order without lines";
}

}  // namespace
