/*
 * Builds purchase orders through TPurchOrd and its lines, saves them to a test database and reads
 * PORDER, PODETL and JOBDETL back. The fixture seeds a currency, an active and an inactive
 * supplier, an automatic and a manual order type, two items and two job lines; tests add the
 * prices, tax codes or cross references they need. Values that steer a lookup, such as quantity,
 * job line or given price, are set on a line before the item, descriptor or subcontract reference
 * that starts it. Refusals are checked twice over: by the exception's text and by the absence of
 * stored rows.
 */
#include "core/data/purchasing/purch_ord.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/purchasing/po_util.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/tests/codes_fixture.h"

using namespace core;

namespace {

class PurchOrdTest : public core_tests::CodesTest {
 protected:
  // The base fixture goes first because the connection needs its database path. The default
  // currency is also the supplier's and its rate is 1, so home and supplier amounts agree until a
  // test calls SetExRate.
  void SetUp() override {
    CodesTest::SetUp();
    ibo_ = std::make_unique<TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('USD', 'Y', '$', 'T')");
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30, NULL)");
    Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, SUPPADD1, SHIPMETHOD) "
         "VALUES ('Acme', 'Active', 'USD', '1 Main St', 'Truck')");
    Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('Gone', 'Non-Active', 'USD')");
    Exec("INSERT INTO POTYPES (POTYPE, TYPEPREFIX, AUTONUM) VALUES ('SUB', 'SUB', 'T')");
    Exec("INSERT INTO POTYPES (POTYPE, TYPEPREFIX, AUTONUM) VALUES ('MAN', '', 'F')");
    // The two unit cost decimals are stored before LoadDecimalSettings runs, so that the tests can
    // expect 3.125 to become 3.13. ADDR1 is the company's own address, which the first test
    // expects as the order's delivery address.
    Exec("UPDATE SETUP SET DECIMAL_UNIT_COST = 2, ADDR1 = 'Our Works'");
    LoadDecimalSettings();
    // LASTCOST is 0 on both items, so the prices the tests expect, 3.13 and 10, can come just from
    // COST.
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LASTCOST, COST) VALUES ('BOLT', 'Bolt', 'EA', 0, 3.125)");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LASTCOST, COST) VALUES ('NUT', 'Nut', 'EA', 0, 10)");
    Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, DESCRIPT, UNIT, UNITCOST, STAGEID) VALUES (7, 'J1', 'Plate', 'EA', 2, 'S10')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, DESCRIPT, UNIT, UNITCOST, STAGEID) VALUES (8, 'J1', 'Paint', 'EA', 5, 'S20')");
  }
  void TearDown() override {
    // The module with its connection goes before the base fixture is torn down, since it was
    // opened on that fixture's database.
    ibo_.reset();
    FreeDecimalSettings();
    CodesTest::TearDown();
  }
  static base::TDateTime Today() { return base::Date(); }
  // Stores a supplier cross reference for Acme: m supplier units to one stock unit, and the part
  // number "P-" plus the item code. The item is passed twice because the placeholders are
  // positional, once for LINKCODE and once for REFCODE.
  void MultiplierOf(const std::string& item, double m) {
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, UOM, XQTY) "
         "VALUES (GEN_ID(NEXTUNIID, 1), ?, 'Supplier', 'Acme', 'P-' || ?, 'BOX', ?)",
         {item, item, m});
  }
  // Some tests set SingleReqDate, the transaction or the module before calling this, so they also
  // rely on Clear leaving those alone. Anything else a test wants on the order is set afterwards.
  void NewOrder(TPurchOrd& order, const std::string& type = "SUB") {
    order.Clear();
    order.SetPOType(type);
    order.SetSupplier("Acme");
  }
  std::unique_ptr<TdmVyx_IBO> ibo_;
};

TEST_F(PurchOrdTest, SavesHeaderAndLinesNumberedFromTheTypePrefix) {
  // The generator hands out the value after the stored one, so the order gets 4567 behind the
  // type's prefix SUB.
  Exec("SET GENERATOR PONO_GEN TO 4566");
  MultiplierOf("BOLT", 12);
  TPurchOrd order;
  NewOrder(order);
  // The order asks for day 4 and its lines for days 5 and 3. The saved header is expected to carry
  // day 3, the earliest line date.
  order.ReqDate = Today() + 4;
  order.Description = "Bolts";
  TPurchOrdDetail& a = order.AddDetail();
  a.SetQty(12);
  a.ReqDate = Today() + 5;
  a.SetItemID("BOLT");
  TPurchOrdDetail& b = order.AddDetail();
  b.SetQty(2);
  b.ReqDate = Today() + 3;
  b.SetItemID("NUT");
  order.Save();

  EXPECT_EQ(order.PONum, "SUB4567");
  EXPECT_EQ(Text("SELECT SUPPNAME FROM PORDER WHERE PONUM = 'SUB4567'"), "Acme");
  EXPECT_EQ(Text("SELECT ADDR1 FROM PORDER"), "1 Main St");
  EXPECT_EQ(Text("SELECT DADDR1 FROM PORDER"), "Our Works");
  EXPECT_EQ(Text("SELECT SHIPMETHOD FROM PORDER"), "Truck");
  EXPECT_EQ(Text("SELECT STATUS FROM PORDER"), "Opened");
  EXPECT_EQ(Number("SELECT CAST(REQDATE AS DATE) - CURRENT_DATE FROM PORDER"), 3);
  EXPECT_EQ(Number("SELECT QTY FROM PODETL WHERE REFERENCE = 'BOLT'"), 12);
  // 12 stock units at 12 supplier units each make 144. The price stays per stock unit and is not
  // divided by the multiplier.
  EXPECT_EQ(Number("SELECT SUPPQTY FROM PODETL WHERE REFERENCE = 'BOLT'"), 144);
  EXPECT_EQ(Text("SELECT SUPPPARTNO FROM PODETL WHERE REFERENCE = 'BOLT'"), "P-BOLT");
  EXPECT_EQ(Number("SELECT PRICE FROM PODETL WHERE REFERENCE = 'BOLT'"), 3.13);  // the item's cost, per stock unit
  EXPECT_EQ(Number("SELECT PRICE FROM PODETL WHERE REFERENCE = 'NUT'"), 10);
  // Lines are numbered in steps of LineStep, 10 by default, so the second line is 20.
  EXPECT_EQ(Number("SELECT LINE FROM PODETL WHERE REFERENCE = 'NUT'"), 20);
  EXPECT_EQ(Text("SELECT TYPES FROM PODETL WHERE REFERENCE = 'NUT'"), "Stock");
  // A line without a job stores JOBNO as NULL but STAGE as an empty string, so the two columns
  // need different tests.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PODETL WHERE JOBNO IS NULL AND STAGE = ''"), 2);
}

TEST_F(PurchOrdTest, EstimatedCostIsRoundedToUnitCostDecimals) {
  TPurchOrd order;
  NewOrder(order);
  TPurchOrdDetail& line = order.AddDetail();
  line.SetQty(1);
  line.SetItemID("BOLT");
  EXPECT_DOUBLE_EQ(line.Price, 3.13);
}

// The type MAN has AUTONUM 'F' and no manual number is given, so the first Save is refused before
// any row is kept. The same object is then saved again, which shows that a refused Save leaves the
// order usable.
TEST_F(PurchOrdTest, ManualTypeNeedsANumberUnlessForcedToNumberItself) {
  TPurchOrd order;
  NewOrder(order, "MAN");
  EXPECT_FALSE(order.AutoNumber);
  try {
    order.Save();
    FAIL() << "saved without a number";
  } catch (const EPuchOrdException& e) {
    EXPECT_NE(std::string(e.what()).find("Manual PO Number required."), std::string::npos);
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PORDER"), 0);
  order.ForceAutoNumber();
  order.Save();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PORDER"), 1);
  EXPECT_FALSE(order.PONum.empty());
}

TEST_F(PurchOrdTest, InactiveSupplierIsRefusedAtSetSupplierAndAtSave) {
  TPurchOrd order;
  order.SetPOType("SUB");
  try {
    order.SetSupplier("Gone");
    FAIL();
  } catch (const EPuchOrdException& e) {
    EXPECT_EQ(std::string(e.what()), "TPurchOrd object attempted to use invalid Supplier \"Gone\"");
  }
  order.SetSupplier("Acme");
  // The supplier is deactivated after the order has accepted it, so just a second check inside
  // Save can catch it. That message is searched for rather than compared whole, because Save may
  // put its own text around it.
  Exec("UPDATE SUPPLIER SET SUPPSTATUS = 'Non-Active' WHERE SUPPNAME = 'Acme'");
  try {
    order.Save();
    FAIL();
  } catch (const EPuchOrdException& e) {
    EXPECT_NE(std::string(e.what()).find("invalid Supplier \"Acme\""), std::string::npos);
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PORDER"), 0);
}

TEST_F(PurchOrdTest, FailureOnThirdLineLeavesNoOrderLinesOrStampedJobLines) {
  TPurchOrd order;
  NewOrder(order);
  for (double jobLine : {7.0, 8.0}) {
    TPurchOrdDetail& line = order.AddDetail();
    line.SetQty(1);
    line.JobDetNo = jobLine;
    line.SetItemID("NUT");
  }
  TPurchOrdDetail& bad = order.AddDetail();
  bad.SetQty(1);
  bad.SetItemID("NUT");
  // Set after SetItemID so that loading the item cannot replace the overlong text.
  bad.Descript = std::string(150, 'x');  // longer than PODETL.DESCRIPT
  try {
    order.Save();
    FAIL();
  } catch (const EPuchOrdException& e) {
    // A result of 0 from rfind with start position 0 means that the message begins with this text.
    EXPECT_EQ(std::string(e.what()).rfind("New Purchase Order creation error.\r\n", 0), 0u);
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PORDER"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PODETL"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL WHERE PONAME IS NOT NULL OR SUPPNAME IS NOT NULL"), 0);
}

TEST_F(PurchOrdTest, CallersTransactionIsNeitherCommittedNorRolledBack) {
  TIB_Transaction mine("mine");
  mine.SetConnection(&ibo_->IB_Vyx_Connection);
  // The transaction is started here, before the order sees it, and that is what makes it the
  // caller's to end.
  ibo_->StartTransaction(mine);
  {
    TPurchOrd order;
    order.SetTransaction(&mine);
    NewOrder(order);
    TPurchOrdDetail& line = order.AddDetail();
    line.SetQty(1);
    line.SetItemID("NUT");
    order.Save();
    EXPECT_TRUE(mine.Started());
    // The count is read outside the transaction, so uncommitted rows do not show. Together with
    // Started() it proves that Save left the transaction open. The order is destroyed at the end
    // of this block, before the rollback, so its destructor is covered as well.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PORDER"), 0);  // not yet committed
  }
  ibo_->Rollback(mine);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PORDER"), 0);
}

TEST_F(PurchOrdTest, GivenSupplierPriceIsConvertedToHomeCurrencyPerStockUnit) {
  MultiplierOf("BOLT", 4);
  TPurchOrd order;
  NewOrder(order);
  order.SetExRate(2);
  TPurchOrdDetail& line = order.AddDetail();
  // The given price 10 at rate 2 becomes 10 * 2 = 20 in home currency. The cross reference's
  // multiplier of 4 must not enter: it converts quantities, and the price is already per stock
  // unit.
  line.SetQty(1);
  line.SetSuppPrice(10);
  line.SetItemID("BOLT");
  EXPECT_DOUBLE_EQ(line.Price, 20);
  EXPECT_DOUBLE_EQ(line.GetFXPrice(), 10);
  order.Save();
  EXPECT_EQ(Number("SELECT PRICE FROM PODETL"), 20);
  EXPECT_EQ(Number("SELECT FXPRICE FROM PODETL"), 10);
  EXPECT_EQ(Number("SELECT EXRATE FROM PODETL"), 2);
}

TEST_F(PurchOrdTest, SubconLineNeedsTheRoutingSequencesSupplierUnit) {
  // The STAGE row is found through REFNO 7, the line's JobDetNo. It has a price and a multiplier
  // but no unit, and the missing unit alone is enough for the refusal.
  Exec("INSERT INTO STAGE (REFNO, SUPPPRICE, SUPPMULTIPLIER, SUPPUOM) VALUES (7, 4, 1, NULL)");
  TPurchOrd order;
  NewOrder(order);
  TPurchOrdDetail& line = order.AddDetail();
  line.JobDetNo = 7;
  try {
    line.SetSubconID("PLATE-OP");
    FAIL();
  } catch (const EPuchOrdException& e) {
    EXPECT_EQ(std::string(e.what()),
              "PLATE-OP: Could not find routing sequence associated with job detail line for this SUBCON item.");
  }
}

TEST_F(PurchOrdTest, JobLinkedLineWritesJobAndStageAndStampsTheJobLine) {
  Exec("INSERT INTO STAGE (REFNO, SUPPPRICE, SUPPMULTIPLIER, SUPPUOM) VALUES (8, 4, 2, 'LOT')");
  TPurchOrd order;
  NewOrder(order);
  TPurchOrdDetail& line = order.AddDetail();
  line.SetQty(3);
  line.JobDetNo = 8;
  line.SetSubconID("PAINT-OP");
  order.Save();
  EXPECT_EQ(Text("SELECT JOBNO FROM PODETL"), "J1");
  EXPECT_EQ(Text("SELECT STAGE FROM PODETL"), "S20");
  EXPECT_EQ(Text("SELECT TYPES FROM PODETL"), "SUBCON");
  EXPECT_EQ(Number("SELECT SUPPQTY FROM PODETL"), 6);
  EXPECT_EQ(Number("SELECT FXPRICE FROM PODETL"), 4);
  EXPECT_EQ(Text("SELECT PONAME FROM JOBDETL WHERE JOBDETNO = 8"), order.PONum);
  EXPECT_EQ(Text("SELECT SUPPNAME FROM JOBDETL WHERE JOBDETNO = 8"), "Acme");
}

TEST_F(PurchOrdTest, FormulaPrices) {
  struct Case {
    const char* formula;
    double qty;
    double price;
  };
  // NUT costs 10, so COST*1.15 is 11.5. RND takes halves to the even neighbour: 10/4 = 2.5 gives 2
  // and a price of 4, while 14/4 = 3.5 gives 4 and a price of 8. SIN works in degrees, and INT
  // cuts towards zero, so -2.7 becomes -2.
  const Case cases[] = {
      {"COST*1.15", 1, 11.5}, {"RND(QTY/4)*2", 10, 4}, {"RND(QTY/4)*2", 14, 8},
      {"SIN(90)", 1, 1},      {"INT(-2.7)", 1, -2},
  };
  TDMPoUtil dm;
  for (const Case& c : cases) {
    EXPECT_NEAR(dm.CalcItemFormulaPrice("NUT", c.formula, c.qty), c.price, 1e-9) << c.formula;
  }
  EXPECT_TRUE(ErrorBoxes.empty());
  // An unknown name and a statement in place of an expression both yield price 0 and exactly one
  // error box, not an exception. The boxes are cleared on each pass so that the count belongs to
  // one formula.
  for (const char* bad : {"PRICE*2", "WHILE 1 = 1 DO X := 1"}) {
    ErrorBoxes.clear();
    EXPECT_EQ(dm.CalcItemFormulaPrice("NUT", bad, 1), 0) << bad;
    ASSERT_EQ(ErrorBoxes.size(), 1u) << bad;
    EXPECT_EQ(ErrorBoxes[0].rfind("Error during formula price calculation:\r\rItem ID: NUT\r\r", 0), 0u);
  }
}

TEST_F(PurchOrdTest, SupplierFormulaFollowsTheQuantity) {
  Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FROMDATE, USEFORMULA, PFORMULA) "
       "VALUES (1, 'Acme', 'NUT', CURRENT_DATE - 1, 'T', 'RND(QTY/4)*2')");
  TPurchOrd order;
  NewOrder(order);
  TPurchOrdDetail& line = order.AddDetail();
  line.SetQty(10);
  line.SetItemID("NUT");
  EXPECT_DOUBLE_EQ(line.Price, 4);
  // Changing the quantity after the item is loaded must price the line again, because the formula
  // reads QTY; otherwise the 4 worked out for 10 pieces would remain.
  line.SetQty(14);
  EXPECT_DOUBLE_EQ(line.Price, 8);
}

}  // namespace

namespace {

TEST_F(PurchOrdTest, DescriptorLinesArePricedFromTheSuppliersDescriptorPrice) {
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNIT, UNITCOST) VALUES ('LAB', 'Labour', 'HR', 6)");
  struct Case {
    const char* values;  // FIXPRICE, PERBASE, FROMDATE, TODATE
    double price;
  };
  const Case cases[] = {
      {"0, 0, CURRENT_DATE - 1, NULL", 6},               // no price: the unit cost
      {"8, 0, CURRENT_DATE - 1, NULL", 4},               // 8 in the supplier's currency at 2 a home unit
      {"0, 50, CURRENT_DATE - 1, NULL", 1.5},            // half the unit cost, converted
      {"8, 0, CURRENT_DATE - 9, CURRENT_DATE - 1", 6},   // ended yesterday
  };
  for (const Case& c : cases) {
    // Each case starts from an empty table so that one price row decides. The values are joined
    // into the statement as text because they contain SQL expressions such as CURRENT_DATE - 1,
    // which cannot be bound as parameters.
    Exec("DELETE FROM SUPPDESC");
    Exec(std::string("INSERT INTO SUPPDESC (ID, ASUPP, ADESC, FIXPRICE, PERBASE, FROMDATE, TODATE) VALUES (1, 'Acme', "
                     "'LAB', ") + c.values + ")");
    TPurchOrd order;
    NewOrder(order);
    order.SetExRate(2);
    TPurchOrdDetail& line = order.AddDetail();
    line.SetQty(1);
    line.SetDescriptorID("LAB");
    EXPECT_DOUBLE_EQ(line.Price, c.price) << c.values;
    EXPECT_EQ(line.Unit, "HR");
  }
}

TEST_F(PurchOrdTest, SingleRequiredDateIsWrittenOnEveryLine) {
  TPurchOrd order;
  // With one date for the whole order, the earliest of the line dates, day 3, replaces day 5 on
  // the other line and also fills both lines' due and expected dates.
  order.SingleReqDate = true;
  NewOrder(order);
  order.ReqDate = Today() + 4;
  for (double days : {5.0, 3.0}) {
    TPurchOrdDetail& line = order.AddDetail();
    // The quantity is given in supplier units here. NUT has no cross reference, so the multiplier
    // is 1 and both quantities are 5.
    line.SetSuppQty(5);
    line.ReqDate = Today() + days;
    line.SetItemID("NUT");
  }
  order.Save();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PODETL WHERE CAST(PODETL_REQDATE AS DATE) = CURRENT_DATE + 3 AND "
                   "PODETL_DUEDATE = PODETL_REQDATE AND PODETL_EXPDATE = PODETL_REQDATE"),
            2);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PODETL WHERE QTY = 5 AND SUPPQTY = 5 AND MULTIPLIER = 1"), 2);
}

TEST_F(PurchOrdTest, NumberLongerThanTenCharactersIsRefused) {
  Exec("UPDATE POTYPES SET TYPEPREFIX = 'LONG' WHERE POTYPE = 'SUB'");
  // The next number is 1000001, seven digits; with the four letters of LONG it makes 11
  // characters, one too many.
  Exec("SET GENERATOR PONO_GEN TO 1000000");
  TPurchOrd order;
  NewOrder(order);
  try {
    order.Save();
    FAIL();
  } catch (const EPuchOrdException& e) {
    EXPECT_NE(std::string(e.what()).find("would exceed 10 characters"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PORDER"), 0);
}

}  // namespace

namespace {

// The supplier's code DOC (10 %) stands for the order; BOLT has its own code (5 %), NUT the matrix's code for
// the supplier's and its group (20 %), WASHER nothing of its own. Each line takes its code, origin and tax, and
// its own unique number.
TEST_F(PurchOrdTest, EachLineTakesItsTaxCodeAndRateAndANumberOfItsOwn) {
  for (const auto& [code, rate] : {std::pair{"DOC", 10.0}, std::pair{"OWN", 5.0}, std::pair{"MAT", 20.0}}) {
    Exec("INSERT INTO TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) VALUES (?, ?, ?, 'F')", {code, code, rate});
    Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATE, TAXRATER, LINORDER) "
         "VALUES (GEN_ID(NEXTUNIID, 1), ?, 'A', ?, ?, 1)",
         {code, rate, rate});
  }
  Exec("INSERT INTO TAXGRPS (GRPCODE) VALUES ('SG')");
  Exec("INSERT INTO TAXGRPS (GRPCODE) VALUES ('IG')");
  Exec("INSERT INTO TAXTABLE (TAXUID, COMPGRP, ITEMGRP, ACTCODE) VALUES (1, 'SG', 'IG', 'MAT')");
  Exec("UPDATE SUPPLIER SET TAXCODE = 'DOC', TAXGRP = 'SG', TAXMATRIX = 'T' WHERE SUPPNAME = 'Acme'");
  Exec("UPDATE ITEM SET TAXCODE = 'OWN' WHERE ITEMCODE = 'BOLT'");
  Exec("UPDATE ITEM SET TAXGRP = 'IG', TAXMATRIX = 'T' WHERE ITEMCODE = 'NUT'");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LASTCOST, COST) VALUES ('WASHER', 'Washer', 'EA', 0, 1)");
  TPurchOrd order;
  NewOrder(order);
  EXPECT_EQ(order.TaxCode, "DOC");
  for (const auto& [item, qty] : {std::pair{"BOLT", 20.0}, std::pair{"NUT", 10.0}, std::pair{"WASHER", 10.0},
                                   std::pair{"NUT", 10.0}}) {
    TPurchOrdDetail& line = order.AddDetail();
    line.SetQty(qty);
    line.SetItemID(item);
  }
  order.Save();
  struct TCase {
    double line;
    const char* code;
    int origin;
    double gst;
  };
  // Tax is the rounded price times quantity times rate: BOLT 3.13 * 20 = 62.60 at 5 % is 3.13, NUT
  // 10 * 10 = 100 at 20 % is 20, and WASHER 1 * 10 = 10 at 10 % is 1. The second NUT line must
  // repeat the first one's result.
  for (const TCase& c : {TCase{10, "OWN", toItem, 3.13}, TCase{20, "MAT", toMatrix, 20}, TCase{30, "DOC", toDocument, 1},
                         TCase{40, "MAT", toMatrix, 20}}) {
    EXPECT_EQ(Text("SELECT TAXACTC FROM PODETL WHERE LINE = :P1", {c.line}), c.code) << c.line;
    EXPECT_EQ(Number("SELECT TAXORIGIN_ID FROM PODETL WHERE LINE = :P1", {c.line}), c.origin) << c.line;
    EXPECT_DOUBLE_EQ(Number("SELECT GST FROM PODETL WHERE LINE = :P1", {c.line}), c.gst) << c.line;
  }
  EXPECT_EQ(Number("SELECT COUNT(DISTINCT UNIQU_) FROM PODETL"), 4);
  // Four distinct numbers with a spread of 3 are consecutive, so the lines' numbers are drawn
  // without gaps.
  EXPECT_EQ(Number("SELECT MAX(UNIQU_) - MIN(UNIQU_) FROM PODETL"), 3);
  for (int i = 0; i < order.DetailCount(); ++i)
    EXPECT_EQ(Number("SELECT UNIQU_ FROM PODETL WHERE LINE = :P1", {order.Detail(i).LineNo}), order.Detail(i).UniqueID);
  // A number drawn after the order is above the order's.
  EXPECT_GT(Number("SELECT GEN_ID(NEXTUNIID, 1) FROM RDB$DATABASE"), Number("SELECT MAX(UNIQU_) FROM PODETL"));
}

// A new order starts from the company's default purchase code, at the rate its details add up to.
TEST_F(PurchOrdTest, ANewOrderStartsFromTheDefaultPurchaseCodeAtItsRate) {
  Exec("INSERT INTO TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) VALUES ('DEF', 'Default', 0, 'F')");
  Exec("INSERT INTO TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) VALUES ('BARE', 'No details', 0, 'F')");
  // The two details add up to 4 + 3.5 = 7.5 while CODETAXRATE is 0, so a rate read from the code's
  // own row would fail the test.
  for (double rate : {4.0, 3.5})
    Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATE, TAXRATER, LINORDER) "
         "VALUES (GEN_ID(NEXTUNIID, 1), 'DEF', 'A', ?, ?, 1)",
         {rate, rate});
  struct TCase {
    const char* setting;  // null: no default
    const char* code;
    double rate;
  };
  for (const TCase& c : {TCase{"DEF", "DEF", 7.5}, TCase{"BARE", "BARE", 0}, TCase{nullptr, "", 0}, TCase{"", "", 0}}) {
    Exec("UPDATE SETUP SET DEFETAC = ?", {c.setting ? base::Variant(std::string(c.setting)) : base::Variant::Null()});
    // The constructor itself reads the default, so SETUP has to be updated before the order is
    // made. A NULL and an empty setting both leave the order without a code.
    TPurchOrd order;
    EXPECT_EQ(order.TaxCode, c.code) << c.code;
    EXPECT_DOUBLE_EQ(order.TaxRate, c.rate) << c.code;
    if (*c.code) { EXPECT_DOUBLE_EQ(order.TaxRate, TTaxObj::GetTaxCodeRate(c.code)) << c.code; }
  }
}

// A line takes the manufacturer's part number from the item's cross reference: the item's own manufacturer, or
// the one given before the item; without a cross reference for it, neither.
TEST_F(PurchOrdTest, StockLineTakesTheManufacturersPartNumberOfItsCrossReference) {
  Exec("UPDATE ITEM SET MANUFACTURER = 'Bosch' WHERE ITEMCODE = 'BOLT'");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) VALUES (101, 'BOLT', 'Manufacturer', 'Bosch', 'B1')");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) VALUES (102, 'BOLT', 'Manufacturer', 'Makita', 'M1')");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) VALUES (103, 'NUT', 'Manufacturer', 'Bosch', 'B2')");
  // Moves the generator past the hand-written keys 101 to 103, so that the row MultiplierOf adds
  // cannot collide with them.
  Exec("SET GENERATOR NEXTUNIID TO 1000");
  MultiplierOf("BOLT", 2);  // a supplier's cross reference beside them
  struct TCase {
    const char* item;
    const char* given;  // null: none given
    const char* manufacturer;
    const char* partNo;
  };
  TPurchOrd order;
  NewOrder(order);
  // BOLT with Hilti has no matching cross reference and ends blank, although the item has a
  // manufacturer of its own. NUT has a Bosch reference but no manufacturer, so nothing is taken
  // until Bosch is given.
  const std::vector<TCase> cases = {{"BOLT", nullptr, "Bosch", "B1"}, {"BOLT", "Makita", "Makita", "M1"},
                                    {"BOLT", "Hilti", "", ""}, {"NUT", nullptr, "", ""}, {"NUT", "Bosch", "Bosch", "B2"}};
  for (const TCase& c : cases) {
    TPurchOrdDetail& line = order.AddDetail();
    if (c.given) line.SetManufacturer(c.given);
    line.SetQty(1);
    line.SetItemID(c.item);
    line.SetQty(2);  // loads the item again with what the first load found
    EXPECT_EQ(line.Manufacturer, c.manufacturer) << c.item << " " << (c.given ? c.given : "-");
    EXPECT_EQ(line.ManuPartNo, c.partNo) << c.item << " " << (c.given ? c.given : "-");
  }
  order.Save();
  EXPECT_EQ(Text("SELECT MANUPARTNO FROM PODETL WHERE LINE = 20"), "M1");
  EXPECT_EQ(Text("SELECT SUPPPARTNO FROM PODETL WHERE LINE = 20"), "P-BOLT");
}

TEST_F(PurchOrdTest, CallersModuleServesOrdersOneAfterAnother) {
  // Declared outside the loop so that it outlives both orders. The second pass would fail if the
  // first order had freed the module or left it unusable.
  TDMPoUtil module;
  for (int i = 0; i < 2; ++i) {
    TPurchOrd order;
    order.SetDMPoUtil(&module);
    NewOrder(order);
    TPurchOrdDetail& line = order.AddDetail();
    line.SetQty(1);
    line.SetItemID("NUT");
    order.Save();
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PODETL"), 2);
  EXPECT_EQ(Number("SELECT COUNT(DISTINCT PONUM) FROM PODETL"), 2);
}

}  // namespace
