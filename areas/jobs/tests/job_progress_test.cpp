/*
 * Checks how the labour, issues, receipts and closed sequences of a job are each reduced to one
 * progress status, and how a status is drawn. Stage, Input and Output insert rows for job J1, and
 * Read passes the real SQL texts to ReadJobProgressStatuses and returns the result. The rules for
 * turning counts into a status are also tested directly, without a database.
 */
#include "areas/jobs/inquiry/job_progress.h"

#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

using namespace jobs;

namespace {

class JobProgressTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBSTATS) VALUES ('J1', 'First', 'RELEASED')");
  }
  // The query is handed over unopened. ReadJobProgressStatuses has to open it and, as Read checks
  // for two of them, leave it closed.
  std::unique_ptr<db::TQuery> Query(const std::string& sql) {
    auto q = std::make_unique<db::TQuery>();
    q->DatabaseName = "JOBDATA2";
    q->SQL.SetText(sql);
    return q;
  }
  // An inside stage with 10 estimated hours (order 10 at 1 part an hour) unless told otherwise.
  void Stage(int refNo, double hours, const std::string& status = "Open", double ordered = 10,
             const std::string& outside = "F") {
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, ORDERQTY, PARTSHOUR, UTILIZATION, LABORHOUR, SATAUS) "
         "VALUES (?, 'J1', ?, ?, ?, 1, 1, ?, ?)",
         {refNo, "S" + std::to_string(refNo), outside, ordered, hours, status});
  }
  void Input(int no, double qty, double issued, const std::string& subcon = "F") {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, INOUT, QTY, ACTQTY, SUBCON_SERV_ELIGIBLE) VALUES (?, 'J1', ?, "
         "'Input', ?, ?, ?)",
         {no, no, qty, issued, subcon});
  }
  // A final receipt is marked by a date text in FINAL_RECEIPT, an open one by null; the received
  // quantity plays no part in the flag.
  void Output(int no, double qty, double received, bool final) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, INOUT, QTY, ACTQTY, PRIMOUT, FINAL_RECEIPT) VALUES (?, 'J1', "
         "?, 'Output', ?, ?, 'F', ?)",
         {no, no, qty, received, final ? base::Variant(std::string("2026/03/01 10:00:00")) : base::Variant()});
  }
  TJobProgressStatuses Read(bool withReceipts = true) {
    auto labor = Query(GetLaborSeqStatusSQL()), receipts = Query(GetReceiptsStatusSQL()),
         inputs = Query(GetInputsStatusSQL()), closed = Query(GetInsideSeqStatusSQL());
    TJobProgressStatuses s;
    s.Receipts = psReview;  // left as it is without a receipts query
    ReadJobProgressStatuses("J1", *labor, withReceipts ? receipts.get() : nullptr, *inputs, *closed, s);
    EXPECT_FALSE(labor->Active());
    EXPECT_FALSE(inputs->Active());
    return s;
  }
};

TEST(JobProgressClassify, CountsGiveTheStatusFirstMatchWinning) {
  // The counts are rows in all, rows begun and rows complete. Zero rows must be tested first,
  // because 0 of 0 would otherwise pass as all complete. Three begun with two complete is a
  // review, but two begun with one complete is only some.
  struct Case {
    int total, any, all;
    TJobProgressStatus expected;
  } cases[] = {{0, 0, 0, psHidden}, {3, 0, 0, psNone}, {3, 3, 3, psAll}, {3, 3, 2, psReview},
               {3, 2, 1, psSome},   {2, 1, 1, psSome}, {2, 2, 2, psAll}};
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyProgressCounts(c.total, c.any, c.all), c.expected) << c.total << "/" << c.any << "/" << c.all;
  // Receipts take a fourth count, the rows flagged final. With both rows flagged but one short in
  // quantity the status is review; with one flag missing it drops to some.
  EXPECT_EQ(ClassifyReceiptCounts(0, 0, 0, 0), psHidden);
  EXPECT_EQ(ClassifyReceiptCounts(2, 0, 0, 0), psNone);
  EXPECT_EQ(ClassifyReceiptCounts(2, 2, 2, 2), psAll);
  EXPECT_EQ(ClassifyReceiptCounts(2, 2, 1, 2), psReview);
  EXPECT_EQ(ClassifyReceiptCounts(2, 2, 1, 1), psSome);
}

TEST_F(JobProgressTest, HoursFollowTheLabourOnCountedSequences) {
  // Each sequence is estimated at 10 hours, so 10, 11 and 12 are complete and 4 is begun. {10, 12,
  // 4} has all begun and one short, hence review; the 0 in {10, 4, 0} makes it some.
  struct Case {
    double hours[3];
    TJobProgressStatus expected;
  } cases[] = {{{10, 12, 4}, psReview}, {{10, 4, 0}, psSome}, {{0, 0, 0}, psNone}, {{10, 10, 11}, psAll}};
  for (const Case& c : cases) {
    Exec("DELETE FROM STAGE");
    for (int i = 0; i < 3; ++i) Stage(i + 1, c.hours[i]);
    // Neither this row nor the next has labour, so counting one of them would turn the {10, 10,
    // 11} case from all into some.
    Stage(9, 0, "Open", 0);          // no estimated hours: not counted for the hours
    Stage(8, 0, "Open", 10, "T");    // outside: never counted
    EXPECT_EQ(Read().Hours, c.expected) << c.hours[0] << "," << c.hours[1] << "," << c.hours[2];
  }
}

TEST_F(JobProgressTest, ClosedSequencesAreAllOrSomeNeverReview) {
  Stage(1, 0, "Closed");
  Stage(2, 0, "Closed");
  EXPECT_EQ(Read().Closed, psAll);
  // A sequence is either closed or not, with no begun state between, so one of two gives some.
  Exec("UPDATE STAGE SET SATAUS = 'Open' WHERE REFNO = 2");
  EXPECT_EQ(Read().Closed, psSome);
}

TEST_F(JobProgressTest, AJobWithoutEstimatedInsideHoursHidesHoursAndSequences) {
  // The labour query leaves out sequences without an estimate, so this closed one does not count
  // when that query also serves for the closed status. The outside one is left out despite its 5
  // hours.
  Stage(1, 0, "Closed", 0);  // inside, no estimate
  Stage(2, 5, "Open", 10, "T");
  auto labor = Query(GetLaborSeqStatusSQL()), inputs = Query(GetInputsStatusSQL());
  TJobProgressStatuses s;
  // The receipts and labour screens count closed sequences with the labour query.
  ReadJobProgressStatuses("J1", *labor, nullptr, *inputs, *labor, s);
  EXPECT_EQ(s.Hours, psHidden);
  EXPECT_EQ(s.Closed, psHidden);
}

TEST_F(JobProgressTest, InputsSkipPlannedZeroAndCountOverIssuesComplete) {
  Input(1, 0, 0);     // planned 0: not counted
  Input(2, 5, 6);     // over-issued: complete
  Input(3, -2, -3);   // negative, past it in its direction: complete
  Input(4, 4, 0, "T");
  Input(5, 4, 4, "T");
  TJobProgressStatuses s = Read();
  EXPECT_EQ(s.Issues, psAll);
  EXPECT_EQ(s.SubconIssues, psSome);
  Exec("UPDATE JOBDETL SET ACTQTY = 1 WHERE JOBDETNO = 4");
  EXPECT_EQ(Read().SubconIssues, psReview);
  Exec("UPDATE JOBDETL SET ACTQTY = 0 WHERE JOBDETNO IN (2, 3)");
  EXPECT_EQ(Read().Issues, psNone);
}

TEST_F(JobProgressTest, ReceiptsNeedTheFinalFlagForAll) {
  Output(1, 10, 10, false);
  Output(2, 5, 2, true);
  EXPECT_EQ(Read().Receipts, psSome);
  Exec("UPDATE JOBDETL SET FINAL_RECEIPT = '2026/03/02' WHERE JOBDETNO = 1");
  EXPECT_EQ(Read().Receipts, psReview);
  Exec("UPDATE JOBDETL SET ACTQTY = 5 WHERE JOBDETNO = 2");
  EXPECT_EQ(Read().Receipts, psAll);
  // The rows would now give all, so getting the preset review back shows that the status is left
  // alone without a receipts query.
  EXPECT_EQ(Read(false).Receipts, psReview);
  // The final flags are still set, but with nothing received the status is none.
  Exec("UPDATE JOBDETL SET ACTQTY = 0");
  EXPECT_EQ(Read().Receipts, psNone);
}

TEST_F(JobProgressTest, AnEmptyJobHidesAllWithoutAQuery) {
  // Opening this SQL would fail, so the test passes only if an empty job number returns before a
  // query is opened.
  auto q = Query("SELECT broken FROM nowhere");
  TJobProgressStatuses s;
  // Set beforehand to show that an empty job also resets the receipts status instead of leaving
  // the old value.
  s.Receipts = psAll;
  ReadJobProgressStatuses("", *q, q.get(), *q, *q, s);
  EXPECT_EQ(s.Receipts, psHidden);
  EXPECT_EQ(s.Hours, psHidden);
}

TEST(JobProgressLook, StatusesDrawAsTheirTable) {
  ui::TGroupBox box(nullptr);
  ui::TLabel label(nullptr);
  ShowProgressStatus(box, label, psNone);
  EXPECT_TRUE(box.Visible());
  EXPECT_EQ(label.Caption(), "None");
  EXPECT_EQ(label.Color(), ui::clRed);
  EXPECT_EQ(label.Font().Color, ui::clWindow);
  ShowProgressStatus(box, label, psSome);
  EXPECT_EQ(label.Color(), ui::clYellow);
  EXPECT_EQ(label.Font().Color, ui::clWindowText);
  EXPECT_EQ(GetProgressStatusLook(psReview).Caption, "Review");
  EXPECT_EQ(GetProgressStatusLook(psAll).Background, ui::clGreen);
  // Hiding acts on the group box; the earlier calls show that the other statuses make it visible.
  ShowProgressStatus(box, label, psHidden);
  EXPECT_FALSE(box.Visible());
}

}  // namespace
