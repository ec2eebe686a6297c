/*
 * Checks the prices, discounts, request dates and shipping charge lines that TJobUtils works out
 * from database rows. The fixture sets up customer ACME of type TRADE, item PUMP with a base price
 * of 20 and a cost of 4, and order S1. Each test adds the rows it needs and then checks returned
 * values, or queries JOBDETL where the code under test writes lines. The pricing and date rules
 * are static settings on the core class, so TearDown takes them out again.
 */
#include "areas/jobs/job/job_pricing.h"

#include <gtest/gtest.h>

#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/jobs/job_copy.h"
#include "core/data/sql/sql_utils.h"
#include "testing/ui/ui_script.h"

using jobs::TJobUtils;

namespace {

class JobPricingTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    Exec("INSERT INTO CUST (CUSTNAME, TYPES) VALUES ('ACME', 'TRADE')");
    Item("PUMP", "Pump", false, 4);
    // The category lets price rows and discount codes reach PUMP without naming the item.
    Exec("UPDATE ITEM SET CATEGORY = 'PUMPS' WHERE ITEMCODE = 'PUMP'");
    BasePrice("PUMP", 20);
    Exec(
        "INSERT INTO JOBS (JOBNO, CUSTNAME, SCUSTNAME, FCURRENCY, CURRATE) "
        "VALUES ('S1', 'ACME', 'ACME', 'USD', 1)");
  }
  void TearDown() override {
    // This is the core class, not the jobs one that the unqualified name stands for in this file.
    // A rule left installed would go on pricing lines in later tests.
    core::TJobUtils::SetPriceRule(nullptr);
    core::TJobUtils::SetReqDateRule(nullptr);
    JobsDbTest::TearDown();
  }
  void BasePrice(const std::string &item, double price) {
    Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (?, ?, ?)", {next_++, item, price});
  }
  // A price row valid today: FIXPRICE, PERBASE, or a formula when one is given.
  void PriceRow(const std::string &table, const std::string &cust, const std::string &code, base::Variant fixPrice,
                double perBase, const std::string &formula = "") {
    // The descriptor tables name their key column ADESC, the item tables AITEM. Table and column
    // names cannot be bound as parameters, so they are joined into the SQL text while the values
    // are bound. ACUST takes a customer name or, for the type tables, a customer type such as
    // TRADE.
    const char *key = table == "CUSTDESC" || table == "CUSTTD" || table == "CUSTTDTY" ? "ADESC" : "AITEM";
    Exec("INSERT INTO " + table + " (ID, ACUST, " + key +
             ", FIXPRICE, PERBASE, USEFORMULA, PFORMULA, FROMDATE) VALUES (?, "
             "?, ?, ?, ?, ?, ?, '2000-01-01')",
         {next_++, cust, code, fixPrice, perBase, formula.empty() ? "F" : "T", formula});
  }
  core::TJobLinePrices Price(const std::string &lineType, const std::string &ref, double qty, double discount = 0,
                             double unitPrice = 0, bool useMargin = true) {
    // Runs the whole line calculation for order S1, with ACME as both customer and billing
    // customer, so a test states only what it varies.
    core::TJobLinePriceArgs args;
    args.jobNo = "S1";
    args.lineType = lineType;
    args.refCode = ref;
    args.customer = args.billingCustomer = "ACME";
    args.quantity = qty;
    args.customerDiscount = discount;
    args.unitPrice = unitPrice;
    args.useMargin = useMargin;
    core::TJobLinePrices prices;
    TJobUtils::CalcDetailLinePrices(args, prices);
    return prices;
  }
  // Row key shared by BasePrice and PriceRow. It starts far above the small literal keys that
  // tests insert themselves, so the two cannot collide.
  double next_ = 5000;
};

TEST_F(JobPricingTest, ACustomerDiscountWithoutPriceRowsDiscountsTheBasePrice) {
  // 10 % off 20 gives 18, and three of them 54 against a cost of 3 x 4 = 12. discountPrice holds
  // the percentage, not an amount. The foreign amount equals the local one because S1 has a rate
  // of 1.
  const core::TJobLinePrices p = Price("Stock", "PUMP", 3, 10);
  EXPECT_DOUBLE_EQ(p.oldPrice, 20);
  EXPECT_DOUBLE_EQ(p.unitPrice, 18);
  EXPECT_DOUBLE_EQ(p.discountPrice, 10);
  EXPECT_DOUBLE_EQ(p.unitCost, 4);
  EXPECT_DOUBLE_EQ(p.extPrice, 54);
  EXPECT_DOUBLE_EQ(p.extCost, 12);
  EXPECT_NEAR(p.margin, (18.0 - 4) / 18 * 100, 1e-9);
  EXPECT_DOUBLE_EQ(p.fxExtPrice, 54);
}

TEST_F(JobPricingTest, AnEmptyCustomerRowFallsThroughToTheCustomerTypeRow) {
  // With a null fixed price, 0 percent of base and no formula, the row counts as empty, and the
  // lookup goes on to the row for the customer's type.
  PriceRow("CUSTITEM", "ACME", "PUMP", base::Variant::Null(), 0);
  PriceRow("CUSTTI", "TRADE", "PUMP", 15, 0);
  double list = 0;
  EXPECT_DOUBLE_EQ(TJobUtils::GetStockLinePrice("ACME", "PUMP", list, 1, 0, "", "", ""), 15);
  EXPECT_DOUBLE_EQ(list, 15);
  // With "C" as the last argument the type row is not used. The list price is overwritten as well:
  // it goes from 15 back to 0 instead of keeping the earlier result.
  EXPECT_DOUBLE_EQ(TJobUtils::GetStockLinePrice("ACME", "PUMP", list, 1, 0, "", "", "C"), 0);
  EXPECT_DOUBLE_EQ(list, 0);
}

TEST_F(JobPricingTest, PriceRowsByCategoryPercentOfBaseAndFormula) {
  // 50 percent of the base price 20 gives 10, found through the type TRADE and the category PUMPS.
  PriceRow("CUSTTICA", "TRADE", "PUMPS", base::Variant::Null(), 50);
  double list = 0;
  EXPECT_DOUBLE_EQ(TJobUtils::GetStockLinePrice("ACME", "PUMP", list, 1, 0, "", "", ""), 10);
  // The customer's own item row now wins over the type and category row. Its formula gives 20 x
  // 0.8 = 16, plus the quantity 3, plus RND(2.5), which is 2 and not 3: 21 in all.
  PriceRow("CUSTITEM", "ACME", "PUMP", 0, 0, "basePrice * 0.8 + qty + RND(2.5)");
  EXPECT_DOUBLE_EQ(TJobUtils::GetStockLinePrice("ACME", "PUMP", list, 3, 0, "", "", ""), 16 + 3 + 2);
}

TEST_F(JobPricingTest, AFailingFormulaShowsErrorAndGivesNoPrice) {
  PriceRow("CUSTITEM", "ACME", "PUMP", 0, 0, "BASEPRICE * NOSUCHWORD");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Error", ui::mrOk);
  EXPECT_DOUBLE_EQ(TJobUtils::GetCustItemPrice("ACME", "PUMP", 1), 0);
  // The formula is evaluated again by the next call and shows its message again, so a second
  // dialog has to be scripted.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Error", ui::mrOk);
  double list = 0;
  // Unlike GetCustItemPrice, which gives 0, this call carries on after the failed formula and ends
  // at the base price of 20.
  EXPECT_DOUBLE_EQ(TJobUtils::GetStockLinePrice("ACME", "PUMP", list, 1, 0, "", "", ""), 20);
}

TEST_F(JobPricingTest, SpecialPricesFollowBreaksPriceCodesAndDiscountCodes) {
  struct Case {
    const char *name;
    double qty;
    const char *priceCode;
    const char *discCode;
    // Expected results: the price after discount, and the value left in the by-reference base
    // argument, which is the price before it.
    double price, base;
  };
  Exec(
      "INSERT INTO BREAKQUANTITY (UNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, "
      "PRICE) VALUES (1, 'PUMP', 1, 0, 19)");
  Exec(
      "INSERT INTO BREAKQUANTITY (UNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, "
      "PRICE) VALUES (2, 'PUMP', 10, 45.5, 0)");
  Exec(
      "INSERT INTO BREAKQUANTITY (UNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, "
      "PRICE) VALUES (3, 'PUMP', 100, 0, 5)");
  // 110 % of the break price 9.10 is 10.01. The nearest multiple of 0.5 would be 10.00, so the
  // expected 10.50 shows that ROUNDTO goes upwards.
  Exec(
      "INSERT INTO PRICECODE (UNIQNUM, PRICECODE, PERCENTBASE, ROUNDTO) VALUES "
      "(9, 'UP10', 110, 0.5)");
  // Value breaks: 6 at 20 reaches 120, so the 100 break (5 %) applies, not the
  // quantity break at 5 (1 %).
  Exec(
      "INSERT INTO ITEMCATDISC (UNIQNUM, DISCCODE, ITEMCODE, DISCBASIS, "
      "DISCNUM) VALUES (7, 'VAL', 'PLUG', "
      "'Price', 3)");
  Exec(
      "INSERT INTO ITEMCATDISC (UNIQNUM, DISCCODE, CATEGORY, DISCBASIS, "
      "DISCNUM) VALUES (8, 'CAT', 'PUMPS', "
      "'Qty', 3)");
  // The second value ties a break to its discount row: 5, 100 and 200 belong to VAL, 1000 to CAT.
  // Two pumps do not reach 1000, so CAT falls back to its DISCNUM of 3 %: 19 x 0.97 = 18.43.
  for (auto [uniq, master, brk, disc] : {std::tuple{11, 7, 5.0, 1.0}, std::tuple{12, 7, 100.0, 5.0},
                                         std::tuple{13, 7, 200.0, 10.0}, std::tuple{14, 8, 1000.0, 50.0}})
    Exec(
        "INSERT INTO ITEMCODEDISC (UNIQNUM, ITEMMASTER, QTYBREAK, DISCOUNT) "
        "VALUES (?, ?, ?, ?)",
        {uniq, master, brk, disc});
  Item("PLUG");
  BasePrice("PLUG", 20);
  Item("NOPRICE");
  const Case cases[] = {
      {"PUMP", 50, "", "", 9.10, 9.10},        // the break of 10: 45.5 % of 20
      {"PUMP", 50, "UP10", "", 10.50, 10.50},  // 10.01 taken up to a multiple of 0.5
      {"PUMP", 100, "", "", 5, 5},             // a fixed break price
      {"PLUG", 6, "", "VAL", 19, 20},          // value breaks
      {"PUMP", 2, "", "CAT", 19 * 0.97, 19},   // by category, no break reached: the row's default
      {"NOPRICE", 5, "", "", 0, -1},           // no base price: nothing, the base left alone
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.priceCode + c.discCode);
    // Starts at a value no price can have, so a base that was left alone can be told from one set
    // to 0.
    double base = -1;
    EXPECT_NEAR(TJobUtils::GetCustItemSpecialPrice(c.name, c.priceCode, base, c.qty, c.discCode), c.price, 1e-9);
    EXPECT_NEAR(base, c.base, 1e-9);
  }
}

TEST_F(JobPricingTest, ResourceLinesKeepTheirUnitPriceAndZerosGiveNeutralPercents) {
  // The resource FITTER gets its list price of 60 through the descriptor HOUR. With a cost of 0
  // the margin is 55 / 55, or 100 %.
  Exec("INSERT INTO DESCRIPT (ID, UNITPRCE, UNITCOST) VALUES ('HOUR', 60, 0)");
  Exec("INSERT INTO RESPONS (RESPONSID, DESCID) VALUES ('FITTER', 'HOUR')");
  const core::TJobLinePrices r = Price("Resource", "FITTER", 2, 0, 55);
  EXPECT_DOUBLE_EQ(r.unitPrice, 55);
  EXPECT_DOUBLE_EQ(r.oldPrice, 60);
  EXPECT_DOUBLE_EQ(r.margin, 100);
  EXPECT_DOUBLE_EQ(r.extPrice, 110);

  const core::TJobLinePrices f = Price("Freeform", "X", 1, 0, 7, false);
  EXPECT_DOUBLE_EQ(f.oldPrice, 0);
  EXPECT_DOUBLE_EQ(f.discountPrice, 0);
  EXPECT_DOUBLE_EQ(f.margin, 100);
  // Markup is taken on cost, (12 - 8) / 8 = 50 %. Margin divides by the price, so a price of 0 has
  // to give 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(TJobUtils::CalcMarkupOnCost(12, 8), 50);
  EXPECT_DOUBLE_EQ(TJobUtils::CalcMarginOnPrice(0, 8), 0);
}

TEST_F(JobPricingTest, DescriptorPricesShowNoDiscount) {
  Exec(
      "INSERT INTO DESCRIPT (ID, UNITPRCE, UNITCOST, TYPES) VALUES ('PAINT', "
      "10, 2, 'FIN')");
  // The discount makes 9 out of 10, but oldPrice is also 9, so the line shows no discount. A stock
  // line keeps its old price of 20 beside 18.
  const core::TJobLinePrices p = Price("Descriptor", "PAINT", 1, 10);
  EXPECT_DOUBLE_EQ(p.unitPrice, 9);
  EXPECT_DOUBLE_EQ(p.oldPrice, 9);
  EXPECT_DOUBLE_EQ(p.discountPrice, 0);
  EXPECT_DOUBLE_EQ(p.unitCost, 2);
  PriceRow("CUSTTDTY", "TRADE", "FIN", 12, 0);
  // The row for customer type TRADE and descriptor type FIN sets the price to 12, and the 10 %
  // customer discount is not taken off it.
  EXPECT_DOUBLE_EQ(Price("Descriptor", "PAINT", 1, 10).unitPrice, 12);
}

TEST_F(JobPricingTest, CopiedLinesArePricedByTheInstalledRule) {
  // The copy is done by core code, which gets its prices through the installed rule; TearDown
  // removes it again.
  jobs::InstallJobPricingRules();
  PriceRow("CUSTITEM", "ACME", "PUMP", 17.5, 0);
  Exec(
      "INSERT INTO JOBS (JOBNO, CUSTNAME, SCUSTNAME) VALUES ('Q1', 'ACME', "
      "'ACME')");
  // The source line carries a price of 1, so 17.5 on the copy can come only from the price row,
  // and 2 x 17.5 gives 35.
  Exec(
      "INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, REFID, LINETYPE, QTY, "
      "UNITPRCE, OLDPRICE, SORTNO) VALUES "
      "(1, 'Q1', 100, 'PUMP', 'Stock', 2, 1, 1, 10)");
  core::CopyOperationLines("S1", 100, 200, 1);
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE JOBNO = 'S1'"), 17.5);
  EXPECT_DOUBLE_EQ(Number("SELECT EXTPRICE FROM JOBDETL WHERE JOBNO = 'S1'"), 35);
}

TEST_F(JobPricingTest, ALateRequestIsKeptAndAnEarlyOneGivesTheEarliestDate) {
  Exec("UPDATE ITEM SET ROL = 5 WHERE ITEMCODE = 'PUMP'");
  // The three days come back as daysSetting and set the least distance from today for a request
  // that cannot be kept.
  core::TJobUtils::SetSOPromiseDays(3);
  const base::TDateTime today = core::GetServerDate();
  jobs::TSODetlDateInfo info;
  TJobUtils::GetSODetlReqDate("PUMP", false, info, base::TDateTime(today.value + 60));
  EXPECT_TRUE(info.requestKept);
  EXPECT_EQ(info.resultDate.value, today.value + 60);
  EXPECT_GT(info.earliestDate.value, today.value);
  EXPECT_EQ(info.daysSetting, 3);

  // A date ten days in the past cannot be met, so the result becomes the earliest date, at least
  // three days from today.
  TJobUtils::GetSODetlReqDate("PUMP", false, info, base::TDateTime(today.value - 10));
  EXPECT_FALSE(info.requestKept);
  EXPECT_EQ(info.resultDate.value, info.earliestDate.value);
  EXPECT_GE(info.earliestDate.value, today.value + 3);

  // For an unknown item the requested date comes back unchanged, even though it lies in the past.
  TJobUtils::GetSODetlReqDate("NOSUCH", false, info, base::TDateTime(today.value - 10));
  EXPECT_EQ(info.resultDate.value, today.value - 10);
}

}  // namespace

namespace {

// Adds nothing to the fixture; it groups the shipping tests under their own name on the same order
// S1.
class ShippingLineTest : public JobPricingTest {};

TEST_F(ShippingLineTest, AShippingChargeAddsOneLineAtTheNextSortNumber) {
  // The blanks around the wording are there to be trimmed: the description below reads "Freight
  // SH-9".
  Exec("UPDATE SETUP SET SHIPAME = '  Freight '");
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, SUPPNAME) VALUES (1, 'TRUCK', 'HAULERS')");
  Exec("INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPMETHOD, SHIPNOKEY) VALUES (70, 'S1', 'TRUCK', 'SH-9')");
  // A rate of 2 makes foreign amounts differ from local ones. 12.345 is rounded to 12.35 first and
  // then doubled to 24.70; doubling the unrounded charge would give 24.69.
  Exec("UPDATE JOBS SET CURRATE = 2, NEEDDATE = '2026-05-04' WHERE JOBNO = 'S1'");
  Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, SQUENCES) VALUES (300, 'S1', 1)");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO) VALUES (1, 'S1', 300, 40)");
  EXPECT_FALSE(TJobUtils::HasJobDetlShipRecord(70));
  TJobUtils::CreateJobDetlShipRecord(12.345, 70);
  ASSERT_TRUE(TJobUtils::HasJobDetlShipRecord(70));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL WHERE SHIPUNIID = 70"), 1);
  EXPECT_EQ(Text("SELECT REFID || '/' || TYPES || '/' || DESCRIPT || '/' || SUPPNAME FROM JOBDETL WHERE SHIPUNIID = 70"),
            "Shipping/SHIP/Freight SH-9/HAULERS");
  EXPECT_DOUBLE_EQ(Number("SELECT QTY FROM JOBDETL WHERE SHIPUNIID = 70"), 1);
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE SHIPUNIID = 70"), 12.35);
  EXPECT_DOUBLE_EQ(Number("SELECT FXEXTPRICE FROM JOBDETL WHERE SHIPUNIID = 70"), 24.7);
  EXPECT_GT(Number("SELECT SORTNO FROM JOBDETL WHERE SHIPUNIID = 70"), 40);
  EXPECT_FALSE(Text("SELECT REQDATE FROM JOBDETL WHERE SHIPUNIID = 70").empty());

  // Rewrites the amounts of the existing line: 20 locally and, at the rate of 2, 40 in the foreign
  // currency.
  TJobUtils::UpdateJobDetlShipRecord(20, 70);
  EXPECT_DOUBLE_EQ(Number("SELECT EXTPRICE FROM JOBDETL WHERE SHIPUNIID = 70"), 20);
  EXPECT_DOUBLE_EQ(Number("SELECT FXUNITPRCE FROM JOBDETL WHERE SHIPUNIID = 70"), 40);
}

// The description is cut at sixty characters: accented wording and shipment numbers come through whole.
TEST_F(ShippingLineTest, TheDescriptionIsCutAtSixtyCharactersNotBytes) {
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, SUPPNAME) VALUES (1, 'TRUCK', 'HAULERS')");
  Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, SQUENCES) VALUES (300, 'S1', 1)");
  std::string accents, umlauts, sixty;
  for (int i = 0; i < 30; ++i) accents += "\xC3\xA9";  // 30 characters, 60 bytes
  for (int i = 0; i < 16; ++i) umlauts += "\xC3\x96";
  for (int i = 0; i < 30; ++i) sixty += "W";
  // The first text has 35 characters in 65 bytes. The second has 45 characters in 61 bytes, so a
  // cut at 60 bytes would split its last letter. The third joins two runs of 30 with a blank, 61
  // characters, and loses exactly one.
  struct Case {
    std::string wording, number, shown;
  } cases[] = {{accents, "SH-9", accents + " SH-9"},
               {std::string(28, 'x'), umlauts, std::string(28, 'x') + " " + umlauts},
               {sixty, sixty, sixty + " " + sixty.substr(0, 29)}};
  double uniid = 70;
  for (const Case& c : cases) {
    Exec("UPDATE SETUP SET SHIPAME = ?", {c.wording});
    Exec("INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPMETHOD, SHIPNOKEY) VALUES (?, 'S1', 'TRUCK', ?)", {uniid, c.number});
    TJobUtils::CreateJobDetlShipRecord(5, uniid);
    // The cast matters because std::to_string on a double would write 70.000000. Each case has its
    // own shipment number, so the query finds only its own line.
    EXPECT_EQ(Text("SELECT DESCRIPT FROM JOBDETL WHERE SHIPUNIID = " + std::to_string(static_cast<int>(uniid))),
              c.shown);
    ++uniid;
  }
}

TEST_F(ShippingLineTest, AFailingShippingChargeIsShownAndWritesNothing) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "An error occured while adding the detail line for shipping charges",
                 ui::mrOk);
  // Shipment 71 has no SHIPMASTER row. The test starts without detail lines, so a count of 0
  // proves that no partial line stays behind.
  TJobUtils::CreateJobDetlShipRecord(5, 71);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL"), 0);
}

}  // namespace
