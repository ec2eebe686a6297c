// The company database's job procedures, through the data layer.
#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"

namespace {

// Fills lines and stages of job J1 and reads the stored procedures back. Those that return rows
// are queried with SELECT; the one that updates the stages is run with EXECUTE PROCEDURE.
class JobProceduresTest : public core_tests::CodesTest {
 protected:
  void Line(double no, const char* inOut, const char* primary, double qty, double actQty, double unitCost,
            double actCost, double costRatio = 0, double sortNo = 10) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, PRIMOUT, QTY, ACTQTY, UNITCOST, ACTCOST, COSTRATIO, SORTNO, "
         "REFID) VALUES (?, 'J1', ?, ?, ?, ?, ?, ?, ?, ?, 'X')",
         {no, inOut, primary, qty, actQty, unitCost, actCost, costRatio, sortNo});
  }
  // Scrap is always 0 here, so the statuses depend on ordered and completed quantities, on the
  // routing order and on the manual flag.
  void Stage(double ref, const char* code, const char* status, double orderQty, double compQty,
             const char* manual = "F") {
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, ORDERQTY, COMPQTY, SCRAPQTY, STAG_MANUAL_STATUS) "
         "VALUES (?, 'J1', ?, ?, ?, ?, 0, ?)",
         {ref, code, status, orderQty, compQty, manual});
  }
  // The inner query sorts by stage code, so the codes decide the order of the list, not the order
  // of insertion.
  std::string Statuses() {
    return Text("SELECT LIST(SATAUS, ',') FROM (SELECT SATAUS FROM STAGE WHERE JOBNO = 'J1' ORDER BY STAGE)");
  }
};

TEST_F(JobProceduresTest, InputQuantitiesScaleByBatchAndAddScrap) {
  struct Case {
    const char* fixOrVar;
    double jobQty, batch, usage, scrap, qty;
  };
  // V scales with the job: 10 / 4 x 2 = 5, and 10 percent scrap makes it 5.5. F takes the usage as
  // it stands, 2, or 3 with 50 percent scrap. A batch of 0 or less counts as 1, so 10 x 2 = 20.
  const Case cases[] = {{"V", 10, 4, 2, 0, 5},   {"V", 10, 4, 2, 10, 5.5}, {"F", 10, 4, 2, 0, 2},
                        {"F", 10, 4, 2, 50, 3},  {"V", 10, 0, 2, 0, 20},   {"V", 10, -2, 2, 0, 20}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Number("SELECT QTY FROM SP_JOB_INPUT_SCRAP(:P1, :P2, :P3, :P4, :P5)",
                            {c.fixOrVar, c.jobQty, c.batch, c.usage, c.scrap}),
                     c.qty)
        << c.fixOrVar << " batch " << c.batch << " scrap " << c.scrap;
}

TEST_F(JobProceduresTest, TheJobQuantityTakesItsScrapFromTheBillsScrapRule) {
  // A changed rule in the one procedure shows in both.
  Exec("ALTER PROCEDURE SP_QTY_SCRAP (USAGE DOUBLE PRECISION, SCRPERCE DOUBLE PRECISION) RETURNS (USAGE_SCRAP DOUBLE "
       "PRECISION) AS BEGIN USAGE_SCRAP = COALESCE(:USAGE, 0) + COALESCE(:SCRPERCE, 0); SUSPEND; END");
  EXPECT_DOUBLE_EQ(Number("SELECT USAGE_SCRAP FROM SP_QTY_SCRAP(5, 10)"), 15);
  // The job quantity before scrap is 5, and the changed rule adds 10 to it. A copy of the usual
  // percentage rule inside the job procedure would still give 5.5.
  EXPECT_DOUBLE_EQ(Number("SELECT QTY FROM SP_JOB_INPUT_SCRAP(:P1, :P2, :P3, :P4, :P5)", {"V", 10, 4, 2, 10}), 15);
}

TEST_F(JobProceduresTest, JobTypesByClassGroupLeaveDeletedTypesOut) {
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, DELETEDTYPE) VALUES ('SO', 'Sales Orders', 'F')");
  // DELETEDTYPE is left NULL here, which counts as not deleted.
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO2', 'Sales Orders')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, DELETEDTYPE) VALUES ('OLD', 'Sales Orders', 'T')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MJ', 'Make Jobs')");
  EXPECT_EQ(Text("SELECT LIST(JOBTYPE, ',') FROM (SELECT JOBTYPE FROM SP_JOB_TYPE_SALES ORDER BY JOBTYPE)"), "SO,SO2");
  EXPECT_EQ(Text("SELECT LIST(JOBTYPE, ',') FROM SP_JOB_TYPE_MAKE"), "MJ");
}

TEST_F(JobProceduresTest, InputsAndOutputsOfAJob) {
  Line(1, "Input", "F", 4, 1, 2.5, 3, 0, 20);
  Line(2, "Input", "F", 2, 0, 10, 0, 0, 10);
  Line(3, "Output", "F", 5, 0, 0, 0, 25, 0);
  Line(4, "Output", "T", 10, 4, 0, 0, 75, 0);
  EXPECT_EQ(Text("SELECT LIST(CAST(JOBDETNO AS INTEGER) || ':' || CAST(SORTNO AS INTEGER), ',') FROM "
                 "SP_JOB_INPUTS('J1')"),
            "2:10,1:20");
  // The primary output comes first although its line number is higher and both have the same
  // SORTNO.
  EXPECT_EQ(Text("SELECT LIST(CAST(JOBDETNO AS INTEGER) || PRIMOUT, ',') FROM SP_JOB_OUTPUTS('J1')"), "4T,3F");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM SP_JOB_INPUTS('J2')"), 0);
}

TEST_F(JobProceduresTest, MakeJobOutputsShareTheJobCostsByTheirRatios) {
  Line(1, "Input", "F", 4, 4, 2.5, 3);  // estimated 10, actual 4 x 3 = 12
  Line(2, "Output", "T", 10, 4, 0, 5, 75);  // 4 received at 5: 20 taken
  Line(3, "Output", "F", 5, 6, 0, 0, 25);
  // Stage costs are added to the input lines, both planned and actual.
  Exec("INSERT INTO STAGECOST (UNIID, JOBNO, REFNO, TYPES, PLANNEDCOST, COST) VALUES (1, 'J1', 9, 'LABOR', 30, 28)");
  struct Expect {
    double no, remaining, overUnder, ratioEst, unitEst, balance;
  };
  // Job estimated 10 + 30 = 40, actual 12 + 28 = 40.
  const Expect rows[] = {{2, 6, 0, 30, 3, 40 * 0.75 - 20}, {3, 0, 0, 10, 2, 40 * 0.25}};
  for (const Expect& e : rows) {
    const std::string where = " FROM SP_MAKE_JOB_OUTPUTS('J1') WHERE JOBDETNO = :P1";
    EXPECT_DOUBLE_EQ(Number("SELECT ACT_QTY_REM" + where, {e.no}), e.remaining);
    EXPECT_DOUBLE_EQ(Number("SELECT QTY_OVERUNDER" + where, {e.no}), e.overUnder);
    EXPECT_DOUBLE_EQ(Number("SELECT RATIO_JOB_EST_COST" + where, {e.no}), e.ratioEst);
    EXPECT_DOUBLE_EQ(Number("SELECT UNIT_EST_COST" + where, {e.no}), e.unitEst);
    EXPECT_DOUBLE_EQ(Number("SELECT JOB_ACT_COST" + where, {e.no}), 40);
    EXPECT_DOUBLE_EQ(Number("SELECT ACT_RATIO_BALANCE" + where, {e.no}), e.balance);
  }
  EXPECT_EQ(Text("SELECT FIRST 1 JOBNO || PRIMOUT FROM SP_MAKE_JOB_OUTPUTS('J1')"), "J1T");
  // The last stage, once closed, gives the primary output its over/under and moves what remains with it.
  Stage(20, "20-PACK", "Closed", 10, 12);
  // Added after 20-PACK but earlier in the routing. The last stage is found by its code: 12 - 10 =
  // 2, where this stage would give -1.
  Stage(10, "10-CUT", "Closed", 10, 9);
  EXPECT_DOUBLE_EQ(Number("SELECT QTY_OVERUNDER FROM SP_MAKE_JOB_OUTPUTS('J1') WHERE JOBDETNO = 2"), 2);
  // The 6 still to come plus the 2 made over.
  EXPECT_DOUBLE_EQ(Number("SELECT ACT_QTY_REM FROM SP_MAKE_JOB_OUTPUTS('J1') WHERE JOBDETNO = 2"), 8);
  EXPECT_DOUBLE_EQ(Number("SELECT QTY_OVERUNDER FROM SP_MAKE_JOB_OUTPUTS('J1') WHERE JOBDETNO = 3"), 0);
}

TEST_F(JobProceduresTest, StageStatusesFollowQuantitiesAndRoutingOrder) {
  Stage(1, "01-CUT", "Open", 10, 10);           // done: closed
  Stage(2, "02-WELD", "Open", 10, 3);           // some done: started
  Stage(3, "03-PAINT", "Next", 10, 0);          // a stage before it is open: open
  Stage(4, "04-PACK", "Ready", 10, 0, "T");     // set by hand: holds
  Exec("EXECUTE PROCEDURE CALCJOBSTGSTATUS 'J1'");
  EXPECT_EQ(Statuses(), "Closed,Started,Open,Ready");

  // With the second stage complete nothing open stands before the third, so that one turns from
  // Open to Next.
  Exec("UPDATE STAGE SET COMPQTY = 10 WHERE REFNO = 2");
  Exec("EXECUTE PROCEDURE CALCJOBSTGSTATUS 'J1'");
  EXPECT_EQ(Statuses(), "Closed,Closed,Next,Ready");

  // A stage closed short by hand stays closed; one started by labour stays started.
  Exec("UPDATE STAGE SET SATAUS = 'Closed', STAG_CLOSED_SHORT = 'T' WHERE REFNO = 3");
  // Nothing is completed on this stage and its manual flag is now off, so Started has to survive
  // the recalculation by itself.
  Exec("UPDATE STAGE SET SATAUS = 'Started', STAG_MANUAL_STATUS = 'F' WHERE REFNO = 4");
  Exec("EXECUTE PROCEDURE CALCJOBSTGSTATUS 'J1'");
  EXPECT_EQ(Statuses(), "Closed,Closed,Closed,Started");
  EXPECT_EQ(Text("SELECT STAG_CLOSED_SHORT FROM STAGE WHERE REFNO = 3"), "T");
}

TEST_F(JobProceduresTest, StagesKeepTheirRoutingPlaceAndEstimatedHours) {
  // Estimated hours are 12 / (2 x 3) = 2. This stage is added first but sorts second, so its place
  // has to change when stage 10 arrives.
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ORDERQTY, UTILIZATION, PARTSHOUR) VALUES (7, 'J1', '20', 12, 2, 3)");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ORDERQTY, UTILIZATION, PARTSHOUR) VALUES (8, 'J1', '10', 12, 0, 3)");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ORDERQTY) VALUES (9, 'J2', '05', 12)");
  EXPECT_EQ(Text("SELECT LIST(REFNO || ':' || STAGE_SORTNO, ',') FROM (SELECT REFNO, STAGE_SORTNO FROM STAGE "
                 "ORDER BY REFNO)"),
            "7.000000000000000:2,8.000000000000000:1,9.000000000000000:1");
  EXPECT_DOUBLE_EQ(Number("SELECT EST_LHOURS FROM STAGE WHERE REFNO = 7"), 2);
  // With a utilisation of 0 there is nothing to divide by, and the hours are 0; stage 9 gets 0 as
  // well, with both rates NULL.
  EXPECT_EQ(Number("SELECT EST_LHOURS FROM STAGE WHERE REFNO = 8"), 0);
  EXPECT_EQ(Number("SELECT EST_LHOURS FROM STAGE WHERE REFNO = 9"), 0);
}

TEST_F(JobProceduresTest, AStatusChangeGetsItsKeyAndTime) {
  Exec("INSERT INTO JOBSTATS (JOBNO, JOBTOST, CHANGEDATE) VALUES ('J1', 'NEW', CURRENT_TIMESTAMP)");
  Exec("INSERT INTO JOBSTATS (JOBNO, JOBTOST, CHANGEDATE) VALUES ('J1', 'RELEASED', CURRENT_TIMESTAMP)");
  // No key is passed in, and a distinct count skips NULLs, so 2 proves that both rows were given
  // one and that they differ.
  EXPECT_EQ(Number("SELECT COUNT(DISTINCT JOBSTATS_ID) FROM JOBSTATS WHERE JOBNO = 'J1'"), 2);
}

}  // namespace

namespace {

class StageRemainingTest : public core_tests::CodesTest {};

TEST_F(StageRemainingTest, AStageHasWhatReachedItLessItsOwnCompletedAndScrapped) {
  auto stage = [this](double ref, const char* code, double orderQty, double compQty, double scrapQty) {
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ORDERQTY, COMPQTY, SCRAPQTY) VALUES (?, 'J1', ?, ?, ?, ?)",
         {ref, code, orderQty, compQty, scrapQty});
  };
  // Inserted first though last in the routing, so the stage before it must be found by code and
  // not by order of entry.
  stage(3, "30-PACK", 10, 2, 0);  // reached by 20's 6
  stage(1, "10-CUT", 10, 7, 1);   // first: the order quantity
  stage(2, "20-WELD", 10, 6, 3);  // reached by 10's 7 only, not its scrap: never below 0
  const std::string sql = "SELECT STAGE_QTY_REMAINING FROM SP_JOB_STAGE_QTY_REMAINING(:P1)";
  // 10 ordered - 7 completed - 1 scrapped.
  EXPECT_DOUBLE_EQ(Number(sql, {1}), 2);
  // 7 reached it, and 7 - 6 - 3 = -2 is raised to 0.
  EXPECT_DOUBLE_EQ(Number(sql, {2}), 0);
  EXPECT_DOUBLE_EQ(Number(sql, {3}), 4);
  // A stage number that does not exist reads as 0.
  EXPECT_DOUBLE_EQ(Number(sql, {99}), 0);
}

}  // namespace
