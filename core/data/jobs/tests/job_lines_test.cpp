/*
 * Covers the rules on job lines: cost ratios of outputs, markup and margin, the questions asked
 * before a job is finished, texts looked up through the job type, and the change of fixed cost
 * methods. Each test inserts the lines it needs and changes the existing SETUP row where a setting
 * decides the result. Questions to the user are answered by scripted dialogs, which also record
 * what was shown. The two percentage functions are tested alone first and then serve as the
 * yardstick for the margins stored in the database.
 */
#include "core/data/jobs/job_lines.h"

#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "testing/ui/ui_script.h"

using namespace core;

namespace {

class JobLinesTest : public core_tests::CodesTest {
 protected:
  // PRIMOUT and the ratio are variants so that a test can store NULL; an output with a NULL
  // PRIMOUT counts as not primary.
  void Output(double no, const char* job, base::Variant primary, base::Variant ratio) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, PRIMOUT, COSTRATIO) VALUES (?, ?, 'Output', ?, ?)",
         {no, job, primary, ratio});
  }
};

TEST_F(JobLinesTest, CostRatiosOfOtherOutputsMayNotPassAHundredOrFallBelowNothing) {
  Output(1, "J1", "T", 0);
  Output(2, "J1", "F", 60);
  Output(3, "J1", base::Variant::Null(), 30);
  Output(4, "J2", "F", 95);  // another job's line counts for nothing
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, COSTRATIO) VALUES (5, 'J1', 'Input', 50)");

  // A proposed ratio for one line, with the refusal expected or a null pointer when it should be
  // accepted.
  struct Case {
    double ratio, line;
    const char* refusal;
  };
  const Case cases[] = {
      {20, 9, "Sorry - The sum of the Cost Ratios entered cannot exceed 100."},
      {10, 9, nullptr},
      {40, 3, nullptr},  // line 3's own 30 is replaced by the new value
      {50, 3, "Sorry - The sum of the Cost Ratios entered cannot exceed 100."},
      {-95, 9, "Sorry - The sum of the Cost Ratios entered cannot be less than 0."},
  };
  for (const Case& c : cases) {
    if (c.refusal) {
      try {
        CheckCostRatioSum("J1", c.ratio, c.line);
        // ADD_FAILURE records the miss and goes on, so the remaining cases still run.
        ADD_FAILURE() << "accepted " << c.ratio;
      } catch (const EVyxError& e) {
        EXPECT_STREQ(e.what(), c.refusal);
      }
    } else {
      EXPECT_NO_THROW(CheckCostRatioSum("J1", c.ratio, c.line)) << c.ratio;
    }
  }

  // The primary output takes what the others leave: 100 - 60 - 30 = 10. J2 has no part in it and
  // keeps its 95.
  RecalcJobLineCostRatio("J1");
  EXPECT_DOUBLE_EQ(Number("SELECT COSTRATIO FROM JOBDETL WHERE JOBDETNO = 1"), 10);
  EXPECT_DOUBLE_EQ(Number("SELECT COSTRATIO FROM JOBDETL WHERE JOBDETNO = 4"), 95);
}

TEST(JobLineMargins, MarkupAndMarginPercentages) {
  // Markup is the gain over the cost, 2 / 10; margin is the same gain over the price, 2 / 12.
  EXPECT_DOUBLE_EQ(CalcMarkupPercent(10, 12), 20);
  EXPECT_NEAR(CalcMarginPercent(10, 12), 16.6666667, 1e-6);
  EXPECT_DOUBLE_EQ(CalcMarkupPercent(0, 12), 100);
  // The plain formula would give about 99.9999992, which this comparison rejects, so a cost this
  // close to nothing has to be treated as zero.
  EXPECT_DOUBLE_EQ(CalcMarginPercent(0.0000001, 12), 100);
  // A price of 0 gives 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(CalcMarginPercent(10, 0), 0);
}

TEST_F(JobLinesTest, MarginsAreSetInOneGoForAllButMakeJobs) {
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE) VALUES ('M1', 'MAKE')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE) VALUES ('S1', 'SO')");
  // MARGIN starts at -1, a value none of the expected results has, so a line that was skipped can
  // be recognised.
  auto line = [&](double no, const char* job, base::Variant cost, base::Variant price) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, UNITCOST, UNITPRCE, MARGIN) VALUES (?, ?, ?, ?, -1)",
         {no, job, cost, price});
  };
  line(1, "S1", 10, 12);
  line(2, "S1", 0, 12);
  line(3, "S1", 10, 0);
  line(4, "M1", 10, 12);
  line(5, "S1", base::Variant::Null(), 5);

  // This setting picks the formula: T stores the margin on the price, F the markup on the cost.
  Exec("UPDATE SETUP SET MARGIN = 'T'");
  RecalcJobLineMargins();
  for (double no : {1.0, 2.0, 3.0, 5.0}) {
    const double cost = Number("SELECT COALESCE(UNITCOST, 0) FROM JOBDETL WHERE JOBDETNO = :P1", {no});
    const double price = Number("SELECT COALESCE(UNITPRCE, 0) FROM JOBDETL WHERE JOBDETNO = :P1", {no});
    // The expected value comes from CalcMarginPercent, which ties the bulk update to the function
    // used for single values.
    EXPECT_NEAR(Number("SELECT MARGIN FROM JOBDETL WHERE JOBDETNO = :P1", {no}), CalcMarginPercent(cost, price), 1e-9)
        << no;
  }
  EXPECT_DOUBLE_EQ(Number("SELECT MARGIN FROM JOBDETL WHERE JOBDETNO = 4"), -1);

  Exec("UPDATE SETUP SET MARGIN = 'F'");
  RecalcJobLineMargins();
  EXPECT_NEAR(Number("SELECT MARGIN FROM JOBDETL WHERE JOBDETNO = 1"), 20, 1e-9);
  // As a markup, a price of 0 on a cost of 10 is (0 - 10) / 10 = -100, where the margin formula
  // gave 0.
  EXPECT_NEAR(Number("SELECT MARGIN FROM JOBDETL WHERE JOBDETNO = 3"), -100, 1e-9);
}

TEST_F(JobLinesTest, FinishingAsksAboutShortLinesAndOpenPurchaseLines) {
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, QTY, ACTQTY, COMPLETED, PONAME) VALUES (1, 'J1', 5, 5, 'F', 'PO1')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, QTY, ACTQTY, COMPLETED) VALUES (2, 'J1', 9, 1, 'T')");
  // Starts as true, so the check below proves that the call itself sets it to false.
  bool asked = true;
  EXPECT_TRUE(ConfirmJobFinish("J1", "FINISHED", asked));
  EXPECT_FALSE(asked);

  // A NULL actual quantity counts as nothing delivered, so this line is short by 4.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, QTY, ACTQTY) VALUES (3, 'J1', 4, NULL)");
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you still wish to Close the Job?", ui::mrNo);
    EXPECT_FALSE(ConfirmJobFinish("J1", "CLOSED", asked));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(dialogs.WasShown("Act Qty is less than the Order Qty"));
  }
  // A stage's scrap makes up the short quantity.
  Exec("INSERT INTO STAGE (REFNO, JOBNO, SCRAPQTY) VALUES (1, 'J1', 4)");
  EXPECT_TRUE(ConfirmJobFinish("J1", "FINISHED", asked));

  Exec("INSERT INTO PORDER (PONUM, STATUS) VALUES ('PO1', 'Printed')");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, QTY, QTYR) VALUES (1, 'PO1', 3, 1)");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Linked PO lines where the Rec Qty is less", ui::mrYes);
  EXPECT_TRUE(ConfirmJobFinish("J1", "FINISHED", asked));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(dialogs.WasShown("wish to Finish the Job?"));
}

TEST_F(JobLinesTest, JobTypeFieldTextTakesOnlyTextColumnsOfJobType) {
  Exec("INSERT INTO JOBTYPE (JOBTYPE, JOBSHEETTITLE, CLASSGROUP) VALUES ('SO', 'Works Order', 'Sales Orders')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, CUSTNAME) VALUES ('J1', 'SO', 'ACME')");
  EXPECT_EQ(GetJobSheetTitle("J1"), "Works Order");
  EXPECT_EQ(GetJobTypeFieldText("J1", "classgroup"), "Sales Orders");
  EXPECT_EQ(GetJobTypeFieldText("J1", ""), "");
  EXPECT_EQ(GetJobTypeFieldText("J1", "NOSUCHCOLUMN"), "");
  // Text that is not exactly the name of a column gives an empty result, and the ErrorBoxes check
  // below shows that no error was reported for it.
  EXPECT_EQ(GetJobTypeFieldText("J1", "CLASSGROUP from JOBTYPE union select RDB$OWNER_NAME"), "");
  EXPECT_EQ(GetJobTypeFieldText("J2", "CLASSGROUP"), "");
  EXPECT_TRUE(ErrorBoxes.empty());
  EXPECT_EQ(GetJobCustomer("J1"), "ACME");
  EXPECT_EQ(GetJobLineSortNo(404), 10);
}

TEST_F(JobLinesTest, FixedCostMethodsBecomeAverageAndEstimate) {
  Exec("UPDATE SETUP SET COSTMETHOD = 'FIX', JOBCOSTMETHOD = 'FIX'");
  MigrateFixedCostMethods();
  // Both settings held the same value but change differently: COSTMETHOD becomes AVG and
  // JOBCOSTMETHOD becomes EST.
  EXPECT_EQ(Text("SELECT COSTMETHOD || '|' || JOBCOSTMETHOD FROM SETUP"), "AVG|EST");
}

}  // namespace
