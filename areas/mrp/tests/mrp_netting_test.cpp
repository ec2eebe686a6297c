/*
 * Checks the planning engine TMRPObj against a real test database: how shortages become plan
 * lines, how those lines are checked and ticked, and how ticked lines become jobs and purchase
 * orders. A test stores items, job lines and bills through fixture helpers, calls the engine with
 * a session record naming the batch and level, then reads the resulting rows back as short strings
 * to compare. The base fixture stops at an empty batch for the netting tests; two derived ones add
 * a ready level for job or purchase conversion, so plan lines can be inserted without generating
 * them. The current user number and the decimal settings live outside a single test, so they are
 * put back at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "areas/jobs/tests/jobs_fixture.h"
#include "areas/mrp/engine/mrp_obj.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/mrp/work_days.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/mem_data.h"

using namespace mrp;

namespace {

// Base fixture: a sales order SO1 whose lines are demand, a make job MK1 whose Output lines are
// supply, and batch 1 with no level yet. Tests add their own items and lines, so nothing is short
// until they do.
class MRPNettingTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    // The user number is static state of the login class, not part of the test database, so it has
    // to be set for each test and reset in TearDown.
    shell::TLoginUtils::SetCurrentUserNum(7);
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('TSO', 'Sales Orders')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('TMK', 'Make Jobs')");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('SO1', 'TSO', 'ORDERED')");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, STARDATE, ENDDATE) VALUES ('MK1', 'TMK', 'NEW', "
         "CURRENT_DATE, DATEADD(7 DAY TO CURRENT_DATE))");
    Exec("INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_CURRSTATUS) VALUES (1, 1)");
    // Ties the session to the MRPBATCH row stored just above; the engine calls below take the
    // batch from this record.
    session_.Id = 1;
  }
  void TearDown() override {
    // Reset while the base fixture is still up, so that user 7 does not carry over into whatever
    // test runs next in the process.
    shell::TLoginUtils::SetCurrentUserNum(0);
    JobsDbTest::TearDown();
  }
  // The parameters are not in the order of the SQL columns: mto comes last here but is bound
  // third, right after morp. A new column needs its place changed in the column list, the question
  // marks and the value list together. The supplier is fixed to SUPA, which the purchase test
  // expects to find on its plan lines.
  void PlanItem(const std::string& code, const std::string& morp, double rol, double roq, double omulti,
                double spare, double onHand, const std::string& isInteger = "F", const std::string& mto = "F") {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, MAKETOORDER, ITEM_MAXBOMLEVEL, ROL, ROQ, OMULTI, "
         "ITEM_SPARESTOCK, QTYONHAND, ISINTEGER, SUPPLIER) VALUES (?, 'x', ?, ?, 0, ?, ?, ?, ?, ?, ?, 'SUPA')",
         {code, morp, mto, rol, roq, omulti, spare, onHand, isInteger});
  }
  // A stock line; days from today; an Output line of the make job is supply.
  void JobLine(double no, const std::string& job, const std::string& item, double qty, int days,
               const std::string& inOut = "Input") {
    // ACTQTY starts at 0, so the whole quantity is still open. A test that needs a partly filled
    // line has to update ACTQTY afterwards.
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, QTY, ACTQTY, REQDATE, LINETYPE, INOUT) VALUES "
         "(?, ?, ?, ?, 0, DATEADD(? DAY TO CURRENT_DATE), 'Stock', ?)",
         {no, job, item, qty, days, inOut});
  }
  // planqty/group/required-is-the-date-of-line/pegs (S for stock) of the item's single plan line.
  static std::string Num(double value) {
    // %g drops trailing zeros, so 4.0 reads "4" and 3.3 reads "3.3", which keeps the expected
    // strings short. It also keeps only six significant digits, so a finer difference would not
    // show here.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  // A column name cannot be a bound parameter, so it is joined into the statement, while the item
  // code is bound. The helper is meant for an item with one plan line.
  std::string Column(const std::string& column, const std::string& item) {
    return Num(Number("SELECT " + column + " FROM MRPPLAN WHERE MRPPLAN_ITEMID = :P1", {item}));
  }
  // planqty/group/future demand/future supply/CTO quantity and the pegs (S for stock) of the item's one line,
  // or "required elsewhere" when it is not required on the date of the given demand line.
  std::string Plan(const std::string& item, double reqLine = 0) {
    // Five values in a fixed order. For example "3/0/0/0/0" is 3 planned within the period (group
    // 0), with no future demand, no future supply and no made-to-order quantity.
    const std::string line = Column("MRPPLAN_PLANQTY", item) + "/" + Column("MRPPLAN_GROUPNO", item) + "/" +
                             Column("MRPPLAN_FUTUREDEMAND", item) + "/" + Column("MRPPLAN_FUTURESUPPLY", item) + "/" +
                             Column("MRPPLAN_CTO_PLANQTY", item);
    // A peg without a demand line has NULL in MRPPLANPEG_SUPPLIES, and NULL would vanish from
    // LIST, so it is turned into S. The inner query sorts by peg id, so the text shows the pegs in
    // the order they were created. With no pegs the result ends in "pegs " and a trailing space.
    const std::string pegs =
        Text("SELECT LIST(S, ' ') FROM (SELECT COALESCE(CAST(CAST(G.MRPPLANPEG_SUPPLIES AS BIGINT) AS VARCHAR(20)), "
             "'S') AS S FROM MRPPLANPEG G JOIN MRPPLAN P ON P.MRPPLAN_ID = G.MRPPLANPEG_PLANID WHERE "
             "P.MRPPLAN_ITEMID = :P1 ORDER BY G.MRPPLANPEG_ID)",
             {item});
    if (reqLine != 0) {
      // Both sides are cast to DATE, so a time of day on either one does not matter. Exactly one
      // match is wanted: a missing plan line fails as well as one on another day.
      const double same = Number("SELECT COUNT(*) FROM MRPPLAN P JOIN JOBDETL D ON D.JOBDETNO = :P1 WHERE "
                                 "P.MRPPLAN_ITEMID = :P2 AND CAST(P.MRPPLAN_REQUIRED AS DATE) = CAST(D.REQDATE AS DATE)",
                                 {reqLine, item});
      if (same != 1) return line + " required elsewhere";
    }
    return line + " pegs " + pegs;
  }
  TMRPSessionRec session_;
};

// The basic sum is 8 demanded less 5 supplied, so 3 short, although the supply arrives on day 7
// and the demand falls on day 2. Each case then changes one ordering rule of the item and leaves
// the rest neutral.
TEST_F(MRPNettingTest, NetDemandPlansTheShortfallPegsTheDemandAndStockOnlyForTheRest) {
  // On hand 0, ROL 0, a supply of 5 next week and a demand of 8 within the period: 3 short.
  struct Case {
    const char* item;
    double roq, spare, omulti;
    const char* qty;
    bool stockPeg;  // only when the final quantity exceeds the 8 pegged
  };
  // From the shortage of 3: B adds the spare stock of 2 and gets 5; C is raised to the reorder
  // quantity of 10; D is rounded up to the multiple of 4; E has a multiple of 0.5 and stays at 3;
  // F needs 3 + 6.2 = 9.2 and gets 10. Only C and F exceed the demand of 8, so only they carry an
  // extra stock peg.
  const Case cases[] = {
      {"A", 0, 0, 1, "3", false}, {"B", 0, 2, 1, "5", false}, {"C", 10, 0, 1, "10", true},
      {"D", 0, 0, 4, "4", false}, {"E", 0, 0, 0.5, "3", false}, {"F", 0, 6.2, 1, "10", true},
  };
  // The loop index is part of the line numbers, 100 + i for demand and 200 + i for supply, so the
  // expected peg of each case can be worked out below.
  for (int i = 0; i < 6; ++i) {
    PlanItem(cases[i].item, "M", 0, cases[i].roq, cases[i].omulti, cases[i].spare, 0);
    JobLine(200 + i, "MK1", cases[i].item, 5, 7, "Output");
    JobLine(100 + i, "SO1", cases[i].item, 8, 2);
  }
  // Phantom and secondary bills are never planned on a Net Demand level, though short of their ROL.
  PlanItem("PH", "M", 10, 0, 1, 0, 0);
  Bill("PH", "STD", "P");
  PlanItem("SE", "M", 10, 0, 1, 0, 0);
  Bill("SE", "STD", "S");
  TMRPObj obj;
  // The return value is the number of lines planned: one for each of the six cases, none for PH
  // and SE.
  EXPECT_EQ(obj.GenerateNetDemand(session_, 0, {}), 6);
  for (int i = 0; i < 6; ++i) {
    const std::string expected = std::string(cases[i].qty) + "/0/0/0/0 pegs " + std::to_string(100 + i) +
                                 (cases[i].stockPeg ? " S" : "");
    EXPECT_EQ(Plan(cases[i].item, 100 + i), expected) << cases[i].item;
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPPLAN WHERE MRPPLAN_ITEMID IN ('PH', 'SE')"), 0);
  EXPECT_EQ(Text("SELECT MRPLEVEL_STATUS || '/' || MRPLEVEL_LEVEL FROM MRPLEVEL"), "1/0");
  // The job is dated to finish by the required date.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPPLAN WHERE MRPPLAN_JOBFINISH > MRPPLAN_REQUIRED OR MRPPLAN_JOBSTART IS "
                   "NULL OR MRPPLAN_POLINEDATE IS NOT NULL"),
            0);
}

// Which lines a plan pegs depends on the order of the demand on one day: it is the order of the line numbers,
// whatever order the lines were stored in. On hand 3: line 300 for 5 goes short at once and both are pegged;
// in the other order only 300 would be.
TEST_F(MRPNettingTest, DemandOfOneDayIsNettedInTheOrderOfItsLineNumbers) {
  PlanItem("T", "M", 0, 0, 1, 0, 3);
  // Stored as 301 before 300 on purpose. The planned quantity is 5 + 2 - 3 = 4 in either order, so
  // only the list of pegs can tell which line was netted first.
  JobLine(301, "SO1", "T", 2, 2);
  JobLine(300, "SO1", "T", 5, 2);
  TMRPObj obj;
  EXPECT_EQ(obj.GenerateNetDemand(session_, 0, {}), 1);
  EXPECT_EQ(Plan("T", 300), "4/0/0/0/0 pegs 300 301");
}

// A line is open demand while what it still needs is above 0 at the inventory-quantity decimals (6 here):
// remainders more than 1 apart from 0 and those within 1 of it alike.
TEST_F(MRPNettingTest, ALineIsOpenWhileItsRemainderIsAboveZeroAtTheQuantityDecimals) {
  PlanItem("T", "M", 0, 0, 1, 0, 0);
  struct Line {
    double no, qty, actQty;
  };
  const Line lines[] = {{401, 3, 1},   {402, 1.5, 1}, {403, 1.0000001, 1}, {404, 1, 3},
                        {405, 2, 1},   {406, 1, 0.5}, {407, 0.9, 2},       {408, 1, 1}};
  for (const Line& l : lines) {
    JobLine(l.no, "SO1", "T", l.qty, 2);
    // JobLine stores 0 as the quantity done, so it is set here, before the plan is generated.
    Exec("UPDATE JOBDETL SET ACTQTY = ? WHERE JOBDETNO = ?", {l.actQty, l.no});
  }
  TMRPObj obj;
  EXPECT_EQ(obj.GenerateNetDemand(session_, 0, {}), 1);
  EXPECT_EQ(Plan("T"), "4/0/0/0/0 pegs 401 402 405 406");
}

TEST_F(MRPNettingTest, APurchasedItemKeepsAFractionUnlessWholeUnitsAndSmallMultiplesDoNotRound) {
  // All three start from on hand less demand. P1 is 8.3 - 5 = 3.3 short and keeps it, where
  // rounding to its multiple of 0.5 would have given 3.5. P2 has the same shortage but is flagged
  // ISINTEGER, so it becomes 4. P3 is 10 - 4 = 6 below its reorder level.
  PlanItem("P1", "P", 0, 0, 0.5, 0, 5);
  JobLine(1, "SO1", "P1", 8.3, 2);
  PlanItem("P2", "P", 0, 0, 1, 0, 5, "T");
  JobLine(2, "SO1", "P2", 8.3, 2);
  PlanItem("P3", "P", 10, 0, 1, 0, 4);  // no rows: the ROL shortfall alone, pegged to stock
  TMRPObj obj;
  EXPECT_EQ(obj.GeneratePO(session_, {}), 3);
  EXPECT_EQ(Plan("P1"), "3.3/0/0/0/0 pegs 1");
  EXPECT_EQ(Plan("P2"), "4/0/0/0/0 pegs 2");
  EXPECT_EQ(Plan("P3"), "6/0/0/0/0 pegs S");
  // A purchase line carries a supplier and an order date but no job start or job type; the first
  // netting test checks the reverse for made items.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPPLAN WHERE MRPPLAN_SUPPLIER = 'SUPA' AND MRPPLAN_POLINEDATE IS NOT NULL "
                   "AND MRPPLAN_JOBSTART IS NULL AND MRPPLAN_JOBTYPE IS NULL"),
            3);
}

TEST_F(MRPNettingTest, WithoutAPlanningPeriodEveryRowIsFuture) {
  // With no working day in any calendar a planning period cannot be counted out, which is the case
  // under test.
  Exec("UPDATE CALENDARS SET BMON = 'F', BTUE = 'F', BWED = 'F', BTHU = 'F', BFRI = 'F', BSAT = 'F', BSUN = 'F'");
  PlanItem("A", "M", 0, 0, 1, 0, 0);
  JobLine(1, "MK1", "A", 5, 7, "Output");
  JobLine(2, "SO1", "A", 8, 2);
  TMRPObj obj;
  EXPECT_EQ(obj.GenerateNetDemand(session_, 0, {}), 1);
  // Nothing is planned or pegged: the line goes to group 1 and only reports 8 of future demand and
  // 5 of future supply. The expected text ends in a space because the peg list is empty.
  EXPECT_EQ(Plan("A"), "0/1/8/5/0 pegs ");
}

// With no lead, job or cycle days the period ends today. A stock already below its reorder level is short
// today, within the period: the shortfall is planned and required on the replenish date, today, whatever the
// time of day the session runs at.
TEST_F(MRPNettingTest, AShortageOnThePeriodsLastDayIsPlannedWithinIt) {
  // Every day is made a working day so that today is one on whatever weekday the test runs.
  Exec("UPDATE CALENDARS SET BMON = 'T', BTUE = 'T', BWED = 'T', BTHU = 'T', BFRI = 'T', BSAT = 'T', BSUN = 'T'");
  Exec("DELETE FROM CYCLETIME");
  Exec("UPDATE MRPSETUP SET MRPSETUP_EXTRADAYS_ON = 0");
  // The item code doubles as its make-or-purchase flag, so one loop sets up a purchased item P and
  // a made item M with the same figures: reorder level 5 and 2 on hand, so 3 short today.
  for (const char* item : {"P", "M"}) {
    PlanItem(item, item, 5, 0, 1, 0, 2);
    JobLine(item[0] == 'P' ? 1 : 2, "SO1", item, 1, 3);  // after the period end
  }
  TMRPObj obj;
  // Each call plans one line: the purchase run takes P and leaves M, and the net demand run does
  // the opposite.
  EXPECT_EQ(obj.GeneratePO(session_, {}), 1);
  EXPECT_EQ(obj.GenerateNetDemand(session_, 0, {}), 1);
  for (const char* item : {"P", "M"}) {
    // The demand of 1 on day 3 lies after the period end, so it shows as future demand and does
    // not raise the planned 3. The shortage comes from the reorder level alone, hence the single
    // stock peg.
    EXPECT_EQ(Plan(item), "3/0/1/0/0 pegs S") << item;
    // MRPPLAN_PERIODEND must equal today at midnight exactly. A period end or required date still
    // holding the current time would fail the comparison.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPPLAN WHERE MRPPLAN_ITEMID = :P1 AND MRPPLAN_PERIODEND = "
                     "CAST(CURRENT_DATE AS TIMESTAMP) AND MRPPLAN_REQUIRED = MRPPLAN_PERIODEND",
                     {item}),
              1)
        << item;
  }
}

TEST_F(MRPNettingTest, AMadeToOrderLineAfterThePeriodEndIsAFutureLineKeepingItsQuantityAndPeg) {
  // The last argument sets MAKETOORDER, which makes the item one for GenerateCTOLevel. Such an
  // item gets a plan line per order line, not one netted line.
  PlanItem("CTO", "M", 0, 0, 1, 0, 0, "F", "T");
  JobLine(1, "SO1", "CTO", 4, 2);
  JobLine(2, "SO1", "CTO", 6, 200);
  TMRPObj obj;
  EXPECT_EQ(obj.GenerateCTOLevel(session_, {}), 2);
  EXPECT_EQ(Text("SELECT LIST(T, ' ') FROM (SELECT CAST(MRPPLAN_PLANQTY AS INTEGER) || '/' || MRPPLAN_GROUPNO || "
                 "'/' || CAST(MRPPLAN_CTO_PLANQTY AS INTEGER) || '/' || CAST(MRPPLAN_SODETNO AS INTEGER) || '/' || "
                 "CAST(MRPPLAN_FUTUREDEMAND AS INTEGER) || '/' || CAST(G.MRPPLANPEG_SUPPLIES AS INTEGER) AS T FROM "
                 "MRPPLAN JOIN MRPPLANPEG G ON G.MRPPLANPEG_PLANID = MRPPLAN_ID ORDER BY MRPPLAN_SODETNO)"),
            "4/0/4/1/6/1 0/1/6/2/6/2");
}

}  // namespace

namespace {

// Fixture for job conversion. It stores level 900 of batch 1 as a net demand level, so tests can
// insert plan lines with exactly the quantity and tick they need and convert them directly.
class MRPConvertTest : public MRPNettingTest {
 protected:
  void SetUp() override {
    MRPNettingTest::SetUp();
    Exec("UPDATE SETUP SET AUTOJOB = 'T'");
    Exec("INSERT INTO MRPLEVEL (MRPLEVEL_ID, MRPLEVEL_BATCHID, MRPLEVEL_STATUS, MRPLEVEL_LEVEL) VALUES (900, 1, 1, 0)");
    // Status and Level must match the MRPLEVEL row stored above, since the session names a level
    // by these values and not by its id of 900.
    session_.Status = msNetDemand;
    session_.Level = 0;
  }
  // Gives a made item a bill with one component, named after the item with "-C" added. Without a
  // bill the conversion check would refuse the line with code 4.
  void MadeWithBill(const std::string& code) {
    PlanItem(code, "M", 0, 0, 1, 0, 0);
    const double m = Bill(code);
    Item(code + "-C");
    Line(m, "Input", code + "-C", 1, 10);
  }
  // Ticked for conversion unless the caller passes 0. The planned and the actual quantity start
  // equal, and the line belongs to level 900, so the derived fixture must have stored that level
  // first.
  void PlanLine(double id, const std::string& item, double qty, int convert = 1) {
    Exec("INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_CONVERT, MRPPLAN_PLANQTY, "
         "MRPPLAN_ACTQTY, MRPPLAN_USERJOBSTART, MRPPLAN_USERJOBFINISH, MRPPLAN_REQUIRED, MRPPLAN_JOBTYPE) VALUES "
         "(?, 900, ?, ?, ?, ?, CURRENT_DATE, DATEADD(3 DAY TO CURRENT_DATE), DATEADD(3 DAY TO CURRENT_DATE), 'TMK')",
         {id, item, convert, qty, qty});
  }
  // One entry per job as plan id, status and quantity, where the quantity is read from the job's
  // Output line. Entries are sorted by quantity and not by plan id, which matters when choosing
  // quantities for a new test.
  std::string Jobs() {
    return Text("SELECT LIST(T, ' ') FROM (SELECT CAST(J.JOBS_MRPPLAN_ID AS INTEGER) || ':' || J.JOBSTATS || ':' || "
                "CAST(D.QTY AS INTEGER) AS T FROM JOBS J JOIN JOBDETL D ON D.JOBNO = J.JOBNO AND D.INOUT = 'Output' "
                "WHERE J.JOBS_MRPPLAN_ID IS NOT NULL ORDER BY D.QTY)");
  }
};

TEST_F(MRPConvertTest, SplitsGiveAJobEachAndAZeroLineIsOnlyMarked) {
  MadeWithBill("A");
  MadeWithBill("B");
  MadeWithBill("Z");
  PlanLine(1, "A", 10);
  // The splits 2, 3 and 5 add up to the 10 planned. The generator only supplies distinct split
  // ids, rising in the order of insertion.
  for (double q : {2.0, 3.0, 5.0})
    Exec("INSERT INTO MRPSPLIT (MRPSPLIT_ID, MRPSPLIT_PLANID, MRPSPLIT_QTY) VALUES (GEN_ID(MRPBATCH_GEN, 1) + 1000, "
         "1, ?)",
         {q});
  PlanLine(2, "B", 5);
  PlanLine(3, "Z", 0);
  TMRPObj obj;
  obj.ConvertJobLevel(session_, {});
  EXPECT_EQ(Jobs(), "1:NEW:2 1:NEW:3 1:NEW:5 2:NEW:5");
  // Three, not two: the zero line is marked as converted too, so it does not stay open on a
  // finished level.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPPLAN WHERE MRPPLAN_CONVERTED = 1"), 3);
  EXPECT_EQ(Text("SELECT MRPBATCH_CURRSTATUS FROM MRPBATCH"), "2");  // level 0 was the deepest
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPLEVEL WHERE MRPLEVEL_FINISH IS NOT NULL"), 1);
}

// Each job is built from its own bill's default method, not the other lines' nor the first method of the bill.
TEST_F(MRPConvertTest, EachJobTakesItsBillsDefaultMethod) {
  PlanItem("A", "M", 0, 0, 1, 0, 0);
  Line(Bill("A", "ALT"), "Input", "A-ALT", 1, 10);
  // Adds a second method, STD, to the same bill by reusing its BOMLNO. The two methods have
  // different components, A-ALT and A-STD, so the component on the job shows which one was used.
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) SELECT 5000, BOMLNO, 'STD', PITEMCODE, 1 "
       "FROM BOMLIST WHERE PITEMCODE = 'A'");
  Line(5000, "Input", "A-STD", 1, 10);
  MadeWithBill("B");
  for (const char* c : {"A-ALT", "A-STD"}) Item(c);
  PlanLine(1, "A", 2);
  PlanLine(2, "B", 3);
  TMRPObj obj;
  obj.ConvertJobLevel(session_, {});
  // Each job gives two rows, its output line with the item itself and one component line, both
  // with the method. A must show only ALT rows although STD exists, while B shows STD in the same
  // run.
  EXPECT_EQ(Text("SELECT LIST(T, ' ') FROM (SELECT P.MRPPLAN_ITEMID || ':' || D.BOMMETHOD || ':' || D.REFID AS T "
                 "FROM JOBS J JOIN MRPPLAN P ON P.MRPPLAN_ID = J.JOBS_MRPPLAN_ID JOIN JOBDETL D ON D.JOBNO = J.JOBNO "
                 "ORDER BY 1)"),
            "A:ALT:A A:ALT:A-ALT B:STD:B B:STD:B-C");
}

TEST_F(MRPConvertTest, AnInactiveItemStopsTheConversionAndLeavesNothing) {
  MadeWithBill("A");
  MadeWithBill("X");
  PlanLine(1, "A", 4);
  PlanLine(2, "X", 4);
  // X is made inactive only after its plan line exists, so the fault has to be found at conversion
  // time.
  Exec("UPDATE ITEM SET ITEMSTATUS = 'Inactive' WHERE ITEMCODE = 'X'");
  TMRPObj obj;
  try {
    obj.ConvertJobLevel(session_, {});
    // FAIL returns from the test at once, so the checks below are reached only when the conversion
    // did throw.
    FAIL() << "converted";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Errors exist for Item ID \"X\".  Unable to complete conversion."),
              std::string::npos)
        << e.what();
  }
  // A comes first and is valid, yet it must not have a job either: one bad line undoes the whole
  // level. The batch status stays at 1 and the level has no finish time, so the level can be
  // converted again once the item is put right.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBS WHERE JOBS_MRPPLAN_ID IS NOT NULL"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPPLAN WHERE MRPPLAN_CONVERTED = 1"), 0);
  EXPECT_EQ(Text("SELECT MRPBATCH_CURRSTATUS FROM MRPBATCH"), "1");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPLEVEL WHERE MRPLEVEL_FINISH IS NOT NULL"), 0);
}

}  // namespace

namespace {

// On a job level ticking every line ticks exactly the lines the conversion check passes, and the conversion
// refuses a line it fails, whatever ticked it.
TEST_F(MRPConvertTest, TickingAJobLevelFollowsTheConversionCheck) {
  MadeWithBill("OK");
  MadeWithBill("OLD");
  Exec("UPDATE ITEM SET ITEMSTATUS = 'Inactive' WHERE ITEMCODE = 'OLD'");
  PlanItem("BARE", "M", 0, 0, 1, 0, 0);
  MadeWithBill("ALT");
  Exec("UPDATE BOMLIST SET DEFAULTMETHOD = 'ALT' WHERE PITEMCODE = 'ALT'");  // no master of that method
  MadeWithBill("HELD");
  struct Case {
    double id;
    const char* item;
    double qty;
    int review, code;
  };
  const Case cases[] = {{1, "OK", 4, 0, 0},   {2, "OLD", 4, 0, 2},  {3, "BARE", 4, 0, 4}, {4, "ALT", 4, 0, 4},
                        {5, "HELD", 4, 1, 32}, {6, "NONE", 4, 0, 5}, {7, "OLD", 0, 1, 0},  {8, "HELD", 5, 2, 0}};
  for (const Case& c : cases) {
    // Stored unticked, so a tick found later can only come from SelectAllPlanLines.
    PlanLine(c.id, c.item, c.qty, 0);
    Exec("UPDATE MRPPLAN SET MRPPLAN_REVIEW = ? WHERE MRPPLAN_ID = ?", {c.review, c.id});
  }
  TMRPObj obj;
  obj.SelectAllPlanLines(session_, true, "");
  for (const Case& c : cases) {
    // The same inputs go to the check and, through the stored rows, to the tick-all call. The tick
    // must be 1 exactly where the code is 0.
    EXPECT_EQ(obj.GetPlanErrorCode(c.item, msNetDemand, "", c.review, c.qty), c.code) << c.id;
    EXPECT_EQ(Number("SELECT MRPPLAN_CONVERT FROM MRPPLAN WHERE MRPPLAN_ID = :P1", {c.id}), c.code == 0 ? 1 : 0)
        << c.id;
  }
  // Sets the tick directly in the table, past the check, to see that a second tick-all call clears
  // it and does not just skip the line.
  Exec("UPDATE MRPPLAN SET MRPPLAN_CONVERT = 1 WHERE MRPPLAN_ID = 5");
  obj.SelectAllPlanLines(session_, true, "");  // unticks it again
  EXPECT_EQ(Number("SELECT MRPPLAN_CONVERT FROM MRPPLAN WHERE MRPPLAN_ID = 5"), 0);
  Exec("UPDATE MRPPLAN SET MRPPLAN_CONVERT = 1 WHERE MRPPLAN_ID = 5");
  try {
    obj.ConvertJobLevel(session_, {});
    FAIL() << "converted";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Errors exist for Item ID \"HELD\""), std::string::npos) << e.what();
  }
  Exec("UPDATE MRPPLAN SET MRPPLAN_CONVERT = 0 WHERE MRPPLAN_ID = 5");
  obj.ConvertJobLevel(session_, {});
  EXPECT_EQ(Jobs(), "1:NEW:4 8:NEW:5");
}

// A level's jobs inherit the documents marked to be copied to jobs, and an inherited row filed under a new
// job's number before the job was made goes, as for a job made alone.
TEST_F(MRPConvertTest, ALevelsJobsTakeTheirInheritedDocuments) {
  MadeWithBill("A");
  MadeWithBill("B");
  PlanLine(1, "A", 2);
  PlanLine(2, "B", 3);
  // GEN_ID with a step of 0 reads the generator without advancing it, so this is the number the
  // next job will get. The cast to a whole number keeps decimals out of the text.
  const std::string first = std::to_string(static_cast<long long>(Number("SELECT GEN_ID(JOBNO_GEN, 0) + 1 FROM "
                                                                         "RDB$DATABASE")));
  // Both documents are filed under the coming job number. Stale has DOCFROM set and so counts as
  // inherited, which means it must go when the job is made; Own has none and must stay.
  Exec("INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT, DOCFROM) VALUES (-1, ?, 'Stale', 'FromItem')", {first});
  Exec("INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT, DOCFROM) VALUES (-2, ?, 'Own', NULL)", {first});
  TMRPObj obj;
  obj.ConvertJobLevel(session_, {});
  EXPECT_EQ(Text("SELECT LIST(DESCRIPT, ' ') FROM JOBDOC"), "Own");
  Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID, DESCRIPT, ITEMDOC_COPYTOJOB) VALUES (1, 'B-C', 'Drawing', 'T')");
  // A second level is added and the same two plan lines are moved to it with their converted mark
  // cleared, so they can be converted again now that B's component has a document to copy.
  Exec("INSERT INTO MRPLEVEL (MRPLEVEL_ID, MRPLEVEL_BATCHID, MRPLEVEL_STATUS, MRPLEVEL_LEVEL) VALUES (901, 1, 1, 1)");
  session_.Level = 1;
  Exec("UPDATE MRPPLAN SET MRPPLAN_LEVELID = 901, MRPPLAN_CONVERTED = 0");
  obj.ConvertJobLevel(session_, {});
  EXPECT_EQ(Text("SELECT LIST(T, ' ') FROM (SELECT P.MRPPLAN_ITEMID || ':' || D.DESCRIPT || ':' || "
                 "COALESCE(D.DOCFROM, '-') AS T FROM JOBDOC D JOIN JOBS J ON J.JOBNO = D.JOBDOC_JOBNO JOIN MRPPLAN P ON P.MRPPLAN_ID = "
                 "J.JOBS_MRPPLAN_ID ORDER BY 1)"),
            "A:Own:- B:Drawing:FromItem");
}

// Fixture for purchase conversion: the batch and level 900 are at status 2, with no bill level.
// Two active suppliers share a currency whose rate has no end date, so a line for SA or SB passes
// the check until a test adds a fault.
class MRPConvertPOTest : public MRPNettingTest {
 protected:
  void SetUp() override {
    MRPNettingTest::SetUp();
    Exec("UPDATE MRPBATCH SET MRPBATCH_CURRSTATUS = 2");
    Exec("INSERT INTO MRPLEVEL (MRPLEVEL_ID, MRPLEVEL_BATCHID, MRPLEVEL_STATUS) VALUES (900, 1, 2)");
    Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('USD', 'Y', '$', 'T')");
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30, NULL)");
    for (const char* s : {"SA", "SB"})
      Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES (?, 'Active', 'USD')", {s});
    session_.Status = msPO;
  }
  void PoLine(double id, const std::string& item, const std::string& supplier, int days, double qty = 4) {
    // The item is created on first use only, so a test may store it beforehand or use the same
    // code in several lines. The item's own supplier is SUPA, but the plan line carries the
    // supplier passed here.
    if (Number("SELECT COUNT(*) FROM ITEM WHERE ITEMCODE = :P1", {item}) == 0) PlanItem(item, "P", 0, 0, 1, 0, 0);
    // The required date is today, so the days argument is also how late the order line is: 30 days
    // ahead shows as 30 days late.
    Exec("INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_CONVERT, MRPPLAN_PLANQTY, "
         "MRPPLAN_ACTQTY, MRPPLAN_USERPOLINEDATE, MRPPLAN_REQUIRED, MRPPLAN_SUPPLIER) VALUES (?, 900, ?, 1, ?, ?, "
         "DATEADD(? DAY TO CURRENT_DATE), CURRENT_DATE, ?)",
         {id, item, qty, qty, days, supplier});
  }
  // Each order: supplier, description, its lines' plan ids in line order.
  std::string Orders() {
    // Plan ids are listed in the order of the order lines, so the text shows the sorting as well
    // as the grouping by supplier.
    return Text("SELECT LIST(T, ' | ') FROM (SELECT P.SUPPNAME || ' ' || P.DESCRIPT || ' ' || (SELECT LIST(L, ',') "
                "FROM (SELECT CAST(D.PODETL_MRPPLAN_ID AS INTEGER) AS L FROM PODETL D WHERE D.PONUM = P.PONUM ORDER "
                "BY D.LINE)) AS T FROM PORDER P ORDER BY P.SUPPNAME)");
  }
};

TEST_F(MRPConvertPOTest, OneOrderPerSupplierByExpectedDateThenPartNumberAndTheLastSupplierFinishes) {
  // Plan 2 is expected on day 2 and comes first. Plans 1 and 3 share day 5 and are sorted by part
  // number. P-X would precede P-Z, but the supplier's own number AAA for P-Z takes its place and
  // sorts ahead, so the order is 2, 1, 3.
  PoLine(1, "P-Z", "SA", 5);
  PoLine(2, "P-Y", "SA", 2);
  PoLine(3, "P-X", "SA", 5);
  Exec("INSERT INTO XITEMCODES (UNUM, XTYPE, LINKCODE, CORSNAME, REFCODE) VALUES (77, 'Supplier', 'P-Z', 'SA', 'AAA')");
  PoLine(4, "P-W", "SB", 1);
  PoLine(5, "P-V", "SB", 1, 0);  // nothing to buy: only marked
  TMRPObj obj;
  // True means that lines of other suppliers are still to be converted, so the batch stays at
  // status 2 without a finish time. The call for the last supplier returns false and closes the
  // batch with status 3.
  EXPECT_TRUE(obj.ConvertPOLevel(session_, "SA", {}, {}));
  EXPECT_EQ(Orders(), "SA From MRP 1 2,1,3");
  EXPECT_EQ(Text("SELECT MRPBATCH_CURRSTATUS || IIF(MRPBATCH_FINISH IS NULL, ' open', ' done') FROM MRPBATCH"),
            "2 open");
  EXPECT_FALSE(obj.ConvertPOLevel(session_, "SB", {}, {}));
  EXPECT_EQ(Orders(), "SA From MRP 1 2,1,3 | SB From MRP 1 4");
  EXPECT_EQ(Text("SELECT MRPBATCH_CURRSTATUS || IIF(MRPBATCH_FINISH IS NULL, ' open', ' done') FROM MRPBATCH"),
            "3 done");
  // All five lines are marked, including plan 5 with quantity 0, which appears on no order.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPPLAN WHERE MRPPLAN_CONVERTED = 1"), 5);
}

}  // namespace

namespace {

TEST_F(MRPConvertTest, ACTOJobMarksItsOrderLineAndTheNextCTOLevelLeavesItOut) {
  PlanItem("CTO", "M", 0, 0, 1, 0, 0, "F", "T");
  const double m = Bill("CTO");
  Item("CTO-C");
  Line(m, "Input", "CTO-C", 1, 10);
  Exec("UPDATE SETUP SET DEFJOBTYPE = 'TMK'");
  JobLine(1, "SO1", "CTO", 4, 2);
  // The shared fixture leaves the batch at the net demand stage; the made-to-order level comes
  // before it, so the status is set back to 0 to match msCTO.
  Exec("UPDATE MRPBATCH SET MRPBATCH_CURRSTATUS = 0");
  TMRPSessionRec cto = session_;
  cto.Status = msCTO;
  TMRPObj obj;
  ASSERT_EQ(obj.GenerateCTOLevel(cto, {}), 1);
  Exec("UPDATE MRPPLAN SET MRPPLAN_CONVERT = 1");
  obj.ConvertJobLevel(cto, {});
  const std::string job = Text("SELECT JOBNO FROM JOBS WHERE JOBS_MRPPLAN_ID IS NOT NULL");
  ASSERT_FALSE(job.empty());
  // The order line now holds the number of the job made for it in USDF1. This mark is what the
  // second half of the test depends on.
  EXPECT_EQ(Text("SELECT USDF1 FROM JOBDETL WHERE JOBDETNO = 1"), job);
  // A second batch, over the same order line. It has a plan of its own, so the only reason to
  // leave the line out is the job it already has, and the count must be 0.
  Exec("INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_CURRSTATUS) VALUES (2, 3)");
  TMRPSessionRec next = cto;
  next.Id = 2;
  EXPECT_EQ(obj.GenerateCTOLevel(next, {}), 0);
}

}  // namespace

namespace {

TEST_F(MRPNettingTest, TheBomLevelFollowsTheBillsAsTheLevelCodesDo) {
  for (const char* code : {"TOP", "MID", "LOW"}) PlanItem(code, "M", 0, 0, 1, 0, 0);
  Exec("UPDATE ITEM SET ITEM_MAXBOMLEVEL = NULL");
  Item("NEWPART");
  EXPECT_EQ(Text("SELECT ITEM_MAXBOMLEVEL FROM ITEM WHERE ITEMCODE = 'NEWPART'"), "0");  // not NULL
  Line(Bill("TOP"), "Input", "MID", 1, 10);
  Line(Bill("MID"), "Input", "LOW", 1, 10);
  // TOP is a component of nothing, and its level was cleared to NULL above. It is set to 0 by
  // hand, since the list below would show a NULL as -1.
  Exec("UPDATE ITEM SET ITEM_MAXBOMLEVEL = 0 WHERE ITEMCODE = 'TOP'");
  auto levels = [&] {
    return Text("SELECT LIST(L, ' ') FROM (SELECT ITEMCODE || '=' || COALESCE(ITEM_MAXBOMLEVEL, -1) AS L FROM ITEM "
                "WHERE ITEMCODE IN ('TOP', 'MID', 'LOW') ORDER BY ITEMCODE)");
  };
  EXPECT_EQ(levels(), "LOW=2 MID=1 TOP=0");
  // A component used at a deeper level takes the deeper level; removing the row gives the old one back.
  Line(Bill("LOW"), "Input", "NEWPART", 1, 10);
  // LOW is at level 2, so its component goes to 3. No engine object exists yet, and the plain
  // DELETE that follows brings the level back to 0, so the database itself keeps these levels as
  // bill rows change.
  EXPECT_EQ(Number("SELECT ITEM_MAXBOMLEVEL FROM ITEM WHERE ITEMCODE = 'NEWPART'"), 3);
  Exec("DELETE FROM BOMDEL WHERE CITEMCODE = 'NEWPART'");
  EXPECT_EQ(Number("SELECT ITEM_MAXBOMLEVEL FROM ITEM WHERE ITEMCODE = 'NEWPART'"), 0);
  // The session walks levels 0, 1 and 2 before the PO level.
  TMRPObj obj;
  EXPECT_EQ(obj.MaxBOMLevelMfg(), 2);
  // Switched off, a new bill changes no level.
  Exec("UPDATE MRPSETUP SET MRPSETUP_MAXBOMLEVEL_ON = 'F'");
  Line(Bill("NEWPART"), "Input", "TOP", 1, 10);
  // With the switch on, TOP under NEWPART would have moved to 1, and MID and LOW to 2 and 3 after
  // it. The unchanged list shows that the switch stops this.
  EXPECT_EQ(levels(), "LOW=2 MID=1 TOP=0");
}

// An item's level is the length of the longest chain of bills above it, so a change high up has to
// travel down through the components below. The comments in the test follow that chain step by
// step.
TEST_F(MRPNettingTest, ANewUseDeepensAComponentAndWhatIsBelowItOnly) {
  for (const char* code : {"A", "B", "C", "D"}) PlanItem(code, "M", 0, 0, 1, 0, 0);
  Item("RAW");
  auto levels = [&] {
    return Text("SELECT LIST(L, ' ') FROM (SELECT ITEMCODE || '=' || COALESCE(ITEM_MAXBOMLEVEL, -1) AS L FROM ITEM "
                "WHERE ITEMCODE IN ('A', 'B', 'C', 'D', 'RAW') ORDER BY ITEMCODE)");
  };
  const double a = Bill("A"), b = Bill("B"), c = Bill("C"), d = Bill("D");
  Line(b, "Input", "RAW", 1, 10);
  // B already has RAW below it when it is placed under A, so both must move: B from 0 to 1 and RAW
  // from 1 to 2.
  Line(a, "Input", "B", 1, 10);
  EXPECT_EQ(levels(), "A=0 B=1 C=0 D=0 RAW=2");
  // D below C below A: D is at 2; then B moves under D, and RAW with it.
  Line(c, "Input", "D", 1, 10);
  Line(a, "Input", "C", 1, 20);
  EXPECT_EQ(levels(), "A=0 B=1 C=1 D=2 RAW=2");
  // The chain is now A, C, D, B, RAW. B keeps its direct use under A, but the longer path counts,
  // so it goes to 3 and RAW to 4.
  Line(d, "Input", "B", 1, 10);
  EXPECT_EQ(levels(), "A=0 B=3 C=1 D=2 RAW=4");
  // A shallower use and a change of quantity leave every level as it is.
  Line(c, "Input", "RAW", 1, 20);
  Exec("UPDATE BOMDEL SET USAGE = 5 WHERE CITEMCODE = 'B'");
  EXPECT_EQ(levels(), "A=0 B=3 C=1 D=2 RAW=4");
  // Moving B's deep use to another component counts both again.
  Exec("UPDATE BOMDEL SET CITEMCODE = 'RAW' WHERE CITEMCODE = 'B' AND PITEMCODE = 'D'");
  // B is left with its use under A only and drops to 1. RAW is now used under B (1), C (1) and D
  // (2), and the deepest of these gives 2 + 1 = 3.
  EXPECT_EQ(levels(), "A=0 B=1 C=1 D=2 RAW=3");
}

}  // namespace

namespace {

TEST_F(MRPConvertTest, ASessionWalksTheBomLevelsWithEachLevelsJobsBecomingTheNextOnesDemand) {
  // Removes the batch and level of the fixtures, so that CreateSession has to make the session
  // from nothing.
  Exec("DELETE FROM MRPLEVEL");
  Exec("DELETE FROM MRPBATCH");
  Exec("UPDATE SETUP SET DEFJOBTYPE = 'TMK'");
  for (const char* code : {"TOP", "MID", "LOW"}) PlanItem(code, "M", 0, 0, 1, 0, 0);
  Item("RAW");
  Exec("UPDATE ITEM SET QTYONHAND = 100 WHERE ITEMCODE = 'RAW'");  // nothing to buy
  Line(Bill("TOP"), "Input", "MID", 2, 10);
  Line(Bill("MID"), "Input", "LOW", 1, 10);
  Line(Bill("LOW"), "Input", "RAW", 1, 10);
  JobLine(1, "SO1", "TOP", 3, 3);
  TMRPObj obj;
  TMRPSessionRec s;
  obj.CreateSession(s);
  std::string walked;
  // ConvertLevel hands back the session of the next level, and an Id of -1 means there is none.
  // The guard ends the loop after ten rounds, so a walk that never finishes fails the comparison
  // below and does not hang.
  for (int guard = 0; s.Id != -1 && guard < 10; ++guard) {
    walked += std::to_string(s.Status) + "/" + std::to_string(s.Level) + " ";
    // Stands in for the planner ticking lines: only those within the period (group 0) that are not
    // yet converted.
    Exec("UPDATE MRPPLAN SET MRPPLAN_CONVERT = 1 WHERE MRPPLAN_CONVERTED = 0 AND MRPPLAN_GROUPNO = 0");
    TMRPSessionRec next;
    obj.ConvertLevel(s, {}, next);
    s = next;
  }
  EXPECT_EQ(walked, "1/0 1/1 1/2 ");  // the PO level has nothing to buy
  // The quantities show the chain at work: 3 of TOP need 2 each of MID, so 6, and each MID needs
  // one LOW, so 6 again. Each level can only see this demand once the jobs of the level above
  // exist. RAW has 100 on hand against 6 needed and gets no line.
  EXPECT_EQ(Text("SELECT LIST(T, ' ') FROM (SELECT P.MRPPLAN_ITEMID || '=' || CAST(P.MRPPLAN_PLANQTY AS INTEGER) AS T "
                 "FROM MRPPLAN P ORDER BY P.MRPPLAN_ID)"),
            "TOP=3 MID=6 LOW=6");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBS WHERE JOBS_MRPPLAN_ID IS NOT NULL"), 3);
  EXPECT_EQ(Text("SELECT MRPBATCH_CURRSTATUS FROM MRPBATCH"), "3");
}

}  // namespace

namespace {

TEST_F(MRPConvertPOTest, TheConversionCheckNamesEachFault) {
  PlanItem("OK", "P", 0, 0, 1, 0, 0);
  PlanItem("OLD", "P", 0, 0, 1, 0, 0);
  Exec("UPDATE ITEM SET ITEMSTATUS = 'Inactive' WHERE ITEMCODE = 'OLD'");
  PlanItem("M", "M", 0, 0, 1, 0, 0);
  Line(Bill("M"), "Input", "OK", 1, 10);
  Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('GONE', 'Non-Active', 'USD')");
  Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('EUR', 'Active', 'EUR')");
  struct Case {
    const char* item;
    int status;
    const char* supplier;
    int review;
    double qty;
    int code;
  };
  // The codes are bits. On a purchase level (2): no such item 1, inactive item 2, supplier empty
  // or unknown 8, supplier not active 16, held for review 32, a currency that is not set up 64. On
  // a job level (1) an item without a bill gives 4, and the supplier is not looked at. The last
  // case has several faults but quantity 0, so the result is 0.
  const Case cases[] = {
      {"OK", 2, "SA", 0, 1, 0},     {"NONE", 2, "SA", 0, 1, 1}, {"OLD", 2, "SA", 0, 1, 2},
      {"OK", 1, "", 0, 1, 4},       {"M", 1, "", 0, 1, 0},      {"OK", 2, "", 0, 1, 8},
      {"OK", 2, "NOBODY", 0, 1, 8}, {"OK", 2, "GONE", 0, 1, 16}, {"OK", 2, "SA", 1, 1, 32},
      {"OK", 2, "EUR", 0, 1, 64},   {"NONE", 2, "", 1, 0, 0},
  };
  TMRPObj obj;
  for (const Case& c : cases)
    EXPECT_EQ(obj.GetPlanErrorCode(c.item, c.status, c.supplier, c.review, c.qty), c.code)
        << c.item << " " << c.supplier << " " << c.review;
}

}  // namespace

namespace {

TEST_F(MRPConvertPOTest, InvalidTicksAreRemovedAndTheFaultBitsCounted) {
  PoLine(1, "P-A", "SA", 1);
  PoLine(2, "P-B", "NOBODY", 1);                                     // 8
  PoLine(3, "P-C", "SB", 1);
  Exec("UPDATE MRPPLAN SET MRPPLAN_REVIEW = 1 WHERE MRPPLAN_ID = 3");  // 32
  Exec("UPDATE ITEM SET ITEMSTATUS = 'Inactive' WHERE ITEMCODE = 'P-C'");  // and 2
  TMRPObj obj;
  // Counts faults, not lines: plan 2 has one and plan 3 has two, which makes 3. With SB as the
  // filter only the two of plan 3 remain.
  EXPECT_EQ(obj.GetLevelErrorCount(session_, {}), 3);
  EXPECT_EQ(obj.GetLevelErrorCount(session_, "SB"), 2);
  obj.UnselectInvalid(session_);
  EXPECT_EQ(Text("SELECT LIST(MRPPLAN_ID || '=' || MRPPLAN_CONVERT, ' ') FROM (SELECT * FROM MRPPLAN ORDER BY "
                 "MRPPLAN_ID)"),
            "1=1 2=0 3=0");
}

}  // namespace

namespace {

// The plan screen's line services over the level the fixtures set up.
std::string DateText(const db::TField& f) { return f.IsNull() ? "NULL" : std::to_string(static_cast<long>(f.AsDateTime().value)); }

TEST_F(MRPConvertTest, NewJobDaysKeepThePlannedStartAndTakeTheServersFinish) {
  MadeWithBill("A");
  // Stored directly because PlanLine does not set the lead time, job days and planned dates needed
  // here. The actual quantity is a little over 4 so that rounding to six decimals can be seen in
  // the saved row.
  Exec("INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_CONVERT, MRPPLAN_PLANQTY, "
       "MRPPLAN_ACTQTY, MRPPLAN_JOBSTART, MRPPLAN_JOBFINISH, MRPPLAN_USERJOBSTART, MRPPLAN_USERJOBFINISH, "
       "MRPPLAN_REQUIRED, MRPPLAN_LEADTIME, MRPPLAN_JOBDAYS, MRPPLAN_USERJOBDAYS, MRPPLAN_JOBTYPE) VALUES (1, 900, 'A', "
       "0, 4, 4.0000004, DATEADD(14 DAY TO CURRENT_DATE), DATEADD(17 DAY TO CURRENT_DATE), DATEADD(14 DAY TO "
       "CURRENT_DATE), DATEADD(17 DAY TO CURRENT_DATE), DATEADD(15 DAY TO CURRENT_DATE), 2, 3, 3, 'TMK')");
  TMRPObj obj;
  db::TMemData data;
  obj.LoadLevelDataset(data, session_, "", "", 0);
  ASSERT_EQ(data.RecordCount(), 1);
  data.Edit();
  data.FieldByName("MRPPLAN_USERJOBDAYS").SetAsFloat(5.0000001);
  // The record is still being edited when it is passed in; the call saves it to the database and
  // posts it, as the next check shows.
  obj.UpdatePlanRecord(data);
  EXPECT_FALSE(data.IsEditing());
  // The start lies on the first work day on or after the planned start; the finish follows from it.
  const std::string dates = "SELECT JOB_START_DT, JOB_FINISH_DT FROM SP_JOB_DATES(DATEADD(14 DAY TO CURRENT_DATE), "
                            "NULL, 'A', 2, 5, CURRENT_TIMESTAMP, 'T', 'T', 'T', 'T', 'T', 'F', 'F')";
  // The casts keep seven decimals, one more than the rounding, so 5.0000001 and 4.0000004 would
  // still be visible if they had been stored unrounded. MRPPLAN_JOBSTART must stay at day 14: only
  // the planner's own dates move.
  EXPECT_EQ(Text("SELECT CAST(MRPPLAN_USERJOBSTART AS DATE) || ' ' || CAST(MRPPLAN_USERJOBFINISH AS DATE) || ' ' || "
                 "CAST(MRPPLAN_JOBSTART AS DATE) || ' ' || CAST(MRPPLAN_USERJOBDAYS AS NUMERIC(18, 7)) || ' ' || "
                 "CAST(MRPPLAN_ACTQTY AS NUMERIC(18, 7)) FROM MRPPLAN"),
            Text("SELECT JOB_START_DT || ' ' || JOB_FINISH_DT || ' ' || DATEADD(14 DAY TO CURRENT_DATE) || ' 5.0000000 4.0000000' "
                 "FROM (" + dates + ")"));
  EXPECT_EQ(data.FieldByName("MRPPLAN_USERJOBDAYS").AsFloat(), 5);
  // The loaded record must show the new finish without a reload. 30 December 1899 is day 0 of
  // TDateTime, so the difference in days from it equals the field's whole part.
  EXPECT_EQ(DateText(data.FieldByName("MRPPLAN_USERJOBFINISH")),
            std::to_string(static_cast<long>(Number("SELECT DATEDIFF(DAY FROM DATE '1899-12-30' TO JOB_FINISH_DT) "
                                                    "FROM (" + dates + ")"))));
  EXPECT_EQ(data.FieldByName("DAYSLATE").AsInteger(),
            Number("SELECT S.SHOPDAYS FROM (" + dates + ") J, SP_CALC_SHOPDAYS(DATEADD(15 DAY TO CURRENT_DATE), "
                   "J.JOB_FINISH_DT, NULL, NULL, NULL, NULL, NULL, NULL, NULL) S"));
  // Required on day 15, but five job days starting on day 14 or later end after that. This keeps
  // the comparison above from passing with 0 on both sides.
  EXPECT_GT(data.FieldByName("DAYSLATE").AsInteger(), 0);
}

TEST_F(MRPConvertTest, GroupAndSupplierFiltersAndSplits) {
  MadeWithBill("A");
  PlanLine(1, "A", 10);
  TMRPObj obj;
  db::TMemData data;
  // The last argument filters by group. The line is not a future one, so filter 1 returns nothing,
  // while 2 here and 0 further down both return it.
  obj.LoadLevelDataset(data, session_, "", "", 1);
  EXPECT_EQ(data.RecordCount(), 0);
  obj.LoadLevelDataset(data, session_, "", "p.mrpplan_id", 2);
  ASSERT_EQ(data.RecordCount(), 1);
  EXPECT_EQ(data.FieldByName("HASSPLITS").AsInteger(), 0);
  EXPECT_EQ(data.FieldByName("ITEM_ORDERPOLICY_TXT").AsString(), "To Order");
  EXPECT_EQ(data.FieldByName("MRPPLAN_JOBTYPE").AsString(), "TMK");
  // A CTO line shows its sales-order line and never the demand mark.
  Exec("INSERT INTO MRPLEVEL (MRPLEVEL_ID, MRPLEVEL_BATCHID, MRPLEVEL_STATUS) VALUES (901, 1, 0)");
  JobLine(50, "SO1", "A", 3, 2);
  Exec("INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_SODETNO, MRPPLAN_CTO_PLANQTY, "
       "MRPPLAN_FUTUREDEMAND) VALUES (9, 901, 'A', 50, 3, 1)");
  TMRPSessionRec cto = session_;
  cto.Status = msCTO;
  db::TMemData ctoData;
  obj.LoadLevelDataset(ctoData, cto, "", "", 2);
  ASSERT_EQ(ctoData.RecordCount(), 1);
  // SO1 is found through the order line number 50 in MRPPLAN_SODETNO. The demand mark is 0
  // although the row has a future demand of 1.
  EXPECT_EQ(ctoData.FieldByName("SO_NUM").AsString() + " " + Num(ctoData.FieldByName("MRPPLAN_CTO_PLANQTY").AsFloat()) +
                " " + Num(ctoData.FieldByName("DEMANDIMGIDX").AsInteger()),
            "SO1 3 0");

  // Only a QTY column is given, so the plan line id has to come from the second argument of
  // SaveItemSplits. After the loop the dataset stands on its last row, and all three rows must
  // still be saved.
  db::TMemData splits;
  splits.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  splits.Open();
  for (double q : {2.0, 3.0, 5.0}) {
    splits.Append();
    splits.FieldByName("QTY").SetAsFloat(q);
    splits.Post();
  }
  obj.SaveItemSplits(splits, 1);
  obj.SaveItemSplits(splits, 1);  // replaces, does not add
  EXPECT_TRUE(obj.HasSplits(1));
  db::TMemData loaded;
  obj.LoadItemSplitsDataset(loaded, 1);
  std::string qtys;
  for (loaded.First(); !loaded.Eof(); loaded.Next()) qtys += Num(loaded.FieldByName("QTY").AsFloat()) + " ";
  EXPECT_EQ(qtys, "2 3 5 ");
  // HASSPLITS is filled when the level is loaded, so the dataset has to be loaded again to show
  // the new splits.
  obj.LoadLevelDataset(data, session_, "", "", 0);
  EXPECT_EQ(data.FieldByName("HASSPLITS").AsInteger(), 1);

  // No split rows: the line converts into one job of its quantity.
  splits.EmptyTable();
  obj.SaveItemSplits(splits, 1);
  EXPECT_FALSE(obj.HasSplits(1));
  obj.ConvertJobLevel(session_, {});
  // Saving an empty set removed the stored splits, so the line is converted whole, as one job of
  // 10.
  EXPECT_EQ(Jobs(), "1:NEW:10");
}

TEST_F(MRPConvertPOTest, NewLeadDaysDateAPurchaseFromTodayAndThePriceOverrideRounds) {
  Exec("UPDATE SETUP SET DECIMAL_UNIT_COST = 2");
  // The settings are dropped after the table is changed so that the new number of decimals is
  // read, and again at the end so that later tests do not run with 2 decimals.
  core::FreeDecimalSettings();
  PoLine(1, "P-A", "SA", 30);
  Exec("UPDATE MRPPLAN SET MRPPLAN_POLINEDATE = MRPPLAN_USERPOLINEDATE, MRPPLAN_USERLEADTIME = 30");
  Exec("INSERT INTO XITEMCODES (UNUM, XTYPE, LINKCODE, CORSNAME, REFCODE, XQTY) VALUES (77, 'Supplier', 'P-A', 'SA', "
       "'SA-PART', 12)");
  TMRPObj obj;
  db::TMemData data;
  obj.LoadLevelDataset(data, session_, "SA", "", 0);
  ASSERT_EQ(data.RecordCount(), 1);
  // Dated from the first shop day: today on a working day.
  const base::TDateTime today = core::GetServerDate();
  // Makes the test independent of the weekday. On a working day this is 0. On a Saturday with
  // Monday as the next working day it is 2, and ten lead days then end 12 days from today.
  const int closedDays =
      static_cast<int>(core::TWorkDaysUtils::GetFirstWorkDayOnOrAfterADate(nullptr, today).value - today.value);
  // Part number and multiplier come from the item's cross reference for this supplier, and the
  // symbol from the supplier's currency.
  EXPECT_EQ(data.FieldByName("SUPPPARTNO").AsString(), "SA-PART");
  EXPECT_EQ(data.FieldByName("SUPPMULTIPLIER").AsFloat(), 12);
  EXPECT_EQ(data.FieldByName("CURSYMBOL").AsString(), "$");
  EXPECT_EQ(data.FieldByName("DAYSLATE").AsInteger(), 30);
  struct Case {
    int override;
    const char* stored;
  };
  // The order matters: the first pass stores 12.34567 rounded to 12.35, so the second pass shows
  // that switching the override off clears a stored price, although the field still holds a value.
  for (const Case c : {Case{1, "12.3500000"}, Case{0, "NULL"}}) {
    data.Edit();
    data.FieldByName("MRPPLAN_USERLEADTIME").SetAsInteger(10);
    data.FieldByName("MRPPLAN_SUPPPRICE_OVERRIDE").SetAsInteger(c.override);
    data.FieldByName("MRPPLAN_SUPPPRICE").SetAsFloat(12.34567);
    obj.UpdatePlanRecord(data);
    EXPECT_EQ(Text("SELECT COALESCE(CAST(CAST(MRPPLAN_SUPPPRICE AS NUMERIC(18, 7)) AS VARCHAR(30)), 'NULL') FROM MRPPLAN"), c.stored);
    EXPECT_EQ(Number("SELECT DATEDIFF(DAY FROM CURRENT_DATE TO MRPPLAN_USERPOLINEDATE) FROM MRPPLAN"),
              10 + closedDays);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPPLAN WHERE MRPPLAN_USERJOBSTART IS NULL AND MRPPLAN_JOBFINISH IS NULL "
                     "AND MRPPLAN_USERLEADTIME = 10"),
              1);
  }
  EXPECT_EQ(data.FieldByName("DAYSLATE").AsInteger(), 10 + closedDays);
  core::FreeDecimalSettings();
}

// The supplier quantity is stored only while the planner typed it (the screen's SUPPQTY_OVERRIDE 1) and the
// line has a supplier, rounded to the inventory-quantity decimals; otherwise the stored one is cleared.
TEST_F(MRPConvertPOTest, TheSupplierQuantityIsStoredOnlyWhenTypedForALineWithASupplier) {
  Exec("UPDATE SETUP SET DECIMAL_INV_QTY = 2");
  core::FreeDecimalSettings();
  PoLine(1, "P-A", "SA", 30);
  TMRPObj obj;
  db::TMemData loaded;
  obj.LoadLevelDataset(loaded, session_, "", "", 0);
  ASSERT_EQ(loaded.RecordCount(), 1);
  db::TMemData data;  // the rows as the plan screen holds them, with its own override column
  // The extra column is defined between copying the structure and creating the dataset, so that it
  // exists before any rows are copied in.
  data.CopyStructure(loaded);
  data.FieldDefs.Add("SUPPQTY_OVERRIDE", db::TFieldType::ftInteger);
  data.CreateDataSet();
  core::TDMVyx::AppendDataSetRows(data, loaded);
  data.First();
  struct Case {
    base::Variant override;
    const char* supplier;
    const char* stored;
  };
  // The first case stores a value and the second must clear it. The third was typed but has no
  // supplier, and in the fourth the override is NULL, which counts as not typed.
  const Case cases[] = {{1, "SA", "12.35"}, {0, "SA", "NULL"}, {1, "", "NULL"}, {base::Variant::Null(), "SA", "NULL"}};
  for (const Case& c : cases) {
    data.Edit();
    data.FieldByName("SUPPQTY_OVERRIDE").SetValue(c.override);
    data.FieldByName("MRPPLAN_SUPPLIER").SetAsString(c.supplier);
    data.FieldByName("MRPPLAN_SUPPQTY").SetAsFloat(12.34567);
    obj.UpdatePlanRecord(data);
    EXPECT_EQ(Text("SELECT COALESCE(CAST(CAST(MRPPLAN_SUPPQTY AS NUMERIC(18, 2)) AS VARCHAR(30)), 'NULL') FROM MRPPLAN"),
              c.stored)
        << c.supplier;
  }
  core::FreeDecimalSettings();
}

TEST_F(MRPConvertPOTest, TickingAllLeavesLinesWithErrorsUnticked) {
  PoLine(1, "P-A", "SA", 5);
  PoLine(2, "P-B", "SB", 5);
  PoLine(3, "P-C", "NOBODY", 5);
  PoLine(4, "P-D", "SA", 5);
  Exec("UPDATE MRPPLAN SET MRPPLAN_CONVERT = 0");
  Exec("UPDATE MRPPLAN SET MRPPLAN_REVIEW = 1 WHERE MRPPLAN_ID = 4");
  TMRPObj obj;
  obj.SelectAllPlanLines(session_, true, "");
  EXPECT_EQ(Text("SELECT LIST(MRPPLAN_ID || ':' || MRPPLAN_CONVERT, ' ') FROM (SELECT * FROM MRPPLAN ORDER BY "
                 "MRPPLAN_ID)"),
            "1:1 2:1 3:0 4:0");
  EXPECT_EQ(obj.SelectedCount(session_), 2);
  EXPECT_EQ(obj.UnSelected(session_), 2);
  obj.SelectAllPlanLines(session_, false, "SA");
  EXPECT_EQ(obj.SelectedCount(session_), 1);
  Exec("UPDATE MRPPLAN SET MRPPLAN_CONVERT = 1 WHERE MRPPLAN_ID = 3");
  obj.SelectAllPlanLines(session_, true, "SB");  // removes the invalid tick of another supplier's line too
  EXPECT_EQ(Text("SELECT LIST(MRPPLAN_ID || ':' || MRPPLAN_CONVERT, ' ') FROM (SELECT * FROM MRPPLAN ORDER BY "
                 "MRPPLAN_ID)"),
            "1:0 2:1 3:0 4:0");
}

}  // namespace
