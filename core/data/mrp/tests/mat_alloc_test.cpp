#include "core/data/mrp/mat_alloc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <tuple>

#include "core/data/modules/error_box.h"
#include "mat_alloc_fixture.h"
#include "platform/db/query.h"

using namespace core;

namespace {

class MatAllocTest : public mat_alloc_test::MatAllocDbTest {
 protected:
  // "job:full/qty" of a line, or "-" when it was not recorded.
  static std::string Result(const TMatAlloc& alloc, const std::string& job, double line) {
    const TMatAllocJob* j = alloc.FindJob(job);
    const TMatAllocLine* l = j ? j->FindLine(line) : nullptr;
    if (!l) return "-";
    char qty[32];
    std::snprintf(qty, sizeof qty, "%g", l->AllocatedQty);
    return std::string(l->FullyAllocated ? "full " : "short ") + qty;
  }
};

TEST_F(MatAllocTest, ReleasedNeedComesFirstThenSalesOrdersByNumberThenMakeJobsByEndDate) {
  Stock("BOLT", 20);
  Job("R1", "MK", "RELEASED", 40, 50);  // later dates, still served first
  Input("R1", "BOLT", 5, 0, 1);  // needs 4
  Job("SO9", "SO", "ORDERED", 0, 0);
  Job("SO2", "SO", "ORDERED", 0, 0);
  Job("M2", "MK", "NEW", 3, 9);
  Job("M1", "MK", "NEW", 3, 10);
  Job("M0", "MK", "NEW", 2, 20);
  const double m0 = Input("M0", "BOLT", 1, 2);   // earliest demand date
  const double m1 = Input("M1", "BOLT", 3, 3);   // same date as the orders, later end date than M2
  const double m2 = Input("M2", "BOLT", 3, 3);
  const double so9 = Input("SO9", "BOLT", 4, 3);
  const double so2 = Input("SO2", "BOLT", 4, 3);

  TMatAlloc alloc(false);
  alloc.AllocateMaterials(nullptr);
  // 20 - 4 released = 16: M0 1 (15), SO2 4 (11), SO9 4 (7), M2 3 (4), M1 3 (1).
  EXPECT_EQ(Result(alloc, "M0", m0), "full 1");
  EXPECT_EQ(Result(alloc, "SO2", so2), "full 4");
  EXPECT_EQ(Result(alloc, "SO9", so9), "full 4");
  EXPECT_EQ(Result(alloc, "M2", m2), "full 3");
  EXPECT_EQ(Result(alloc, "M1", m1), "full 3");
  EXPECT_EQ(alloc.FindJob("R1"), nullptr);

  // Three fewer on hand: the last in priority (M1) gets the one left, the rest is unchanged.
  Exec("UPDATE ITEM SET QTYONHAND = 17 WHERE ITEMCODE = 'BOLT'");
  alloc.AllocateMaterials(nullptr);
  EXPECT_EQ(Result(alloc, "M2", m2), "full 3");
  EXPECT_EQ(Result(alloc, "M1", m1), "short 1");
  EXPECT_FALSE(alloc.FindJob("M1")->FullyAllocated);
  EXPECT_TRUE(alloc.FindJob("M2")->FullyAllocated);
}

TEST_F(MatAllocTest, OnHandIsHandedOutUntilItRunsOutAndNegativeStockCountsAsNone) {
  struct Case {
    double onHand;
    const char *first, *second, *third;
  } cases[] = {{10, "full 6", "short 4", "short 0"}, {-5, "short 0", "short 0", "short 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onHand);
    Exec("DELETE FROM JOBDETL");
    Exec("DELETE FROM JOBS");
    Exec("DELETE FROM ITEM");
    Stock("NUT", c.onHand);
    Job("J1", "MK", "NEW", 1, 5);
    Job("J2", "MK", "NEW", 2, 5);
    Job("J3", "MK", "NEW", 3, 5);
    const double a = Input("J1", "NUT", 6), b = Input("J2", "NUT", 6), d = Input("J3", "NUT", 6);
    TMatAlloc alloc(false);
    alloc.AllocateMaterials(nullptr);
    EXPECT_EQ(Result(alloc, "J1", a), c.first);
    EXPECT_EQ(Result(alloc, "J2", b), c.second);
    EXPECT_EQ(Result(alloc, "J3", d), c.third);
  }
}

// Each item's stock is its own, less what released jobs still need of that item alone; a line whose item code
// no item holds exactly (none at all, or one that differs by a trailing blank) is given nothing.
TEST_F(MatAllocTest, EachItemHandsOutItsOwnStockLessItsReleasedNeedAndAnUnknownCodeGetsNothing) {
  Stock("AXLE", 10);
  Stock("BOLT", 3);
  Stock("CAP", 8);
  Job("R1", "MK", "RELEASED", 1, 5);
  Input("R1", "AXLE", 4);
  Input("R1", "CAP", 7);
  Input("R1", "DISC", 2);  // a released need of an item no open job wants
  Job("J1", "MK", "NEW", 2, 5);
  const double axle = Input("J1", "AXLE", 6), bolt = Input("J1", "BOLT", 5), cap = Input("J1", "CAP", 2);
  const double ghost = Input("J1", "GHOST", 1), padded = Input("J1", "BOLT ", 1);
  TMatAlloc alloc(false);
  alloc.AllocateMaterials(nullptr);
  EXPECT_EQ(Result(alloc, "J1", axle), "full 6");
  EXPECT_EQ(Result(alloc, "J1", bolt), "short 3");
  EXPECT_EQ(Result(alloc, "J1", cap), "short 1");
  EXPECT_EQ(Result(alloc, "J1", ghost), "-");
  EXPECT_EQ(Result(alloc, "J1", padded), "-");
  EXPECT_EQ(alloc.FindJob("R1"), nullptr);
}

TEST_F(MatAllocTest, ZeroQuantityLinesAreNotRecordedAndOverIssuedLinesGiveTheirExcessBack) {
  Stock("PIN", 2);
  Job("J1", "MK", "NEW", 1, 5);
  Job("J2", "MK", "NEW", 2, 5);
  Job("J3", "MK", "NEW", 3, 5);
  const double zero = Input("J1", "PIN", 0);
  const double over = Input("J2", "PIN", 3, 0, 6);  // need -3: three back to the stock
  const double after = Input("J3", "PIN", 5);
  TMatAlloc alloc(false);
  alloc.AllocateMaterials(nullptr);
  EXPECT_EQ(alloc.FindJob("J1"), nullptr);
  EXPECT_EQ(Result(alloc, "J1", zero), "-");
  EXPECT_EQ(Result(alloc, "J2", over), "full -3");
  EXPECT_EQ(Result(alloc, "J3", after), "full 5");
}

// What is left of an open order's line makes it open exactly when the comparing procedure finds it above 0 at
// the decimals given, written out or not.
TEST_F(MatAllocTest, AnOrderLineIsOpenWhereTheComparingProcedureFindsWhatIsLeftAboveNothing) {
  Stock("NUT", 0);
  Job("S1", "SO", "ORDERED", 0, 0);
  for (double left : {0.0, 1e-12, 0.0004, 0.00049, 0.0005, 0.004, 0.005, 0.4, 0.49, 0.499, 0.5, 0.9999, 1.0, 1.0000001,
                      2.0, -0.3, -1.0, -2.0})
    Input("S1", "NUT", left + 3, 0, 3);
  for (int decimals : {0, 2, 3, 4, 9, 10, 12}) {
    SCOPED_TRACE(decimals);
    db::TQuery expected;
    expected.SQL = "SELECT JD.JOBDETNO, (SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(COALESCE(JD.QTY, 0) - "
                   "COALESCE(JD.ACTQTY, 0), 0, :D)) FROM JOBDETL JD";
    expected.ParamByName("D").SetAsInteger(decimals);
    std::map<double, bool> open;
    for (expected.Open(); !expected.Eof(); expected.Next())
      open[expected.Fields(0).AsFloat()] = expected.Fields(1).AsInteger() == 1;
    db::TQuery q;
    q.SQL = MatAllocDemandWithOrderLinesSql();
    q.ParamByName("DECIMALS").SetAsInteger(decimals);
    int rows = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++rows) {
      const double line = q.FieldByName("JOBDETNO").AsFloat();
      EXPECT_EQ((q.FieldByName("FLAGS").AsInteger() & olOpen) != 0, open.at(line)) << line;
    }
    EXPECT_EQ(rows, static_cast<int>(open.size()));
  }
}

TEST_F(MatAllocTest, SalesOrderItemsOnlyLeavesItemsOfNoOpenOrderWithoutBucket) {
  Stock("A", 5);
  Stock("B", 5);
  Job("SO1", "SO", "ORDERED", 0, 0);
  Job("SO2", "SO", "ORDERED", 0, 0);
  Job("M1", "MK", "NEW", 1, 5);
  const double soA = Input("SO1", "A", 2, 1);
  Input("SO2", "B", 2, 1, 2);  // fully issued: B is on no open order line
  const double mkA = Input("M1", "A", 1, 2), mkB = Input("M1", "B", 1, 2);
  TMatAlloc alloc(true);
  alloc.AllocateMaterials(nullptr);
  EXPECT_EQ(Result(alloc, "SO1", soA), "full 2");
  EXPECT_EQ(Result(alloc, "M1", mkA), "full 1");
  EXPECT_EQ(Result(alloc, "M1", mkB), "-");
}

TEST_F(MatAllocTest, FilteredRunRecomputesTheJobsItemsForEveryJobAndLeavesOtherItems) {
  Stock("A", 10);
  Stock("B", 10);
  Job("J1", "MK", "NEW", 1, 5);
  Job("J2", "MK", "NEW", 2, 5);
  Job("J3", "MK", "NEW", 3, 5);
  const double j1a = Input("J1", "A", 4);
  const double j2a = Input("J2", "A", 4), j2b = Input("J2", "B", 4);
  const double j3b = Input("J3", "B", 4);
  TMatAlloc alloc(false);
  alloc.AllocateMaterials(nullptr);
  ASSERT_EQ(Result(alloc, "J2", j2a), "full 4");

  Exec("UPDATE ITEM SET QTYONHAND = 5");  // both items drop; only A is on J1
  alloc.AllocateMaterials(nullptr, "J1");
  EXPECT_EQ(Result(alloc, "J1", j1a), "full 4");
  EXPECT_EQ(Result(alloc, "J2", j2a), "short 1");
  EXPECT_FALSE(alloc.FindJob("J2")->FullyAllocated);
  EXPECT_EQ(Result(alloc, "J2", j2b), "full 4");  // B untouched, stale
  EXPECT_EQ(Result(alloc, "J3", j3b), "full 4");
  EXPECT_EQ(alloc.FindJob("J2")->Lines.Count(), 2);

  Exec("UPDATE ITEM SET QTYONHAND = 10 WHERE ITEMCODE = 'A'");
  alloc.AllocateMaterials(nullptr, "J2");  // the short line set full again makes the job full
  EXPECT_EQ(Result(alloc, "J2", j2a), "full 4");
  EXPECT_TRUE(alloc.FindJob("J2")->FullyAllocated);
  EXPECT_EQ(Result(alloc, "J3", j3b), "short 1");
}

// The new jobs' run reads only their items, yet hands those out as the whole run does: the earlier claims of
// orders and released jobs on a shared item still come first, and an item no new job takes is not read.
TEST_F(MatAllocTest, NewJobsRunGivesTheNewJobsTheWholeRunsResultsAndReadsOnlyTheirItems) {
  Stock("A", 10);
  Stock("B", 3);
  Stock("C", -2);
  Stock("D", 5);
  Job("R1", "MK", "RELEASED", 1, 5);
  Input("R1", "A", 2);
  Job("SO1", "SO", "ORDERED", 0, 0);
  const double soA = Input("SO1", "A", 5, 1), soD = Input("SO1", "D", 1, 1);
  Job("N1", "MK", "NEW", 2, 6);
  Job("N2", "MK", "NEW", 3, 7);
  Job("Q1", "MK", "QUOTED", 1, 5);
  Input("Q1", "D", 5);  // not open: claims nothing
  const double n1a = Input("N1", "A", 2), n1b = Input("N1", "B", 2), n2a = Input("N2", "A", 2);
  const double n2b = Input("N2", "B", 2), n2c = Input("N2", "C", 1);

  TMatAlloc whole(false), fresh(false);
  whole.AllocateMaterials(nullptr);
  fresh.AllocateNewJobs(nullptr);
  // A: 10 - 2 released = 8; SO1 5 (3), N1 2 (1), N2 short 1. B: N1 2, N2 short 1. C: none on hand.
  for (const auto& [job, line, expected] : {std::tuple{"N1", n1a, "full 2"}, {"N1", n1b, "full 2"},
                                           {"N2", n2a, "short 1"}, {"N2", n2b, "short 1"}, {"N2", n2c, "short 0"}}) {
    SCOPED_TRACE(std::string(job) + " " + std::to_string(line));
    EXPECT_EQ(Result(whole, job, line), expected);
    EXPECT_EQ(Result(fresh, job, line), expected);
  }
  EXPECT_TRUE(fresh.FindJob("N1")->FullyAllocated);
  EXPECT_FALSE(fresh.FindJob("N2")->FullyAllocated);
  EXPECT_EQ(Result(fresh, "SO1", soA), "full 5");
  EXPECT_EQ(Result(whole, "SO1", soD), "full 1");
  EXPECT_EQ(Result(fresh, "SO1", soD), "-");

  // A second run starts again: N2 released, its claim on A comes first.
  Exec("UPDATE JOBS SET JOBSTATS = 'RELEASED' WHERE JOBNO = 'N2'");
  fresh.AllocateNewJobs(nullptr);
  EXPECT_EQ(fresh.FindJob("N2"), nullptr);
  EXPECT_EQ(Result(fresh, "N1", n1a), "short 1");  // 10 - 2 - 2 released = 6; SO1 5, N1 gets 1
  EXPECT_EQ(Result(fresh, "N1", n1b), "short 1");  // 3 - 2 released
}

TEST_F(MatAllocTest, AFailedRunRaisesWithItsCauseAndTheNextStartsClean) {
  Stock("A", 10);
  Job("R1", "MK", "RELEASED", 1, 5);
  Job("R2", "MK", "RELEASED", 1, 5);
  Job("J1", "MK", "NEW", 1, 5);
  Input("R1", "A", 1e308);
  Input("R2", "A", 1e308);  // the released sum overflows on the server
  const double j1 = Input("J1", "A", 4);
  TMatAlloc alloc(false);
  try {
    alloc.AllocateMaterials(nullptr);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("An error occurred while allocating materials.\r\n", 0), 0u) << e.what();
  }
  EXPECT_EQ(alloc.Buckets.Count(), 0);
  Exec("UPDATE JOBDETL SET QTY = 3 WHERE JOBNO IN ('R1', 'R2')");
  alloc.AllocateMaterials(nullptr);
  EXPECT_EQ(Result(alloc, "J1", j1), "full 4");

  // With the caller's transaction the run neither starts nor ends it.
  Exec("UPDATE ITEM SET QTYONHAND = 7");
  TIB_Transaction mine("mine");
  mine.SetConnection(&Ibo().IB_Vyx_Connection);
  Ibo().StartTransaction(mine);
  TMatAlloc other(false);
  other.AllocateMaterials(&mine);
  EXPECT_EQ(Result(other, "J1", j1), "short 1");
  EXPECT_TRUE(mine.Started());
  Ibo().Commit(mine);
}

TEST_F(MatAllocTest, GivenStockKeysItemsByTheirExactCodeAndRefusesAnItemTwice) {
  TMatAlloc alloc(false);
  alloc.AllocateMaterials(nullptr, {{"A", 5}, {"a", 1}},
                          {{"A", "J1", 4, 0, 1}, {"a", "J1", 2, 0, 2}, {"B", "J2", 1, 0, 3}});
  EXPECT_EQ(Result(alloc, "J1", 1), "full 4");
  EXPECT_EQ(Result(alloc, "J1", 2), "short 1");
  EXPECT_EQ(alloc.FindJob("J2"), nullptr);  // no stock row: the item is unknown
  try {
    alloc.AllocateMaterials(nullptr, {{"A", 5}, {"A", 1}}, {});
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "An error occurred while allocating materials.\r\nThe stock of item A was given twice.");
  }
  EXPECT_EQ(alloc.Buckets.Count(), 0);
}

TEST_F(MatAllocTest, AddJobRegistersAJobWithoutLinesAndRefusesADuplicate) {
  TMatAlloc alloc(false);
  TMatAllocJob* job = alloc.AddJob("J7");
  EXPECT_TRUE(job->FullyAllocated);
  EXPECT_EQ(alloc.FindJob("J7"), job);
  EXPECT_EQ(alloc.FindJob("j7"), nullptr);  // ordinal keys
  EXPECT_THROW(alloc.AddJob("J7"), std::exception);
}

}  // namespace
