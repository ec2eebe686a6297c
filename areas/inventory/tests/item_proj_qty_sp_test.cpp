/*
 * Checks the stored procedure SP_ITEM_PROJ_QTY, which lists an item's expected supply and demand
 * in date order with a running available quantity. A bit mask picks the kinds of line. Each test
 * starts from Widget's data, in most cases adds or changes orders and jobs, then reads the
 * procedure through Rows or sums it in SQL. Days count from today, so the expected results do not
 * depend on the date of the run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/inventory/tests/proj_qty_fixture.h"
#include "platform/db/query.h"

namespace inventory_test {
namespace {

// Rows are compared member by member, the doubles exactly, so the quantities in these tests are
// whole numbers.
struct TProjRow {
  int Day;
  double Qty, Avail;
  std::string Category, Id;
  bool operator==(const TProjRow&) const = default;
};

void PrintTo(const TProjRow& r, std::ostream* os) {
  *os << "{" << r.Day << ", " << r.Qty << ", " << r.Avail << ", " << r.Category << ", " << r.Id << "}";
}

class ItemProjection : public ProjQtyTest {
 protected:
  // The two dates are pasted into the statement as SQL text, so a caller passes NULL or a date
  // expression such as the result of Day(4); item and mask are bound as parameters.
  std::vector<TProjRow> Rows(const std::string& item, int mask, const std::string& from = "NULL",
                             const std::string& end = "NULL") {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText("SELECT TRXN_DT - CURRENT_DATE, TRXN_QTY, AVAIL_QTY, TRXN_CATEGORY, TRXN_ID FROM "
                  "SP_ITEM_PROJ_QTY(:ITEM, " + from + ", " + end + ", :MASK, NULL, NULL, NULL, NULL, NULL, NULL, "
                  "NULL) ORDER BY ROW_NUM");
    q.ParamByName("ITEM").SetAsString(item);
    q.ParamByName("MASK").SetAsInteger(mask);
    std::vector<TProjRow> rows;
    for (q.Open(); !q.Eof(); q.Next())
      rows.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsFloat(), q.Fields(2).AsFloat(),
                      base::Trim(q.Fields(3).AsString()), base::Trim(q.Fields(4).AsString())});
    return rows;
  }
};

// On hand is 4, so the quantity runs 4 + 5 = 9, 9 - 3 = 6, 6 - 2 = 4. A kind left out by the mask
// does not count either: without the PO line the sales order gives 4 - 3 = 1.
TEST_F(ItemProjection, RunsTheAvailableQuantityFromOnHandInDateOrderAndSelectsKindsByTheMask) {
  Widget();
  EXPECT_EQ(Rows("WIDGET", 1 + 2 + 4 + 8 + 16),
            (std::vector<TProjRow>{{2, 5, 9, "PO LINE", "P501"},
                                   {4, -3, 6, "SALES ORDER", "S100"},
                                   {6, -2, 4, "JOB INPUT REL", "J200"}}));
  EXPECT_EQ(Rows("WIDGET", 8), (std::vector<TProjRow>{{2, 5, 9, "PO LINE", "P501"}}));
  EXPECT_EQ(Rows("WIDGET", 1 + 2), (std::vector<TProjRow>{{4, -3, 1, "SALES ORDER", "S100"}}));
  // The window's lists within the period end before END_DATE; those beyond it begin on FROM_DATE.
  EXPECT_EQ(Rows("WIDGET", 31, "NULL", Day(4)), (std::vector<TProjRow>{{2, 5, 9, "PO LINE", "P501"}}));
  // The run starts from the 4 on hand, leaving out the PO line before FROM_DATE, and may go below
  // zero: 4 - 3 = 1, 1 - 2 = -1.
  EXPECT_EQ(Rows("WIDGET", 31, Day(4), "NULL"),
            (std::vector<TProjRow>{{4, -3, 1, "SALES ORDER", "S100"}, {6, -2, -1, "JOB INPUT REL", "J200"}}));
}

// The projection and the MRP's supply and demand are one definition: the same lines with the same quantities,
// a line with nothing received or delivered yet (its done quantity empty) among them.
TEST_F(ItemProjection, TheProjectionCarriesTheSameSupplyAndDemandAsTheMrpSums) {
  Widget();
  PoLine(503, "WIDGET", 5, 1, 2);
  Exec("UPDATE PODETL SET QTYR = NULL WHERE UNIQU_ = 501");
  Job("J300", "MAKE", "NEW", 3, 5);
  JobLine(801, "J300", "WIDGET", "Output", 10, 4);
  JobLine(802, "J300", "WIDGET", "Input", 7);
  Exec("UPDATE JOBDETL SET ACTQTY = NULL WHERE JOBDETNO = 802");
  // Some kinds are compared singly as well as all five bits together (31), since differences in
  // two kinds could cancel out in the total.
  for (int mask : {1, 4, 8, 16, 31}) {
    const double projected = Number("SELECT COALESCE(SUM(TRXN_QTY), 0) FROM SP_ITEM_PROJ_QTY('WIDGET', NULL, "
                                             "NULL, " + std::to_string(mask) + ", NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    const double netted = Number("SELECT COALESCE(SUM(TRXN_QTY), 0) FROM SP_ITEM_SUP_DMD('WIDGET', NULL, NULL, " +
                                          std::to_string(mask) + ", NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    EXPECT_DOUBLE_EQ(projected, netted) << mask;
  }
  EXPECT_EQ(Value("SELECT SUM(TRXN_QTY) FROM SP_ITEM_SUP_DMD('WIDGET', NULL, NULL, 31, NULL, NULL, NULL, NULL, NULL, "
                  "NULL, NULL)"),
            "2");  // supply 5 + 3 + 6, demand 3 + 2 + 7
}

TEST_F(ItemProjection, OnlyWhatRemainsOpenIsProjected) {
  Widget();
  PoLine(502, "WIDGET", 5, 1, 5);                       // received in full
  PoLine(503, "WIDGET", 5, 1, 2);                       // 3 still to come
  PoLine(504, "WIDGET", 5, 1, 0, "Closed");             // a PO no longer open
  Job("J300", "MAKE", "NEW", 3, 5);
  JobLine(801, "J300", "WIDGET", "Output", 10, 4);      // 6 still to make
  JobLine(802, "J300", "WIDGET", "Input", 1, 1);        // issued
  Job("J400", "MAKE", "CLOSED", 3, 5);
  JobLine(901, "J400", "WIDGET", "Output", 10);         // a closed job
  // From 4 on hand the quantity runs 4 + 3 = 7, 7 + 5 = 12, 12 - 3 = 9, 9 + 6 = 15, 15 - 2 = 13.
  // The 3 is 5 ordered less 2 received, the 6 is 10 to make less 4 made.
  EXPECT_EQ(Rows("WIDGET", 31),
            (std::vector<TProjRow>{{1, 3, 7, "PO LINE", "P503"},
                                   {2, 5, 12, "PO LINE", "P501"},
                                   {4, -3, 9, "SALES ORDER", "S100"},
                                   {5, 6, 15, "JOB OUTPUT NEW", "J300"},
                                   {6, -2, 13, "JOB INPUT REL", "J200"}}));
}

TEST_F(ItemProjection, PlannedOrdersComeOnlyWithTheirBit) {
  Widget("M");
  Planned(11, "WIDGET", 7, 3, 1);
  Planned(12, "WIDGET", 2, 5, 2);
  EXPECT_EQ(Rows("WIDGET", 16 + 8), (std::vector<TProjRow>{{2, 5, 9, "PO LINE", "P501"}}));
  EXPECT_EQ(Rows("WIDGET", 32),
            (std::vector<TProjRow>{{3, 7, 11, "PLANNED JOB", "PLANNED"}, {5, 2, 13, "PLANNED PO", "PLANNED"}}));
  // A finished session's plan is history.
  Exec("UPDATE MRPBATCH SET MRPBATCH_CURRSTATUS = 3");
  EXPECT_TRUE(Rows("WIDGET", 32).empty());
}

TEST_F(ItemProjection, DatesMoveOnToTheNextOpenWeekday) {
  Widget();
  // Only the weekday of today stays open: every row lands on a multiple of seven days from today.
  const int weekday = std::stoi(Value("SELECT EXTRACT(WEEKDAY FROM CURRENT_DATE) FROM RDB$DATABASE"));
  // Firebird's WEEKDAY counts from 0 for Sunday, which is the order of this list. The rows due in
  // 2, 4 and 6 days all move forward to day 7, not back to today.
  const char* columns[] = {"BSUN", "BMON", "BTUE", "BWED", "BTHU", "BFRI", "BSAT"};
  for (int d = 0; d < 7; ++d)
    Exec(std::string("UPDATE CALENDARS SET ") + columns[d] + " = '" + (d == weekday ? "T" : "F") + "'");
  std::vector<int> days;
  for (const TProjRow& r : Rows("WIDGET", 31)) days.push_back(r.Day);
  EXPECT_EQ(days, (std::vector<int>{7, 7, 7}));
}

}  // namespace
}  // namespace inventory_test
