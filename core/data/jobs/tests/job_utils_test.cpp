// The jobs' query holder: status changes with their dates and history, and the readers with their defaults.
#include <gtest/gtest.h>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/base/datetime.h"

namespace {

using core::TJobUtils;

// Works on one job, J1, with optional stages. Dates are read back as text from the database, and
// status changes are counted through their JOBSTATS history rows.
class JobUtilsTest : public core_tests::CodesTest {
 protected:
  // Close date and job days are null unless a test gives them, because both the closing and the
  // release treat a missing value in their own way.
  void Job(const char* status, const base::Variant& closeDate = base::Variant::Null(),
           const base::Variant& jobDays = base::Variant::Null()) {
    Exec("INSERT INTO JOBS (JOBNO, JOBSTATS, CLOSEDATE, JOBS_JOBDAYS) VALUES ('J1', ?, ?, ?)",
         {status, closeDate, jobDays});
  }
  void Stage(double ref, const char* code, const base::Variant& status) {
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, ORDERQTY) VALUES (?, 'J1', ?, ?, 1)", {ref, code, status});
  }
  // A status change that takes effect adds one row here, so 0 means that nothing was logged or
  // that the logging was undone.
  double History() { return Number("SELECT COUNT(*) FROM JOBSTATS WHERE JOBNO = 'J1'"); }
  // A stage-status procedure that fails, so the close fails on its last statement.
  void BreakStageStatus() {
    // The division by zero fails when the procedure runs, not when it is altered. The error
    // therefore comes up in the middle of the status change.
    Company().ExecuteImmediate(
        "ALTER PROCEDURE CALCJOBSTGSTATUS (JOBNO VARCHAR(10)) AS DECLARE VARIABLE X INTEGER; BEGIN X = 1 / 0; END");
  }
  // Today is taken from the database, so that expected and stored dates come from the same clock.
  std::string Today() { return Text("SELECT CURRENT_DATE FROM RDB$DATABASE"); }
  // The cast drops the time of day. A null date reads as empty text, which the tests use to check
  // that a date was not set.
  std::string Day(const char* column) {
    return Text(std::string("SELECT CAST(") + column + " AS DATE) FROM JOBS WHERE JOBNO = 'J1'");
  }
};

TEST_F(JobUtilsTest, TheStatusAJobHasInAnyCaseChangesNothing) {
  // Each pair is the stored status and the requested one, differing in case alone. The request is
  // turned down and the stored spelling stays.
  const char* cases[][2] = {{"RELEASED", "released"}, {"closed", "CLOSED"}, {"NEW", "New"}};
  for (const auto& c : cases) {
    // J1 is inserted anew on each pass, so the job of the previous pass has to go first.
    Exec("DELETE FROM JOBS");
    Job(c[0]);
    EXPECT_FALSE(TJobUtils::UpdateJobStatus("J1", c[1])) << c[0];
    EXPECT_EQ(TJobUtils::GetJobStatus("J1"), c[0]);
    EXPECT_EQ(History(), 0) << c[0];
    EXPECT_TRUE(Day("RELEDATE").empty());
  }
  // Asking for the status the job already has returns false without counting as an error, so no
  // message is shown.
  EXPECT_TRUE(ErrorBoxes.empty());
}

TEST_F(JobUtilsTest, OnlyTheExactStatusTextsHaveSideEffects) {
  Job("NEW");
  // The mixed-case text differs from NEW, so it is stored and logged. It is not the exact text
  // RELEASED, though, and so sets no release date.
  EXPECT_TRUE(TJobUtils::UpdateJobStatus("J1", "Released"));
  EXPECT_EQ(TJobUtils::GetJobStatus("J1"), "Released");
  EXPECT_TRUE(Day("RELEDATE").empty());
  EXPECT_EQ(Text("SELECT JOBTOST FROM JOBSTATS WHERE JOBNO = 'J1'"), "Released");
  EXPECT_EQ(History(), 1);
}

TEST_F(JobUtilsTest, ReleaseWithoutJobDaysEndsOnTheShopDateOfZeroDays) {
  Job("NEW");
  ASSERT_TRUE(TJobUtils::UpdateJobStatus("J1", "RELEASED"));
  EXPECT_EQ(Day("RELEDATE"), Today());
  // Null job days count as 0. The expected end comes from the shop-date procedure itself, so the
  // test holds whatever day it runs on.
  EXPECT_EQ(Day("ENDDATE"), Text("SELECT END_DT FROM SP_CALC_SHOPDATES(CURRENT_DATE, 0, NULL, NULL, NULL, NULL, "
                                 "NULL, NULL, NULL)"));
  EXPECT_EQ(Text("SELECT JOBTOST FROM JOBSTATS WHERE JOBNO = 'J1'"), "RELEASED");
}

TEST_F(JobUtilsTest, ReleaseEndsTheJobDaysLaterAndFinishDatesToday) {
  Job("NEW", base::Variant::Null(), 3.0);
  ASSERT_TRUE(TJobUtils::UpdateJobStatus("J1", "RELEASED"));
  EXPECT_EQ(Day("ENDDATE"), Text("SELECT END_DT FROM SP_CALC_SHOPDATES(CURRENT_DATE, 3, NULL, NULL, NULL, NULL, "
                                 "NULL, NULL, NULL)"));
  // Finishing the released job is a second change, which brings the history to two rows.
  ASSERT_TRUE(TJobUtils::UpdateJobStatus("J1", "FINISHED"));
  EXPECT_EQ(Day("FINIDATE"), Today());
  EXPECT_EQ(History(), 2);
}

TEST_F(JobUtilsTest, ClosingKeepsTheFirstCloseDateAndClosesOpenStages) {
  // The job already has a close date, as if it had been closed before. Closing it now must not
  // replace that date.
  Job("FINISHED", base::Variant(std::string("2020-01-15")));
  Stage(1, "10", "Open");
  Stage(2, "20", base::Variant::Null());
  Stage(3, "30", "Started");
  ASSERT_TRUE(TJobUtils::UpdateJobStatus("J1", "CLOSED"));
  EXPECT_EQ(Day("CLOSEDATE"), Text("SELECT CAST('2020-01-15' AS DATE) FROM RDB$DATABASE"));
  // The open stage, the one without a status and the started one must all end up closed.
  EXPECT_EQ(Text("SELECT LIST(SATAUS, ',') FROM (SELECT SATAUS FROM STAGE WHERE JOBNO = 'J1' ORDER BY REFNO)"),
            "Closed,Closed,Closed");
  EXPECT_FALSE(TJobUtils::JobHasUnclosedSeq("J1"));

  // With the close date emptied the same change is made once more, and this time today's date is
  // filled in.
  Exec("UPDATE JOBS SET JOBSTATS = 'FINISHED', CLOSEDATE = NULL");
  ASSERT_TRUE(TJobUtils::UpdateJobStatus("J1", "CLOSED"));
  EXPECT_EQ(Day("CLOSEDATE"), Today());
}

TEST_F(JobUtilsTest, AFailingStageRecalculationLeavesTheJobAsItWas) {
  Job("FINISHED");
  Stage(1, "10", "Open");
  BreakStageStatus();
  // The failure comes after the job, its stages and the history have been touched. With no
  // transaction open beforehand, the function has to undo all of that itself.
  EXPECT_FALSE(TJobUtils::UpdateJobStatus("J1", "CLOSED"));
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  // Finding the text at position 0 checks the beginning of the message alone, as the database's
  // own error text may follow it.
  EXPECT_EQ(ErrorBoxes[0].rfind("An error occured while updating job status.\r\n", 0), 0u) << ErrorBoxes[0];
  EXPECT_EQ(TJobUtils::GetJobStatus("J1"), "FINISHED");
  EXPECT_TRUE(Day("CLOSEDATE").empty());
  EXPECT_EQ(Text("SELECT SATAUS FROM STAGE WHERE REFNO = 1"), "Open");
  EXPECT_EQ(History(), 0);
  // The transaction the function opened for itself must be ended on failure too.
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(JobUtilsTest, InsideTheCallersTransactionAFailureUndoesOnlyTheStatusChange) {
  Job("FINISHED");
  Stage(1, "10", "Open");
  BreakStageStatus();
  Company().StartTransaction();
  // This earlier change belongs to the caller and has to survive the failed close.
  Exec("UPDATE JOBS SET JOBNAME = 'Kept' WHERE JOBNO = 'J1'");
  EXPECT_FALSE(TJobUtils::UpdateJobStatus("J1", "CLOSED"));
  // The function may undo its own part but must leave the caller's transaction open. The commit
  // that follows then keeps the name and no trace of the close.
  ASSERT_TRUE(Company().InTransaction());
  Company().Commit();
  EXPECT_EQ(Text("SELECT JOBNAME || JOBSTATS FROM JOBS"), "KeptFINISHED");
  EXPECT_EQ(Text("SELECT SATAUS FROM STAGE WHERE REFNO = 1"), "Open");
  EXPECT_EQ(History(), 0);
}

TEST_F(JobUtilsTest, InsideTheCallersTransactionTheCallerEndsTheChange) {
  Job("NEW");
  Company().StartTransaction();
  EXPECT_TRUE(TJobUtils::UpdateJobStatus("J1", "RELEASED"));
  // Success does not commit inside the caller's transaction either, so the rollback takes back
  // both the new status and its history row.
  ASSERT_TRUE(Company().InTransaction());
  Company().Rollback();
  EXPECT_EQ(TJobUtils::GetJobStatus("J1"), "NEW");
  EXPECT_EQ(History(), 0);
}

TEST_F(JobUtilsTest, ReadersGiveTheirDefaults) {
  // A missing job and a stored rate of 0 both read as 1.
  EXPECT_EQ(TJobUtils::GetJobCurRate("NONE"), 1);
  Exec("INSERT INTO JOBS (JOBNO, CURRATE) VALUES ('J0', 0)");
  EXPECT_EQ(TJobUtils::GetJobCurRate("J0"), 1);
  Exec("INSERT INTO JOBS (JOBNO, CURRATE) VALUES ('J2', 1.234567895)");
  // The rate is rounded to 8 decimals: 1.234567895 becomes 1.23456790.
  EXPECT_DOUBLE_EQ(TJobUtils::GetJobCurRate("J2"), 1.2345679);

  // Without lines the numbering starts at 10.
  EXPECT_EQ(TJobUtils::GetNextJobDetlSortNo(7), 10);
  for (double sortNo : {10.0, 20.0, 25.5})
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO) VALUES (GEN_ID(NEXTUNIID, 1), 'J2', 7, ?)",
         {sortNo});
  // The next number is ten above the highest, without the fraction: 25.5 leads to 35.
  EXPECT_EQ(TJobUtils::GetNextJobDetlSortNo(7), 35);

  EXPECT_EQ(TJobUtils::GetFirstLineQty("J2"), 1);
  // A primary output with quantity 0 is treated like a missing one, and both give 1.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, PRIMOUT, QTY) VALUES (GEN_ID(NEXTUNIID, 1), 'J2', 'Output', "
       "'T', 0)");
  EXPECT_EQ(TJobUtils::GetFirstLineQty("J2"), 1);
  Exec("UPDATE JOBDETL SET QTY = 4 WHERE INOUT = 'Output'");
  EXPECT_EQ(TJobUtils::GetFirstLineQty("J2"), 4);

  // A stage without a status does not count as unclosed here, although closing the job sets such a
  // stage to Closed as well. Next does count.
  Exec("INSERT INTO STAGE (REFNO, JOBNO, SATAUS) VALUES (1, 'J2', NULL)");
  EXPECT_FALSE(TJobUtils::JobHasUnclosedSeq("J2"));
  Exec("INSERT INTO STAGE (REFNO, JOBNO, SATAUS) VALUES (2, 'J2', 'Next')");
  EXPECT_TRUE(TJobUtils::JobHasUnclosedSeq("J2"));
}

TEST_F(JobUtilsTest, FinishDatesTakeTheJobDaysUpToAWholeNumber) {
  struct Case {
    double days, whole;
  };
  // Part of a day counts as a whole one, so 2.3 becomes 3. The days are first rounded to 6
  // decimals, which keeps 2.0000001 at 2.
  const Case cases[] = {{0, 0}, {2.0000001, 2}, {2.3, 3}, {4, 4}};
  base::TDateTime start = base::EncodeDate(2026, 3, 2);
  for (const Case& c : cases)
    EXPECT_EQ(TJobUtils::GetJobFinishDateFromStartDate(start, c.days).value,
              Scalar("SELECT END_DT FROM SP_CALC_SHOPDATES(CAST('2026-03-02' AS DATE), :P1, NULL, NULL, NULL, NULL, "
                   "NULL, NULL, NULL)",
                   {c.whole})
                  .AsDateTime()
                  .value)
        << c.days;
  // At 6 decimals 2.0000004 is 2 and stays there, while 2.000001 is still above 2 and goes up to
  // 3.
  EXPECT_EQ(Number("SELECT NEXT_HIGHER_INT FROM SP_MATH_ROUND_DP_TO_HIGHER_INT(2.0000004, 6)"), 2);
  EXPECT_EQ(Number("SELECT NEXT_HIGHER_INT FROM SP_MATH_ROUND_DP_TO_HIGHER_INT(2.000001, 6)"), 3);
}

TEST_F(JobUtilsTest, JobTypesAndPeggingFollowTheClassGroups) {
  // The checks go by the class group and the invoicing basis of the job type, so the type codes
  // themselves can be arbitrary.
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('MJ', 'Make Jobs', 'To-Stock')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('SO', 'Sales Orders', 'Non-Charge')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('S1', 'SO', 'CLOSED')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, PEGGEDTO, PEGGLINEID) VALUES ('M1', 'MJ', 'CLOSED', 'S1', 500)");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, PEGGEDTO) VALUES ('M2', 'MJ', 'FINISHED', 'M1')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, INOUT, USDF1) VALUES (500, 'S1', 30, 'Input', 'M1')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, INOUT) VALUES (501, 'M1', 0, 'Output')");

  EXPECT_TRUE(TJobUtils::IsJobAClosedMakeJob("M1"));
  EXPECT_FALSE(TJobUtils::IsJobAClosedMakeJob("M2"));
  EXPECT_FALSE(TJobUtils::IsJobAClosedMakeJob("S1"));
  EXPECT_TRUE(TJobUtils::IsToStockJobType("MJ"));
  EXPECT_TRUE(TJobUtils::IsNonChargeJobType("SO"));
  // The job type is found whatever its case.
  EXPECT_EQ(TJobUtils::GetJobTypeInvBasis("mj"), "To-Stock");
  EXPECT_EQ(TJobUtils::GetJobClassGroup("S1"), "Sales Orders");
  // S1 was inserted without a value for this flag, which then reads as F.
  EXPECT_EQ(TJobUtils::GetJobFixed("S1"), "F");

  std::string order, line;
  TJobUtils::GetPeggedSOInfo("M1", order, line);
  EXPECT_EQ(order + "/" + line, "S1/30");
  // Both strings still hold S1 and 30 from the call before, so the empty result shows that they
  // are cleared.
  TJobUtils::GetPeggedSOInfo("M2", order, line);  // pegged to a make job
  EXPECT_EQ(order + "/" + line, "/");

  // M1 has an output line alone, which is not input.
  EXPECT_TRUE(TJobUtils::JobHasNoInput("M1"));
  EXPECT_FALSE(TJobUtils::JobHasNoInput("S1"));
  EXPECT_TRUE(TJobUtils::JobHasNoStage("M1"));
  // Three outcomes are told apart: a line that names a job in USDF1, a line that names none, and
  // no such line.
  core::TLinkedJobInfo linked = TJobUtils::GetLinkedCTOJobNo(500);
  EXPECT_TRUE(linked.found && !linked.empty && linked.jobNo == "M1");
  linked = TJobUtils::GetLinkedCTOJobNo(501);
  EXPECT_TRUE(linked.found && linked.empty);
  EXPECT_FALSE(TJobUtils::GetLinkedCTOJobNo(9).found);

  Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO) VALUES (700, 'M1', 501)");
  EXPECT_EQ(TJobUtils::GetJobNoFromDetlEntr(700), "M1");
  EXPECT_EQ(TJobUtils::GetJobDetNoFromDetlEntr(700), 501);
  // An unknown entry gives empty text for the job and 0 for the line.
  EXPECT_EQ(TJobUtils::GetJobNoFromDetlEntr(701), "");
  EXPECT_EQ(TJobUtils::GetJobDetNoFromDetlEntr(701), 0);
}

TEST_F(JobUtilsTest, SalesOrderLinesPickedAndInvoicedAtTheInventoryPrecision) {
  struct Case {
    double qty, actQty, invoiceQty;
    bool unpicked, pickedNotInvoiced;
  };
  // Unpicked compares picked with ordered, and picked-not-invoiced compares invoiced with picked.
  // Returns go by size, so -1 picked of -2 is still unpicked. The quantity 4.9999999999 rounds to
  // 5 and leaves nothing open.
  const Case cases[] = {{5, 5, 5, false, false}, {5, 3, 3, true, false},     {5, 5, 2, false, true},
                        {-2, -1, -1, true, false}, {-2, -2, -2, false, false}, {5, 4.9999999999, 5, false, false}};
  for (const Case& c : cases) {
    // The checks look at the order as a whole, so a line left from the previous case would spoil
    // the result.
    Exec("DELETE FROM JOBDETL");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, QTY, ACTQTY, INVOICEQTY) VALUES (1, 'S1', ?, ?, ?)",
         {c.qty, c.actQty, c.invoiceQty});
    EXPECT_EQ(TJobUtils::SOHasUnpickedLines("S1"), c.unpicked) << c.qty << " " << c.actQty;
    EXPECT_EQ(TJobUtils::SOHasPNILines("S1"), c.pickedNotInvoiced) << c.actQty << " " << c.invoiceQty;
  }
}

TEST_F(JobUtilsTest, OrderLineDayCountsAreKeptInTheSetup) {
  // A day count that was not set yet reads as 0.
  EXPECT_EQ(TJobUtils::GetSOPromiseDays(), 0);
  // Three different values are stored before the first is read, so a mix-up between the settings
  // would show.
  TJobUtils::SetSOMTODays(12);
  TJobUtils::SetSOBTODays(5);
  TJobUtils::SetSOPromiseDays(3);
  EXPECT_EQ(TJobUtils::GetSOMTODays(), 12);
  EXPECT_EQ(TJobUtils::GetSOBTODays(), 5);
  EXPECT_EQ(TJobUtils::GetSOPromiseDays(), 3);
}

}  // namespace
