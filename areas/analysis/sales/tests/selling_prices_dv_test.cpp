// The selling prices view: its price basis and currency groups, the dependent category list, the price level
// rounding and conversion, and the procedures it reads.
#include "areas/analysis/sales/selling_prices_dv.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "areas/analysis/sales/sales_report_commands.h"
#include "areas/items/master/item_utils.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/ui/check_lists.h"
#include "testing/ui/ui_script.h"

namespace {

using analysis::TfrmSellingPricesDV;
using base::Variant;
using coreui::TfrmDataViewGridScreen;
using testing_support::ListEntries;
using testing_support::TickEntry;
using Names = std::vector<std::string>;
using Entries = std::set<std::string>;

// Seeds three items whose price rows differ in number: W1 has three, N1 has one and X1 has none,
// so an unfiltered view lists four rows. USD is the only currency until a case calls Euro.
class SellingPricesTest : public core_tests::QueryHolderTest {
 protected:
  void SetUp() override {
    QueryHolderTest::SetUp();
    // Drops decimal settings kept from an earlier case, so they are read from this database.
    core::FreeDecimalSettings();
    // Clears the currencies already there, because the currency group depends on whether a second
    // active one exists.
    Exec("delete from CURCODES");
    Exec("insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('USD', 'Dollar', 'Y', 'T')");
    for (const char* c : {"BOLTS", "NUTS"}) Exec("insert into ICATEG (CATEGORY, DESCRIPT) values (?, ?)", {c, c});
    Item("W1", "BOLTS", "P");
    Item("N1", "NUTS", "M");
    Item("X1", "NUTS", "P");  // no price row
    Price(1, "W1", 10);
    Price(2, "W1", 20);
    Price(3, "W1", 33.33);
    Price(4, "N1", 5);
  }
  void TearDown() override {
    core::FreeDecimalSettings();
    QueryHolderTest::TearDown();
  }
  void Exec(const std::string& sql, const std::vector<Variant>& values = {}) { Company().Execute(sql, values); }
  // The code is also written to ITEMCODE_UPPER as it stands, so callers must pass it in capitals.
  // The unit EA and the cost of 2 are the same for every item, and the cases below expect them.
  void Item(const std::string& code, const std::string& cat, const std::string& morp) {
    Exec(
        "insert into ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, UOM, COST) values (?, ?, "
        "?, ?, ?, 'Active', 'EA', 2)",
        {code, code, "Desc " + code, cat, morp});
  }
  void Price(double no, const std::string& item, double price) {
    Exec("insert into BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) values (?, ?, ?)", {no, item, price});
  }
  // The rate is euros for one dollar: 0.8 means 10 dollars are 8 euros, and the inverse is 1.25.
  // It starts ten days ago, so it is already in force today.
  void Euro(double foreignPerHome) {
    Exec("insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('EUR', 'Euro', 'N', 'T')");
    Exec("insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE) values (1, 'EUR', ?, current_date - 10)",
         {foreignPerHome});
  }
  ui::TOwned<TfrmSellingPricesDV> Open() {
    return ui::TOwned<TfrmSellingPricesDV>(ui::Create<TfrmSellingPricesDV>(&ui::Application()));
  }
  // Views and gives "field1|field2..." per row, sorted, and records the view's name.
  Names View(TfrmSellingPricesDV& f, const Names& fields) {
    // Kept in a member because the grid handler is registered once and serves later calls too; a
    // reference to this call's parameter would not outlive the call.
    fields_ = fields;
    shown_.clear();
    if (!answering_)
      modal.On<TfrmDataViewGridScreen>([this](TfrmDataViewGridScreen& g) {
        // The name stays from the last grid opened, so it is meaningful only after a call that
        // really showed one.
        viewName = g.Def()->Name;
        for (g.qryDataView_.First(); !g.qryDataView_.Eof(); g.qryDataView_.Next()) {
          std::string row;
          for (const std::string& field : fields_)
            row += (row.empty() ? "" : "|") + g.qryDataView_.FieldByName(field).AsString();
          shown_.push_back(row);
        }
        // The grid is modal, so closing it here is what lets the click on View below return, with
        // the rows already collected.
        g.btnClose->Click();
      });
    answering_ = true;
    f.Buttons.btnView->Click();
    // Sorted as text, not by number: "W1|26.664" comes before "W1|8", and expected lists must
    // follow that order.
    std::sort(shown_.begin(), shown_.end());
    return shown_;
  }
  std::string Text(const std::string& sql, const std::vector<Variant>& values = {}) {
    db::TQuery q;
    q.SQL = sql;
    for (size_t i = 0; i < values.size(); ++i) q.ParamByName("P" + std::to_string(i + 1)).Value = values[i];
    q.Open();
    return q.Eof() ? "<none>" : q.Fields(0).AsString();
  }

  // Message boxes are answered by the first script and modal forms by the second; an expected
  // message must be queued before the click that raises it.
  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  std::string viewName;

 private:
  Names fields_, shown_;
  bool answering_ = false;
};

TEST_F(SellingPricesTest, WithoutPriceLevelsOrASecondCurrencyOnlyTheBasePriceViewIsOffered) {
  InstallSalesReportCommands();
  int height = 0;
  // The view itself runs modally from the menu command, so all checks on it are made inside this
  // handler, and the grid opens nested within it.
  modal.On<TfrmSellingPricesDV>([&](TfrmSellingPricesDV& f) {
    EXPECT_EQ(f.Caption(), "Selling Prices Data View");
    EXPECT_FALSE(f.rbBasePrice->Enabled());
    EXPECT_FALSE(f.rbPriceLevel->Enabled());
    EXPECT_TRUE(f.rbBasePrice->Checked());
    EXPECT_FALSE(f.gbCurrency->Visible());
    // Taken while the currency group is hidden, to measure the growth against it later.
    height = f.ClientHeight();
    EXPECT_EQ(View(f, {"ITEMCODE", "BASEPRICE"}), (Names{"N1|5", "W1|10", "W1|20", "W1|33.33"}));
    EXPECT_EQ(viewName, "SellingPricesBasePrice");
    f.Buttons.btnClose->Click();
  });
  (*shell::FindMenuCommand("miSellingPricesDataView"))(nullptr);
  // A second active currency shows the group, and the screen grows by it.
  Euro(0.8);
  // One price level is enough to enable the choice; it has to exist before the next form opens.
  Exec("insert into PRICECODE (UNIQNUM, PRICECODE, DESCRIPT, PERCENTBASE, ROUNDTO) values (1, 'PL', 'x', 100, 0)");
  auto f = Open();
  EXPECT_TRUE(f->gbCurrency->Visible());
  // The 6 is the gap added along with the group.
  EXPECT_EQ(f->ClientHeight(), height + f->gbCurrency->Height() + 6);
  EXPECT_TRUE(f->rbPriceLevel->Enabled());
}

TEST_F(SellingPricesTest, APriceLevelRoundsByItsRuleAndTheForeignPriceConvertsTheRoundedPrice) {
  Euro(0.8);
  Exec(
      "insert into PRICECODE (UNIQNUM, PRICECODE, DESCRIPT, PERCENTBASE, ROUNDTO) values (1, 'PL110', 'Plus ten', "
      "110, 0.25)");
  // Opened only after the currency and the price level are stored, since the form offers its
  // choices by what the database holds.
  auto f = Open();
  f->rbPriceLevel->SetChecked(true);
  EXPECT_TRUE(f->edtPriceLevel->Visible());
  f->edtPriceLevel->SetText("PL999");
  dialogs.Expect(ui::TMsgDlgType::mtError, "Price Level PL999 does not exist.", ui::mrOk);
  // Clicked directly instead of through View, because the check stops before any grid opens.
  f->Buttons.btnView->Click();
  f->edtPriceLevel->SetText("PL110");
  // 33.33 at 110 % is 36.663, rounded to the unit price and then up to a quarter: 36.75.
  EXPECT_EQ(View(*f, {"ITEMCODE", "PL_PRICE", "PRICECODE"}),
            (Names{"N1|5.5|PL110", "W1|11|PL110", "W1|22|PL110", "W1|36.75|PL110"}));
  EXPECT_EQ(viewName, "SellingPricesPriceLevel");
  f->chkShowForeign->SetChecked(true);
  EXPECT_TRUE(f->edtCurrency->Visible());
  dialogs.Expect(ui::TMsgDlgType::mtError, "Please select a Currency.", ui::mrOk);
  f->Buttons.btnView->Click();
  f->edtCurrency->SetText("EUR");
  EXPECT_EQ(f->edtCurrency->Text(), "EUR");
  EXPECT_EQ(f->lblCurrencyDesc->Caption(), "Euro");
  // 36.75 at 0.8 is 29.4; the base price converted would have been 26.664.
  EXPECT_EQ(View(*f, {"ITEMCODE", "BASEPRICE", "FX_PRICE", "CURCODE", "FOREIGN_PER_HOME", "HOME_PER_FOREIGN"}),
            (Names{"N1|5|4.4|EUR|0.8|1.25", "W1|10|8.8|EUR|0.8|1.25", "W1|20|17.6|EUR|0.8|1.25",
                   "W1|33.33|29.4|EUR|0.8|1.25"}));
  EXPECT_EQ(viewName, "SellingPricesFXPriceLevel");
  f->rbBasePrice->SetChecked(true);
  // Going back to the base price also empties the price level.
  EXPECT_EQ(f->edtPriceLevel->Text(), "");
  const int d = core::GetDecimalSettings().GetUnitPriceDecimals();
  // With no level the base price itself is converted: 33.33 at 0.8 is 26.664, with no rounding to
  // a quarter.
  EXPECT_EQ(View(*f, {"ITEMCODE", "FX_PRICE"}), (Names{"N1|4", "W1|16", "W1|26.664", "W1|8"})) << d;
  EXPECT_EQ(viewName, "SellingPricesFXBasePrice");
}

TEST_F(SellingPricesTest, AnItemOfThreePriceRowsIsOfferedOnceAndListedThrice) {
  auto f = Open();
  coreui::TFrmPopDrpSQLLookup& items = *f->ItemLookup;
  // Two, not four or three: W1 counts once in spite of its three prices, and X1 is left out
  // because it has none.
  EXPECT_EQ(items.SearchContains(""), 2);
  EXPECT_EQ(items.SearchContains("O'Brien"), 0);  // a quote is searched as typed
  f->Item.rbOne->SetChecked(true);
  f->Item.edt->SetText("W1");
  EXPECT_EQ(View(*f, {"ITEMCODE", "BASEPRICE", "DESCRIPT", "UOM", "CATEGORY", "ESTCOST"}),
            (Names{"W1|10|Desc W1|EA|BOLTS|2", "W1|20|Desc W1|EA|BOLTS|2", "W1|33.33|Desc W1|EA|BOLTS|2"}));
  f->Item.rbAll->SetChecked(true);
  f->rbMORPMfg->SetChecked(true);
  // With all items chosen again, the filter on made items leaves N1, the only one seeded with M.
  EXPECT_EQ(View(*f, {"ITEMCODE"}), Names{"N1"});
}

TEST_F(SellingPricesTest, ChoosingOneItemNarrowsTheCategoriesAndDropsWhatNoLongerFits) {
  auto f = Open();
  // The form has to be shown because the steps below depend on the focus moving between its
  // controls.
  f->Show();
  EXPECT_EQ(ListEntries(*f->Cat.chkList), (Entries{"BOLTS", "NUTS"}));
  f->Cat.rbSome->SetChecked(true);
  TickEntry(*f->Cat.chkList, "BOLTS");
  TickEntry(*f->Cat.chkList, "NUTS");
  // Fills both the ticks and the single category with values, so the narrowing has something to
  // drop in each.
  f->Cat.edt->SetText("NUTS");
  f->SetActiveControl(f->Item.rbOne);
  f->Item.rbOne->SetChecked(true);
  f->Item.edt->SetText("W1");
  // Moving the focus out of the item group is what applies the new item. W1 belongs to BOLTS, so
  // NUTS leaves the list together with its tick, and the single category text is emptied.
  f->SetActiveControl(f->rbMORPBoth);
  EXPECT_EQ(ListEntries(*f->Cat.chkList), Entries{"BOLTS"});
  EXPECT_EQ(ListEntries(*f->Cat.chkList, true), Entries{"BOLTS"});
  EXPECT_EQ(f->Cat.edt->Text(), "");
  // Item One and category One both empty: the last failing check speaks.
  f->Item.edt->SetText("");
  f->Cat.rbOne->SetChecked(true);
  dialogs.Expect(ui::TMsgDlgType::mtError, "A Item Category must be selected", ui::mrOk);
  f->Buttons.btnView->Click();
  EXPECT_EQ(dialogs.Shown().back().Text, "A Item Category must be selected");
  // Leaving the group for Close says nothing, and Close closes.
  f->SetActiveControl(f->Cat.rbOne);
  // Counted before the focus moves to Close, so that a message raised by either the move or the
  // click would show.
  const size_t shown = dialogs.Shown().size();
  f->SetActiveControl(f->Buttons.btnClose);
  f->Buttons.btnClose->Click();
  EXPECT_EQ(dialogs.Shown().size(), shown);
  EXPECT_FALSE(f->Visible());
}

TEST_F(SellingPricesTest, ThePriceLevelRoundingAgreesWithOrderEntry) {
  const int decimals = core::GetDecimalSettings().GetUnitPriceDecimals();
  // The pairs mix a zero step, steps above 1 and prices that already are multiples. Values such as
  // 0.3 and 0.1 have no exact binary form, so their quotient can fall just beside a whole number,
  // where rounding up may go a step too far.
  struct Case {
    double price, roundTo;
  } cases[] = {{10, 0.25}, {36.663, 0.25}, {1.1, 0.1}, {7.01, 0.05}, {5, 0}, {12.345, 1}, {0.3, 0.1}, {99.99, 5}};
  for (const Case& c : cases) {
    const std::string rounded =
        Text("select ROUNDED_PRICE from SP_SO_ITEM_PRICE_ROUNDTO(:P1, :P2, :P3)", {c.price, c.roundTo, decimals});
    // The two sides take their arguments in opposite order: the procedure wants the price first,
    // the function the step first.
    EXPECT_DOUBLE_EQ(std::stod(rounded), items::TItemUtils::RoundUpToMultiple(c.roundTo, c.price))
        << c.price << " to " << c.roundTo;
  }
}

TEST_F(SellingPricesTest, TheItemRecordAndTheRateProcedureGiveWhatTheViewsSelect) {
  // The cast fixes two decimals, so the cost of 2 reads 2.00 in the joined text.
  EXPECT_EQ(Text("select DESCRIPT || '/' || UOM || '/' || CATEGORY || '/' || MORP || '/' || cast(COST as "
                 "numeric(9, 2)) from SP_ITEM_RECORD(:P1)",
                 {std::string("N1")}),
            "Desc N1/EA/NUTS/M/2.00");
  EXPECT_EQ(Text("select DESCRIPT from SP_ITEM_RECORD('NOPE')"), "<none>");
  Euro(0.8);
  EXPECT_EQ(Text("select CURCODE || '/' || cast(FOREIGN_PER_HOME as numeric(9, 2)) from "
                 "SP_FX_GET_EXCHANGE_RATE('EUR', null)"),
            "EUR/0.80");
  EXPECT_EQ(Text("select coalesce(FOREIGN_PER_HOME, -1) from SP_FX_GET_EXCHANGE_RATE('GBP', null)"), "-1");
}

}  // namespace
