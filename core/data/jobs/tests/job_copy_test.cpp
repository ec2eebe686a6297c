/*
 * Checks the copying of stages and operations from job SRC to job NEW, the numbering of new stage
 * codes and the creation of default operations. The fixture supplies both jobs, one inside and one
 * outside work centre and the shop rates from which the copied stage's costs follow. Source rows
 * get values that differ from what a copy should hold, so a field carried over unchanged by
 * mistake shows up.
 */
#include "core/data/jobs/job_copy.h"

#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/modules/program_state.h"

using namespace core;

namespace {

class JobCopyTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Scalar("SELECT GEN_ID(NEXTUNIID, 100000) FROM RDB$DATABASE");  // new keys clear of the fixture's
    Exec("INSERT INTO JOBS (JOBNO, CUSTNAME, SCUSTNAME) VALUES ('SRC', 'OLD', 'OLD')");
    // The two customer names differ so that the operations test can tell that BILLCUST on a copied
    // line comes from CUSTNAME.
    Exec("INSERT INTO JOBS (JOBNO, CUSTNAME, SCUSTNAME) VALUES ('NEW', 'BILLTO', 'ACME')");
    // Rates: labour 30, set-up 20, overhead 10 an hour (shop rates 10 times the work centre's factors).
    Exec("INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) VALUES (1, 10, 10)");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_COSTFACTOR_LABOR, WC_COSTFACTOR_SETUP, "
         "WC_COSTFACTOR_OH) VALUES ('ASSY', 'F', 3, 2, 1)");
    // PLATER is the outside work centre and has no cost factors.
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES ('PLATER', 'T')");
  }
  // Every stage has 2 set-up hours, 5 parts per hour, utilization 1, status Closed and line number
  // 0; the expected costs and the reset fields below build on these.
  void Stage(double ref, const char* job, const char* code, const char* wc, double startQty, double orderQty) {
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, DESCRIPT, WORKCENTERNAME, STARTQTY, ORDERQTY, SETUPHOURS, "
         "PARTSHOUR, UTILIZATION, SATAUS, LINENO) VALUES (?, ?, ?, 'Stage', ?, ?, ?, 2, 5, 1, 'Closed', 0)",
         {ref, job, code, wc, startQty, orderQty});
  }
};

// The last argument of CopyJobStages multiplies the quantities. NEW already has stage 05, so the
// copy of 03-Assembly becomes 06-Assembly.
TEST_F(JobCopyTest, CopiedStageTakesTheNextNumberDoubledQuantitiesAndItsCosts) {
  Stage(1, "NEW", "05-Paint", "ASSY", 1, 1);
  Stage(2, "SRC", "03-Assembly", "ASSY", 4, 10);
  Exec("INSERT INTO TASK (UNINO, REFNO, TASKNO, STAGENO, TASKTYPE, DESCRIPT, STATUS) "
       "VALUES (1, 2, '010', '03', 'Check', 'Torque bolts', 'Open')");
  const double before = Number("SELECT COUNT(*) FROM STAGE WHERE JOBNO = 'NEW'");

  CopyJobStages("NEW", "SRC", 2);

  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGE WHERE JOBNO = 'NEW'"), before + 1);
  const double ref = Number("SELECT REFNO FROM STAGE WHERE JOBNO = 'NEW' AND STAGE = '06-Assembly'");
  ASSERT_NE(ref, 0) << Text("SELECT LIST(STAGE) FROM STAGE WHERE JOBNO = 'NEW'");
  EXPECT_NE(ref, 2);
  // Quantities 4 and 10 double to 8 and 20, the status Closed starts over as New, and the line
  // number 0 becomes 10.
  EXPECT_EQ(Text("SELECT STARTQTY || '|' || ORDERQTY || '|' || SATAUS || '|' || LINENO FROM STAGE WHERE REFNO = :P1",
                 {ref}),
            "8.000000000000000|20.00000000000000|New|10.00000000000000");
  // Set-up 2 h x 20; labour 20 x 30 / (1 x 5); overhead 20 x 10 / 5 + 2 h x 10.
  EXPECT_EQ(Text("SELECT LIST(TYPES || '=' || CAST(PLANNEDCOST AS INTEGER), ',') FROM "
                 "(SELECT TYPES, PLANNEDCOST FROM STAGECOST WHERE REFNO = :P1 ORDER BY TYPES)",
                 {ref}),
            "FIXOH=60,LABOR=120,SETUP=40");
  // The stage's own cost is the sum of its three planned costs, 60 + 120 + 40.
  EXPECT_DOUBLE_EQ(Number("SELECT COST FROM STAGE WHERE REFNO = :P1", {ref}), 220);
  // The task keeps its order as written: "010" is no number that would become 10.
  EXPECT_EQ(Text("SELECT TASKNO || '|' || DESCRIPT || '|' || TASKTYPE FROM TASK WHERE REFNO = :P1", {ref}),
            "010|Torque bolts|Check");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TASK WHERE REFNO = 2"), 1);  // the source keeps its task
}

// A source code without a dash has no name part to split off, so the whole "10" is kept behind the
// new number, giving 06-10.
TEST_F(JobCopyTest, StageCodesWithoutANumberAndOutsideStages) {
  Stage(1, "NEW", "05-Paint", "ASSY", 1, 1);
  Stage(2, "SRC", "10", "PLATER", 1, 1);
  CopyJobStages("NEW", "SRC", 1);
  const double ref = Number("SELECT REFNO FROM STAGE WHERE JOBNO = 'NEW' AND STAGE = '06-10'");
  ASSERT_NE(ref, 0);
  EXPECT_TRUE(HasNoStageCost(ref));  // an outside work centre has no cost rows
}

// Only the two characters in front of the dash count. After 99 the first character turns into a
// letter, and from then on the digit runs 0 to 9 before the letter advances, as in A9 to B0.
TEST(NextStageCode, CountsThroughNumbersThenLetters) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "01"}, {"07-Cut", "08"}, {"09", "10"}, {"99-Last", "A0"}, {"A5-X", "A6"}, {"A9", "B0"}};
  for (const auto& [highest, next] : cases) EXPECT_EQ(NextStageCodeAfter(highest), next) << highest;
}

TEST(IsIntegerText, OnlyWholeNumbers) {
  EXPECT_TRUE(IsIntegerText("42"));
  EXPECT_TRUE(IsIntegerText("-7"));
  EXPECT_FALSE(IsIntegerText("4.2"));
  EXPECT_FALSE(IsIntegerText("A1"));
  EXPECT_FALSE(IsIntegerText(""));
}

// Operation and line quantities are multiplied by 2, the status goes back to Scheduled and both
// spellings of a shipping line are left out.
TEST_F(JobCopyTest, OperationsCopyWithScaledLinesButNoShippingLines) {
  const base::TDateTime start = base::EncodeDateTime(2024, 3, 4, 8, 0, 0, 0);
  Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, OPERNAME, WORKCENTERNAME, STATUS, SQUENCES, QTY, STARTDATE) "
       "VALUES (500, 'SRC', 'Weld', 'ASSY', 'Completed', 10, 3, ?)",
       {start});
  // Each line has unit price 5, unit cost 2 and actual quantity 3; number, type, sort position and
  // quantity vary.
  auto line = [&](double no, const char* types, double sort, double qty) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, REFID, TYPES, LINETYPE, QTY, UNITPRCE, UNITCOST, "
         "ACTQTY, INOUT, COSTRATIO) VALUES (?, 'SRC', 500, ?, 'WIDGET', ?, 'Item', ?, 5, 2, 3, 'Input', 40)",
         {no, sort, types, qty});
  };
  line(1, "Stock", 10, 1.5);
  line(2, "Shipping", 20, 1);
  line(3, "SHIP", 30, 1);
  line(4, "Labour", 40, 2);
  // A null type must not be dropped with the shipping lines, as a plain SQL "not in" test would
  // do.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, REFID, TYPES, QTY) "
       "VALUES (5, 'SRC', 500, 50, 'NOTE', NULL, 1)");
  // The copied lines record the current user's number, expected as 7 in JOBDETL_UNAMESID.
  SetCurrentUserNumSource([] { return 7.0; });

  CopyJobOperations("NEW", "SRC", 2);
  // The source is program-wide state, so it is emptied again before later tests run.
  SetCurrentUserNumSource({});

  const double oper = Number("SELECT UNIID FROM OPERATIONS WHERE JOBNO = 'NEW'");
  ASSERT_NE(oper, 0);
  EXPECT_EQ(Text("SELECT OPERNAME || '|' || STATUS || '|' || SQUENCES || '|' || QTY FROM OPERATIONS "
                 "WHERE UNIID = :P1",
                 {oper}),
            "Weld|Scheduled|10|6.000000000000000");
  // The source operation has no end date; the copy ends half an hour after its start, 1/48 of a
  // day.
  EXPECT_NEAR(Number("SELECT ENDDATE - STARTDATE FROM OPERATIONS WHERE UNIID = :P1", {oper}), 1.0 / 48, 1e-6);

  // QTY is the doubled quantity while ORDERQTY holds the source's own: 1.5 gives 3 and 1.5.
  EXPECT_EQ(Text("SELECT LIST(REFID || ':' || COALESCE(TYPES, '-') || ':' || QTY || ':' || ORDERQTY, ',') FROM "
                 "(SELECT * FROM JOBDETL WHERE JOBNO = 'NEW' ORDER BY SORTNO)"),
            "WIDGET:Stock:3.000000000000000:1.500000000000000,"
            "WIDGET:Labour:4.000000000000000:2.000000000000000,"
            "NOTE:-:2.000000000000000:1.000000000000000");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL WHERE JOBNO = 'NEW' AND TYPES IN ('Shipping', 'SHIP')"), 0);
  // The kept lines stood at 10, 40 and 50 and are renumbered in steps of 10, closing the gap left
  // by the shipping lines.
  EXPECT_EQ(Text("SELECT LIST(CAST(SORTNO AS INTEGER), ',') FROM (SELECT SORTNO FROM JOBDETL WHERE JOBNO = 'NEW' "
                 "ORDER BY SORTNO)"),
            "10,20,30");
  // The first line's extended price is its new quantity 3 x 5 = 15, and its actual quantity 3 is
  // reset to 0.
  EXPECT_EQ(Text("SELECT FIRST 1 BILLCUST || '|' || ACTQTY || '|' || USDF4 || '|' || ISPHANTOM || '|' || "
                 "EXTPRICE || '|' || COSTRATIO || '|' || JOBDETL_UNAMESID FROM JOBDETL WHERE JOBNO = 'NEW' "
                 "ORDER BY SORTNO"),
            "BILLTO|0.000000000000000|T|F|15.00000000000000|40.00000000000000|7.000000000000000");
  // No copied line may still point at the source's operation 500.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL WHERE JOBNO = 'NEW' AND OPERUNIID <> :P1", {oper}), 0);
}

TEST_F(JobCopyTest, ASourceWithoutOperationsCopiesNothing) {
  CopyJobOperations("NEW", "SRC", 2);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM OPERATIONS"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL"), 0);
}

// Both jobs get an operation, even NEW, which has no lines. With DEFOPERATION null the name falls
// back to MainOperation.
TEST_F(JobCopyTest, EveryJobGetsADefaultOperationHoldingItsLines) {
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO) VALUES (1, 'SRC')");
  Exec("UPDATE SETUP SET DEFOPERATION = NULL");
  CreateDefaultOperationsForAllJobs();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM OPERATIONS WHERE OPERNAME = 'MainOperation'"), 2);
  // The join also demands that the line's operation belongs to SRC, so a line attached to the
  // other job's operation would fail.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL D JOIN OPERATIONS O ON O.UNIID = D.OPERUNIID AND O.JOBNO = 'SRC'"),
            1);
}

}  // namespace
