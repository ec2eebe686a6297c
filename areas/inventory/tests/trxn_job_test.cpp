/*
 * Posts job transactions through TTrxJob and checks the rows they leave in the job, ledger and
 * item tables. A test adds lines to the job, gives stock lines one or more item movements, and
 * calls Post, which writes a JOB_ISSUES header, a DETLENTR row per line and ITEMH rows per
 * movement, and updates the totals on the job line and the item. The line's UNumber ties these
 * together, as UNUMBER in DETLENTR and UNIQFORREC in ITEMH. The fixture supplies one item, one job
 * with an output and an input line, and a fresh job object.
 */
#include "areas/inventory/posting/trxn_job.h"

#include <gtest/gtest.h>

#include "areas/items/tests/char_test_support.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"

using namespace inventory;

namespace {

class TrxJobTest : public items_test::CharsDbTest {
 protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    // Both costs start at 10, so a test can tell a changed cost from an untouched one.
    AddItem("GEAR", ", AVGCOST, LASTCOST", ", 10, 10");
    Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, INOUT) VALUES (100, 'J1', 'GEAR', 'Output')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, INOUT) VALUES (200, 'J1', 'GEAR', 'Input')");
    // The user name is padded on purpose: the receipt test expects it stored as plain "clerk".
    job_.reset(ui::Create<TTrxJob>(nullptr, "J1", &Company(), "  clerk  "));
  }
  void TearDown() override {
    // Released before the base tear-down, because the job was created on the Company() database
    // that the base fixture manages.
    job_.reset();
    CharsDbTest::TearDown();
  }
  double Number(const std::string& sql, const std::vector<base::Variant>& values = {}) {
    const std::string v = Value(sql, values);
    // Null and no row both become 0, so a test that must tell null from zero has to use Value
    // instead.
    return v.empty() || v == "<null>" ? 0 : base::StrToFloat(v);
  }
  // A number column as text with two decimals, for rows compared as one text.
  static std::string N(const std::string& column) { return "CAST(" + column + " AS NUMERIC(18,2))"; }
  // Makes a stock line for GEAR without a quantity of its own; the quantity posted comes from the
  // movements added with Move.
  TTrxJobLnTran* StockLine(uint8_t mode, double jobDetNo, double uNumber) {
    TTrxJobLnTran* line = job_->AddLine(mode);
    line->JobDetNo = jobDetNo;
    line->RefId = "GEAR";
    line->IsStock = true;
    line->UNumber = uNumber;
    line->Unit = "EA";
    line->Description = "Posted for J1";
    return line;
  }
  static TItemHTran* Move(TTrxJobLnTran* line, double qty, double cost, const std::string& loc,
                          TItemHistTransType type) {
    TItemHTran* item = line->AddItemLine();
    item->Qty = qty;
    // The characteristic quantity follows the quantity, sign included, unless the test changes it
    // afterwards.
    item->CharQty = qty;
    item->Cost = cost;
    item->Location = loc;
    item->TransType = type;
    item->Reference = "Ref J1";
    return item;
  }
  ui::TOwned<TTrxJob> job_;
};

TEST_F(TrxJobTest, ReceiptOfAStockOutputWritesHeaderJobTransactionAndLedgerRow) {
  TTrxJobLnTran* line = StockLine(1, 100, 5000);
  line->FinalReceipt = true;
  Move(line, 4, 12.5, "MAIN", ihtJobRec);
  job_->Post();

  // GEN_ID with step 0 reads the generator without advancing it, so the header must carry the
  // number drawn last.
  EXPECT_EQ(Value("SELECT COUNT(*) || '|' || MAX(USERNAME) || '|' || CAST(MAX(JOB_ISSUE_NUM) AS BIGINT) FROM JOB_ISSUES"),
            "1|clerk|" + Value("SELECT GEN_ID(JOB_ISS_NUM_GEN, 0) FROM RDB$DATABASE"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DETLENTR"), "1");
  EXPECT_EQ(Value("SELECT JOBNO || '|' || " + N("JOBDETNO") + " || '|' || " + N("QTY") + " || '|' || " + N("COST") +
                  " || '|' || LOCATION || '|' || POSTED || '|' || UNIT FROM DETLENTR WHERE UNUMBER = 5000"),
            "J1|100.00|4.00|12.50|MAIN|T|EA");
  EXPECT_EQ(Number("SELECT JOB_ISSUE_NUM FROM DETLENTR"), job_->IssueNo);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'JOBREC' AND UNIQFORREC = 5000 AND ITEMH_JOBNO = 'J1' "
                  "AND QTY = 4"),
            "1");
  EXPECT_DOUBLE_EQ(Number("SELECT LASTCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 12.5);
  EXPECT_DOUBLE_EQ(Number("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 12.5);  // nothing was on hand
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 100"), 4);
  const std::string finalReceipt = Value("SELECT FINAL_RECEIPT FROM JOBDETL WHERE JOBDETNO = 100");
  EXPECT_NE(finalReceipt, "<null>");
  EXPECT_FALSE(Company().InTransaction());

  // A later final receipt keeps the first date; the line's actual quantity sums both receipts.
  Exec("UPDATE JOBDETL SET FINAL_RECEIPT = '2020/01/01' WHERE JOBDETNO = 100");
  // Each posting uses its own job object; the second one adds 2 to the 4 already received, giving
  // 6.
  job_.reset(ui::Create<TTrxJob>(nullptr, "J1", &Company(), "clerk"));
  TTrxJobLnTran* second = StockLine(1, 100, 5001);
  second->FinalReceipt = true;
  Move(second, 2, 12.5, "MAIN", ihtJobRec);
  job_->Post();
  // The date was moved to a fixed past day above, so an overwrite by the second final receipt
  // would show.
  EXPECT_EQ(Value("SELECT CAST(FINAL_RECEIPT AS DATE) FROM JOBDETL WHERE JOBDETNO = 100"), "2020-01-01");
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 100"), 6);
}

TEST_F(TrxJobTest, IssueFromTwoLocationsCostsThePlainMeanWhileTheLineWeighsByQuantity) {
  AddStock("GEAR", "A", 20);
  AddStock("GEAR", "B", 20);
  Exec("UPDATE ITEM SET QTYONHAND = 40 WHERE ITEMCODE = 'GEAR'");
  TTrxJobLnTran* line = StockLine(0, 200, 6000);
  // The movements cost 2 and 4, so the transaction gets (2 + 4) / 2 = 3, not the weighted (1 * 2 +
  // 9 * 4) / 10 = 3.8. Its quantity is 10 with the sign turned, and its location is that of the
  // first movement.
  Move(line, -1, 2, "A", ihtIssue);
  Move(line, -9, 4, "B", ihtIssue);
  // Without IsStock and movements the line's own quantity and cost are used, the location reads
  // "Non-Stock" and no ledger row is written.
  TTrxJobLnTran* service = job_->AddLine(0);  // a non-stock transaction of the same job line
  service->JobDetNo = 200;
  service->UNumber = 6001;
  service->Qty = 30;
  service->Cost = 7;
  job_->Post();

  EXPECT_EQ(Value("SELECT " + N("QTY") + " || '|' || " + N("COST") + " || '|' || LOCATION FROM DETLENTR WHERE UNUMBER = 6000"),
            "10.00|3.00|A");
  EXPECT_EQ(Value("SELECT " + N("QTY") + " || '|' || " + N("COST") + " || '|' || LOCATION FROM DETLENTR WHERE UNUMBER = 6001"),
            "30.00|7.00|Non-Stock");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMH WHERE UNIQFORREC = 6000 AND ITEMH_JOBNO = 'J1' AND TYPES = 'ISSUE'"),
            "2");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMH WHERE UNIQFORREC = 6001"), "0");
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 200"), 40);
  // Here quantity does count: (30 + 210) / 40 = 6.
  EXPECT_DOUBLE_EQ(Number("SELECT ACTCOST FROM JOBDETL WHERE JOBDETNO = 200"), (10 * 3 + 30 * 7) / 40.0);
  // An issue leaves the average and the last cost alone.
  EXPECT_DOUBLE_EQ(Number("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 10);
  EXPECT_DOUBLE_EQ(Number("SELECT LASTCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 10);
}

TEST_F(TrxJobTest, ReturnLinksTheUnlinkedIssueRowToTheReturnedTransaction) {
  AddStock("GEAR", "MAIN", 10);
  // Inserted without UNIQFORREC, so nothing yet ties this issue to transaction 500; posting the
  // return has to set that link.
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY) VALUES (777, 'GEAR', 'MAIN', 'ISSUE', -4)");
  // Matches the issue above: 10 in stock less 4 issued leaves 6.
  Exec("UPDATE ITEM SET QTYONHAND = 6 WHERE ITEMCODE = 'GEAR'");
  Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST) VALUES (500, 'J1', 200, 4, 10)");
  TTrxJobLnTranReturn* line = job_->AddReturnLine(2);
  line->JobDetNo = 200;
  line->RefId = "GEAR";
  line->IsStock = true;
  line->UNumber = 501;
  line->ReturnedFrom = 500;
  line->SourceLedgerRow = 777;
  TItemHTran* item = line->AddItemLine();
  // A return line makes its own kind of movement, although AddItemLine is called in the same way.
  EXPECT_NE(dynamic_cast<TItemHTranReturn*>(item), nullptr);
  item->Qty = 3;
  item->Cost = 10;
  item->TransType = ihtIssue;
  job_->Post();

  EXPECT_EQ(Value("SELECT " + N("DETL_RET_FROM") + " || '|' || " + N("ITEMHUNO") + " FROM JOB_DETL_RET WHERE DETL_RET_UNO = 501"),
            "500.00|777.00");
  EXPECT_DOUBLE_EQ(Number("SELECT UNIQFORREC FROM ITEMH WHERE ITEMHUNO = 777"), 500);
  EXPECT_DOUBLE_EQ(Number("SELECT QTY FROM DETLENTR WHERE UNUMBER = 501"), -3);  // returns are negative
  // 4 issued less 3 returned leaves 1 on the job line, and the item goes from 6 back up to 9.
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 200"), 1);
  EXPECT_DOUBLE_EQ(Number("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'GEAR'"), 9);
}

TEST_F(TrxJobTest, FailingLedgerPostOfTheSecondLineLeavesNoRowButConsumesTheIssueNumber) {
  // The ledger is compared with its count before posting, so rows the set-up may have written
  // don't matter.
  const double rowsBefore = Number("SELECT COUNT(*) FROM ITEMH");
  Move(StockLine(1, 100, 7000), 2, 5, "MAIN", ihtJobRec);
  Move(StockLine(1, 100, 7001), 0, 5, "MAIN", ihtJobRec);  // no quantity: the ledger refuses it
  // A transaction the screen left open is ended by the posting too.
  Company().StartTransaction();
  EXPECT_THROW(job_->Post(), EItemTransException);
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM JOB_ISSUES"), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DETLENTR"), "0");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMH"), rowsBefore);
  // Firebird generators work outside transactions, so the rollback removes the header row but not
  // the number drawn for it.
  EXPECT_EQ(Number("SELECT GEN_ID(JOB_ISS_NUM_GEN, 0) FROM RDB$DATABASE"), 1);
}

TEST_F(TrxJobTest, MovementWithCharacteristicsRecordsThePickWithIssueSigns) {
  DefineChar("LOT", items::TCharType::ctText);
  Assign("GEAR", "LOT");
  // Characteristic values are given as quoted SQL literals, here and in lot->Value below.
  AddStock("GEAR", "MAIN", 8, {{"LOT", "'L1'"}});
  Exec("UPDATE ITEM SET QTYONHAND = 8 WHERE ITEMCODE = 'GEAR'");
  TItemHTran* item = Move(StockLine(0, 200, 8000), -3, 10, "MAIN", ihtPick);
  item->CharQty = -3;
  TItemChar* lot = item->AddItemChar();
  lot->Column = "LOT";
  lot->Value = "'L1'";
  job_->Post();

  // The ledger keeps the movement's sign, -3, whereas PICKCHAR below holds 3 as a positive
  // quantity, with 8 - 3 = 5 left on hand.
  EXPECT_EQ(Value("SELECT LOT || '|' || " + N("CHARQTY") + " FROM ITEMH WHERE UNIQFORREC = 8000"), "L1|-3.00");
  EXPECT_EQ(Value("SELECT ITEMCODE || '|' || JOBNO || '|' || " + N("JOBDETNO") + " || '|' || TYPES || '|' || " + N("QTY") +
                  " || '|' || " + N("CHARQTY") + " || '|' || " + N("QTYONHAND") +
                  " || '|' || LOT || '|' || REVERSED FROM PICKCHAR WHERE UNIQFORREC = 8000"),
            "GEAR|J1|200.00|PICK|3.00|3.00|5.00|L1|F");
  // Posting fills ItemHUno on the movement, and the pick row refers to the ledger row by that
  // number.
  EXPECT_EQ(Number("SELECT ITEMHUNO FROM PICKCHAR"), item->ItemHUno);
}

}  // namespace
