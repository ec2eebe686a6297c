/*
 * Tests the job-stage functions by running them against a database and reading the tables back
 * with SQL. The fixture seeds the shop rates, an inside work centre ASSY and an outside one,
 * PLATER. The tests then add their own stages to job J1 and follow them through cost planning,
 * starting and marking, the checks before closing, and the subcontract line and purchase link of
 * an outside stage. Expected costs are written as formulas of hours and rates, so they must change
 * together with the seeded factors.
 */
#include "core/data/jobs/job_stages.h"

#include <gtest/gtest.h>

#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/tests/codes_fixture.h"
#include "core/data/modules/program_state.h"

using namespace core;

namespace {

class JobStagesTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // Shop rates 10 an hour: labour 30, set-up 20 and overhead 10 through the work centre's factors.
    Exec("INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) VALUES (1, 10, 10)");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, WC_COSTFACTOR_LABOR, WC_COSTFACTOR_SETUP, WC_COSTFACTOR_OH) "
         "VALUES ('ASSY', 3, 2, 1)");
    // PLATER gets no cost factors, because it serves the tests of outside work and not those of
    // costing.
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES ('PLATER', 'T')");
  }
  void Stage(double ref, const char* code, base::Variant status, const char* outside = "F",
             const char* descriptor = "") {
    // LINENO starts at 0, so a later value such as 20 shows that the function under test wrote it.
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, ISOUTSIDE, DESCRIPTORS, LINENO) "
         "VALUES (?, 'J1', ?, ?, ?, ?, 0)",
         {ref, code, status, outside, descriptor});
  }
  std::string Status(double ref) { return Text("SELECT SATAUS FROM STAGE WHERE REFNO = :P1", {ref}); }
};

TEST_F(JobStagesTest, WithoutUtilizationOnlySetupCostsArePlanned) {
  Stage(1, "01-Cut", "Open");
  EXPECT_TRUE(HasNoStageCost(1));
  // The numbers are 2 set-up hours, 10 ordered, 4 made, 5 parts an hour and a utilization of 0,
  // which leaves no rate of work to divide by.
  InsertStageCost("01-Cut", "J1", "ASSY", 1, 2, 10, 4, 5, 0);
  EXPECT_FALSE(HasNoStageCost(1));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGECOST WHERE REFNO = 1"), 3);
  EXPECT_DOUBLE_EQ(Number("SELECT SUM(QTYCOST + QTYTIMECOST) FROM STAGECOST WHERE REFNO = 1"), 0);
  // Two set-up hours cost 2 x 20 = 40, and overhead on the same hours adds 2 x 10 = 20, so 60 is
  // carried up to the stage and then to the job.
  EXPECT_DOUBLE_EQ(Number("SELECT COST FROM STAGE WHERE REFNO = 1"), 2 * (20 + 10));
  EXPECT_DOUBLE_EQ(GetJobPlannedCost("J1"), 60);
  DeleteStageCost(1);
  EXPECT_TRUE(HasNoStageCost(1));
}

TEST_F(JobStagesTest, ProducedQuantityDrivesActualCosts) {
  Stage(1, "01-Cut", "Open");
  InsertStageCost("01-Cut", "J1", "ASSY", 1, 1, 10, 4, 5, 0.5);  // D = 2.5
  // The actual cost follows the 4 made: 4 / 2.5 = 1.6 hours at 30 is 48.
  EXPECT_DOUBLE_EQ(Number("SELECT COST FROM STAGECOST WHERE REFNO = 1 AND TYPES = 'LABOR'"), 4 * 30 / 2.5);
  // The planned cost follows the 10 ordered: 4 hours at 10 plus one set-up hour at 10 is 50.
  EXPECT_DOUBLE_EQ(Number("SELECT PLANNEDCOST FROM STAGECOST WHERE REFNO = 1 AND TYPES = 'FIXOH'"), 10 * 10 / 2.5 + 10);
  // The job total adds actual labour of 48 and actual overhead of 16. The planned set-up hour is
  // not in it.
  EXPECT_DOUBLE_EQ(GetJobStageCostTotal("J1"), 4 * 30 / 2.5 + 4 * 10 / 2.5);
}

TEST_F(JobStagesTest, StartingAndMarkingTheNextStage) {
  Stage(1, "01", "Closed");
  Stage(2, "02", "Started");
  Stage(3, "03", "Closed");
  Stage(4, "04", base::Variant::Null());
  Stage(5, "05", "Open");
  // A closed stage must not be started again.
  StartJobStage("J1", "01");
  EXPECT_EQ(Status(1), "Closed");
  // A stage without a status counts as waiting, so 04 takes the mark and the search ends before it
  // reaches 05.
  MarkNextStage("J1", "01");
  EXPECT_EQ(Status(4), "Next");  // the started and closed ones are skipped
  EXPECT_EQ(Status(5), "Open");
  MarkNextStage("J1", "05");     // after the last stage nothing changes
  EXPECT_EQ(Status(5), "Open");
  StartJobStage("J1", "05");
  EXPECT_EQ(Status(5), "Started");
}

TEST_F(JobStagesTest, OnlyOutsideStagesOpenStillLetTheJobClose) {
  Stage(1, "01", "Closed");
  Stage(2, "02", "Open", "T");
  // Stage 02 is still open, but it is done outside and so does not hold the job back. There are no
  // job lines yet that could.
  EXPECT_TRUE(CanCloseJobStages("J1"));
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, PRIMOUT, QTY, ACTQTY) VALUES (1, 'J1', 'Output', 'T', 1, 1)");
  EXPECT_FALSE(CanCloseJobStages("J1"));  // no final receipt
  Exec("UPDATE JOBDETL SET FINAL_RECEIPT = CURRENT_TIMESTAMP");
  EXPECT_TRUE(CanCloseJobStages("J1"));
  // An input line with 2 of 3 issued blocks the close, even though the output now has its final
  // receipt.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, QTY, ACTQTY) VALUES (2, 'J1', 'Input', 3, 2)");
  EXPECT_FALSE(CanCloseJobStages("J1"));
  // The open stage becomes an inside one, and the short input line is removed next, so the stage
  // alone explains the refusal.
  Exec("UPDATE STAGE SET ISOUTSIDE = 'F' WHERE REFNO = 2");
  Exec("DELETE FROM JOBDETL WHERE JOBDETNO = 2");
  EXPECT_FALSE(CanCloseJobStages("J1"));
}

TEST_F(JobStagesTest, OutsideStageGetsItsSubcontractLineAndPurchaseLink) {
  Stage(7, "03-Plate", "Open", "T", "PLATING");
  // This task hangs on the stage by REFNO 7 and shows later whether tasks follow when the stage is
  // renumbered.
  Exec("INSERT INTO TASK (UNINO, REFNO, DESCRIPT) VALUES (1, 7, 'Mask')");
  // The subcontract line takes BRACKET, the reference of this primary output, into its own
  // reference.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, INOUT, PRIMOUT, OPERUNIID) "
       "VALUES (1, 'J1', 'BRACKET', 'Output', 'T', 99)");
  EXPECT_TRUE(OutsideStageExists("J1", "03-Plate", "PLATING"));
  EXPECT_TRUE(IsJobLineMissing(7));

  InsertJobDetailLine("03-Plate", "J1", "NOWHERE", "Plating", "EA", 50, 4, 7, 2.5, "", "");
  EXPECT_TRUE(IsJobLineMissing(7));  // no such work centre
  InsertJobDetailLine("03-Plate", "J1", "PLATER", "Plating", "EA", 50, 4, 7, 2.5, "Notes", " ");
  // Quantity 4 at 2.5 extends to 10. SUPPNAME has to be empty text and not null, since a null part
  // would turn the whole concatenation into null.
  EXPECT_EQ(Text("SELECT REFID || '|' || TYPES || '|' || SORTNO || '|' || EXTCOST || '|' || SUPPNAME FROM JOBDETL "
                 "WHERE JOBDETNO = 7"),
            "Service - BRACKET|SUBCON|20.00000000000000|10.00000000000000|");
  // A service bought from outside: the subcontract conversion and the receipt take it, the issue screens do not.
  EXPECT_EQ(Text("SELECT SUBCON_SERV_ELIGIBLE FROM JOBDETL WHERE JOBDETNO = 7"), "T");
  // The stage takes over the sort number of its new job line as LINENO.
  EXPECT_EQ(Text("SELECT LINENO || '|' || DESCRIPTORS FROM STAGE WHERE REFNO = 7"), "20.00000000000000|PLATING");
  EXPECT_FALSE(OutsideStageExists("J1", "03-Plate", "PLATING"));  // linked now

  // The subcontract line has linked the stage, so that link is cleared before the purchase order
  // is linked.
  ClearStageSupplierLink(7);
  LinkOutsideStageToPO("J1", "03-Plate", "PLATING", "PLATERS LTD", 7001, 30, 12);
  EXPECT_EQ(Text("SELECT SUPPNAME || '|' || LINENO || '|' || COST FROM STAGE WHERE REFNO = 7001"),
            "PLATERS LTD|30.00000000000000|12.00000000000000");
  // Linking changed the stage's REFNO from 7 to 7001. The task must move along or it would belong
  // to no stage.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TASK WHERE REFNO = 7001"), 1);
  EXPECT_TRUE(IsOutsideWorkCenter("PLATER"));
  EXPECT_FALSE(IsOutsideWorkCenter("ASSY"));
  EXPECT_FALSE(IsOutsideWorkCenter("NONE"));
}

TEST_F(JobStagesTest, TheSubcontractLineCarriesTheDefaultPurchaseTax) {
  // The default purchase code's rate is the sum of its authority lines: 15 %.
  Exec("INSERT INTO TAXACT (TAXACTC, NONTAX) VALUES ('PURCH', 'F')");
  Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (1, 'PURCH', 'STATE', 10, 1)");
  Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (2, 'PURCH', 'CITY', 5, 2)");
  Exec("UPDATE SETUP SET DEFETAC = 'PURCH'");
  // Tax settings are held between calls, so they are dropped here for the insert to see the new
  // default code, and again afterwards so that later tests do not inherit it.
  FreeTaxSettings();
  Stage(7, "03-Plate", "Open", "T", "PLATING");
  InsertJobDetailLine("03-Plate", "J1", "PLATER", "Plating", "EA", 50, 4, 7, 25, "", "");
  FreeTaxSettings();
  EXPECT_DOUBLE_EQ(Number("SELECT POTAX FROM JOBDETL WHERE JOBDETNO = 7"), 15);  // on a cost of 100
}

TEST_F(JobStagesTest, SequenceStatusChoicesSetStatusShortAndManualFlags) {
  struct TCase {
    const char *choice, *expected;
  };
  // The expected text is status, closed-short flag and manual flag. The last row passes a text
  // that is not one of the choices, so the stage must stay exactly as seeded.
  const TCase cases[] = {{"-> Next", "Next|F|T"},       {"-> Ready", "Ready|F|T"},
                         {"-> Started", "Started|F|T"}, {"CloseShort", "Closed|T|F"},
                         {"Reopened", "Started|F|F"},   {"Closed", "Open|X|X"}};
  Stage(3, "03", "Open");
  for (const TCase& c : cases) {
    // X is a value that none of the choices writes, so a flag left untouched can be told from one
    // set to F.
    Exec("UPDATE STAGE SET SATAUS = 'Open', STAG_CLOSED_SHORT = 'X', STAG_MANUAL_STATUS = 'X'");
    SetSequenceStatus(c.choice, 3);
    EXPECT_EQ(Text("SELECT SATAUS || '|' || STAG_CLOSED_SHORT || '|' || STAG_MANUAL_STATUS FROM STAGE"), c.expected)
        << c.choice;
  }
}

}  // namespace
