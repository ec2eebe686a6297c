/*
 * Checks the bookkeeping around ledger posting runs, plus two small helpers for accounts and
 * purchase orders. A run is known by one number, which its transactions carry in POSTINGUID and
 * its output and history rows in LEDPOSTUID. Undoing a run takes three calls keyed by that number:
 * one blanks the mark on the transactions, one deletes the output rows and one sets the history
 * status. The fixture holds two runs and an unposted transaction, so each check can also show what
 * must stay untouched.
 */
#include "core/data/ledger/ledger_post_history.h"

#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"

using namespace core;

namespace {

class LedgerPostHistoryTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // Made just for these tests, to give DeleteByLedgerPostId rows to remove.
    Company().ExecuteImmediate(
        "CREATE TABLE RUNOUTPUT (ID INTEGER NOT NULL PRIMARY KEY, LEDPOSTUID DOUBLE PRECISION)");
    // Rows 1 and 2 were posted by run 7, row 3 by run 8, row 4 not yet.
    Trans(1, "T", 7);
    Trans(2, "T", 7);
    Trans(3, "T", 8);
    Trans(4, "", base::Variant::Null());
    for (int id : {1, 2, 3}) Exec("INSERT INTO RUNOUTPUT (ID, LEDPOSTUID) VALUES (?, ?)", {id, id == 3 ? 8.0 : 7.0});
    // The arguments start with the record count and the GL number. Run 7 gets a row for each of
    // two GL numbers, so a status change can be shown to touch only one.
    InsertLedgerPostHistory(2, 1, "Summary", 7, base::TDateTime(46000));
    InsertLedgerPostHistory(2, 2, "Summary", 7, base::TDateTime(46000));
    InsertLedgerPostHistory(1, 1, "Detail", 8, base::TDateTime(46001));
  }
  void Trans(double id, const std::string& status, base::Variant run) {
    Exec("INSERT INTO LEDGERTRANS (UNID, TRANSPOSTED, POSTINGUID) VALUES (?, ?, ?)", {id, status, run});
  }
  std::string Status(double id) { return Text("SELECT TRANSPOSTED FROM LEDGERTRANS WHERE UNID = :P1", {id}); }
  std::string RunStatus(double run, int glNo) {
    return Text("SELECT STATUS FROM GLLEDPOSTHIST WHERE LEDPOSTUID = :P1 AND GLNO = :P2", {run, glNo});
  }
};

TEST_F(LedgerPostHistoryTest, UndoingARunRestoresWhatItChangedAndNothingElse) {
  EXPECT_EQ(RunStatus(7, 1), "Posted");
  EXPECT_EQ(Number("SELECT NOOFRECS FROM GLLEDPOSTHIST WHERE LEDPOSTUID = 7 AND GLNO = 1"), 2);
  EXPECT_EQ(Text("SELECT POSTMETHOD FROM GLLEDPOSTHIST WHERE LEDPOSTUID = 8"), "Detail");

  // The three steps share one transaction, so a run is never left half undone.
  Company().StartTransaction();
  UpdateLedgerTransField("TRANSPOSTED", "POSTINGUID", 7);
  DeleteByLedgerPostId("RUNOUTPUT", 7);
  SetLedgerPostStatus(1, 7);
  Company().Commit();

  EXPECT_EQ(Status(1), "");
  EXPECT_EQ(Status(2), "");
  EXPECT_EQ(Status(3), "T");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM RUNOUTPUT"), 1);
  EXPECT_EQ(RunStatus(7, 1), "Reversed");
  EXPECT_EQ(RunStatus(7, 2), "Posted");  // only the GL number given
  EXPECT_EQ(RunStatus(8, 1), "Posted");
}

// A type outside the five known ones, like an account that does not exist, gives a blank side and
// no error.
TEST_F(LedgerPostHistoryTest, NormalSideOfAnAccountByItsType) {
  struct Case {
    const char* type;
    const char* side;
  };
  const Case cases[] = {{"Assets", "D"}, {"Expenses", "D"}, {"Income", "C"},
                        {"Liabilities", "C"}, {"Equity", "C"}, {"Memo", ""}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string account = "1000-" + std::to_string(++n);
    Exec("INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, ACCT_TYPE) VALUES (?, ?)", {account, c.type});
    EXPECT_EQ(GetAccountNormalSide(account), c.side) << c.type;
  }
  EXPECT_EQ(GetAccountNormalSide("NO-SUCH"), "");
}

TEST_F(LedgerPostHistoryTest, PurchaseOrderStatus) {
  Exec("INSERT INTO PORDER (PONUM, STATUS) VALUES ('P1', 'Opened')");
  Exec("INSERT INTO PORDER (PONUM, STATUS) VALUES ('P2', 'Opened')");
  SetPOStatus("P1", "Closed");
  EXPECT_EQ(Text("SELECT STATUS FROM PORDER WHERE PONUM = 'P1'"), "Closed");
  EXPECT_EQ(Text("SELECT STATUS FROM PORDER WHERE PONUM = 'P2'"), "Opened");
}

}  // namespace
