// The tax decisions of documents and lines, the net rates the database keeps, and the tax settings' save.
#include "core/data/ledger/tax_utils.h"

#include <gtest/gtest.h>

#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/data_spc.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/tests/codes_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace core;

// Fixture that gives each test the same tax codes, customers, suppliers, items and matrix rows.
// The tests then change single rows and compare the decisions, rates or stored rows that result,
// so altering a seeded value here can change expectations in several tests at once.
class TaxServices : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    // The base fixture comes first because the inserts below need its database. The settings are
    // freed before SETUP is written, and again in TearDown, because the program-wide object keeps
    // what it has read until it is reloaded.
    CodesTest::SetUp();
    FreeTaxSettings();
    // name, non-taxable, ships taxed, rate
    for (auto [code, nonTax, ship, rate] :
         {std::tuple{"GST", "F", "F", 15.0}, {"EXEMPT", "T", "F", 0.0}, {"ITEMTAX", "F", "F", 10.0},
          {"ITEMEX", "T", "F", 0.0}, {"MTX", "F", "F", 5.0}, {"MTXNT", "T", "F", 0.0}, {"NOSHIP", "T", "F", 0.0},
          {"SHIPTAX", "F", "T", 12.0}, {"CUSTX", "F", "F", 8.0}, {"DELX", "F", "F", 9.0}, {"PURCH", "F", "F", 7.0},
          {"SUPX", "F", "F", 6.0}}) {
      // Each code starts with a stored rate of 0. Its real rate arrives through the detail line
      // below, from which the database works out the total, so GST reaches 15 by way of a STATE
      // line of 15. Codes with rate 0 get no detail line.
      Exec("insert into TAXACT (TAXACTC, NONTAX, TAXSHIP, CODETAXRATE) values (?, ?, ?, 0)", {code, nonTax, ship});
      if (rate != 0) TTaxObj::InsTaxDetail(code, "STATE", 1, rate, false, ++uid_);
    }
    // The fallbacks behind many expected results: GST for sales, PURCH for purchases and NOSHIP
    // for untaxed shipping. Basis D looks at the delivery address first, while B looks at the
    // billing customer.
    Exec("update SETUP set DEFJTAC = 'GST', DEFETAC = 'PURCH', NONTAXSHIPTAXCODE = 'NOSHIP', SALETAXBAS = 'D'");
    Exec("insert into CUST (CUSTNAME, TAXCODE) values ('ACME', 'CUSTX')");
    Exec("insert into CUST (CUSTNAME) values ('BARE')");
    Exec("insert into CUST (CUSTNAME, BILLINGCUST) values ('BILLED', 'ACME')");
    // This customer has a code but its billing customer BARE has none. Under basis B the result is
    // the default GST, which shows that the customer's own CUSTX is not used as a fallback.
    Exec("insert into CUST (CUSTNAME, TAXCODE, BILLINGCUST) values ('BILLEDBLANK', 'CUSTX', 'BARE')");
    // MATC and MATF share the group CG and differ only in the TAXMATRIX flag, so a different
    // result between them can only come from that flag. The items TAXED and FREEGRP are paired in
    // the same way.
    Exec("insert into CUST (CUSTNAME, TAXMATRIX, TAXGRP) values ('MATC', 'T', 'CG')");
    Exec("insert into CUST (CUSTNAME, TAXMATRIX, TAXGRP) values ('MATF', 'F', 'CG')");
    Exec("insert into CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, TAXCODE) values (1, 'ACME', 'Depot', 'DELX')");
    Exec("insert into CUSTDEL (CUSTDELID, CUSTNAME, DELNAME) values (2, 'ACME', 'Plain')");
    Exec("insert into SUPPLIER (SUPPNAME, TAXCODE, TAXMATRIX, TAXGRP) values ('OWNCODE', 'SUPX', 'T', 'CG')");
    Exec("insert into SUPPLIER (SUPPNAME) values ('NOCODE')");
    Exec("insert into ITEM (ITEMCODE, TAXCODE, TAXMATRIX, TAXGRP) values ('TAXED', 'ITEMTAX', 'T', 'IG')");
    Exec("insert into ITEM (ITEMCODE, TAXCODE, TAXMATRIX, TAXGRP) values ('FREEGRP', 'ITEMTAX', 'F', 'IG')");
    Exec("insert into ITEM (ITEMCODE, TAXCODE, TAXMATRIX, TAXGRP) values ('EXITEM', 'ITEMEX', 'T', 'NG')");
    Exec("insert into ITEM (ITEMCODE) values ('PLAIN')");
    Exec("insert into DESCRIPT (ID, TYPES, TAXCODE) values ('FREIGHT', 'SHIP', null)");
    Exec("insert into DESCRIPT (ID, TYPES, TAXCODE, TAXMATRIX, TAXGRP) values ('LABOUR', 'LAB', 'ITEMTAX', 'T', "
         "'IG')");
    // A matrix row joins a company group and an item group to one code: CG with IG gives the
    // taxable MTX, and CG with NG gives GST.
    Exec("insert into TAXTABLE (TAXUID, COMPGRP, ITEMGRP, ACTCODE) values (1, 'CG', 'IG', 'MTX')");
    Exec("insert into TAXTABLE (TAXUID, COMPGRP, ITEMGRP, ACTCODE) values (2, 'CG', 'NG', 'GST')");
  }
  void TearDown() override {
    FreeTaxSettings();
    CodesTest::TearDown();
  }
  // Joins the code and the number of its origin, so one comparison checks both what was chosen and
  // why. DELX taken from a delivery address reads "DELX/4".
  static std::string Decision(const TTaxInfo& info) { return info.Code + "/" + std::to_string(info.Origin); }
  // Incremented before use, so seeded detail lines have UIDs from 1001 upward and do not collide
  // with the small UIDs that tests write by hand.
  double uid_ = 1000;
};

// The number after the slash tells the source: 1 the default sales code, 2 the default purchase
// code, 3 the customer, 4 the delivery address, 5 the supplier and 10 the billing customer. Depot
// belongs to ACME, so naming it for BARE finds no address and ends at GST/1. An address without a
// code, such as Plain, falls back to the customer's.
TEST_F(TaxServices, TheDocumentCodeOfACustomerOrSupplier) {
  struct Case {
    const char *basis, *customer, *delivery, *expected;
  } cases[] = {
      {"D", "ACME", "Depot", "DELX/4"},  {"D", "ACME", "", "CUSTX/3"},    {"D", "ACME", "Plain", "CUSTX/3"},
      {"D", "BARE", "Depot", "GST/1"},   {"D", "BARE", "", "GST/1"},      {"B", "BILLED", "", "CUSTX/10"},
      {"B", "BILLEDBLANK", "", "GST/1"}, {"B", "ACME", "Depot", "CUSTX/3"}, {"B", "BARE", "", "GST/1"},
  };
  for (const Case& c : cases) {
    // The basis is written straight to the table, so the settings object has to be reloaded before
    // the lookup or it would still hold the basis of the previous case.
    Exec("update SETUP set SALETAXBAS = ?", {c.basis});
    ReloadTaxSettings();
    TTaxInfo info;
    TTaxObj::GetCustomerTaxInfo(c.customer, c.delivery, info);
    EXPECT_EQ(Decision(info), c.expected) << c.basis << " " << c.customer << " " << c.delivery;
  }
  TTaxInfo info;
  TTaxObj::GetSupplierTaxInfo("OWNCODE", info);
  EXPECT_EQ(Decision(info), "SUPX/5");
  TTaxObj::GetSupplierTaxInfo("NOCODE", info);
  EXPECT_EQ(Decision(info), "PURCH/2");
  // PURCH was seeded with one detail line of 7, so the rate is a percentage and not a fraction.
  EXPECT_DOUBLE_EQ(info.Rate, 7);
  EXPECT_FALSE(info.NonTaxable);
}

// Further origins appear here: 6 the item, 7 the descriptor, 8 the matrix, 9 the document code and
// 11 the non-taxable shipping code. For MATC, GST and TAXED, the groups CG and IG lead to MTX,
// which goes ahead of the item's ITEMTAX. Under the non-taxable EXEMPT both MTX and ITEMTAX are
// taxable, so neither replaces it and the line stays at EXEMPT/9.
TEST_F(TaxServices, TheCodeOfADocumentLine) {
  struct Case {
    const char *customer, *docCode;
    int kind;
    const char *line, *expected;
  } cases[] = {
      {"BARE", "EXEMPT", tlkStock, "TAXED", "EXEMPT/9"},       // a non-taxable document keeps its code
      {"BARE", "GST", tlkStock, "TAXED", "ITEMTAX/6"},         // a taxable one gives way to the item's
      {"BARE", "EXEMPT", tlkStock, "EXITEM", "ITEMEX/6"},      // a non-taxable item code may replace it
      {"BARE", "GST", tlkStock, "PLAIN", "GST/9"},             // an item without a code
      {"MATC", "GST", tlkStock, "TAXED", "MTX/8"},             // both sides in the matrix
      {"MATF", "GST", tlkStock, "TAXED", "ITEMTAX/6"},         // the customer's group does not count
      {"MATC", "GST", tlkStock, "FREEGRP", "ITEMTAX/6"},       // nor the item's
      {"MATC", "EXEMPT", tlkStock, "TAXED", "EXEMPT/9"},       // a taxable matrix code is passed over
      {"MATC", "GST", tlkStock, "EXITEM", "GST/8"},            // the matrix row of the other group
      {"MATC", "GST", tlkDescriptor, "LABOUR", "MTX/8"},
      {"BARE", "GST", tlkDescriptor, "LABOUR", "ITEMTAX/7"},
      {"BARE", "GST", tlkDescriptor, "FREIGHT", "NOSHIP/11"},  // a shipping descriptor under a code that does not
      {"BARE", "SHIPTAX", tlkDescriptor, "FREIGHT", "SHIPTAX/9"},
      {"MATC", "GST", tlkOther, "Freight", "GST/9"},
      {"BARE", "GST", tlkOther, "Shipping", "NOSHIP/11"},
      {"BARE", "SHIPTAX", tlkOther, "Shipping", "SHIPTAX/9"},
  };
  for (const Case& c : cases) {
    TTaxInfo info;
    TTaxObj::GetSalesLineTaxInfo(c.customer, c.docCode, info, c.kind, c.line);
    EXPECT_EQ(Decision(info), c.expected) << c.customer << " " << c.docCode << " " << c.line;
  }
  // Without a non-taxable shipping code the shipping line keeps the document code.
  Exec("update SETUP set NONTAXSHIPTAXCODE = null");
  // The lines above were decided with NOSHIP in the settings, so the null just written counts only
  // after a reload.
  ReloadTaxSettings();
  TTaxInfo info;
  TTaxObj::GetSalesLineTaxInfo("BARE", "GST", info, tlkOther, "Shipping");
  EXPECT_EQ(Decision(info), "GST/9");
  // Purchase lines: the supplier's matrix group, and none for other kinds.
  TTaxObj::GetPurchaseLineTaxInfo("OWNCODE", "SUPX", info, tlkStock, "TAXED");
  EXPECT_EQ(Decision(info), "MTX/8");
  // A line of another kind has no item group to look up, so the answer is an empty code even
  // though the text names an existing item.
  EXPECT_EQ(TTaxObj::GetSuppMatrixTaxCode("OWNCODE", "TAXED", tlkOther), "");
  // An unknown code is non-taxable at rate 0.
  TTaxObj::GetTaxCodeInfo("NOSUCH", info);
  EXPECT_EQ(info.Code, "NOSUCH");
  EXPECT_TRUE(info.NonTaxable);
  EXPECT_EQ(info.Rate, 0);
}

// A line's codes and their facts come from one read; each chosen code carries the facts GetTaxCodeInfo
// reads for it, however the line's own code is stored.
TEST_F(TaxServices, ALineTakesTheFactsOfTheCodeItStandsOnHoweverItsOwnCodeIsStored) {
  // The stored codes differ from ITEMTAX only by blanks, trailing here and leading in the next
  // row. Both must still find the rate and flags of ITEMTAX, and a code made of blanks alone must
  // count as no code.
  Exec("insert into ITEM (ITEMCODE, TAXCODE) values ('PADDED', 'ITEMTAX   ')");
  Exec("insert into ITEM (ITEMCODE, TAXCODE) values ('LEADING', '  ITEMTAX')");
  Exec("insert into ITEM (ITEMCODE, TAXCODE) values ('UNKNOWN', 'NOSUCH')");
  Exec("insert into ITEM (ITEMCODE, TAXCODE) values ('BLANKCODE', '   ')");
  // The descriptor has a taxable code of its own, yet the expected result is NOSHIP/11: under a
  // document code that does not tax shipping, the shipping rule goes ahead of the descriptor's
  // code.
  Exec("insert into DESCRIPT (ID, TYPES, TAXCODE) values ('CARRIAGE', ' SHIP ', 'ITEMTAX')");
  struct Case {
    bool purchase;
    const char *party, *docCode;
    int kind;
    const char *line, *expected;
  } cases[] = {
      {false, "BARE", "GST", tlkStock, "PADDED", "ITEMTAX/6"},
      {true, "NOCODE", "PURCH", tlkStock, "LEADING", "ITEMTAX/6"},
      {false, "BARE", "EXEMPT", tlkStock, "UNKNOWN", "NOSUCH/6"},  // an unknown code is non-taxable
      {true, "NOCODE", "PURCH", tlkStock, "UNKNOWN", "NOSUCH/6"},
      {false, "BARE", "GST", tlkStock, "BLANKCODE", "GST/9"},
      {true, "NOCODE", "PURCH", tlkStock, "NOSUCHITEM", "PURCH/9"},
      {true, "OWNCODE", "SUPX", tlkStock, "TAXED", "MTX/8"},
      {true, "OWNCODE", "SUPX", tlkStock, "EXITEM", "GST/8"},
      {true, "OWNCODE", "SUPX", tlkDescriptor, "LABOUR", "MTX/8"},
      {true, "NOCODE", "PURCH", tlkDescriptor, "LABOUR", "ITEMTAX/7"},
      {false, "BARE", "GST", tlkDescriptor, "CARRIAGE", "NOSHIP/11"},  // the type is read trimmed
      {false, "BARE", "GST", tlkDescriptor, "NOSUCHDESC", "GST/9"},
  };
  for (const Case& c : cases) {
    TTaxInfo info;
    // Both branches fill the same structure, so sales and purchase lines are held to the same
    // checks below.
    if (c.purchase) TTaxObj::GetPurchaseLineTaxInfo(c.party, c.docCode, info, c.kind, c.line);
    else TTaxObj::GetSalesLineTaxInfo(c.party, c.docCode, info, c.kind, c.line);
    EXPECT_EQ(Decision(info), c.expected) << c.party << " " << c.docCode << " " << c.line;
    // Reads the chosen code again on its own and compares rate and flags. A line that picked the
    // right code but kept the facts of the document's code would pass the decision check and fail
    // here.
    TTaxInfo read;
    TTaxObj::GetTaxCodeInfo(info.Code, read);
    EXPECT_EQ(info.Rate, read.Rate) << c.line;
    EXPECT_EQ(info.NonTaxable, read.NonTaxable) << c.line;
    EXPECT_EQ(info.ShipTaxed, read.ShipTaxed) << c.line;
  }
  // The matrix lookups are also called directly. They return the bare code, or an empty string
  // when one side has its matrix flag off, as MATF has.
  EXPECT_EQ(TTaxObj::GetSuppMatrixTaxCode("OWNCODE", "TAXED", tlkStock), "MTX");
  EXPECT_EQ(TTaxObj::GetCustMatrixTaxCode("MATC", "LABOUR", tlkDescriptor), "MTX");
  EXPECT_EQ(TTaxObj::GetCustMatrixTaxCode("MATF", "TAXED", tlkStock), "");
}

// Follows one code with two detail lines through insert, update, proportion, deletion and
// clearing. The steps build on each other, so each expected figure depends on the changes before
// it.
TEST_F(TaxServices, TheDatabaseKeepsNetRatesAndTheCodesTotal) {
  Exec("insert into TAXACT (TAXACTC, NONTAX) values ('COMPOUND', 'F')");
  // XG and YG appear in no other row, so the stored procedure can reach only COMPOUND through
  // them.
  Exec("insert into TAXTABLE (TAXUID, COMPGRP, ITEMGRP, ACTCODE) values (3, 'XG', 'YG', 'COMPOUND')");
  const auto check = [this](double line2, double total) {
    EXPECT_NEAR(Number("select TAXRATE from TAXDETAIL where UID = 2"), line2, 1e-9);
    TTaxInfo info;
    TTaxObj::GetTaxCodeInfo("COMPOUND", info);
    EXPECT_NEAR(info.Rate, total, 1e-9);
    EXPECT_NEAR(TTaxObj::GetTaxCodeRate("COMPOUND"), total, 1e-9);
    db::TStoredProc& matrix = DataSpc().spcGetTax;
    // The parameters are set by name, because the procedure declares the item group before the
    // company group and the two are easily swapped by position.
    matrix.ParamByName("ITEMGRP").SetAsString("YG");
    matrix.ParamByName("COMPGRP").SetAsString("XG");
    EXPECT_NEAR(ExecProcForNumber(matrix, "TAXRATE"), total, 1e-9);
  };
  EXPECT_EQ(TTaxObj::GetNextLinOrder("COMPOUND"), 1);
  // The authority exists with its print flag on, but no detail line names it yet, so it still
  // counts as unused.
  Exec("insert into TAXAUTHRT (TAXAUTH, POD, UID) values ('CITY', 'T', 1)");
  EXPECT_FALSE(TTaxObj::TaxAuthUsed("CITY"));
  ASSERT_TRUE(TTaxObj::InsTaxDetail("COMPOUND", "STATE", 1, 5, false, 1));
  ASSERT_TRUE(TTaxObj::InsTaxDetail("COMPOUND ", "CITY", TTaxObj::GetNextLinOrder("COMPOUND"), 10, true, 2));
  EXPECT_EQ(TTaxObj::GetNextLinOrder("COMPOUND"), 3);
  check(10.5, 15.5);  // tax on tax: 10 x (1 + 5 / 100)
  EXPECT_EQ(Text("select list(TAXACTC || ':' || POD || ':' || TAXRATER, ',') from (select * from TAXDETAIL "
                 "where UID in (1, 2) order by UID)"),
            "COMPOUND:F:5.000000000000000,COMPOUND:T:10.00000000000000");  // the authority's print flag copied
  EXPECT_TRUE(TTaxObj::TaxAuthUsed("CITY"));
  // The flags are active, taxes shipping and non-taxable, in that order, and the text below shows
  // them stored as F, T and F.
  TTaxObj::UpdTaxCode("COMPOUND", "Compound", false, true, false);
  EXPECT_EQ(Text("select DESCRIPT || TAXACT_ACTIVE || TAXSHIP || NONTAX from TAXACT where TAXACTC = 'COMPOUND'"),
            "CompoundFTF");
  EXPECT_TRUE(TTaxObj::IsShippingTaxable("COMPOUND"));
  // The same total as a fraction: 15.5 / 100 = 0.155.
  EXPECT_NEAR(TTaxObj::GetTaxCodeRateFraction("COMPOUND"), 0.155, 1e-12);
  TTaxObj::UpdTaxDetail("STATE", false, 6, 1);
  check(10.6, 16.6);
  TTaxObj::UpdTaxDetail("CITY", false, 10, 2);
  check(10, 16);
  TTaxObj::UpdTaxDetail("CITY", true, 10, 2);
  Exec("update TAXDETAIL set PROPORTION = 0.5 where UID = 1");
  check(10.3, 13.3);
  TTaxObj::DeleteTaxCodeDetail("COMPOUND", 1);
  check(10, 10);
  TTaxObj::ClearTaxDetlRates("COMPOUND");
  check(0, 0);
  // A detail line needs an existing code; otherwise the insert reports false.
  EXPECT_FALSE(TTaxObj::InsTaxDetail("NOSUCH", "CITY", 1, 10, false, 3));
  // Codes are compared without surrounding blanks and without regard to case, so " gst " clashes
  // with GST. The accepted code below is stored trimmed, as is its description.
  EXPECT_FALSE(TTaxObj::InsTaxCode(" gst ", "again", true, false, false));
  EXPECT_TRUE(TTaxObj::InsTaxCode(" NEW ", " New code ", true, true, false));
  EXPECT_EQ(Text("select TAXACTC || '|' || DESCRIPT || '|' || CODETAXRATE || TAXSHIP || NONTAX || TAXACT_ACTIVE "
                 "from TAXACT where TAXACTC = 'NEW'"),
            "NEW|New code|0.000000000000000TFT");
  EXPECT_EQ(TTaxObj::OriginToStr(8), "Tax group matrix");
  EXPECT_EQ(TTaxObj::OriginToStr(42), "");
}

// The failure and a good change share one transaction, to show that an error in the middle of
// recomputing does not switch recomputing off for the statements that follow.
TEST_F(TaxServices, AFailedRecomputationLeavesLaterChangesOfTheTransactionRecomputed) {
  Exec("insert into TAXACT (TAXACTC, NONTAX) values ('HUGE', 'F')");
  Exec("insert into TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) values (1, 'HUGE', 'A', 1e300, 1)");
  Company().StartTransaction();
  // Tax on a rate of 1e300 % overflows.
  EXPECT_ANY_THROW(Exec("insert into TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, TAXONTAX, LINORDER) values "
                        "(2, 'HUGE', 'B', 1e300, 'T', 2)"));
  // GST has the single line of 15 from the fixture. Its stored total must move to 20 although an
  // earlier statement of this transaction failed.
  Exec("update TAXDETAIL set TAXRATER = 20 where TAXACTC = 'GST'");
  Company().Commit();
  EXPECT_DOUBLE_EQ(Number("select CODETAXRATE from TAXACT where TAXACTC = 'GST'"), 20);
  // Only the failed insert was undone, so the first line of HUGE is still there after the commit.
  EXPECT_EQ(Number("select count(*) from TAXDETAIL where TAXACTC = 'HUGE'"), 1);
}

// A customer that names the new default code needs no code of its own, so saving the settings
// blanks it. Both changes must succeed or fail together.
TEST_F(TaxServices, ANewDefaultSalesCodeClearsTheCustomersThatNamedItWithTheSave) {
  Exec("update CUST set TAXCODE = 'CUSTX' where CUSTNAME in ('BARE', 'MATC')");
  Exec("insert into CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, TAXCODE) values (3, 'BARE', 'Yard', 'CUSTX')");
  Exec("insert into CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, TAXCODE) values (4, 'BILLED', 'Yard', 'CUSTX')");
  Exec("update CUST set TAXCODE = 'GST' where CUSTNAME = 'BILLED'");
  // Loads the program-wide settings before the save, so the check near the end can show that they
  // still hold the old default.
  GetTaxSettings();
  auto settings = TTableRowObj::Create<TTaxSettingsObj>();
  settings->SetColumnString(TTaxSettingsObj::colDefJTac, "CUSTX");
  // A write that fails leaves the customers as they were.
  Company().ExecuteImmediate(
      "create exception E_NO_SETUP 'no'");
  Company().ExecuteImmediate(
      "create trigger SETUP_BU_TEST for SETUP before update as begin exception E_NO_SETUP; end");
  EXPECT_ANY_THROW(settings->Save());
  // The four are ACME and BILLEDBLANK from the fixture and BARE and MATC from the update above.
  // All must survive the failed save.
  EXPECT_EQ(Number("select count(*) from CUST where TAXCODE = 'CUSTX'"), 4);
  Company().ExecuteImmediate("drop trigger SETUP_BU_TEST");
  // The same object is saved again once the trigger is gone, so its pending change has to outlast
  // the failed attempt.
  ASSERT_TRUE(settings->Save());
  EXPECT_EQ(Number("select count(*) from CUST where TAXCODE = 'CUSTX'"), 0);
  // The address of a customer whose own code went becomes default; one under another code keeps its own.
  EXPECT_EQ(Text("select list(CUSTNAME || ':' || coalesce(TAXCODE, '-'), ',') from (select CUSTNAME, TAXCODE "
                 "from CUSTDEL where DELNAME = 'Yard' order by CUSTNAME)"),
            "BARE:-,BILLED:CUSTX");
  EXPECT_EQ(Text("select DEFJTAC from SETUP"), "CUSTX");
  // This call gives the saved code while the program-wide object still gives the old one, so the
  // two can differ between a save and a reload.
  EXPECT_EQ(TTaxObj::GetDefaultSalesTaxCode(), "CUSTX");
  EXPECT_EQ(GetTaxSettings().DefaultSalesTaxCode(), "GST");  // the program-wide object until reloaded
  EXPECT_EQ(ReloadTaxSettings().DefaultSalesTaxCode(), "CUSTX");
}

TEST_F(TaxServices, SettingsThatCannotBeSaved) {
  struct Case {
    int column;
    const char *value, *reason;
  } cases[] = {
      {TTaxSettingsObj::colDefETac, "GONE", "\"GONE\" is not a valid Tax Code.  It may have\r\nbeen deleted by another user."},
      {TTaxSettingsObj::colDefJTac, "GONE", "\"GONE\" is not a valid Tax Code.  It may have\r\nbeen deleted by another user."},
      {TTaxSettingsObj::colSaleTaxBas, "X",
       "The Sales Tax Basis must be set to Billing or Delivery, \"X\" is invalid.\""},
  };
  for (const Case& c : cases) {
    // A fresh object for each case, so one bad column is tested at a time and the reason in the
    // message belongs to it.
    auto settings = TTableRowObj::Create<TTaxSettingsObj>();
    settings->SetColumnString(c.column, c.value);
    try {
      settings->Save();
      // Reached only if the save went through. Without it, a missing exception would let the case
      // pass unnoticed.
      ADD_FAILURE() << c.value;
    } catch (const ETableRowValidateException& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Sorry - Save failed: ") + c.reason);
    }
  }
  // Adds 90 to the 15 of GST, giving 105 percent. Settings with that default sales code are
  // refused, and the rate reads 1.05 because these two getters give fractions.
  TTaxObj::InsTaxDetail("GST", "CITY", 2, 90, false, 99);
  auto settings = TTableRowObj::Create<TTaxSettingsObj>();
  EXPECT_THROW(settings->Save(), ETableRowValidateException);
  EXPECT_DOUBLE_EQ(settings->GetDefaultPurchaseTaxRate(), 0.07);
  EXPECT_DOUBLE_EQ(settings->GetDefaultSalesTaxRate(), 1.05);
}

// While the code is set the check passes without a dialog. Once it is null, the check warns and
// answers false.
TEST_F(TaxServices, NewSalesOrdersNeedANonTaxableShippingCode) {
  EXPECT_TRUE(CheckNonTaxShipCodeSet());
  Exec("update SETUP set NONTAXSHIPTAXCODE = null");
  // The scripted answer must be in place before the second call, which shows the warning and waits
  // for a button.
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "UPDATE REQUIREMENT: A new 'Non-Tax Code' for shipping charges",
                 ui::mrOk);
  EXPECT_FALSE(CheckNonTaxShipCodeSet());
}

}  // namespace

namespace {

// Each pass creates FREECODE, names it in one place, expects the deletion to be refused with that
// place in the message, removes the use and then expects the deletion to work.
TEST_F(TaxServices, ACodeStillNamedAnywhereIsKeptAndTheFirstPlaceFoundNamed) {
  struct Case {
    const char *use, *undo;  // a row that names FREECODE, and its removal
    const char* place;
  } cases[] = {
      {"insert into SUPPLIER (SUPPNAME, TAXCODE) values ('S1', 'FREECODE')", "delete from SUPPLIER where SUPPNAME = 'S1'",
       "Supplier"},
      {"insert into PORDER (PONUM, TAXBAC) values ('P1', 'FREECODE')", "delete from PORDER", "Purchase Order"},
      {"insert into CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, TAXCODE) values (9, 'BARE', 'D', 'FREECODE')",
       "delete from CUSTDEL where CUSTDELID = 9", "Customer"},
      {"insert into JOBDETL (JOBDETNO, JOBNO, TAXACTC) values (9, 'J9', 'FREECODE')", "delete from JOBDETL",
       "Sales Order"},
      {"insert into INVDETLTAX (INVDETLTAX_ID, ITEMHUNO, TAXACTC) values (9, 9, 'FREECODE')", "delete from INVDETLTAX",
       "Sales Order Invoice"},
      {"insert into EXPENSEDETL (EXPENSENO, TAXACTC) values (9, 'FREECODE')", "delete from EXPENSEDETL",
       "Supplier Invoice"},
      {"insert into SHIPMASTER (UNIID, TAXACTC) values (9, 'FREECODE')", "delete from SHIPMASTER",
       "Sales Order Shipment"},
      {"insert into ITEM (ITEMCODE, TAXCODE) values ('I9', 'FREECODE')", "delete from ITEM where ITEMCODE = 'I9'",
       "Item Master"},
      {"update SETUP set NONTAXSHIPTAXCODE = 'FREECODE'", "update SETUP set NONTAXSHIPTAXCODE = 'NOSHIP'",
       "Non-Tax Shipping Tax Code"},
  };
  for (const Case& c : cases) {
    Exec("insert into TAXACT (TAXACTC, NONTAX) values ('FREECODE', 'T')");
    // A detail line of rate 0 gives the later deletion something to remove besides the code
    // itself, which the last count of the loop checks.
    TTaxObj::InsTaxDetail("FREECODE", "STATE", 1, 0, false, ++uid_);
    Exec(c.use);
    // One case names the code in SETUP, so the settings are reloaded after the use and again after
    // its removal.
    ReloadTaxSettings();
    ErrorBoxes.clear();
    EXPECT_FALSE(TTaxObj::DeleteTaxCode("FREECODE")) << c.place;
    EXPECT_EQ(ErrorBoxes, std::vector<std::string>{std::string("Cannot delete the Tax Code \"FREECODE\".  It is found in ") +
                                                    c.place + "."});
    EXPECT_EQ(Number("select count(*) from TAXACT where TAXACTC = 'FREECODE'"), 1) << c.place;
    Exec(c.undo);
    ReloadTaxSettings();
    ErrorBoxes.clear();
    ASSERT_TRUE(TTaxObj::DeleteTaxCode("FREECODE")) << c.place;
    EXPECT_TRUE(ErrorBoxes.empty());
    EXPECT_EQ(Number("select count(*) from TAXDETAIL where TAXACTC = 'FREECODE'"), 0);
  }
  // A code in the matrix and used by a supplier names the matrix, which is counted first.
  Exec("update SUPPLIER set TAXCODE = 'GST' where SUPPNAME = 'NOCODE'");
  ErrorBoxes.clear();
  EXPECT_FALSE(TTaxObj::DeleteTaxCode("GST"));
  // In the seeded rows PURCH is named only by the purchase default in SETUP, so the message names
  // that setting.
  EXPECT_FALSE(TTaxObj::DeleteTaxCode("PURCH"));
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{
                            "Cannot delete the Tax Code \"GST\".  It is found in Tax Group Matrix.",
                            "Cannot delete the Tax Code \"PURCH\".  It is found in Purchase Order Default Tax Code."}));
}

}  // namespace
