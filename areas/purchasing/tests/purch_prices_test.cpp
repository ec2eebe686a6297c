/*
 * Exercises supplier price rules, the two supplier price screens, and the way purchase-order lines
 * are priced, converted to another currency and taxed. Apart from the period-overlap table, the
 * tests run on a fixture that seeds a database through SQL, then calls the pricing functions or
 * drives real forms. Scripted dialogs and modal handlers have to be registered before the form
 * call that triggers them, because the assertions on a modal screen run inside its handler. Error
 * box messages are collected in the fixture instead of being displayed, so a test can compare the
 * exact list. The purchase-order fixture adds tax codes and an open order with an exchange rate of
 * 1.5 on top of the supplier data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/purch_commands.h"
#include "areas/purchasing/prices/po_line_prices.h"
#include "areas/purchasing/prices/price_screens.h"
#include "areas/purchasing/prices/supp_prices.h"
#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/ui/grid/grid_output.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/lookups/neighbour_services.h"
#include "platform/base/datetime.h"
#include "testing/ui/ui_script.h"

namespace purch_test {
namespace {

using namespace purchasing;

base::TDateTime D(int y, int m, int d) { return base::EncodeDate(y, m, d); }

// Shared ground for the price tests: supplier Acme, item BOLT and descriptor LAB exist, but no
// supplier price does. Each test adds the price rows it needs, so the "not found" paths can be
// tested without deleting anything first.
class SuppPrices : public PurchScreenTest {
 protected:
  void SetUp() override {
    PurchScreenTest::SetUp();
    // The handler captures this fixture, so it must not outlive it; the previous handler is kept
    // so that TearDown can put it back.
    previousBox_ = core::SetErrorBoxHandler([this](const std::string& m) { boxes_.push_back(m); });
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (9, 'USD', 1, CURRENT_DATE - 30, NULL)");
    AddSupplier("Acme");
    // The three amounts differ on purpose, so an expected result shows which column was read: 9.5
    // can only be LASTCOST, 20 only PRICE, and 7 would mean COST was used.
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, COST, LASTCOST, PRICE) VALUES ('BOLT', 'Bolt', 'EA', 7, 9.5, 20)");
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNIT, UNITCOST, UNITPRCE) VALUES ('LAB', 'Labour', 'HR', 40, 60)");
  }
  void TearDown() override {
    // Restored before the base class tears down, so nothing raised from there on reaches boxes_.
    core::SetErrorBoxHandler(previousBox_);
    PurchScreenTest::TearDown();
  }
  // Writes the row by plain SQL, which bypasses CheckSuppPriceRow; tests can therefore store rows
  // the check would refuse, such as a broken formula. Without an end date TODATE is NULL, an open
  // period. A non-empty formula sets USEFORMULA to 'T', but the price is still stored beside it.
  void AddItemPrice(double id, base::TDateTime from, std::optional<base::TDateTime> to, double price = 5,
                    const std::string& formula = {}) {
    Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, TODATE, USEFORMULA, PFORMULA) "
         "VALUES (?, 'Acme', 'BOLT', ?, ?, ?, ?, ?)",
         {id, price, from, to ? base::Variant(*to) : base::Variant::Null(), formula.empty() ? "F" : "T",
          formula.empty() ? base::Variant::Null() : base::Variant(formula)});
  }
  // Turns the check into a comparable string: the exception text on refusal, an empty string on
  // acceptance. The row is taken by value because CheckSuppPriceRow may change it, and the
  // caller's copy should stay as it was. Exceptions of other types pass through and fail the test.
  static std::string Refusal(TSuppPriceList list, TSuppPriceRow row) {
    try {
      CheckSuppPriceRow(list, row);
      return {};
    } catch (const core::EVyxError& e) {
      return e.what();
    }
  }
  // Builds a fixed-price row that is valid in itself, so a refusal in the period tests can only
  // come from its dates or from the stored rows.
  static TSuppPriceRow ItemRow(double id, base::TDateTime from, std::optional<base::TDateTime> to) {
    TSuppPriceRow row;
    row.ID = id;
    row.Supplier = "Acme";
    row.Key = "BOLT";
    row.FixPrice = 6;
    row.FromDate = from;
    row.ToDate = to;
    return row;
  }
  core::TErrorBoxHandler previousBox_;
  std::vector<std::string> boxes_;
};

// Both ends of a period count as part of it, and a missing end date never closes it. So 1 Jan to 1
// Mar overlaps 1 Mar to 1 Apr through the single shared day, while a period starting on 2 Apr does
// not touch one ending on 1 Apr.
TEST(PricePeriods, SharedDaysAndOpenEndsOverlap) {
  struct Case {
    base::TDateTime from;
    std::optional<base::TDateTime> to;
    base::TDateTime otherFrom;
    std::optional<base::TDateTime> otherTo;
    bool overlap;
  } cases[] = {
      {D(2026, 3, 1), D(2026, 3, 31), D(2026, 1, 1), std::nullopt, true},       // inside an open period
      {D(2026, 3, 1), D(2026, 3, 31), D(2026, 1, 1), D(2026, 2, 28), false},    // after it ended
      {D(2026, 1, 1), D(2026, 3, 1), D(2026, 3, 1), D(2026, 4, 1), true},       // ends the day the other starts
      {D(2026, 4, 2), std::nullopt, D(2026, 3, 1), D(2026, 4, 1), false},       // starts the day after
      {D(2026, 5, 1), std::nullopt, D(2026, 1, 1), std::nullopt, true},         // two open ends
      {D(2025, 1, 1), D(2025, 12, 31), D(2026, 1, 1), std::nullopt, false},     // ends before the open one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PricePeriodsOverlap(c.from, c.to, c.otherFrom, c.otherTo), c.overlap) << c.from.value;
    // Swapping the two periods must give the same answer, which catches a comparison that handles
    // an open end on one side only.
    EXPECT_EQ(PricePeriodsOverlap(c.otherFrom, c.otherTo, c.from, c.to), c.overlap) << c.from.value;
  }
}

TEST_F(SuppPrices, ANewPeriodInsideAnOpenPriceIsRefusedUntilThatPriceEnds) {
  AddItemPrice(1, D(2026, 1, 1), std::nullopt);
  // Row 1 runs from 1 January without end, so March falls inside it although row 1 started
  // earlier.
  EXPECT_EQ(Refusal(TSuppPriceList::Item, ItemRow(2, D(2026, 3, 1), D(2026, 3, 31))),
            "You have another price within this Date range");
  Exec("UPDATE SUPPITEM SET TODATE = '2026-02-28' WHERE ID = 1");
  // With row 1 now ending on 28 February, the same March row is accepted.
  EXPECT_EQ(Refusal(TSuppPriceList::Item, ItemRow(2, D(2026, 3, 1), D(2026, 3, 31))), "");
  // A period ending on the day another starts shares that day; the row itself is no other row.
  EXPECT_EQ(Refusal(TSuppPriceList::Item, ItemRow(2, D(2025, 12, 1), D(2026, 1, 1))),
            "You have another price within this Date range");
  // The candidate carries ID 1, the same as the stored row, and covers that row's dates. Without
  // leaving out its own ID, no saved price could be edited again.
  EXPECT_EQ(Refusal(TSuppPriceList::Item, ItemRow(1, D(2026, 1, 1), D(2026, 6, 30))), "");
}

TEST_F(SuppPrices, EachListRefusesARowWithoutItsKindOfPrice) {
  // Every row from this helper has a supplier, a key and a start date and no end date, so the
  // cases below differ only in the kind of price.
  auto row = [](bool formula, std::optional<double> fix, std::optional<double> perBase, const std::string& text) {
    TSuppPriceRow r;
    r.ID = 9;
    r.Supplier = "Acme";
    r.Key = "BOLT";
    r.UseFormula = formula;
    r.FixPrice = fix;
    r.PerBase = perBase;
    r.Formula = text;
    r.FromDate = D(2026, 1, 1);
    return r;
  };
  // The two lists disagree on purpose. An item row needs a price that is not null and refuses a
  // price next to a formula, while a descriptor row accepts 3 together with "COST". For
  // descriptors a fixed price and percentage of 0 and 0 count as no price, just like two nulls. A
  // formula of blanks counts as empty.
  struct Case {
    TSuppPriceList list;
    TSuppPriceRow row;
    std::string refusal;
  } cases[] = {
      {TSuppPriceList::Item, row(false, std::nullopt, 0, ""), "Please enter the supplier price"},
      {TSuppPriceList::Item, row(true, std::nullopt, 0, "  "), "Please enter formula"},
      {TSuppPriceList::Item, row(true, 3, 0, "COST"), "Cannot have both a supplier price and a formula"},
      {TSuppPriceList::Descriptor, row(false, 0, 0, ""), "Please enter either a fixed price or %"},
      {TSuppPriceList::Descriptor, row(false, std::nullopt, std::nullopt, ""), "Please enter either a fixed price or %"},
      {TSuppPriceList::Descriptor, row(true, 3, 0, ""), "Please enter formula"},
      {TSuppPriceList::Descriptor, row(false, 0, 10, ""), ""},
      {TSuppPriceList::Descriptor, row(true, 3, 0, "COST"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(c.list, c.row), c.refusal);
  TSuppPriceRow noSupplier = row(false, 3, 0, "");
  // A supplier made of blanks is treated as missing, and the message for this list names both
  // supplier and descriptor.
  noSupplier.Supplier = " ";
  EXPECT_EQ(Refusal(TSuppPriceList::Descriptor, noSupplier), "Please enter the Supplier and Descriptor");
  TSuppPriceRow noFrom = row(false, 3, 0, "");
  noFrom.FromDate.reset();
  EXPECT_EQ(Refusal(TSuppPriceList::Item, noFrom), "Please enter the From Date");
  TSuppPriceRow backwards = row(false, 3, 0, "");
  backwards.ToDate = D(2025, 12, 31);
  EXPECT_EQ(Refusal(TSuppPriceList::Item, backwards), "The To Date is earlier than From Date");
}

TEST_F(SuppPrices, AnItemRowKeepsOnlyTheValueOfItsKind) {
  TSuppPriceRow fixed = ItemRow(3, D(2026, 1, 1), std::nullopt);
  fixed.Formula = "COST * 2";
  // The check takes the row by reference and tidies it as well as validating it: the row does not
  // use a formula, so the leftover text is cleared while the price of 6 stays.
  CheckSuppPriceRow(TSuppPriceList::Item, fixed);
  EXPECT_EQ(fixed.Formula, "");
  EXPECT_EQ(fixed.FixPrice, 6);

  TSuppPriceRow percent;
  percent.FixPrice = 4;
  percent.PerBase = 10;
  // The flag tells which of the two values wins: true keeps the percentage and zeroes the fixed
  // price, false keeps the fixed price and zeroes the percentage.
  ApplyDescPercentRule(percent, true);
  EXPECT_EQ(percent.FixPrice, 0);
  percent.FixPrice = 4;
  ApplyDescPercentRule(percent, false);
  EXPECT_EQ(percent.PerBase, 0);
  // A negative percentage is refused with an exception rather than being clamped to zero.
  percent.PerBase = -1;
  EXPECT_THROW(ApplyDescPercentRule(percent, true), core::EVyxError);
}

TEST_F(SuppPrices, NewIsOfferedOnlyWhileNoPriceIsCurrentToday) {
  EXPECT_TRUE(NewItemPriceAllowed("BOLT", "Acme"));
  // The period ends yesterday, so it no longer covers today and a new price may still be created.
  AddItemPrice(1, base::Date() - 40, base::Date() - 1);  // expired yesterday
  EXPECT_TRUE(NewItemPriceAllowed("BOLT", "Acme"));
  // An open period that began yesterday covers today, which is what blocks a new price.
  AddItemPrice(2, base::Date() - 1, std::nullopt);
  EXPECT_FALSE(NewItemPriceAllowed("BOLT", "Acme"));
}

TEST_F(SuppPrices, FormulasReadTheLinesQuantityAndTheItemsCosts) {
  // Traced results: RND(9.5 x 1.1) rounds 10.45 to 10; INT(25 / 12) cuts 2.08 to 2; 20 / 2 is 10.
  // In descriptor mode COST and BASEPRICE come from the descriptor's UNITCOST and UNITPRCE, so LAB
  // gives 40 + 60 = 100.
  struct Case {
    std::string formula;
    TFormulaMode mode;
    std::string id;
    double qty, result;
  } cases[] = {
      {"RND(COST*1.1)", TFormulaMode::Item, "BOLT", 1, 10},  // last cost 9.5
      {"INT(QTY/12)", TFormulaMode::Item, "BOLT", 25, 2},
      {"BASEPRICE / 2", TFormulaMode::Item, "BOLT", 1, 10},  // the item's selling price
      {"COST + BASEPRICE", TFormulaMode::Descriptor, "LAB", 1, 100},
  };
  for (const Case& c : cases) {
    // Starts as true so that the evaluation has to clear it; the broken formula further down
    // starts from false so that it has to set it.
    bool failed = true;
    EXPECT_DOUBLE_EQ(EvaluatePOPriceFormula(c.formula, c.mode, c.id, c.qty, failed), c.result) << c.formula;
    EXPECT_FALSE(failed);
  }
  bool failed = false;
  EvaluatePOPriceFormula("COST * (", TFormulaMode::Item, "BOLT", 1, failed);
  EXPECT_TRUE(failed);
  // Comparing the whole list also proves that the good formulas raised no message and the broken
  // one raised exactly one.
  EXPECT_EQ(boxes_, std::vector<std::string>{"Error calculating formula price"});
}

TEST_F(SuppPrices, OnlyACurrentRowPricesAndAFailedFormulaIsNoPrice) {
  // Starts as true to show that the call itself clears it when no row matches.
  bool found = true;
  EXPECT_EQ(GetSupplierItemPrice("Acme", "BOLT", 1, found), 0);
  EXPECT_FALSE(found);
  AddItemPrice(1, base::Date() - 40, base::Date() - 1, 3);
  // The start date is today, so the first day of a period already counts; the expired row at 3
  // must not be picked.
  AddItemPrice(2, base::Date(), std::nullopt, 4);
  EXPECT_EQ(GetSupplierItemPrice("Acme", "BOLT", 1, found), 4);
  EXPECT_TRUE(found);
  Exec("UPDATE SUPPITEM SET USEFORMULA = 'T', PFORMULA = 'QTY *' WHERE ID = 2");
  // The returned number is ignored here, since after a failed formula the found flag is what tells
  // the caller there is no price.
  GetSupplierItemPrice("Acme", "BOLT", 1, found);
  EXPECT_FALSE(found);

  Exec("INSERT INTO SUPPDESC (ID, ASUPP, ADESC, FIXPRICE, PERBASE, FROMDATE, USEFORMULA) "
       "VALUES (1, 'Acme', 'LAB', 0, 25, CURRENT_DATE, 'F')");
  EXPECT_DOUBLE_EQ(GetSupplierDescPrice("Acme", "LAB", 1), 10);  // 25 % of the unit cost 40
  // PERBASE is still 25, so this row holds both kinds; the fixed price of 33 takes precedence over
  // the 10 the percentage would give.
  Exec("UPDATE SUPPDESC SET FIXPRICE = 33");
  EXPECT_DOUBLE_EQ(GetSupplierDescPrice("Acme", "LAB", 1), 33);
}

// ---- the price screens

TEST_F(SuppPrices, DecliningAFirstItemPriceShowsNothingAndWritesNothing) {
  // Cancel is the scripted answer to the question asked before the screen opens, so ShowPrices has
  // to return without creating the form or a row.
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Supplier / Item Price not found.  Create new Supplier / Item Price?",
                 ui::mrCancel);
  testing_support::TModalScript modal;
  bool shown = false;
  modal.On<TfrmsuppItem>([&](TfrmsuppItem&) { shown = true; });
  TfrmsuppItem::ShowPrices("Acme", "BOLT");
  EXPECT_FALSE(shown);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SUPPITEM"), 0);
}

TEST_F(SuppPrices, TheItemScreenSavesACheckedRowAndOffersNewOnlyOutsideACurrentPeriod) {
  testing_support::TScriptedDialogs dialogs;
  // One question is scripted because only the first ShowPrices finds no price; the second opens on
  // the row saved by the first.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Create new Supplier / Item Price?", ui::mrOk);
  testing_support::TModalScript modal;
  modal.On<TfrmsuppItem>([](TfrmsuppItem& f) {
    db::TDataSet& q = *f.qryPrices;
    EXPECT_EQ(f.grdPrices->ColumnByFieldName("FIXPRICE")->HeaderFontColor, ui::clNone);  // a home-currency price
    EXPECT_EQ(q.State(), db::TDataSetState::dsInsert);
    EXPECT_FALSE(f.btnNew->Enabled());
    // The negative price is refused as the field is set, before any Post.
    EXPECT_THROW(q.FieldByName("FIXPRICE").SetAsFloat(-1), core::EVyxError);
    // Switching to a formula empties the fixed price, in line with the item rule that the two
    // cannot coexist.
    f.btnFormula->Click();
    EXPECT_TRUE(q.FieldByName("FIXPRICE").IsNull());
    // The refused Post leaves the new row open for editing, so the formula can be filled in and
    // the OK button can save it.
    EXPECT_THROW(q.Post(), core::EVyxError);  // "Please enter formula"
    q.FieldByName("PFORMULA").SetAsString("COST * 1.2");
    f.btnOK->Click();
  });
  TfrmsuppItem::ShowPrices("Acme", "BOLT");
  EXPECT_EQ(Value("SELECT USEFORMULA FROM SUPPITEM"), "T");
  EXPECT_EQ(Value("SELECT PFORMULA FROM SUPPITEM"), "COST * 1.2");

  // The output window keeps its layouts in the registry of the System database.
  core::FreeSysDBObj();
  core::TSysDBObj& sys = core::GetSysDBObj();
  ASSERT_TRUE(sys.ConnectSystemDB(Dbs().SystemPath(), false));
  sys.AssignMainDatabase(Company());
  sys.GetFingerPrint();
  testing_support::TModalScript again;
  int outputs = 0;
  again.On<TfrmsuppItem>([&](TfrmsuppItem& f) {
    EXPECT_FALSE(f.btnNew->Enabled());  // today lies in the saved open period
    EXPECT_TRUE(f.btnDelete->Enabled());
    f.qryPrices->Edit();
    // New is disabled because a price is current, yet it is enabled while the row is being edited;
    // Cancel then drops the edit so the rest of the test runs on the saved row.
    EXPECT_TRUE(f.btnNew->Enabled());
    f.qryPrices->Cancel();
    // "Out&put" names the item and the supplier for the output only.
    again.On<coreui::TFrmGridOutput>([&](coreui::TFrmGridOutput& out) {
      ++outputs;
      EXPECT_TRUE(f.grdPrices->ColumnByFieldName("AITEM")->Visible());
      EXPECT_EQ(f.grdPrices->ColumnByFieldName("AITEM")->Caption(), "Item ID");
      EXPECT_EQ(f.grdPrices->ColumnByFieldName("ASUPP")->Caption(), "Supplier");
      out.SetModalResult(ui::mrCancel);
    });
    f.btnOutput->Click();
    // The two columns are visible only for the duration of the output window and must be hidden
    // again afterwards.
    EXPECT_FALSE(f.grdPrices->ColumnByFieldName("AITEM")->Visible());
    EXPECT_FALSE(f.grdPrices->ColumnByFieldName("ASUPP")->Visible());
    f.btnOK->Click();
  });
  TfrmsuppItem::ShowPrices("Acme", "BOLT");
  // Guards against a silent pass: had the output window never opened, the checks in its handler
  // would not have run.
  EXPECT_EQ(outputs, 1);
  core::FreeSysDBObj();
}

TEST_F(SuppPrices, TheInstalledHookOpensThePurchasePricesOfTheSupplierAndItem) {
  InstallPurchasingCommands();
  // The price began yesterday, so the screen opens straight away and no confirmation needs
  // scripting.
  Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE) VALUES (1, 'Acme', 'BOLT', 2, CURRENT_DATE - 1)");
  testing_support::TModalScript modal;
  std::vector<std::string> shown;
  modal.On<TfrmsuppItem>([&](TfrmsuppItem& f) {
    shown.push_back(f.Supplier + "/" + f.Key);
    f.btnOK->Click();
  });
  EXPECT_TRUE(coreui::ShowPurchasePrices("Acme", "BOLT"));
  EXPECT_EQ(shown, (std::vector<std::string>{"Acme/BOLT"}));
  // The hook is global state, so it is emptied here to keep it from reaching later tests.
  coreui::SetShowPurchasePricesProc({});
}

TEST_F(SuppPrices, TheDescriptorScreenKeepsOneKindAndQuotesNoSupplierIntoItsFilter) {
  // The apostrophe would end a quoted SQL or filter literal early, so this name proves that the
  // screen handles it as data.
  AddSupplier("O'Neil");
  Exec("INSERT INTO SUPPDESC (ID, ASUPP, ADESC, FIXPRICE, PERBASE, FROMDATE) VALUES (5, 'Acme', 'LAB', 4, 0, '2026-01-01')");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Create new Supplier / Descriptor Price?", ui::mrOk);
  testing_support::TModalScript modal;
  modal.On<TfrmSuppdesc>([](TfrmSuppdesc& f) {
    EXPECT_EQ(f.Caption(), "Buy Pricing - Descriptor / #O'Neil#");
    db::TDataSet& q = *f.qryPrices;
    EXPECT_EQ(q.FieldByName("ASUPP").AsString(), "O'Neil");
    // With a fixed price of 0 and no percentage entered, the row has no price at all, so Post must
    // refuse it.
    q.FieldByName("FIXPRICE").SetAsFloat(0);
    try {
      q.Post();
      ADD_FAILURE() << "saved a row without a price";
    } catch (const core::EVyxError& e) {
      EXPECT_STREQ(e.what(), "Please enter either a fixed price or %");
    }
    q.FieldByName("FIXPRICE").SetAsFloat(3);
    q.FieldByName("PERBASE").SetAsFloat(10);
    // Entering the percentage zeroes the fixed price of 3 that was typed just before, the
    // field-level counterpart of ApplyDescPercentRule.
    EXPECT_EQ(q.FieldByName("FIXPRICE").AsFloat(), 0);
    q.FieldByName("FROMDATE").SetAsDateTime(D(2026, 1, 1));  // another supplier's period may overlap
    f.btnOK->Click();
  });
  TfrmSuppdesc::ShowPrices("SUPP", "O'Neil", "LAB", true);
  EXPECT_EQ(Value("SELECT PERBASE FROM SUPPDESC WHERE ASUPP = 'O''Neil'"), "10");
  // Acme's row must survive untouched next to the new one; its NOTE is still NULL, which the next
  // query shows as '-'.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SUPPDESC"), 2);
  EXPECT_EQ(Value("SELECT COALESCE(NOTE, '-') FROM SUPPDESC WHERE ID = 5"), "-");
}

TEST_F(SuppPrices, TheItemScreenShowsTheSuppliersCurrencyAndRefusesOneWithoutARate) {
  AddSupplier("Euro", "EUR");
  {
    // No EUR rate exists yet, so the currency setup fails and the screen is not shown. The inner
    // scope ends this dialog script before the second one is created.
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Currency error in SetupFXDisplay:", ui::mrOk);
    testing_support::TModalScript modal;
    bool shown = false;
    modal.On<TfrmsuppItem>([&](TfrmsuppItem&) { shown = true; });
    TfrmsuppItem::ShowPrices("Euro", "BOLT");
    EXPECT_FALSE(shown);
  }
  Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (10, 'EUR', 0.8, CURRENT_DATE - 30, NULL)");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Create new Supplier / Item Price?", ui::mrOk);
  testing_support::TModalScript modal;
  bool foreign = false;
  modal.On<TfrmsuppItem>([&](TfrmsuppItem& f) {
    foreign = f.ForeignCurrency && f.pnlFX->Visible();
    EXPECT_EQ(f.grdPrices->ColumnByFieldName("FIXPRICE")->HeaderFontColor, ui::TColor(0x006400));
    // Drops the new row first, so OK closes the screen without having to save a row that has no
    // price.
    f.qryPrices->Cancel();
    f.btnOK->Click();
  });
  TfrmsuppItem::ShowPrices("Euro", "BOLT");
  EXPECT_TRUE(foreign);
}

// ---- the lines of the purchase-order screen

class POLinePricing : public SuppPrices {
 protected:
  // Adds tax codes of 10, 5 and 0 percent and order P002, taxed with GST at a rate of 1.5. The
  // home price is the supplier's amount divided by that rate, which explains the expected figures
  // in the tests below.
  void SetUp() override {
    SuppPrices::SetUp();
    ConnectPOWriter();
    Exec("UPDATE SYSTEMDEF SET POLINETYPE = 'Stock'");
    Exec("INSERT INTO TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) VALUES ('GST', 'Goods', 10, 'F')");
    Exec("INSERT INTO TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) VALUES ('HALF', 'Half', 5, 'F')");
    Exec("INSERT INTO TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) VALUES ('ZERO', 'Zero', 0, 'F')");
    Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATE, TAXRATER, LINORDER) VALUES (1, 'GST', 'A', 10, 10, 1)");
    Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATE, TAXRATER, LINORDER) VALUES (2, 'HALF', 'A', 5, 5, 1)");
    // Has to follow the tax inserts, so that the settings are read again with these codes present.
    core::ReloadTaxSettings();
    AddPO("P002", "Opened");
    Exec("UPDATE PORDER SET TAXBAC = 'GST', CURRATE = 1.5 WHERE PONUM = 'P002'");
  }
  void TearDown() override {
    // Screens are closed first, while the tax settings and the database they work with still
    // exist.
    CloseScreens();
    core::FreeTaxSettings();
    SuppPrices::TearDown();
  }
  // Opens P002 and switches to the lines page the way a user would, then hands back the form for
  // the test to drive.
  TfrmPurchase* OpenLines() {
    TfrmPurchase::ShowPurchaseOrders({}, "P002");
    auto* form = coreui::TVyxForm::FindInstance<TfrmPurchase>();
    form->pgPurchase->UserSelectPage(form->Detail);
    return form;
  }
};

TEST_F(POLinePricing, ASupplierPriceIsPerSupplierUnitInTheSuppliersCurrency) {
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, UOM, XQTY) "
       "VALUES (1, 'BOLT', 'Supplier', 'Acme', 'AC-B', 'BOX', 12)");
  AddItemPrice(1, base::Date() - 1, std::nullopt, 12);
  TfrmPurchase* form = OpenLines();
  db::TDataSet& l = *form->qryLines;
  form->btnNewDetail->Click();
  // The quantity goes in before the reference, because entering the reference is what prices the
  // line.
  l.FieldByName("QTY").SetAsFloat(2);
  l.FieldByName("REFERENCE").SetAsString("BOLT");
  EXPECT_DOUBLE_EQ(l.FieldByName("FXPRICE").AsFloat(), 12);
  EXPECT_DOUBLE_EQ(l.FieldByName("PRICE").AsFloat(), 96);  // 12 / 1.5 x 12
  EXPECT_DOUBLE_EQ(l.FieldByName("EXTPRICE").AsFloat(), 192);
  EXPECT_EQ(l.FieldByName("TAXACTC").AsString(), "GST");
  // Ten percent of 192. Raising the quantity to 3 then gives 3 x 96 = 288, and 3 units of 12 make
  // a supplier quantity of 36.
  EXPECT_DOUBLE_EQ(l.FieldByName("GST").AsFloat(), 19.2);
  l.FieldByName("QTY").SetAsFloat(3);
  EXPECT_DOUBLE_EQ(l.FieldByName("EXTPRICE").AsFloat(), 288);
  EXPECT_DOUBLE_EQ(l.FieldByName("SUPPQTY").AsFloat(), 36);
  l.Cancel();
}

TEST_F(POLinePricing, ANewRateMovesTheHomePriceAndKeepsTheSupplierPrice) {
  TfrmPurchase* form = OpenLines();
  db::TDataSet& l = *form->qryLines;
  form->btnNewDetail->Click();
  l.FieldByName("QTY").SetAsFloat(1);
  l.FieldByName("REFERENCE").SetAsString("BOLT");
  l.FieldByName("MULTIPLIER").SetAsFloat(1);
  l.FieldByName("FXPRICE").SetAsFloat(12);
  // 12 / 1.5 = 8; with the rate changed to 2, the home price drops to 6 while the supplier's 12
  // stays fixed.
  EXPECT_DOUBLE_EQ(l.FieldByName("PRICE").AsFloat(), 8);
  l.FieldByName("EXRATE").SetAsFloat(2);
  EXPECT_DOUBLE_EQ(l.FieldByName("PRICE").AsFloat(), 6);
  EXPECT_DOUBLE_EQ(l.FieldByName("FXPRICE").AsFloat(), 12);
  l.FieldByName("QTY").SetAsFloat(3);  // reprices from the item's cost: no supplier price
  EXPECT_DOUBLE_EQ(l.FieldByName("PRICE").AsFloat(), 9.5);
  // Here the conversion runs the other way: 1.115 x 2 = 2.23. The extended price is 3 x 1.115 =
  // 3.345, rounded to 3.35.
  l.FieldByName("PRICE").SetAsFloat(1.115);
  EXPECT_DOUBLE_EQ(l.FieldByName("FXPRICE").AsFloat(), 2.23);
  EXPECT_DOUBLE_EQ(l.FieldByName("EXTPRICE").AsFloat(), 3.35);
  l.FieldByName("GST").SetAsFloat(4);  // typed tax
  // A typed tax amount is converted as well: 4 x 2 = 8.
  EXPECT_DOUBLE_EQ(l.FieldByName("FXGST").AsFloat(), 8);
  l.Cancel();
}

TEST_F(POLinePricing, AFailedFormulaFallsBackToTheLastOrEstimatedCost) {
  AddItemPrice(1, base::Date() - 1, std::nullopt, 0, "COST *");
  TfrmPurchase* form = OpenLines();
  db::TDataSet& l = *form->qryLines;
  form->btnNewDetail->Click();
  l.FieldByName("QTY").SetAsFloat(2);
  l.FieldByName("REFERENCE").SetAsString("BOLT");
  // One message for the whole entry: the quantity was set while the line still had no reference to
  // price.
  EXPECT_EQ(boxes_, std::vector<std::string>{"Error calculating formula price"});
  EXPECT_DOUBLE_EQ(l.FieldByName("PRICE").AsFloat(), 9.5);
  // The fallback cost is a home amount, so the supplier's price is derived from it: 9.5 x 1.5 =
  // 14.25.
  EXPECT_DOUBLE_EQ(l.FieldByName("FXPRICE").AsFloat(), 14.25);
  l.Cancel();
}

TEST_F(POLinePricing, ANewHeaderCodeRetaxesAutomaticLinesOnly) {
  // The two lines differ in tax code and TAXORIGIN_ID: the non-zero one follows the header's code,
  // the one with 0 keeps its own.
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, PRICE, EXTPRICE, TAXACTC, TAXORIGIN_ID, "
       "QTYR, MATCHED, CLOSED, PODETL_DUEDATE) VALUES (1, 'P002', 1, 'Stock', 'BOLT', 1, 100, 100, 'GST', 9, 0, 0, 'F', "
       "'2026-02-01')");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, PRICE, EXTPRICE, TAXACTC, TAXORIGIN_ID, "
       "QTYR, MATCHED, CLOSED, PODETL_DUEDATE) VALUES (2, 'P002', 2, 'Stock', 'BOLT', 1, 100, 100, 'ZERO', 0, 0, 0, 'F', "
       "'2026-02-01')");
  TfrmPurchase* form = OpenLines();
  form->qryPurchase->Edit();
  form->qryPurchase->FieldByName("TAXBAC").SetAsString("HALF");
  EXPECT_EQ(form->qryPurchase->FieldByName("TAXORIGIN_ID").AsInteger(), 0);
  // The line is already changed in the database while the header is still being edited; its tax
  // becomes 5 percent of 100.
  EXPECT_EQ(Value("SELECT TAXACTC FROM PODETL WHERE UNIQU_ = 1"), "HALF");
  EXPECT_EQ(Value("SELECT GST FROM PODETL WHERE UNIQU_ = 1"), "5");
  EXPECT_EQ(Value("SELECT TAXACTC FROM PODETL WHERE UNIQU_ = 2"), "ZERO");
  // A blank header code is refused with EAbort.
  EXPECT_THROW(form->qryPurchase->FieldByName("TAXBAC").SetAsString(" "), base::EAbort);
  form->qryPurchase->Cancel();
}

TEST_F(POLinePricing, AfterThePriceScreenTheLineMayTakeTheNewPrice) {
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, PRICE, EXRATE, MULTIPLIER, TAXACTC, "
       "TAXORIGIN_ID, QTYR, MATCHED, CLOSED, PODETL_DUEDATE) VALUES (1, 'P002', 1, 'Stock', 'BOLT', 2, 5, 1.5, 1, "
       "'GST', 9, 0, 0, 'F', '2026-02-01')");
  AddItemPrice(1, base::Date() - 1, std::nullopt, 12);
  TfrmPurchase* form = OpenLines();
  testing_support::TModalScript modal;
  modal.On<TfrmsuppItem>([](TfrmsuppItem& f) { f.btnOK->Click(); });
  testing_support::TScriptedDialogs dialogs;
  // The question comes after the price screen closes, because the line holds 5 while the supplier
  // price works out at 8.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                 "The Unit Price of this item has changed.  Would you like the PO to reflect this new Unit Price?",
                 ui::mrYes);
  form->LinkStockPrices();
  EXPECT_DOUBLE_EQ(form->qryLines->FieldByName("PRICE").AsFloat(), 8);  // 12 / 1.5 x 1
  EXPECT_DOUBLE_EQ(form->qryLines->FieldByName("EXTPRICE").AsFloat(), 16);
  // The accepted price is only a pending edit on the line, so it is cancelled before the next case
  // starts.
  form->qryLines->Cancel();
  form->qryLines->Edit();
  form->qryLines->FieldByName("REFERENCE").SetAsString("");
  // Without a reference there is no item to look up, so a message is raised instead of opening the
  // price screen.
  form->LinkStockPrices();
  EXPECT_EQ(boxes_, std::vector<std::string>{"Please enter a Reference ID"});
  form->qryLines->Cancel();
}

TEST_F(POLinePricing, ALineInAForeignCurrencyShowsItsRatePanel) {
  Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (10, 'EUR', 0.8, CURRENT_DATE - 30, NULL)");
  // The line carries its own currency and rate, 10 x 0.8 = 8, independent of the order's rate of
  // 1.5.
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, PRICE, FXPRICE, EXRATE, FCURRENCY, QTYR, "
       "MATCHED, CLOSED, PODETL_DUEDATE) VALUES (1, 'P002', 1, 'Stock', 'BOLT', 1, 10, 8, 0.8, 'EUR', 0, 0, 'F', "
       "'2026-02-01')");
  TfrmPurchase* form = OpenLines();
  form->qryLines->First();
  form->ShowLineCurrency();
  // ASSERT rather than EXPECT, so the test stops here instead of dereferencing a null panel.
  ASSERT_NE(form->pnlLineFX, nullptr);
  EXPECT_TRUE(form->pnlLineFX->Visible());
  EXPECT_EQ(form->lblLineFX[4]->Caption(), "(rates when PO created)");
}

}  // namespace
}  // namespace purch_test
