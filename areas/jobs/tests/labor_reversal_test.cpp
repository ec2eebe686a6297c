/*
 * Tests taking back a labour entry, from the function that writes the negated copy up to the
 * screens that offer it. The fixture records one entry, and the first tests call ReverseLaborEntry
 * on it and read the new row, the stage totals and the time conflicts. The rest work the reversal
 * dialog, the job's labour screen and the worker's window, with scripts that answer the modal form
 * and the messages. A script has to be in place before the click that opens its dialog.
 */
#include "areas/jobs/labor/labor_reversal.h"

#include <gtest/gtest.h>

#include "areas/jobs/labor/job_track_labor.h"
#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/error_box.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// Job J1 with sequence 10 at MILL and one actual-hours entry (UNIID 100) of worker 7 five days ago, 8:00 to 11:00.
class LaborReversalTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    // The ledger's start date and its one period are set wide enough for the days used here, so
    // that a date is refused only in the test that moves FDATE.
    Exec("INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, '2000-01-01', 30)");
    Exec("INSERT INTO GLPERIODS (PERIODID, STARTDATE, ENDDATE) VALUES ('ALL', '2000-01-01', '2100-12-31')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('MILL')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('J1', 'Gears', 'MAKE', 'RELEASED')");
    Exec(
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, SETUPHOURS, UTILIZATION, PARTSHOUR, ORDERQTY, "
        "COMPQTY, SCRAPQTY, ISOUTSIDE, BACKFLUSH) VALUES (5, 'J1', '10', 'MILL', 0, 1, 10, 100, 0, 0, 'F', 'F')");
    Exec("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMSTATUS) VALUES (1, 7, 'Smith', 'Ann', "
         "'Active')");
    // Counted back from today, which leaves room for a reversal a day later that is still in the
    // past. It is a whole day; the entry's work date adds 8 hours to it.
    day_ = base::Date() - 5.0;
    Exec(
        "INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, STAGE, JOBNAME, WORKCENTERNAME, EMPNO, WORKDATE, LABORHOUR, "
        "LSETUPHOUR, COMPQTY, SCRAPQTY, LABORCOST, SETUPCOST, FIXOHCOST, VAROHCOST, BCOMPLETE, PAYRATETYPE, "
        "LABR_START_TIME, LABR_STOP_TIME, LABR_BREAK_HOURS) VALUES (100, 5, 'J1', '10', 'Gears', 'MILL', 7, ?, 3, "
        "0.5, 20, 1, 90, 15, 36, 6, 'F', 'Regular', ?, ?, 0.25)",
        {base::Variant(day_ + 8 / 24.0), base::Variant(day_ + 8 / 24.0), base::Variant(day_ + 11 / 24.0)});
  }
  // These screens are single instances that outlive the test body and hold queries on the
  // database, so they are freed before it is taken down.
  void TearDown() override {
    if (TfrmJobTrackLabor::Instance()) TfrmJobTrackLabor::Instance()->Free();
    if (TfrmWorkerTransactionsPopup::Instance()) TfrmWorkerTransactionsPopup::Instance()->Free();
    JobsDbTest::TearDown();
  }
  // Asks for worker 7 on the entry's day, with hours as plain numbers: 9 and 10 fall inside the
  // recorded 8:00 to 11:00. The result is the sequence in the way, or "-".
  std::string Conflict(double startHour, double stopHour) {
    return Text("SELECT COALESCE(MAX(STAGE), '-') FROM JOB_LABOR_TIME_CONFLICTS(7, :P1, :P2, 'F', 5)",
                {base::Variant(day_ + startHour / 24.0), base::Variant(day_ + stopHour / 24.0)});
  }
  base::TDateTime day_;
};

TEST_F(LaborReversalTest, TheReversalNegatesTheEntryOnTheChosenDayWithoutTimes) {
  const double id = ReverseLaborEntry(100, day_ + 1.0);
  EXPECT_NE(id, 100);
  // Builds one piece of the SQL text: a column cast to two decimals, followed by a slash.
  auto n = [](const char* c) { return std::string("CAST(") + c + " AS NUMERIC(9,2)) || '/' || "; };
  // The hours, quantities and costs are negated, while the text between the last bars is copied:
  // 7, J1, 10, 5, MILL, Regular, Gears and F run together. The final 0 is what COALESCE gives only
  // when start, stop and break hours are all null or the first one present is zero.
  EXPECT_EQ(Text("SELECT CAST(REVERSED_UNIID AS INTEGER) || '|' || CAST(WORKDATE AS DATE) || '|' || " + n("LABORHOUR") +
                     n("LSETUPHOUR") + n("COMPQTY") + n("SCRAPQTY") + n("LABORCOST") + n("SETUPCOST") +
                     n("FIXOHCOST") + n("VAROHCOST") +
                     "'|' || EMPNO || JOBNO || STAGE || CAST(REFNO AS INTEGER) || WORKCENTERNAME || PAYRATETYPE || "
                     "JOBNAME || BCOMPLETE || '|' || COALESCE(LABR_START_TIME, LABR_STOP_TIME, LABR_BREAK_HOURS, 0) "
                     "FROM LABORENTRY WHERE UNIID = :P1",
                 {id}),
            "100|" + base::DateToStr(day_ + 1.0) +
                "|-3.00/-0.50/-20.00/-1.00/-90.00/-15.00/-36.00/-6.00/|7J1105MILLRegularGearsF|0");
  // The sequence's actuals are taken back with it.
  EXPECT_EQ(Text("SELECT CAST(LABORHOUR AS NUMERIC(9,2)) || '/' || CAST(COMPQTY AS NUMERIC(9,2)) FROM STAGE "
                 "WHERE REFNO = 5"),
            "0.00/0.00");
}

TEST_F(LaborReversalTest, AReversalOrAReversedEntryCannotBeReversed) {
  const double id = ReverseLaborEntry(100, day_);
  // Both directions are tried: entry 100 already has a reversal, and the new row is one. Each has
  // its own message.
  for (double uniid : {100.0, id}) {
    try {
      ReverseLaborEntry(uniid, day_);
      ADD_FAILURE() << "reversed " << uniid;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), uniid == id ? "This entry is a reversal." : "This entry is already reversed.");
    }
  }
  // The two refused attempts must not have written anything: the entry and its one reversal
  // remain.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY"), "2");
}

TEST_F(LaborReversalTest, AReversedEntryNoLongerBlocksItsTimes) {
  EXPECT_EQ(Conflict(9, 10), "10");
  ReverseLaborEntry(100, day_);
  EXPECT_EQ(Conflict(9, 10), "-");
}

// The dialog is used without being shown. Prepare is given the entry's date with its time, but
// both fields are expected to hold the bare day, because days and not moments are compared.
TEST_F(LaborReversalTest, TheDialogRefusesAnEarlierDayAndAsksTheLedger) {
  TfrmReverseLabEntry form;
  form.Prepare(day_ + 8 / 24.0);
  EXPECT_EQ(form.edtOrigDate->Text(), base::DateToStr(day_));
  EXPECT_DOUBLE_EQ(form.dtpReversalDate->DateTime().value, day_.value);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "The reversal date cannot be earlier than the original transaction date.",
                   ui::mrOk);
    form.dtpReversalDate->SetDate(day_ - 1.0);
    form.btnReverseClick();
    // A refused date must leave the result unset, or the dialog would close as if the day had been
    // accepted.
    EXPECT_NE(form.ModalResult(), ui::mrOk);
  }
  // The entry's own day, although the entry was at 8:00.
  form.dtpReversalDate->SetDate(day_);
  form.btnReverseClick();
  EXPECT_EQ(form.ModalResult(), ui::mrOk);
}

TEST_F(LaborReversalTest, ADayTheLedgerClosedKeepsTheDialogOpen) {
  // With FDATE two days after the entry, the entry's own day is closed. It still passes the
  // dialog's own check, so the refusal comes from the ledger.
  Exec("UPDATE FSETUP SET FDATE = ?", {base::Variant(day_ + 2.0)});
  TfrmReverseLabEntry form;
  form.Prepare(day_);
  TScriptedDialogs dialogs;
  // Sends error boxes to the scripted dialogs. The handler is shared beyond this test, so the
  // former one is kept and put back.
  const core::TErrorBoxHandler saved = core::UseDialogsForErrorBox();
  dialogs.Expect(ui::TMsgDlgType::mtError, core::GlTrxnDateReasonTexts[1], ui::mrOk);
  form.btnReverseClick();
  core::SetErrorBoxHandler(saved);
  EXPECT_NE(form.ModalResult(), ui::mrOk);
}

// The sequences cannot be read back after the reversal was committed: the screen says the reversal was posted.
TEST_F(LaborReversalTest, AReloadThatFailsAfterTheReversalSaysItWasPosted) {
  Exec("CREATE EXCEPTION NO_RELOAD 'Sequences unreadable'");
  // The procedure works as long as no reversal exists, so the screen can load at first. It raises
  // the exception as soon as one does, which makes just the reload fail.
  Exec("ALTER PROCEDURE SP_JOB_STAGE_QTY_REMAINING (A_REFNO DOUBLE PRECISION) RETURNS (STAGE_QTY_REMAINING DOUBLE "
       "PRECISION) AS BEGIN IF (EXISTS (SELECT 1 FROM LABORENTRY WHERE REVERSED_UNIID IS NOT NULL)) THEN EXCEPTION "
       "NO_RELOAD; STAGE_QTY_REMAINING = 0; SUSPEND; END");
  TfrmJobTrackLabor::ShowLabor("J1", false, "");
  TfrmJobTrackLabor& screen = *TfrmJobTrackLabor::Instance();
  screen.pgcMain->UserSelectPage(screen.tbsTransactions);
  TModalScript modal;
  // Runs when the click below opens the reversal dialog: it picks the day after the entry and
  // presses the button.
  modal.On<TfrmReverseLabEntry>([this](TfrmReverseLabEntry& form) {
    form.dtpReversalDate->SetDate(day_ + 1.0);
    form.btnReverse->Click();
  });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "The reversal was posted, but the sequences of Job J1 could not be reloaded",
                 ui::mrOk);
  // The click still reports success, since the reversal is in the database. Reporting a failure
  // would invite the user to reverse again.
  EXPECT_TRUE(screen.btnReverseClick());
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY WHERE REVERSED_UNIID = 100"), "1");
}

TEST_F(LaborReversalTest, TheJobTransactionsTabReversesTheCurrentEntry) {
  TfrmJobTrackLabor::ShowLabor("J1", false, "");
  TfrmJobTrackLabor& screen = *TfrmJobTrackLabor::Instance();
  ASSERT_TRUE(screen.tbsTransactions->TabVisible());
  screen.pgcMain->UserSelectPage(screen.tbsTransactions);
  ASSERT_EQ(screen.pgcMain->ActivePage(), screen.tbsTransactions);
  ASSERT_TRUE(screen.grdJobTrxns->Visible());
  EXPECT_TRUE(screen.btnReverse->Enabled());
  {
    TModalScript modal;
    modal.On<TfrmReverseLabEntry>([this](TfrmReverseLabEntry& form) {
      form.dtpReversalDate->SetDate(day_ + 1.0);
      form.btnReverse->Click();
    });
    EXPECT_TRUE(screen.btnReverseClick());
  }
  // The list is read again after the reversal, so it holds the entry and its negated copy.
  EXPECT_EQ(screen.qryJobTrxns.RecordCount(), 2);
  // Newest first: the reversal, then the entry it took back; neither may be reversed again.
  screen.qryJobTrxns.First();
  EXPECT_FALSE(screen.btnReverse->Enabled());
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectShowMessage("This entry is a reversal.");
    // The handler is called directly, past the disabled button, and has to refuse by itself.
    EXPECT_FALSE(screen.btnReverseClick());
  }
  screen.qryJobTrxns.Next();
  EXPECT_FALSE(screen.btnReverse->Enabled());
  TScriptedDialogs dialogs;
  dialogs.ExpectShowMessage("This entry is already reversed.");
  EXPECT_FALSE(screen.btnReverseClick());
}

TEST_F(LaborReversalTest, TheWorkerWindowListsTheDayAndSumsNothingOnAnEmptyDay) {
  // First and last day are the same, yet the entry at 8:00 is found: the range covers the whole of
  // its last day.
  TfrmWorkerTransactionsPopup::ShowForWorker("Ann Smith", day_, day_, 7);
  TfrmWorkerTransactionsPopup* window = TfrmWorkerTransactionsPopup::Instance();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->qryTrxns.RecordCount(), 1);
  EXPECT_EQ(window->grdTrxns->FooterText(window->grdTrxns->ColumnByFieldName("LABORHOUR")), "3");
  TfrmWorkerTransactionsPopup::ShowForWorker("Ann Smith", day_ + 1.0, day_ + 1.0, 7);
  // A second call reuses the open window and reads it again for the new day.
  EXPECT_EQ(TfrmWorkerTransactionsPopup::Instance(), window);
  EXPECT_EQ(window->qryTrxns.RecordCount(), 0);
  // A sum over no rows may be null or 0, and either will do; what must not remain is the 3 of the
  // day before.
  const base::Variant sum = window->grdTrxns->FooterValue(window->grdTrxns->ColumnByFieldName("LABORHOUR"));
  EXPECT_TRUE(sum.IsNullOrEmpty() || sum.AsFloat() == 0);
}

}  // namespace
