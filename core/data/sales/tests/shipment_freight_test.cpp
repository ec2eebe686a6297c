/*
 * Checks the freight of a shipment from its measures to the line written on the job. Packs, weight
 * and volume are summed from the shipped lines, a shipping method turns such values into an
 * amount, and the amount is split into tax and the other currency. The last test runs the freight
 * line through create, update and delete, reading it back by the shipment's key 900.
 */
#include "core/data/sales/shipment_freight.h"

#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"
#include "platform/eval/eval_error.h"

using namespace core;

namespace {

class ShipmentFreightTest : public core_tests::CodesTest {
 protected:
  // GST and NOSHIP both carry 10 %, but only GST taxes shipping, so a change of the job's tax code
  // shows whether TAXSHIP is obeyed. Job J1 is in EUR at 1.5, and its shipment 900 starts without
  // lines.
  void SetUp() override {
    CodesTest::SetUp();
    Exec("UPDATE SETUP SET SHIPAME = 'FREIGHT'");
    Exec("INSERT INTO TAXACT (TAXACTC, TAXSHIP) VALUES ('GST', 'T')");
    Exec("INSERT INTO TAXACT (TAXACTC, TAXSHIP) VALUES ('NOSHIP', 'F')");
    Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (1, 'GST', 'STATE', 10, 1)");
    Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (2, 'NOSHIP', 'STATE', 10, 1)");
    Exec("INSERT INTO JOBS (JOBNO, CUSTNAME, FCURRENCY, CURRATE, TAXACTC) VALUES ('J1', 'ACME', 'EUR', 1.5, 'GST')");
    Exec("INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPNO) VALUES (900, 'J1', 1)");
  }
  void AddShippedItem(double line, const std::string& item, base::Variant stdPack, double qty,
                      const std::string& types = "Stock") {
    Exec("INSERT INTO ITEM (ITEMCODE, UNITWEIGHT, UNITVOLUME, STDPACK) VALUES (?, 2, 0.5, ?)", {item, stdPack});
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, TYPES) VALUES (?, 'J1', ?, ?)", {line, item, types});
    Exec("INSERT INTO SHIPDETL (UNIID, SHIPUNIID, JOBDETNO, SHIPQTY) VALUES (?, 900, ?, ?)", {line + 100, line, qty});
  }
};

TEST_F(ShipmentFreightTest, PacksFollowTheStandardPackAndOnlyStockLinesCount) {
  TShipmentMeasures m;
  EXPECT_FALSE(CalcShipmentWeightVolume(900, m));  // no lines
  AddShippedItem(1, "BOLT", 5.0, 20);
  AddShippedItem(2, "NUT", base::Variant::Null(), 20);
  AddShippedItem(3, "WASHER", 12.0, 25);
  AddShippedItem(4, "LABOUR", 5.0, 7, "Other");
  EXPECT_TRUE(CalcShipmentWeightVolume(900, m));
  // BOLT ships 20 in packs of 5, so 4; NUT has no standard pack, so each of its 20 pieces counts
  // as one; WASHER's 25 in packs of 12 round up to 3. LABOUR is no stock line, which leaves 65
  // pieces for weight and volume.
  EXPECT_DOUBLE_EQ(m.packs, 4 + 20 + 3);
  EXPECT_DOUBLE_EQ(m.weight, 2 * 65);
  EXPECT_DOUBLE_EQ(m.volume, 0.5 * 65);
}

TEST_F(ShipmentFreightTest, ShipMethodGivesItsFixedAmountOrItsFormula) {
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, FIXEDAMOUNT, FREIGHTRULES) VALUES (1, 'FLAT', 12.5, 'F')");
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, FREIGHTRULES, CALCRULES) VALUES (2, 'PACKS', 'T', 'RND(SHIPPIECES / 2) * 7.5')");
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, FREIGHTRULES, CALCRULES) VALUES (3, 'WEIGHT', 'T', 'SHIPWEIGHT * 2 + 5')");
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, FREIGHTRULES, CALCRULES) VALUES (4, 'ZONE', 'T', 'SHIPZONE * 3')");
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, FREIGHTRULES, CALCRULES) VALUES (5, 'LOWER', 'T', 'shippieces * 3')");
  // Zone 2, weight 10, no volume and 5 packs. PACKS gives RND(2.5) = 2 times 7.5 = 15 and WEIGHT
  // gives 10 * 2 + 5 = 25. LOWER is found but fails with freight 0, as words match in capitals.
  TFreightFormulaValues values{"2", "10", "", 5};
  struct Case {
    const char* method;
    double freight;
    bool fails;
  };
  for (const Case& c : {Case{"FLAT", 12.5, false}, Case{"PACKS", 15, false}, Case{"WEIGHT", 25, false},
                        Case{"ZONE", 6, false}, Case{"LOWER", 0, true}}) {
    TShipMethodFreight f = CalcFreightFromShipMethod(c.method, values);
    EXPECT_TRUE(f.found) << c.method;
    EXPECT_DOUBLE_EQ(f.freight, c.freight) << c.method;
    EXPECT_EQ(!f.error.empty(), c.fails) << c.method << ": " << f.error;
  }
  values.zone = "NORTH";  // a zone that is no number
  TShipMethodFreight zone = CalcFreightFromShipMethod("ZONE", values);
  EXPECT_EQ(zone.freight, 0);
  EXPECT_NE(zone.error.find("SHIPZONE"), std::string::npos) << zone.error;
  EXPECT_FALSE(CalcFreightFromShipMethod("NONE", values).found);
}

TEST_F(ShipmentFreightTest, AMethodTheDatabaseCannotReadLeavesTheFreightAsItWas) {
  // No UTF-8: the database refuses the name.
  TShipMethodFreight unread = CalcFreightFromShipMethod("\xff\xfe", TFreightFormulaValues{"2", "10", "", 5});
  // The failed read gives not found with no error text, so the caller must test found before it
  // uses the freight.
  EXPECT_FALSE(unread.found);
  EXPECT_EQ(unread.error, "");
}

TEST_F(ShipmentFreightTest, FormulaWordsAndFunctions) {
  TFreightFormula formula;
  TFreightFormulaValues values{"3", "1.25", "0.5", 4};
  EXPECT_NEAR(formula.Evaluate("PI", values), 3.14159265358979, 1e-14);
  // Weight 1.25 * 4 = 5, plus volume 0.5, zone 3 and 4 packs makes 12.5.
  EXPECT_DOUBLE_EQ(formula.Evaluate("SHIPWEIGHT * 4 + SHIPVOLUME + SHIPZONE + SHIPPIECES", values), 12.5);
  EXPECT_DOUBLE_EQ(formula.Evaluate("RND(SHIPPIECES / 8)", values), 0);  // halves to even
  // A decimal comma is not read as a number, so the formula fails instead of working with 1 or 15.
  values.weight = "1,5";
  EXPECT_THROW(formula.Evaluate("SHIPWEIGHT", values), eval::EEvalError);
}

TEST_F(ShipmentFreightTest, ChargeBetweenCurrenciesWithShippingTax) {
  // The charge of 40 is in the home currency, so the other one is 40 * 1.5 = 60; tax and total
  // stay in the currency of the charge, 4 and 44.
  TFreightAmounts home = SplitFreightCharge(40, true, 1.5, true, 10);
  EXPECT_DOUBLE_EQ(home.otherCharge, 60);
  EXPECT_DOUBLE_EQ(home.tax, 4);
  EXPECT_DOUBLE_EQ(home.total, 44);
  // Here the charge is in the order's currency and is divided by the rate: 75 / 0.75 = 100.
  // Shipping is not taxed, so the 15 % has no effect.
  TFreightAmounts order = SplitFreightCharge(75, false, 0.75, false, 15);
  EXPECT_DOUBLE_EQ(order.otherCharge, 100);
  EXPECT_DOUBLE_EQ(order.tax, 0);
  EXPECT_DOUBLE_EQ(order.total, 75);
  EXPECT_DOUBLE_EQ(SplitFreightCharge(100, true, 0, true, 15).total, 115);  // rate 0 counts as 1
}

TEST_F(ShipmentFreightTest, FreightLineIsWrittenUpdatedAndDeletedWithItsShipment) {
  EXPECT_FALSE(ShipmentHasFreightLine(900));
  CreateShipmentFreightLine(40, 900);
  TJobDetlFreightInfo info;
  ASSERT_TRUE(GetShipmentFreightInfo(900, info));
  EXPECT_EQ(Text("SELECT REFID FROM JOBDETL WHERE SHIPUNIID = 900"), "FREIGHT");
  EXPECT_EQ(Text("SELECT TYPES FROM JOBDETL WHERE SHIPUNIID = 900"), "SHIP");
  EXPECT_DOUBLE_EQ(info.unitPrice, 40);
  EXPECT_DOUBLE_EQ(info.tax, 4);
  EXPECT_DOUBLE_EQ(info.fxUnitPrice, 60);
  EXPECT_DOUBLE_EQ(info.fxTax, 6);
  EXPECT_EQ(info.curCode, "EUR");
  EXPECT_DOUBLE_EQ(info.curRate, 1.5);

  Exec("UPDATE JOBS SET TAXACTC = 'NOSHIP'");
  // The update reads the job's tax code again, so the tax of 4 falls to 0, and the foreign price
  // follows the new amount: 20 * 1.5 = 30.
  UpdateShipmentFreightLine(20, 900);
  ASSERT_TRUE(GetShipmentFreightInfo(900, info));
  EXPECT_DOUBLE_EQ(info.unitPrice, 20);
  EXPECT_DOUBLE_EQ(info.tax, 0);
  EXPECT_DOUBLE_EQ(info.fxExtPrice, 30);

  DeleteShipmentFreightLine(900);
  EXPECT_FALSE(ShipmentHasFreightLine(900));
}

}  // namespace
