/*
 * Runs the lookups for customers, suppliers, jobs, tasks and items, the generic SQL lookup and the
 * query lookup window against inserted rows. The usual pattern is to insert rows on both sides of
 * a filter, create a lookup, search, and compare the keys listed; ValidateKey is then asked about
 * keys that were not searched for, as it must judge the key itself. The query lookup is modal, so
 * its tests first register a script that reads the window while it is open and closes it. The last
 * test queries a stored procedure directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/settings/number_display_formats.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/job_lookups.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/tests/lookup_screen_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

using lookup_tests::Names;

// A fresh company database with a few master rows, and a shown screen that owns the lookups.
class StandardLookups : public lookup_tests::LookupScreenTest {
 protected:
  static Names Keys(TFrmPopDrpSQLLookup& lookup, const std::string& field) { return Column(lookup, field); }
};

TEST_F(StandardLookups, CustomersWithAQuoteAreFoundAndMakeJobTypesNeverListed) {
  Exec("INSERT INTO CUSTTYPE (CUSTTYPE, MAKEJOB_TYPE) VALUES ('RETAIL', 'F')");
  Exec("INSERT INTO CUSTTYPE (CUSTTYPE, MAKEJOB_TYPE) VALUES ('STOCK', 'T')");
  for (auto [name, type] : {std::pair{"O'Brien Ltd", "RETAIL"}, {"Obelix", "RETAIL"}, {"O'Bvious Stock", "STOCK"}})
    Exec("INSERT INTO CUST (CUSTNAME, TYPES, CUSTSTATUS) VALUES (?, ?, 'Active')", {name, type});
  // This customer has no type row to join to, and the filter on MAKEJOB_TYPE must not lose it.
  Exec("INSERT INTO CUST (CUSTNAME, CUSTSTATUS) VALUES ('Untyped Traders', 'Active')");
  auto* lookup = New<TFrmPopDrpCustLook>();
  EXPECT_EQ(lookup->SearchKey("O'B"), 1);
  EXPECT_EQ(lookup->GetCustomerName(), "O'Brien Ltd");
  EXPECT_EQ(lookup->SearchContains("o'b"), 1);
  EXPECT_EQ(lookup->SearchContains(""), 3);
  EXPECT_EQ(lookup->SearchKey("untyped"), 1) << "a customer without a type is listed";
  // The key handed in is what counts, not the search text typed last.
  lookup->SearchKey("OB");
  // OB has loaded Obelix, so a check against the last search would reject this key. A name counts
  // whatever its letter case, but as a whole: O'Bri is a mere beginning.
  EXPECT_TRUE(lookup->ValidateKey("o'brien ltd"));
  EXPECT_FALSE(lookup->ValidateKey("O'Bri"));
}

TEST_F(StandardLookups, SupplierStatusFlagsAndQuotedExclusions) {
  for (auto [name, status] : {std::pair{"Acme", "Active"}, {"Smith's Supply", "Active"}, {"Old Co", "Non-Active"},
                              {"Odd Co", "On Hold"}})
    Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME, SUPPSTATUS) VALUES (?, ?, ?)", {name, name, status});
  // Each flag stands for one status. With both set there is no status condition, so Odd Co, on
  // hold, is listed as well; with neither set both statuses are shut out and Odd Co alone is left.
  struct Case {
    bool active, nonActive;
    Names expected;
  } cases[] = {
      {true, true, {"Acme", "Odd Co", "Old Co", "Smith's Supply"}},
      {true, false, {"Acme", "Smith's Supply"}},
      {false, true, {"Old Co"}},
      {false, false, {"Odd Co"}},
  };
  for (const auto& c : cases) {
    auto* lookup = New<TFrmPopDrpSuppLook>();
    lookup->SetActiveChecked(c.active);
    lookup->SetInactiveChecked(c.nonActive);
    lookup->SearchContains("");
    EXPECT_EQ(Keys(*lookup, "SUPPNAME"), c.expected) << c.active << c.nonActive;
    lookup->Free();
  }
  auto* lookup = New<TFrmPopDrpSuppLook>();
  // With its flags left as created, this lookup lists Old Co and Odd Co too, so the exclusions
  // alone account for the two missing names.
  lookup->SetExcludedSuppliers(base::TStringList{"Smith's Supply", "Acme"});
  lookup->SearchContains("");
  EXPECT_EQ(Keys(*lookup, "SUPPNAME"), (Names{"Odd Co", "Old Co"}));
  // The names reach the SQL sorted, not in the order given, with the apostrophe in Smith's Supply
  // doubled.
  EXPECT_NE(sent_.back().find("S.SUPPNAME NOT IN ('Acme', 'Smith''s Supply')"), std::string::npos) << sent_.back();
  EXPECT_FALSE(lookup->ValidateKey("smith's supply"));  // excluded names are not valid keys
  EXPECT_TRUE(lookup->ValidateKey("old co"));
  lookup->ClearSearch();  // a reset drops the exclusions
  EXPECT_EQ(lookup->SearchContains(""), 4);
}

// The lookup starts with stock lines: P1 gives Stocky, and P3 gives nothing because its one line
// is closed, although the order itself is open. Kind 1 takes the non-stock line with a job number,
// which gives Jobber. An order counts whether its status is Opened or Printed.
TEST_F(StandardLookups, ActivePOSuppliersByLineKind) {
  for (const char* name : {"Stocky", "Jobber", "Closed Co"})
    Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS) VALUES (?, 'Active')", {name});
  Exec("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('P1', 'Stocky', 'Opened')");
  Exec("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('P2', 'Jobber', 'Printed')");
  Exec("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('P3', 'Closed Co', 'Opened')");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, TYPES) VALUES (1, 'P1', 'Stock')");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, TYPES, JOBNO) VALUES (2, 'P2', 'Non-Stock', 'J1')");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, TYPES, CLOSED) VALUES (3, 'P3', 'Stock', 'T')");
  auto* lookup = New<TFrmPopDrpSuppActivePO>();
  lookup->SearchContains("");
  EXPECT_EQ(Keys(*lookup, "SUPPNAME"), (Names{"Stocky"}));
  lookup->SetLineKind(1);
  lookup->SearchContains("");
  EXPECT_EQ(Keys(*lookup, "SUPPNAME"), (Names{"Jobber"}));
  lookup->SetLineKind(2);
  EXPECT_EQ(lookup->SearchContains(""), 0);
}

// Four make jobs over three statuses, and one sales order, S100, that shares the status RELEASED
// with M101 and M103, so that the job type alone can keep it out.
class JobLookups : public StandardLookups {
 protected:
  void SetUp() override {
    StandardLookups::SetUp();
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
    for (auto [no, type, status] : {std::tuple{"M100", "MAKE", "NEW"}, {"M101", "MAKE", "RELEASED"},
                                    {"M102", "MAKE", "CLOSED"}, {"M103", "MAKE", "RELEASED"},
                                    {"S100", "SO", "RELEASED"}})
      Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES (?, ?, ?, ?)",
           {no, std::string("Job ") + no, type, status});
  }
};

TEST_F(JobLookups, AMakeJobLookupStartsWithReleasedJobsOnly) {
  auto* lookup = New<TFrmPopDrpMakeLook>();
  ASSERT_EQ(lookup->StatusBoxes.size(), 4u);
  std::vector<bool> checked;
  for (const auto& box : lookup->StatusBoxes) checked.push_back(box.CheckBox->Checked());
  // The second of the four boxes is the released one, and it alone starts ticked.
  EXPECT_EQ(checked, (std::vector<bool>{false, true, false, false}));
  lookup->SearchContains("");
  EXPECT_EQ(Keys(*lookup, "JOBNO"), (Names{"M101", "M103"}));  // S100 is no make job
  for (auto& box : lookup->StatusBoxes) box.CheckBox->SetChecked(false);
  // The handler is called directly to list the jobs anew after the boxes were changed. With no box
  // ticked the status condition drops out, so the four make jobs appear.
  lookup->StatusBoxClick();
  EXPECT_EQ(Keys(*lookup, "JOBNO"), (Names{"M100", "M101", "M102", "M103"}));
  lookup->StatusBoxes[0].CheckBox->SetChecked(true);
  EXPECT_EQ(lookup->SearchKey("m10"), 4);  // begins-with ignores the boxes
  EXPECT_EQ(lookup->SearchContains("M'1"), 0);  // a quote is one literal, not an error
  EXPECT_TRUE(lookup->ValidateKey("M102"));
  EXPECT_FALSE(lookup->ValidateKey("S100"));
}

TEST_F(JobLookups, TaskKeyValidationCountsTheKeyGiven) {
  Exec("INSERT INTO TASKNOTE (TASKNOTE, DESCRIPT) VALUES ('DEBURR', 'Deburr edges')");
  Exec("INSERT INTO TASKNOTE (TASKNOTE, DESCRIPT) VALUES ('PAINT', 'Paint')");
  auto* lookup = New<TFrmPopDrpTaskLook>();
  EXPECT_EQ(lookup->SearchKey("DE"), 1);
  // DE loaded DEBURR alone, so paint has to be confirmed by asking for that key; PAIN fails since
  // a beginning is not enough.
  EXPECT_TRUE(lookup->ValidateKey("paint"));
  EXPECT_FALSE(lookup->ValidateKey("PAIN"));
}

// AB-2, AB-4 and CD-1 each miss a search for purchased, active items beginning with AB in one
// respect: AB-2 is manufactured, AB-4 is inactive, and CD-1 begins otherwise. AB-1 and AB'3 fit.
class ItemLookups : public StandardLookups {
 protected:
  void SetUp() override {
    StandardLookups::SetUp();
    for (auto [code, morp, status] : {std::tuple{"AB-1", "P", "Active"}, {"AB-2", "M", "Active"},
                                      {"AB'3", "P", "Active"}, {"AB-4", "P", "In-Active"}, {"CD-1", "P", "Active"}})
      Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, ITEMSTATUS, CUSTMADE) VALUES (?, ?, ?, ?, 'F')",
           {code, std::string("Item ") + code, morp, status});
  }
};

TEST_F(ItemLookups, APurchasedItemSearchForABBuildsTheBeginsWithFilters) {
  auto* lookup = New<TFrmPopDrpItemPLookup>();
  EXPECT_EQ(lookup->SearchKey("ab"), 2);
  const std::string& sql = sent_.back();
  // The cast to a reference throws std::bad_cast if the criteria are of another class.
  const auto defaults = dynamic_cast<TItemLookCrit&>(lookup->Criteria()).DefaultWhere;
  EXPECT_NE(defaults.find("I.MORP = 'P'"), std::string::npos) << defaults;
  for (const char* part : {"I.ITEMCODE_UPPER LIKE 'AB%'", "I.ITEMSTATUS = 'Active'", "I.MORP = 'P'"})
    EXPECT_NE(sql.find(part), std::string::npos) << part << " in " << sql;
  // The fixed filters come first, then the search condition. For absent text find returns npos,
  // the largest value, so this comparison alone would pass without the LIKE; the loop above checks
  // that it is there.
  EXPECT_LT(sql.find(defaults), sql.find("I.ITEMCODE_UPPER LIKE 'AB%'")) << sql;
  EXPECT_EQ(Keys(*lookup, "ITEMCODE"), (Names{"AB'3", "AB-1"}));
  EXPECT_FALSE(lookup->ValidateKey("AB-2"));  // manufactured
}

TEST_F(ItemLookups, ItemCodesWithAQuoteAreFoundWithoutAnSqlError) {
  auto* lookup = New<TFrmPopDrpItemLookup>();
  EXPECT_EQ(lookup->SearchKey("AB'"), 1);
  EXPECT_EQ(lookup->GetItemCode(), "AB'3");
  EXPECT_EQ(lookup->SearchContains("b'3"), 1);
  EXPECT_TRUE(lookup->ValidateKey("ab'3"));
  EXPECT_FALSE(lookup->ValidateKey("AB'' OR ''1''=''1"));
  lookup = New<TFrmPopDrpItemLookup>();
  base::TStringList excluded{"AB'3"};
  lookup->SetExcludedItems(excluded);
  EXPECT_EQ(lookup->SearchContains(""), 3);  // AB-1, AB-2, CD-1: AB-4 is inactive
  EXPECT_FALSE(lookup->ValidateKey("AB'3"));
}

// ---- Generic SQL lookup

class TPartGenLookup : public TFrmPopDrpGenSQLLookup {
 public:
  using TFrmPopDrpGenSQLLookup::TFrmPopDrpGenSQLLookup;
  // The base form is initialised first, then the criteria get the parts of the SELECT one by one.
  // The search and key-check templates are left alone here, and the test fills them later.
  void InitForm() override {
    TFrmPopDrpGenSQLLookup::InitForm();
    auto& base = GetCriteria().BaseSql();
    base.AddColumn("I.ITEMCODE");
    base.AddColumnAs("I.DESCRIPT", "ITEM_DESCRIPTION");
    base.AddFrom("ITEM", "I");
    base.AddWhere("I.ITEMSTATUS = 'Active'");
    base.AddOrderBy("I.ITEMCODE");
  }
};

TEST_F(ItemLookups, GenericLookupBindsTheLiteralParameterAndTitlesItsColumns) {
  auto* lookup = New<TPartGenLookup>();
  EXPECT_FALSE(lookup->CanTypeAhead());  // no search template
  EXPECT_EQ(lookup->SearchContains(""), 4);
  ASSERT_EQ(lookup->grdList->ColumnCount(), 2);
  // The caption is made from the column's alias: the first letter stays a capital, the rest
  // becomes lower case, and the underscore remains.
  EXPECT_EQ(lookup->grdList->Columns(1)->Caption(), "Item_description");
  auto& c = lookup->GetCriteria();
  // The two placeholders work differently. ParamLiteral is bound as a query parameter, so the
  // value does not appear in the SQL; PARAMQUOTED is replaced by a quoted literal with the
  // apostrophe doubled.
  c.SearchTemplate().AddWhere("I.ITEMCODE = :ParamLiteral");
  c.KeyCheckTemplate().AddWhere("I.ITEMCODE = :PARAMQUOTED");
  EXPECT_TRUE(lookup->CanTypeAhead());
  EXPECT_EQ(lookup->SearchContains("AB'3"), 1);  // upper-cased search text, bound as a parameter
  EXPECT_EQ(sent_.back().find("AB'3"), std::string::npos) << sent_.back();
  EXPECT_TRUE(lookup->ValidateKey("AB'3"));
  EXPECT_FALSE(lookup->ValidateKey("AB' OR '1'='1"));
}

TEST(GenSQLLookCrit, SubstitutesEachPlaceholderOnceIgnoringCase) {
  TGenSQLLookCrit crit;
  EXPECT_EQ(crit.SubstituteParams("X = :paramquoted", "O'NEIL"), "X = 'O''NEIL'");
  // The wildcard form trims the blanks and appends the percent sign inside the quotes.
  EXPECT_EQ(crit.SubstituteParams("X LIKE :ParamWildcard", " ab "), "X LIKE 'ab%'");
  // A value that spells a placeholder is not substituted a second time.
  EXPECT_EQ(crit.SubstituteParams("X = :PARAMQUOTED AND Y LIKE :PARAMWILDCARD", ":PARAMWILDCARD'"),
            "X = ':PARAMWILDCARD''' AND Y LIKE ':PARAMWILDCARD''%'");
  // This placeholder stays in the SQL, put into capitals, and the value is kept aside unquoted for
  // binding.
  EXPECT_EQ(crit.SubstituteParams("X = :paramliteral", "1 OR 1=1"), "X = :PARAMLITERAL");
  EXPECT_EQ(crit.LiteralValue(), "1 OR 1=1");
}

// ---- Query lookup

TEST_F(ItemLookups, QueryLookupHidesColumnsByFlagAndReturnsOnlyAChosenRow) {
  // The script must be registered before the lookup opens: ShowQueryLookup returns after the
  // window has closed, so the handler stores what it sees in these locals for the checks below.
  testing_support::TModalScript modal;
  std::vector<std::string> shownColumns;
  bool loadAll = false;
  ui::TCellDrawInfo typed;
  modal.On<TfrmqryLookup>([&](TfrmqryLookup& f) {
    for (int i = 0; i < f.grdBrowse->ColumnCount(); ++i) shownColumns.push_back(f.grdBrowse->Columns(i)->Caption());
    loadAll = f.LoadAllRecords && f.AutoFilter;
    // Letters typed into the list find the row they begin and are marked in yellow.
    f.grdBrowse->SetFocusedColumn(f.grdBrowse->Columns(0));
    f.grdBrowse->UserType("cd");
    typed = f.grdBrowse->DrawCell(f.grdBrowse->FocusedRow(), f.grdBrowse->Columns(0));
    // OK returns the dataset's current row, so moving the dataset is enough to choose CD-1.
    f.qrySearch_.Locate("ITEMCODE", std::string("CD-1"));
    f.bbnOk->Click();
  });
  // The lists separated by commas go column by column: T,T,F hides MORP, so two captions remain
  // although three columns are read, and the trailing comma does no harm.
  const std::string chosen = ShowQueryLookup("ITEM", "ITEMCODE, DESCRIPT, MORP", "T,T,F,", "Item,Description,M/P",
                                             "ITEMCODE", "ITEMCODE", "Items", "", "ITEMSTATUS = 'Active'",
                                             "ITEMCODE", 0, "F,F,F");
  EXPECT_EQ(chosen, "CD-1");
  EXPECT_EQ(typed.Text.substr(0, 2), "CD");
  EXPECT_EQ(typed.SearchMatch, 2);
  EXPECT_EQ(typed.SearchColor, ui::clYellow);
  EXPECT_EQ(shownColumns, (Names{"Item", "Description"}));
  EXPECT_TRUE(loadAll);

  testing_support::TModalScript cancel;
  std::string searched;
  cancel.On<TfrmqryLookup>([&](TfrmqryLookup& f) {
    searched = f.feSearchText->Text();
    // The search box's two buttons, clear and search, show pictures of their own.
    EXPECT_EQ(f.feSearchText->ButtonCount(), 2);
    EXPECT_EQ(f.feSearchText->Buttons(0).Kind, ui::TEditButtonKind::bkGlyph);
    EXPECT_EQ(f.feSearchText->Buttons(0).Hint, "Clear");
    EXPECT_EQ(f.feSearchText->Buttons(1).Kind, ui::TEditButtonKind::bkGlyph);
    EXPECT_EQ(f.feSearchText->Buttons(1).Hint, "Search");
    f.bbnCancel->Click();
  });
  // A cancel hands back what was typed, so the field that opened the lookup keeps it.
  EXPECT_EQ(ShowQueryLookup("ITEM", "ITEMCODE", "T", "Item", "ITEMCODE", "ITEMCODE", "Items", "b'3", "", "", 0, ""),
            "b'3");
  EXPECT_EQ(searched, "b'3");
  // Under the same cancelling script this variant answers nullopt, so a caller can tell a cancel
  // from a choice, which the text returned by ShowQueryLookup does not reveal.
  EXPECT_EQ(ChooseFromQueryLookup("ITEM", "ITEMCODE", "T", "Item", "ITEMCODE", "ITEMCODE", "Items", "b'3", "", "", 0,
                                  ""),
            std::nullopt);

  // OK over a list that holds nothing is no choice either.
  testing_support::TModalScript empty;
  empty.On<TfrmqryLookup>([&](TfrmqryLookup& f) { f.bbnOk->Click(); });
  EXPECT_EQ(ShowQueryLookup("ITEM", "ITEMCODE", "T", "Item", "ITEMCODE", "ITEMCODE", "Items", "NONE-SUCH",
                            "ITEMCODE = 'NONE-SUCH'", "", 0, ""),
            "NONE-SUCH");
}

TEST_F(ItemLookups, QueryLookupCurrencyColumnsFollowTheRegionalCurrencyFormat) {
  core::TRegionalFormats saved = core::RegionalFormats();
  // The cases show the symbol's place: position 0 puts it in front, 1 right behind the number, and
  // 3 behind it after a space.
  struct Case {
    const char* symbol;
    int position, negative;
    const char* shown;
  } cases[] = {{"$", 0, 1, "$1,234.50"}, {"EUR", 3, 8, "1,234.50 EUR"}, {"kr", 1, 5, "1,234.50kr"}};
  for (const Case& c : cases) {
    core::RegionalFormats().CurrencyString = c.symbol;
    core::RegionalFormats().CurrencyFormat = c.position;
    core::RegionalFormats().NegCurrFormat = c.negative;
    testing_support::TModalScript modal;
    std::string format, text;
    modal.On<TfrmqryLookup>([&](TfrmqryLookup& f) {
      ui::TGridColumn* price = f.grdBrowse->Columns(1);
      format = price->DisplayFormat;
      f.qrySearch_.Locate("ITEMCODE", std::string("CD-1"));
      // RecNo counts from 1 and grid rows from 0.
      text = f.grdBrowse->CellText(f.qrySearch_.RecNo() - 1, price);
      f.bbnCancel->Click();
    });
    Exec("UPDATE ITEM SET PRICE = 1234.5 WHERE ITEMCODE = 'CD-1'");
    // The last list marks the currency columns: F,T leaves ITEMCODE plain and gives PRICE the
    // currency mask.
    ShowQueryLookup("ITEM", "ITEMCODE, PRICE", "T,T", "Item,Price", "ITEMCODE", "ITEMCODE", "Items", "", "", "ITEMCODE",
                    0, "F,T");
    EXPECT_EQ(format, core::MakeCurrencyMask(2, true, c.symbol)) << c.symbol;
    EXPECT_EQ(text, c.shown) << format;
  }
  // The formats are shared, so later tests in this process would otherwise inherit the kr format.
  // The checks above are EXPECT, which goes on after a failure, so this line is still reached.
  core::RegionalFormats() = saved;
}

TEST_F(ItemLookups, QueryLookupValidatesAKeyFoundOnceWithoutAWindow) {
  testing_support::TModalScript modal;
  int shown = 0;
  modal.On<TfrmqryLookup>([&](TfrmqryLookup& f) {
    ++shown;
    f.bbnCancel->Click();
  });
  auto validate = [](const std::string& key) {
    return ValidateOrShowQueryLookup("ITEM", "ITEMCODE", "T", "Item", "ITEMCODE", "ITEMCODE", "Items", key, "", "",
                                     0, true, "");
  };
  // One exact match settles the key without opening the window. ZZ matches nothing, so the window
  // opens once and, cancelled, leaves the text as typed.
  EXPECT_EQ(validate("AB'3"), "AB'3");
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(validate("ZZ"), "ZZ") << "a key not found and not replaced by a pick stays as typed";
  EXPECT_EQ(shown, 1);
}

TEST_F(ItemLookups, QueryLookupOverFifteenThousandRowsLoadsOnDemand) {
  // A single block run by the server inserts C0 to C14999, which spares 15000 separate calls.
  Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 15000) DO BEGIN "
       "INSERT INTO ICATEG (CATEGORY) VALUES ('C' || :I); I = I + 1; END END");
  testing_support::TModalScript modal;
  // Both start as true, the opposite of what is expected, so the test cannot pass if the handler
  // does not run.
  bool loadAll = true, filter = true;
  modal.On<TfrmqryLookup>([&](TfrmqryLookup& f) {
    loadAll = f.LoadAllRecords;
    filter = f.AutoFilter;
    f.bbnCancel->Click();
  });
  ShowQueryLookup("ICATEG", "CATEGORY", "T", "Category", "CATEGORY", "CATEGORY", "Categories", "", "", "", 0, "");
  EXPECT_FALSE(loadAll);
  EXPECT_FALSE(filter);
}

}  // namespace

namespace {

// The allowed locations of an item: receipt, primary and its additional ones by kind.
TEST_F(StandardLookups, ItemLocationsProcedureListsTheAllowedLocations) {
  for (const char* loc : {"REC", "PRIM", "EXTRA", "GRP", "OTHER"})
    Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES (?, ?)", {loc, loc});
  // GRP reaches the item through its location class G1, EXTRA through the item's own row in
  // ITEM_LOCATIONS. LOCATIONS_TYPE chooses between them: L gives EXTRA, G gives GRP. OTHER is tied
  // to neither and must not appear.
  Exec("INSERT INTO LOCATIONCLASS (LOCCLASSID, LOCID) VALUES ('G1', 'GRP')");
  Exec("INSERT INTO ITEM (ITEMCODE, LOCATIONR, LOCATION, LOCCLASS, LOCATIONS_TYPE) VALUES "
       "('W''1', 'REC', 'PRIM', 'G1', 'L')");
  Exec("INSERT INTO ITEM_LOCATIONS (ITEMCODE, LOCID) VALUES ('W''1', 'EXTRA')");
  Exec("INSERT INTO ITEM_CAPACITY (ITEMCODE, LOCID, CAPACITY) VALUES ('W''1', 'REC', 40)");
  auto rows = [&] {
    db::TQuery q;
    // COALESCE turns a missing capacity into 0, and ordering by the first column fixes the
    // sequence that the test compares.
    q.SQL = "SELECT LOCID, ITEMCODE, REC_LOC, PRIM_LOC, COALESCE(CAPACITY, 0) FROM SP_ITEM_LOCATIONS(:ITEM) ORDER BY 1";
    q.ParamByName("ITEM").SetAsString("W'1");
    q.Open();
    std::vector<std::string> out;
    for (; !q.Eof(); q.Next())
      out.push_back(q.Fields(0).AsString() + "|" + q.Fields(1).AsString() + "|" + q.Fields(2).AsString() +
                    q.Fields(3).AsString() + "|" + std::to_string(q.Fields(4).AsInteger()));
    return out;
  };
  // A row reads location, item, the receipt and primary flags together, then capacity:
  // REC|W'1|TF|40 is the receipt location, not the primary one, with a capacity of 40.
  EXPECT_EQ(rows(), (Names{"EXTRA|W'1|FF|0", "PRIM|W'1|FT|0", "REC|W'1|TF|40"}));
  Exec("UPDATE ITEM SET LOCATIONS_TYPE = 'G'");
  EXPECT_EQ(rows(), (Names{"GRP|W'1|FF|0", "PRIM|W'1|FT|0", "REC|W'1|TF|40"}));
}

}  // namespace
