/*
 * Posts purchase order receipts and returns against a real database and reads the resulting tables
 * back. Each test builds a tree under one TPORecTrxn: purchase lines, receipt rows below them and,
 * for stock, items with a location below those. A single Execute then writes the whole tree in a
 * transaction of its own. The checks follow the quantities from the receipt rows into the purchase
 * line, the item and its ledger, or the job's costs and stages, and also cover a failure that must
 * leave nothing behind.
 */
#include "areas/inventory/posting/po_rec_trxn.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/inventory_fixture.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/database.h"

using namespace inventory;

namespace {

// Holds one order with a stock line (1) and a non-stock line (2), and a receipt that tests fill
// through the helpers below before calling Execute.
class PORecTrxnTest : public inventory_test::InventoryDbTest {
 protected:
  void SetUp() override {
    InventoryDbTest::SetUp();
    AddItem("GEAR", ", AVGCOST, LASTCOST", ", 0, 0");
    Exec("INSERT INTO PORDER (PONUM) VALUES ('PO1')");
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, TYPES, REFERENCE, QTY) VALUES (1, 'PO1', 'Stock', 'GEAR', 10)");
    // Three are marked received here with no PORECS row behind them. That lets tests tell a
    // received quantity recalculated from the rows (it loses the 3) from one left alone (it keeps
    // the 3).
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, TYPES, REFERENCE, QTY, QTYR) VALUES (2, 'PO1', 'Misc', 'FREIGHT', 1, 3)");
    receipt_ = std::make_unique<TPORecTrxn>();
    receipt_->PONum = "PO1";
    receipt_->DocRef = "PACKSLIP 7";
    receipt_->UserName = "clerk";
    receipt_->CurCode = "EUR";
  }
  void TearDown() override {
    // The receipt is released before the base fixture takes down the database it was run against.
    receipt_.reset();
    InventoryDbTest::TearDown();
  }
  // Fixes the scale at two decimals so that numbers joined into text compare exactly, such as 6 as
  // "6.00".
  static std::string N(const std::string& column) { return "CAST(" + column + " AS NUMERIC(18,2))"; }
  // Returns the line it was given so that a call can go straight on to AddRecs. TransRef matters
  // to the checks: it comes back as the ledger's REFERENCE and as the job cost's DESCRIPT.
  TPODetlTrxn* Line(TPODetlTrxn* line, double uniqu, const std::string& ref, bool stock, double price) {
    line->Uniqu = uniqu;
    line->Reference = ref;
    line->IsStock = stock;
    line->Price = price;
    line->Unit = "EA";
    line->TransRef = "Received for PO: PO1";
    return line;
  }
  // A stock quantity sits on an item below the row, together with its location, whereas the
  // non-stock tests set QtyR on the row itself.
  static void Stock(TPORecsTrxn* row, double qty, const std::string& loc) {
    TPOItemTrxn* item = row->AddItem();
    item->Qty = qty;
    item->CharQty = qty;
    item->Location = loc;
  }
  // A subcontract line of job J1 with its routing sequence.
  void SubconJob(double jobDetNo, double started, const char* eligible = "T") {
    // A test may add several job lines, but J1 itself can be inserted only once.
    if (Value("SELECT COUNT(*) FROM JOBS") == "0") Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, SUBCON_SERV_ELIGIBLE) VALUES (?, 'J1', 'Service', ?)",
         {jobDetNo, std::string(eligible)});
    // REFNO ties the stage to the job line. One piece is always scrapped, which counts when a
    // final delivery is compared with the started quantity.
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, STARTQTY, SCRAPQTY) VALUES (?, 'J1', '10', 'Started', ?, 1)",
         {jobDetNo, started});
  }
  // Does not check that jobDetNo exists, so a test can pass an unknown number to get an invalid
  // line.
  TPODetlTrxn* SubconLine(double uniqu, double jobDetNo, double qty, bool final) {
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, TYPES, REFERENCE, JOBNO) VALUES (?, 'PO1', 'Subcon', 'PLATE', 'J1')",
         {uniqu});
    TPODetlTrxn* line = Line(receipt_->AddDetl(), uniqu, "PLATE", false, 2);
    line->JobNo = "J1";
    line->JobDetNo = jobDetNo;
    line->FinalDelivery = final;
    line->AddRecs()->QtyR = qty;
    return line;
  }
  std::string Messages() {
    base::TStringList messages;
    receipt_->GetMessages(messages);
    std::string text;
    for (int i = 0; i < messages.Count(); ++i) text += messages[i] + ";";
    return text;
  }
  std::unique_ptr<TPORecTrxn> receipt_;
};

TEST_F(PORecTrxnTest, StockLineIntoTwoLocationsWritesARowAndALedgerPostPerLocation) {
  // Has no PORECEIPTNO, which is how the query further down leaves it out.
  Exec("INSERT INTO PORECS (UNUM, UNIQU_, QTYR) VALUES (1, 1, 2)");  // an earlier receipt of the line
  TPODetlTrxn* line = Line(receipt_->AddDetl(), 1, "GEAR", true, 5);
  Stock(line->AddRecs(), 6, "A");
  Stock(line->AddRecs(), 4, "B");
  receipt_->Execute(1, &Company());

  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PO_RECEIPTS WHERE USERNAME = 'clerk' AND PORECEIPTNO = " +
                  core::SqlFloat(receipt_->ReceiptNo)),
            "1");
  // A step of 0 reads the generator without advancing it, so this compares the last number drawn
  // with the receipt's own.
  EXPECT_EQ(Number("SELECT GEN_ID(PORECEIPT_GEN, 0) FROM RDB$DATABASE"), receipt_->ReceiptNo);
  // The inner query sorts by location because LIST joins values in the order it receives them.
  // With no EUR rate on file the rate is 1, so FXPRICE equals the price of 5.
  EXPECT_EQ(Value("SELECT LIST(LOCATION || ':' || " + N("QTYR") + " || ':' || REFID || ':' || DESCRIPT || ':' || " +
                  N("FXPRICE") + " || ':' || DOCREF || ':' || POSTED, ',') FROM (SELECT * FROM PORECS "
                  "WHERE PORECEIPTNO IS NOT NULL ORDER BY LOCATION)"),
            "A:6.00:GEAR:GEAR receipt:5.00:PACKSLIP 7:Posted,B:4.00:GEAR:GEAR receipt:5.00:PACKSLIP 7:Posted");
  // Both tables must agree on key, location and quantity, so a ledger post made for the wrong
  // location would drop out of the join and lower the count.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMH H JOIN PORECS R ON R.UNIQFORREC = H.UNIQFORREC AND "
                  "R.LOCATION = H.ITEMLOC AND R.QTYR = H.QTY WHERE H.TYPES = 'POREC' AND H.COST = 5 "
                  "AND H.REFERENCE = 'Received for PO: PO1'"),
            "2");
  EXPECT_EQ(Value("SELECT " + N("QTYONHAND") + " || ':' || " + N("AVGCOST") + " || ':' || " + N("LASTCOST") +
                  " FROM ITEM WHERE ITEMCODE = 'GEAR'"),
            "10.00:5.00:5.00");
  // 2 from the earlier receipt plus 6 and 4. The final delivery flag stays F even though 12
  // exceeds the 10 ordered: quantity alone does not set it.
  EXPECT_EQ(Value("SELECT " + N("QTYR") + " || FINALDELI FROM PODETL WHERE UNIQU_ = 1"), "12.00F");
}

TEST_F(PORecTrxnTest, NonStockLineWithoutJobWritesOneRowAndThePurchaseLineOnly) {
  Line(receipt_->AddDetl(), 2, "FREIGHT", false, 40)->AddRecs()->QtyR = 1;
  receipt_->Execute(1, &Company());
  EXPECT_EQ(Value("SELECT LOCATION || ':' || COALESCE(REFID, 'none') || ':' || " + N("QTYR") + " FROM PORECS"),
            "Non-Stock:none:1.00");
  // The 3 from SetUp is replaced by the sum of the PORECS rows, not raised to 4.
  EXPECT_DOUBLE_EQ(Number("SELECT QTYR FROM PODETL WHERE UNIQU_ = 2"), 1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMH"), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DETLENTR"), "0");
}

TEST_F(PORecTrxnTest, NothingReceivedStillWritesTheFinalDeliveryFlag) {
  TPODetlTrxn* line = Line(receipt_->AddDetl(), 2, "FREIGHT", false, 40);
  line->FinalDelivery = true;
  line->AddRecs()->QtyR = 0;
  receipt_->Execute(1, &Company());
  // With nothing received no sum is taken, so the 3 survives while the flag is still written.
  EXPECT_EQ(Value("SELECT " + N("QTYR") + " || FINALDELI FROM PODETL WHERE UNIQU_ = 2"), "3.00T");
}

TEST_F(PORecTrxnTest, ReceiptRateIsTheCurrentPeriodsOrOne) {
  struct TCase {
    const char *from, *to;
    double fxPrice;
  };
  // The first period ended in 2000, so the rate falls back to 1 and the price stays 40. The second
  // has no end date and still applies: 40 * 1.5 = 60.
  const TCase cases[] = {{"2000/01/01", "2000/12/31", 40}, {"2000/01/01", nullptr, 60}};
  for (const TCase& c : cases) {
    Exec("DELETE FROM CURTABLE");
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (1, 'EUR', 1.5, ?, ?)",
         {std::string(c.from), c.to ? base::Variant(std::string(c.to)) : base::Variant::Null()});
    // A new receipt holds only this round's line. The PORECS row of the previous round remains,
    // hence the selection by receipt number below.
    receipt_ = std::make_unique<TPORecTrxn>();
    receipt_->CurCode = "EUR";
    Line(receipt_->AddDetl(), 2, "FREIGHT", false, 40)->AddRecs()->QtyR = 1;
    receipt_->Execute(1, &Company());
    EXPECT_DOUBLE_EQ(Number("SELECT FXPRICE FROM PORECS WHERE PORECEIPTNO = " + core::SqlFloat(receipt_->ReceiptNo)),
                     c.fxPrice)
        << c.from;
  }
}

TEST_F(PORecTrxnTest, FinalSubcontractDeliveryBelowStartedClosesShortAndInvalidLinesAreSkipped) {
  // The procedure is replaced by one that only marks the job, so the JOBSTATS check at the end
  // proves that Execute called it.
  Company().ExecuteImmediate(
      "ALTER PROCEDURE CALCJOBSTGSTATUS (JOBNO VARCHAR(10)) AS BEGIN "
      "UPDATE JOBS SET JOBSTATS = 'CALCED' WHERE JOBNO = :JOBNO; END");
  SubconJob(300, 10);
  SubconLine(31, 300, 6, true);
  SubconLine(32, 999, 1, true);  // no such job line
  SubconJob(400, 2);
  // Not a final delivery, but it carries a status of its own: the stage ends as "Next", without
  // the arrow, and is flagged as set by hand.
  SubconLine(41, 400, 5, false)->SeqStatus = "-> Next";
  receipt_->Execute(1, &Company());

  EXPECT_EQ(Messages(), "The receipt for item PLATE qty 1 was not posted: the Subcon Job line is invalid.;");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PORECS WHERE UNIQU_ = 32"), "0");
  EXPECT_EQ(Value("SELECT " + N("QTY") + " || ':' || " + N("COST") + " || ':' || LOCATION || ':' || DESCRIPT "
                  "FROM DETLENTR WHERE JOBDETNO = 300"),
            "6.00:2.00:Non-Stock:Received for PO: PO1");
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 300"), 6);
  // 6 completed + 1 scrapped < 10 started
  EXPECT_EQ(Value("SELECT " + N("COMPQTY") + " || SATAUS || STAG_CLOSED_SHORT || STAG_MANUAL_STATUS FROM STAGE "
                  "WHERE REFNO = 300"),
            "6.00ClosedTF");
  EXPECT_EQ(Value("SELECT " + N("COMPQTY") + " || SATAUS || STAG_CLOSED_SHORT || STAG_MANUAL_STATUS FROM STAGE "
                  "WHERE REFNO = 400"),
            "5.00NextFT");
  EXPECT_EQ(Value("SELECT JOBSTATS FROM JOBS WHERE JOBNO = 'J1'"), "CALCED");
}

TEST_F(PORecTrxnTest, AFailingStageCalculationUndoesTheWholeReceipt) {
  Company().ExecuteImmediate("CREATE EXCEPTION E_STAGES 'stages refused'");
  Company().ExecuteImmediate(
      "ALTER PROCEDURE CALCJOBSTGSTATUS (JOBNO VARCHAR(10)) AS BEGIN EXCEPTION E_STAGES; END");
  // A valid stock line goes along with the subcontract line, so the zero counts below show that
  // its rows are undone too.
  TPODetlTrxn* stock = Line(receipt_->AddDetl(), 1, "GEAR", true, 5);
  Stock(stock->AddRecs(), 6, "A");
  SubconJob(300, 10);
  SubconLine(31, 300, 6, true);
  EXPECT_THROW(receipt_->Execute(1, &Company()), ESubTrxnError);
  EXPECT_FALSE(Company().InTransaction());
  for (const char* table : {"PO_RECEIPTS", "PORECS", "ITEMH", "DETLENTR"})
    EXPECT_EQ(Value(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
  // The database's own error text must reach the user's messages, not just the exception.
  EXPECT_NE(Messages().find("stages refused"), std::string::npos);
}

TEST_F(PORecTrxnTest, ReturnCopiesTheReturnedRowAndKeepsTheLastCost) {
  SetStock("GEAR", 10, 5);
  Exec("UPDATE ITEM SET LASTCOST = 5 WHERE ITEMCODE = 'GEAR'");
  Exec("INSERT INTO PORECS (UNUM, UNIQU_, UNIQFORREC, PRICE, FXPRICE, DOCREF, UNIT, GLCOST, JOBNO, JOBTYPE, QTYR) "
       "VALUES (1, 1, 900, 5, 7.5, 'D1', 'BOX', 5, 'J9', 'MK', 10)");
  // Line hands back the base type. The cast is unchecked and relies on AddReturnDetl having
  // created a return line.
  auto* line = static_cast<TPODetlRetTrxn*>(Line(receipt_->AddReturnDetl(), 1, "GEAR", true, 8));
  line->TransRef = "PO Receipt Return: PO1";
  line->ReturnedFrom = 900;
  TPORecsTrxn* row = line->AddRecs();
  ASSERT_NE(dynamic_cast<TPORecsRetTrxn*>(row), nullptr);
  Stock(row, -4, "MAIN");
  receipt_->Execute(1, &Company());

  // The line says price 8 and unit EA and the receipt says PACKSLIP 7, yet the new row shows 5,
  // BOX and D1: these come from row 900, the one being returned. Only the quantity, description
  // and location are its own.
  EXPECT_EQ(Value("SELECT " + N("PRICE") + " || ':' || " + N("FXPRICE") + " || ':' || DOCREF || ':' || UNIT || ':' || " +
                  N("GLCOST") + " || ':' || JOBNO || ':' || JOBTYPE || ':' || " + N("QTYR") +
                  " || ':' || DESCRIPT || ':' || LOCATION FROM PORECS WHERE UNUM <> 1"),
            "5.00:7.50:D1:BOX:5.00:J9:MK:-4.00:GEAR return:MAIN");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PO_REC_RET R JOIN PORECS P ON P.UNIQFORREC = R.PORECS_RET_UNO "
                  "WHERE R.PORECS_RET_FROM = 900 AND P.UNUM <> 1"),
            "1");
  // 10 on hand less 4 returned. LASTCOST stays 5 although the line was priced at 8.
  EXPECT_EQ(Value("SELECT " + N("QTYONHAND") + " || ':' || " + N("LASTCOST") + " FROM ITEM WHERE ITEMCODE = 'GEAR'"),
            "6.00:5.00");
  EXPECT_DOUBLE_EQ(Number("SELECT QTYR FROM PODETL WHERE UNIQU_ = 1"), 6);
}

}  // namespace
