/*
 * Checks when the status of a job sequence may be changed by hand, which change the dialogs
 * return, and how a change is written to the STAGE row. Tests insert sequences of job J1 with Seq,
 * script the answers to message boxes or to the modal form, and compare the returned choice or the
 * stored row. Choosing and storing are tested apart: ChooseStatusChange returns a choice, while
 * SetSequenceStatus writes an action to the row. The last test covers the recalculation running
 * inside a transaction that its caller has opened.
 */
#include "areas/jobs/job/seq_status_utils.h"

#include <gtest/gtest.h>

#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/sql/routine_sql.h"
#include "platform/db/database.h"
#include "testing/ui/ui_script.h"

using jobs::TSeqStatusUtils;

namespace {

class SeqStatusTest : public jobs_test::JobsDbTest {
 protected:
  void Seq(double refNo, const std::string &stage, const std::string &status, double completed = 0) {
    Exec(
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, COMPQTY, SCRAPQTY) "
        "VALUES (?, 'J1', ?, ?, ?, 0)",
        {refNo, stage, status, completed});
  }
  // Gives status, closed-short flag and manual flag, such as Ready/F/T. COALESCE is needed because
  // one null flag would turn the whole joined text into null.
  std::string Row(double refNo) {
    return Text(
        "SELECT SATAUS || '/' || COALESCE(STAG_CLOSED_SHORT, '') || "
        "'/' || COALESCE(STAG_MANUAL_STATUS, '') "
        "FROM STAGE WHERE REFNO = :P1",
        {refNo});
  }
};

TEST_F(SeqStatusTest, PendingActionsAreWrittenAsTheirStatusAndFlags) {
  struct Case {
    const char *action;
    const char *row;
  };
  // The arrow actions store the status after the arrow and keep the manual flag. Reopened stores
  // Started and clears that flag, and CloseShort stores Closed with the short flag set. Closed
  // expects Open/F/T, exactly the row as seeded, so that action changes nothing here.
  const Case cases[] = {{"-> Ready", "Ready/F/T"},   {"-> Next", "Next/F/T"},      {"-> Started", "Started/F/T"},
                        {"Reopened", "Started/F/F"}, {"CloseShort", "Closed/T/F"}, {"Closed", "Open/F/T"}};
  double ref = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.action);
    // The cast gives stage names 01 to 06; to_string on the double itself would add decimals.
    Seq(ref, "0" + std::to_string(static_cast<int>(ref)), "Open");
    // The manual flag starts as T so that the actions which clear it can be told from those which
    // leave it alone.
    Exec(
        "UPDATE STAGE SET STAG_MANUAL_STATUS = 'T', STAG_CLOSED_SHORT = 'F' "
        "WHERE REFNO = ?",
        {ref});
    core::SetSequenceStatus(c.action, ref);
    EXPECT_EQ(Row(ref), c.row);
    ++ref;
  }
}

TEST_F(SeqStatusTest, AnOpenSequenceNeedsItsPriorReadyOrStarted) {
  // Next is neither Ready nor Started, so this row blocks a manual change of 02-WELD.
  Seq(1, "01-CUT", "Next");
  Seq(2, "02-WELD", "Open");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Prior sequence must be Ready or Started to manually change status",
                 ui::mrOk);
  EXPECT_EQ(TSeqStatusUtils::ChooseStatusChange("J1", "02-WELD", true, "Open"), jobs::scNoChange);

  // The first sequence has no prior one: one confirmation sets it to Ready.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Change the status of this sequence to Ready?", ui::mrYes);
  EXPECT_EQ(TSeqStatusUtils::ChooseStatusChange("J1", "01-CUT", true, "Open"), jobs::scToReady);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Reopen this sequence?", ui::mrNo);
  // The stored row still says Next. The question follows the status passed in, here Closed, and
  // the answer No comes back as scNoChange.
  EXPECT_EQ(TSeqStatusUtils::ChooseStatusChange("J1", "01-CUT", true, "Closed"), jobs::scNoChange);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "to Started?", ui::mrYes);
  EXPECT_EQ(TSeqStatusUtils::ChooseStatusChange("J1", "01-CUT", true, "Ready"), jobs::scToStarted);
}

TEST_F(SeqStatusTest, AStartedSequenceWithLabourOffersCloseShortOnly) {
  Seq(1, "01-CUT", "Started");
  // The entry is tied to 01-CUT by REFNO 1. Its 0.4 hours with no setup time must count as
  // activity, so a fraction of an hour may not be rounded away.
  Exec(
      "INSERT INTO LABORENTRY (UNIID, REFNO, LABORHOUR, LSETUPHOUR) VALUES "
      "(1, 1, 0.4, 0)");
  EXPECT_TRUE(TSeqStatusUtils::SequenceHasActivity("J1", "01-CUT"));
  // The checks inside the handler run only if the form opens; this flag makes the test fail if it
  // never does.
  bool seen = false;
  {
    testing_support::TModalScript modal;
    modal.On<jobs::TfrmChangeStartedSeqStatus>([&](jobs::TfrmChangeStartedSeqStatus &f) {
      seen = true;
      // Recorded labour rules out going back to Ready, so the form opens with close short already
      // chosen.
      EXPECT_FALSE(f.rbReady->Enabled());
      EXPECT_TRUE(f.lblReadyWarning->Visible());
      EXPECT_TRUE(f.rbCloseShort->Checked());
      EXPECT_FALSE(f.lblCloseShortWarning->Visible());
      f.btnChange->Click();
    });
    EXPECT_EQ(TSeqStatusUtils::ChooseStatusChange("J1", "01-CUT", true, "Started"), jobs::scCloseShort);
    EXPECT_TRUE(seen);
  }
  testing_support::TModalScript modal;
  modal.On<jobs::TfrmChangeStartedSeqStatus>([&](jobs::TfrmChangeStartedSeqStatus &f) {
    // With the third argument false, close short is not on offer either. Nothing is left to
    // choose, Change stays disabled and only Cancel leads out.
    EXPECT_FALSE(f.btnChange->Enabled());
    f.btnCancel->Click();
  });
  EXPECT_EQ(TSeqStatusUtils::ChooseStatusChange("J1", "01-CUT", false, "Started"), jobs::scNoChange);

  Seq(2, "02-WELD", "Started");
  // No labour is booked on 02-WELD, and a stage that does not exist also counts as having no
  // activity, without an error.
  EXPECT_FALSE(TSeqStatusUtils::SequenceHasActivity("J1", "02-WELD"));
  EXPECT_FALSE(TSeqStatusUtils::SequenceHasActivity("J1", "99-NONE"));
}

TEST_F(SeqStatusTest, CloseShortIsRefusedWhileALaterSequenceCompletedMore) {
  // The later sequence has completed 12 against 10 here, which is what stands in the way of
  // closing this one short.
  Seq(1, "01-CUT", "Started", 10);
  Seq(2, "02-WELD", "Started", 12);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "This line cannot be closed short.", ui::mrOk);
  EXPECT_FALSE(TSeqStatusUtils::CanCloseShort("J1", "01-CUT", 1, 1));
  EXPECT_TRUE(TSeqStatusUtils::CanCloseShort("J1", "01-CUT", 2, 1));
}

TEST_F(SeqStatusTest, EditableStatusCells) {
  struct Case {
    const char *status;
    const char *finished;
    bool standardHours, unrestricted;
    double remaining;
    bool editable;
  };
  // Read the rows in pairs. Started can be edited only with unrestricted true and something
  // remaining: 5 passes, 0 does not. Closed is locked by standard hours and open without them. A
  // finished T locks even an Open row, and of the pending actions Ready stays editable while
  // Started does not.
  const Case cases[] = {
      {"Started", "F", false, false, 5, false}, {"Started", "F", false, true, 5, true},
      {"Started", "F", false, true, 0, false},  {"Closed", "F", true, false, 0, false},
      {"Closed", "F", false, false, 0, true},   {"Open", "T", false, false, 0, false},
      {"-> Ready", "F", false, false, 0, true}, {"-> Started", "F", false, false, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(
        TSeqStatusUtils::IsStatusEditable("01", c.status, c.finished, c.standardHours, c.unrestricted, c.remaining),
        c.editable);
  }
}

TEST_F(SeqStatusTest, TheRecalculationLeavesACallersTransactionAlone) {
  Seq(1, "01-CUT", "Open");
  // This must be the database that the job utilities use, or the recalculation would run outside
  // the transaction opened here.
  db::TDatabase &database = db::Session().DatabaseByName(core::TJobUtils::Instance().DatabaseName());
  database.StartTransaction();
  // An uncommitted row of another job serves as the caller's unfinished work.
  core::ExecRoutineSql(
      "INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS) VALUES "
      "(9, 'J2', '01', 'Open')");
  TSeqStatusUtils::RecalcJobSequenceStatuses("J1");
  // A commit or rollback inside the recalculation would have ended the transaction, and the Commit
  // below needs it open. The row count afterwards shows that the insert was not lost.
  ASSERT_TRUE(database.InTransaction());
  database.Commit();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGE WHERE REFNO = 9"), 1);
}

}  // namespace
