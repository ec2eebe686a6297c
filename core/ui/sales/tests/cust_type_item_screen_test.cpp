/*
 * Drives the screen of prices per customer type and item against a test database. A test seeds
 * CUSTTYPE, ITEM and CUSTTI by SQL, opens the screen, sets its fields and calls its click
 * handlers, then checks the controls and the view model's datasets. Rows inserted before the
 * screen opens are read as it opens, while a later row needs ReloadFirstPage. The fixture keeps
 * the screen in screen_, so that TearDown can free it ahead of the queries and settings.
 */
#include "core/ui/sales/cust_type_item_screen.h"

#include <gtest/gtest.h>

#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/grid/sort_config_dlg.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using coreui::TCustTypeItemMode;
using coreui::TfrmCustTypeItem;

namespace {

class CustTypeItemScreen : public testing_support::DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // TRADE is an ordinary customer type, while STOCK below carries MAKEJOB_TYPE 'T'. The lookup
    // test depends on that difference.
    Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT) VALUES ('TRADE', 'Trade')");
    Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT, MAKEJOB_TYPE) VALUES "
         "('STOCK', 'Make for stock', 'T')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('BOLT', 'Hex bolt')");
  }
  // The order matters: the screen is freed first, the messages still queued then run, and the
  // shared queries and settings go before the base fixture ends. screen_ is null when a test
  // failed before it had a screen.
  void TearDown() override {
    if (screen_)
      screen_->Free();
    ui::Application().ProcessMessages();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    core::FreeVyxSystemSettings();
    DbTest::TearDown();
  }
  void Exec(const std::string &sql,
            const std::vector<base::Variant> &values = {}) {
    Company().Execute(sql, values);
  }
  // Adds one-day prices on every second day from 1 January 2030, so i = 0 covers 1 January and i =
  // 1 covers 3 January, and no two ranges overlap. The ids run from 100, so a second call with a
  // count above zero in the same test would repeat them.
  void AddPrices(int count) {
    const base::TDateTime start = base::EncodeDate(2030, 1, 1);
    for (int i = 0; i < count; ++i)
      Exec("INSERT INTO CUSTTI (ID, ACUST, AITEM, FIXPRICE, FROMDATE, TODATE) "
           "VALUES (?, 'TRADE', 'BOLT', 5, ?, ?)",
           {100 + i, start + i * 2, start + i * 2});
  }
  // The application owns the screen and screen_ remembers only the latest one, so a test opens it
  // once.
  TfrmCustTypeItem &Open() {
    screen_ = ui::Create<TfrmCustTypeItem>(&ui::Application());
    screen_->Show();
    return *screen_;
  }
  // Reads the error list as "FIELDNAME: ERROR" rows in their stored order, which lets a test
  // compare the whole list at once. It leaves the cursor of memErrors at the end.
  std::vector<std::string> ErrorRows() {
    std::vector<std::string> rows;
    db::TMemData &e = screen_->memErrors;
    for (e.First(); !e.Eof(); e.Next())
      rows.push_back(e.FieldByName("FIELDNAME").AsString() + ": " +
                     e.FieldByName("ERROR").AsString());
    return rows;
  }
  TfrmCustTypeItem *screen_ = nullptr;
};

// Checks both sides of the page limit: 30 rows fit the page size of 30 and need no buttons, and
// one row more brings a second page.
TEST_F(CustTypeItemScreen, ThirtyRowsAreAllRecordsAndThirtyOneAPage) {
  AddPrices(30);
  TfrmCustTypeItem &s = Open();
  EXPECT_EQ(s.lblPage->Caption(), "All Records");
  EXPECT_FALSE(s.btnPrev->Visible());
  EXPECT_FALSE(s.btnNext->Visible());
  EXPECT_EQ(s.pnlPagination->Hint(),
            "Pagination: On\r\nPage Size: 30\r\n-----------------------\r\n"
            "(right click to modify)");
  AddPrices(0);
  // The id and date lie beyond those of AddPrices (100 to 129, ending in February 2030), so this
  // is the 31st row and clashes with none of them.
  Exec("INSERT INTO CUSTTI (ID, ACUST, AITEM, FIXPRICE, FROMDATE, TODATE) "
       "VALUES (500, 'TRADE', 'BOLT', 5, DATE '2040-01-01', DATE "
       "'2040-01-01')");
  // The row was added by SQL behind the open screen, which shows it only after a reload.
  s.ReloadFirstPage();
  EXPECT_EQ(s.lblPage->Caption(), "Page 1");
  EXPECT_TRUE(s.btnNext->Visible());
  EXPECT_TRUE(s.btnNext->Enabled());
  EXPECT_FALSE(s.btnPrev->Enabled());
  // The page still holds 30 rows; the 31st shows itself only through the enabled Next button.
  EXPECT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 30);
  s.btnNextClick();
  EXPECT_EQ(s.lblPage->Caption(), "Page 2");
  EXPECT_FALSE(s.btnNext->Enabled());
  EXPECT_TRUE(s.btnPrev->Enabled());
  // Paging is switched off while page 2 is shown, and the list must then hold all 31 rows, not
  // just the rest.
  s.mnuPaginateClick();
  EXPECT_EQ(s.lblPage->Caption(), "All Records");
  EXPECT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 31);
}

TEST_F(CustTypeItemScreen, ANewEntryTakesTheFiltersAndShowsOnlyLeftFields) {
  TfrmCustTypeItem &s = Open();
  s.edtCustTypeFilter->SetText("TRADE");
  s.edtItemIDFilter->SetText("BOLT");
  s.btnNewClick();
  EXPECT_EQ(s.Mode(), TCustTypeItemMode::Create);
  EXPECT_EQ(s.ViewModel.Obj.FirstKeyField().AsString(), "TRADE");
  EXPECT_EQ(s.ViewModel.Obj.SecondKeyField().AsString(), "BOLT");
  EXPECT_EQ(s.ViewModel.Obj.DescriptField().AsString(), "Hex bolt");
  // Both keys came from the filters, so their editors are locked and the focus goes to the price,
  // the first value left to enter.
  EXPECT_FALSE(s.edtCustType->Enabled());
  EXPECT_FALSE(s.edtItemID->Enabled());
  EXPECT_TRUE(s.edtFixedPrice->Focused());
  EXPECT_FALSE(s.btnNew->Enabled());
  EXPECT_FALSE(s.gridCustTypeItem->Enabled());
  EXPECT_EQ(s.EditPanelHeight(), 174);

  // The field is emptied in the dataset and EditorExit plays the user leaving its editor. Only a
  // field that was left is checked, so the missing price is not reported yet.
  s.ViewModel.Obj.GetDataSet().FieldByName("FROMDATE").Clear();
  s.EditorExit("FROMDATE");
  EXPECT_EQ(ErrorRows(), (std::vector<std::string>{
                             "FROMDATE: Please enter the From Date"}));
  EXPECT_TRUE(s.imgErrFromDate->Visible());
  EXPECT_FALSE(s.imgErrAmount->Visible()); // the price was not left yet
  // With an error listed the panel is 110 higher than the 174 of the plain entry.
  EXPECT_EQ(s.EditPanelHeight(), 284);
  s.btnCancelClick();
  EXPECT_EQ(s.Mode(), TCustTypeItemMode::Browse);
  EXPECT_EQ(s.EditPanelHeight(), 0);
}

TEST_F(CustTypeItemScreen, AnEntryShowsItsPriceInTheHomeCurrencyAndItsPercentAsAPercentage) {
  // The currency marked DEFAULTCUR 'Y' supplies the symbol expected before the price.
  Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURSYMBOL) VALUES ('USD', 'Dollar', 'Y', '$')");
  Exec("INSERT INTO CUSTTI (ID, ACUST, AITEM, FIXPRICE, PERBASE, FROMDATE) VALUES (100, 'TRADE', 'BOLT', 5, 0, ?)",
       {base::EncodeDate(2030, 1, 1)});
  Exec("INSERT INTO CUSTTI (ID, ACUST, AITEM, FIXPRICE, PERBASE, FROMDATE) VALUES (101, 'TRADE', 'BOLT', 0, 90, ?)",
       {base::EncodeDate(2030, 2, 1)});
  TfrmCustTypeItem &s = Open();
  struct Case {
    double id;
    ui::TDBEdit *edit;
    const char *shown;
  };
  // rfind with position 0 gives 0 only when the text starts with the expected part, so "$5." fits
  // however many decimals follow. PERBASE 90 is shown as 90%, without scaling.
  for (const Case &c : {Case{100, s.edtFixedPrice, "$5."}, Case{101, s.edtPercentBase, "90%"}}) {
    // The edit button works on the list's current row, so the row is located first.
    ASSERT_TRUE(s.ViewModel.List.GetDataSet().Locate("ID", base::Variant(c.id)));
    s.btnEditClick();
    EXPECT_EQ(c.edit->Text().rfind(c.shown, 0), 0u) << c.edit->Name() << ": " << c.edit->Text();
    s.btnCancelClick();
  }
}

// Price and percentage are alternatives, so a missing amount gives a single error, placed on the
// field of the chosen scheme.
TEST_F(CustTypeItemScreen, AZeroAmountShowsOneErrorOnTheSchemesField) {
  TfrmCustTypeItem &s = Open();
  s.btnNewClick();
  s.ViewModel.Obj.FirstKeyField().SetAsString("TRADE");
  s.ViewModel.Obj.SecondKeyField().SetAsString("BOLT");
  s.cbxPricingScheme->SetItemIndex(1); // Percent of Base
  s.btnSaveClick();
  EXPECT_EQ(ErrorRows(),
            (std::vector<std::string>{
                "PERCENTBASE: Please enter either a fixed price or %"}));
  EXPECT_EQ(s.imgErrAmount->Hint(), "Please enter either a fixed price or %");
  // After the switch back to the fixed price the error must move to FIXEDPRICE, with the
  // percentage row gone from the list.
  s.cbxPricingScheme->SetItemIndex(0);
  s.btnSaveClick();
  EXPECT_EQ(ErrorRows(), (std::vector<std::string>{
                             "FIXEDPRICE: Please enter either a fixed price or %"}));
  EXPECT_EQ(s.Mode(), TCustTypeItemMode::Create);
  EXPECT_TRUE(s.gridErrors->Visible());

  // Any amount other than zero satisfies the rule; the save then returns to browsing and the list
  // shows the new row.
  s.ViewModel.Obj.FixedPriceField().SetAsFloat(4.5);
  s.btnSaveClick();
  EXPECT_EQ(s.Mode(), TCustTypeItemMode::Browse);
  EXPECT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 1);
  EXPECT_FALSE(s.gridErrors->Visible());
}

TEST_F(CustTypeItemScreen, LeavingTheFormulaSchemeSavesNoFormula) {
  AddPrices(1);
  // Turns the seeded row into a formula price before the screen reads it, so that editing starts
  // in the formula scheme.
  Exec("UPDATE CUSTTI SET USEFORMULA = 'T', PFORMULA = 'BASE', FIXPRICE = 0");
  TfrmCustTypeItem &s = Open();
  s.btnEditClick();
  EXPECT_EQ(s.Mode(), TCustTypeItemMode::Edit);
  EXPECT_EQ(s.Scheme(), coreui::TPricingScheme::UseFormula);
  EXPECT_EQ(s.EditPanelHeight(), 260);
  EXPECT_FALSE(s.edtCustType->Enabled());
  // Plays the user's own choice in the box. The formula is cleared at once, before any save, and
  // the panel shrinks from 260 to 174 as the formula editor goes.
  s.cbxPricingScheme->UserSelect(0);
  EXPECT_TRUE(s.ViewModel.Obj.FormulaField().IsNull());
  EXPECT_EQ(s.EditPanelHeight(), 174);
  EXPECT_FALSE(s.edtFormula->Visible());
  EXPECT_EQ(s.lblAmount->Caption(), "Fixed Price");
  s.ViewModel.Obj.FixedPriceField().SetAsFloat(3);
  s.btnSaveClick();
  ASSERT_EQ(s.Mode(), TCustTypeItemMode::Browse);
  // This reference stays in use after the delete below, where it must show the list without the
  // row.
  db::TMemData &list = s.ViewModel.List.GetDataSet();
  EXPECT_TRUE(list.FieldByName("FORMULA").IsNull());
  EXPECT_EQ(list.FieldByName("USEFORMULA").AsString(), "F");
  EXPECT_EQ(list.FieldByName("FIXEDPRICE").AsFloat(), 3);

  s.btnDeleteClick(); // no question asked
  EXPECT_EQ(list.RecordCount(), 0);
  EXPECT_FALSE(s.btnEdit->Enabled());
}

// The list leaves out STOCK because of its MAKEJOB_TYPE, and an empty search text matches whatever
// the lookup offers, so TRADE alone remains.
TEST_F(CustTypeItemScreen, TheCustomerTypeLookupListsOnlyCustomerTypes) {
  TfrmCustTypeItem &s = Open();
  auto *lookup = ui::Create<coreui::TFrmPopDrpCustTypeLook>(&s);
  EXPECT_EQ(lookup->Caption(), "Customer Type Lookup");
  lookup->SearchContains("");
  EXPECT_EQ(lookup->RowCount(), 1);
  std::string key;
  lookup->GetFieldText("CUSTTYPE", key);
  EXPECT_EQ(key, "TRADE");
  EXPECT_TRUE(lookup->ValidateKey("STOCK")); // a typed key counts any type
}

} // namespace

namespace {

TEST_F(CustTypeItemScreen, TheClearButtonEmptiesAFilterAndReloads) {
  AddPrices(1);
  // A row of the other type gives the TRADE filter something to hide: the count goes from 2 to 1
  // and back to 2.
  Exec("INSERT INTO CUSTTI (ID, ACUST, AITEM, FIXPRICE, FROMDATE) VALUES "
       "(900, 'STOCK', 'BOLT', 5, DATE '2030-01-01')");
  TfrmCustTypeItem &s = Open();
  EXPECT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 2);
  s.edtCustTypeFilter->SetText("TRADE");
  s.ReloadFirstPage();
  EXPECT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 1);
  ASSERT_EQ(s.edtCustTypeFilter->ButtonCount(), 2);
  // Button 1 is the clear button. No ReloadFirstPage follows, so the click itself must bring the
  // rows back.
  s.edtCustTypeFilter->UserClickButton(1);
  EXPECT_EQ(s.edtCustTypeFilter->Text(), "");
  EXPECT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 2);
}

} // namespace

namespace {

TEST_F(CustTypeItemScreen, TheMenuCommandOpensOneScreenAndBringsItBack) {
  // Counts the application's open forms of this class, which shows a second screen even if
  // FindInstance would still return the first.
  auto screens = [] {
    int n = 0;
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      n += dynamic_cast<TfrmCustTypeItem *>(ui::Application().Forms(i)) != nullptr;
    return n;
  };
  coreui::ShowCustTypeItemPrices();
  auto *first = coreui::TVyxForm::FindInstance<TfrmCustTypeItem>();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->Caption(), "Pricing - Customer Type / Item");
  coreui::ShowCustTypeItemPrices();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmCustTypeItem>(), first);
  EXPECT_EQ(screens(), 1);
  // The menu command made this screen, not Open, so it is handed to the fixture to be freed.
  screen_ = first;
}

// The rows are chosen so that the two orders differ: by customer type and item the ids read 3 1 2,
// and by falling price (9, 5, 3) they read 2 3 1.
TEST_F(CustTypeItemScreen, TheSortWindowOffersThePriceFieldsAndItsChoiceOrdersTheList) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('NUT', 'Hex nut')");
  Exec("INSERT INTO CUSTTI (ID, ACUST, AITEM, FIXPRICE, FROMDATE) VALUES (1, 'TRADE', 'BOLT', 3, DATE '2030-01-01')");
  Exec("INSERT INTO CUSTTI (ID, ACUST, AITEM, FIXPRICE, FROMDATE) VALUES (2, 'TRADE', 'NUT', 9, DATE '2030-01-01')");
  Exec("INSERT INTO CUSTTI (ID, ACUST, AITEM, FIXPRICE, FROMDATE) VALUES (3, 'STOCK', 'BOLT', 5, DATE '2030-01-01')");
  TfrmCustTypeItem &s = Open();
  auto items = [&] {
    std::string order;
    db::TMemData &data = s.ViewModel.List.GetDataSet();
    for (data.First(); !data.Eof(); data.Next())
      order += data.FieldByName("ID").AsString() + " ";
    return order;
  };
  EXPECT_EQ(items(), "3 1 2 ");  // customer type, then item
  // The sort window is appended to the application's forms, so the count taken before the click is
  // its index.
  const int before = ui::Application().FormCount();
  s.btnSortClick();
  ASSERT_EQ(ui::Application().FormCount(), before + 1);
  auto *sort = dynamic_cast<coreui::TfrmGridSortConfig *>(ui::Application().Forms(before));
  ASSERT_NE(sort, nullptr);
  std::vector<std::string> fields;
  for (int i = 0; i < sort->RowCount(); ++i)
    fields.push_back(sort->Row(i).FieldName + " " + sort->Row(i).Caption);
  EXPECT_EQ(fields, (std::vector<std::string>{"ACUST Customer Type", "AITEM Item ID", "DESCRIPT Item Description",
                                              "FIXPRICE Fixed Price", "PERBASE % of Base", "FROMDATE From Date",
                                              "TODATE To Date", "NOTE Notes"}));
  sort->SetSortText("FIXPRICE DESC");
  sort->Close();  // the choice is taken as the window closes
  // The list is compared only after the pending messages have run, once the closed window has
  // handed over its choice.
  ui::Application().ProcessMessages();
  EXPECT_EQ(items(), "2 3 1 ");
}

} // namespace
