/*
 * Runs four MRP lookup screens against real database rows, then checks the supplier price cell as
 * a plain function. The screen tests insert their rows through the fixture's helpers, create a
 * screen with New, narrow it through its setters or search, and compare one column of the listed
 * rows with the expected names. Most of the rows are there to be left out, each failing a
 * different condition, so a dropped condition shows up as an extra name.
 */
#include "areas/mrp/plan/mrp_plan_lookups.h"

#include <gtest/gtest.h>

#include "core/ui/tests/lookup_screen_fixture.h"

using namespace mrp;
using lookup_tests::Names;

namespace {

class MRPPlanLookups : public lookup_tests::LookupScreenTest {
 protected:
  // A null inactive pointer is stored as SQL NULL, which is a separate case from the text "F".
  void JobType(const std::string& type, const std::string& descript, const char* inactive,
               const std::string& group = "Make Jobs") {
    Exec("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP, ISINACTIVE) VALUES (?, ?, ?, ?)",
         {type, descript, group, inactive ? base::Variant(std::string(inactive)) : base::Variant()});
  }
  void Supplier(const std::string& name, const std::string& status = "Active") {
    Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME, SUPPSTATUS) VALUES (?, ?, ?)", {name, name + " T", status});
  }
  // The item is fixed to P1, so lines differ only by level, supplier, group and converted flag.
  void Plan(double id, double level, const std::string& supplier, int group, int converted) {
    Exec("INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_SUPPLIER, MRPPLAN_GROUPNO, "
         "MRPPLAN_CONVERTED) VALUES (?, ?, 'P1', ?, ?, ?)",
         {id, level, supplier, group, converted});
  }
  // The type decides whether name holds a supplier or a manufacturer, since both kinds of card
  // share XITEMCODES.
  void CrossRef(double id, const std::string& type, const std::string& item, const std::string& name,
                const std::string& ref) {
    Exec("INSERT INTO XITEMCODES (UNUM, XTYPE, LINKCODE, CORSNAME, REFCODE) VALUES (?, ?, ?, ?, ?)",
         {id, type, item, name, ref});
  }
};

TEST_F(MRPPlanLookups, ActiveOnlyJobTypesAreMakeJobTypesMatchingTheSearch) {
  // For the search "AB", ABM and XAB match by code and DESC only through "fABricate". PLAIN
  // matches nowhere, ABOLD is inactive and ABSO belongs to another class group.
  JobType("ABM", "assembly", "F");
  JobType("XAB", "null reads active", nullptr);
  JobType("ABOLD", "old", "T");
  JobType("PLAIN", "not matching", "F");
  JobType("ABSO", "a sales type", "F", "Sales Orders");
  JobType("DESC", "fABricate", "F");
  auto* lookup = New<TFrmPopDrpJobTypeLook>();
  lookup->SetActiveOnly(true);
  EXPECT_FALSE(lookup->chxActive->Visible());
  lookup->SearchContains("AB");
  EXPECT_EQ(Column(*lookup, "JOBTYPE"), (Names{"ABM", "DESC", "XAB"}));
  // JTACTIVE is the reverse of ISINACTIVE, so both "F" and NULL come out as "T".
  EXPECT_EQ(Column(*lookup, "JTACTIVE"), (Names{"T", "T", "T"}));
  lookup->SearchContains("it's");  // a quote stays one literal
  EXPECT_NE(sent_.back().find("CONTAINING 'IT''S'"), std::string::npos) << sent_.back();
  // The search is still "it's", which ABM does not match, so validating a key ignores the search
  // text as well as letter case.
  EXPECT_TRUE(lookup->ValidateKey("abm"));
  EXPECT_FALSE(lookup->ValidateKey("ABSO"));  // not a make-job type, whatever the filters
}

TEST_F(MRPPlanLookups, UntickingActiveAloneTicksInactiveAndListsTheInactiveTypes) {
  JobType("ACT", "a", "F");
  JobType("OLD", "o", "T");
  auto* lookup = New<TFrmPopDrpJobTypeLook>();
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "JOBTYPE"), (Names{"ACT"}));
  lookup->chxActive->UserClick();
  EXPECT_TRUE(lookup->chxInactive->Checked());
  EXPECT_EQ(Column(*lookup, "JOBTYPE"), (Names{"OLD"}));
}

TEST_F(MRPPlanLookups, TheFilterListsActiveSuppliersOfOpenLinesOfTheLevelAndGroup) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('P1', 'p')");
  for (const char* s : {"PLANNED", "CONVERTED", "NOACTION", "OTHERLEVEL"}) Supplier(s);
  Supplier("HELD", "Non-Active");
  Plan(1, 10, "PLANNED", 0, 0);
  // A second open line for the same supplier, level and group must not list PLANNED twice.
  Plan(2, 10, "PLANNED", 0, 0);
  Plan(3, 10, "CONVERTED", 0, 1);
  Plan(4, 10, "NOACTION", 1, 0);
  Plan(5, 11, "OTHERLEVEL", 0, 0);
  // HELD has an open line on the right level and group, so only its supplier status keeps it out.
  Plan(6, 10, "HELD", 0, 0);
  auto* lookup = New<TFrmPopDrpSuppMRPLook>();
  lookup->SetLevelId(10);
  lookup->SetGroup(0);
  EXPECT_EQ(Column(*lookup, "SUPPNAME"), (Names{"PLANNED"}));
  lookup->SetGroup(1);
  EXPECT_EQ(Column(*lookup, "SUPPNAME"), (Names{"NOACTION"}));
  // A new line shows at the next setter without any other change.
  Plan(7, 10, "CONVERTED", 1, 0);
  lookup->SetGroup(1);
  EXPECT_EQ(Column(*lookup, "SUPPNAME"), (Names{"CONVERTED", "NOACTION"}));
}

TEST_F(MRPPlanLookups, LineListsShowOnlyTheItemsActiveLineCardsAndManufacturers) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MANUFACTURER) VALUES ('P1', 'p', 'Beta Corp')");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('BARE', 'b')");
  Supplier("SA");
  Supplier("SOLD", "Non-Active");
  Supplier("SOTHER");
  CrossRef(1, "Supplier", "P1", "SA", "SA-1");
  CrossRef(2, "Supplier", "P1", "SOLD", "SO-1");
  // This card belongs to BARE, so SOTHER appearing under P1 would mean the item filter was lost.
  CrossRef(3, "Supplier", "BARE", "SOTHER", "X");
  for (const char* m : {"Alpha Inc", "Beta Corp", "Gamma"})
    Exec("INSERT INTO MANUFACTURERS (MANUNAME) VALUES (?)", {std::string(m)});
  CrossRef(4, "Manufacturer", "P1", "Alpha Inc", "A-9");
  CrossRef(5, "Manufacturer", "P1", "Beta Corp", "B-9");
  auto* supp = New<TFrmPopDrpSuppMRPLineLook>();
  supp->SetItem("P1");
  EXPECT_EQ(Column(*supp, "SUPPNAME"), (Names{"SA"}));
  EXPECT_EQ(Column(*supp, "REFCODE"), (Names{"SA-1"}));
  // An item without cards must give an empty list, not every supplier.
  supp->SetItem("NOCARDS");
  EXPECT_EQ(Column(*supp, "SUPPNAME"), Names{});
  auto* mfg = New<TFrmPopDrpMfgMRPLineLook>();
  mfg->SetItem("P1");
  EXPECT_EQ(Column(*mfg, "MANUNAME"), (Names{"Alpha Inc", "Beta Corp"}));
  // The "Y" marks the manufacturer named on the ITEM row itself, here Beta Corp.
  EXPECT_EQ(Column(*mfg, "ISDEFAULT"), (Names{"", "Y"}));
  EXPECT_EQ(mfg->SearchKey("beta"), 1);
  EXPECT_TRUE(mfg->ValidateKey("alpha inc"));
  mfg->SetItem("BARE");
  EXPECT_EQ(Column(*mfg, "MANUNAME"), Names{});
}

}  // namespace

namespace {

// Type 0 gives no text, types 3 and 4 give "Formula", and types 1 and 2 show the amount. Foreign
// is set only when an amount is shown in a currency other than home, so the EUR formula stays
// false. The code replaces the symbol only for a foreign amount: "EUR 1.2500", but still "$1.2500"
// for home.
TEST(MRPSuppPriceCell, ByPriceOriginAndCurrency) {
  struct Case {
    int priceType;
    const char *currency, *symbol;
    bool showCode, home;
    const char* text;
    bool foreign;
  } cases[] = {
      {0, "USD", "$", false, true, "", false},           {3, "EUR", "E", false, false, "Formula", false},
      {4, "USD", "$", false, true, "Formula", false},    {1, "USD", "$", false, true, "$1.2500", false},
      {1, "EUR", "E", false, false, "E1.2500", true},    {2, "EUR", "E", true, false, "EUR 1.2500", true},
      {1, "USD", "$", true, true, "$1.2500", false},
  };
  for (const Case& c : cases) {
    const TSuppPriceCell cell = SuppPriceCell(c.priceType, 1.25, c.currency, c.symbol, c.showCode, c.home, 4);
    EXPECT_EQ(cell.Text, c.text) << c.priceType << c.currency << c.showCode;
    EXPECT_EQ(cell.Foreign, c.foreign) << c.priceType << c.currency;
  }
}

}  // namespace
