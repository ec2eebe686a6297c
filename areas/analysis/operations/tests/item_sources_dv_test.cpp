// The item sources view: default suppliers, current prices and rates (one ending today included), formula
// prices, unit costs at home and abroad, the currency edit and its checks, and the one open window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "areas/analysis/operations/item_sources_dv.h"
#include "areas/analysis/operations/operations_commands.h"
#include "areas/analysis/operations/tests/grid_rows.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace item_sources_dv_test {

using analysis::TfrmItemSourcesDV;
using coreui::TfrmDataViewGridScreen;
using Rows = std::vector<std::string>;
using Entries = std::set<std::string>;

// Home currency NZD, foreign USD (rate 0.5) and EUR (rate 0), inactive GBP. WIDGET is bought from HOME'S
// (its default, NZD), YANKEE (USD) and EURO (EUR); GADGET only from YANKEE, at a formula price; BOLT (inactive)
// from HOME'S without a price.
class ItemSourcesTest : public core_tests::QueryHolderTest {
 protected:
  void SetUp() override {
    QueryHolderTest::SetUp();
    shell::TLoginUtils::ClearCurrentUser();
    Exec("delete from CURCODES");
    Exec("delete from CURTABLE");
    for (const char* s : {
             "insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('NZD', 'Kiwi dollar', 'Y', 'T')",
             "insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('USD', 'US dollar', 'N', 'T')",
             "insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('EUR', 'Euro', 'N', 'T')",
             "insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('GBP', 'Pound', 'N', 'F')",
             "insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) values (1, 'USD', 0.5, "
             "CURRENT_DATE - 10, CURRENT_DATE)",
             "insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) values (2, 'USD', 9, CURRENT_DATE - 30, "
             "CURRENT_DATE - 11)",
             "insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE) values (3, 'EUR', 0, CURRENT_DATE - 10)",
             "insert into SUPPLIER (SUPPNAME, TRADINGNAME, FCURRENCY) values ('HOME''S', 'Home', 'NZD')",
             "insert into SUPPLIER (SUPPNAME, TRADINGNAME, FCURRENCY) values ('YANKEE', 'Yankee', 'USD')",
             "insert into SUPPLIER (SUPPNAME, TRADINGNAME, FCURRENCY) values ('EURO', 'Euro', 'EUR')",
             "insert into MANUFACTURERS (MANUNAME, MANUID) values ('MAKER', 1)",
             "insert into ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, SUPPLIER, "
             "MANUFACTURER) values ('WIDGET', 'WIDGET', 'Widget', 'C', 'P', 'Active', 'HOME''S', 'MAKER')",
             "insert into ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, SUPPLIER) values "
             "('GADGET', 'GADGET', 'Gadget', 'C', 'P', 'Active', 'YANKEE')",
             "insert into ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, SUPPLIER) values "
             "('BOLT', 'BOLT', 'Bolt', 'C', 'P', 'In-Active', 'HOME''S')",
             "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, XQTY) values (1, 'WIDGET', "
             "'Supplier', 'HOME''S', 'H-W', 2)",
             "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, XQTY) values (2, 'WIDGET', "
             "'Supplier', 'YANKEE', 'Y-W', 3)",
             "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, XQTY) values (3, 'WIDGET', "
             "'Supplier', 'EURO', 'E-W', 1)",
             "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) values (4, 'GADGET', 'Supplier', "
             "'YANKEE', 'Y-G')",
             "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) values (5, 'BOLT', 'Supplier', "
             "'HOME''S', 'H-B')",
             "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) values (6, 'WIDGET', "
             "'Manufacturer', 'MAKER', 'MK-1')",
             // A price that ended yesterday, one that ends today.
             "insert into SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, TODATE) values (1, 'HOME''S', 'WIDGET', "
             "99, CURRENT_DATE - 30, CURRENT_DATE - 1)",
             "insert into SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, TODATE) values (2, 'HOME''S', 'WIDGET', "
             "1.25, CURRENT_DATE, CURRENT_DATE)",
             "insert into SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE) values (3, 'YANKEE', 'WIDGET', 4, "
             "CURRENT_DATE - 5)",
             "insert into SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE) values (4, 'EURO', 'WIDGET', 4, "
             "CURRENT_DATE - 5)",
             "insert into SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, USEFORMULA) values (5, 'YANKEE', "
             "'GADGET', 7, CURRENT_DATE - 5, 'T')"})
      Exec(s);
  }
  void TearDown() override {
    if (TfrmItemSourcesDV::Instance()) delete TfrmItemSourcesDV::Instance();
    ui::Application().ProcessMessages();
    shell::TLoginUtils::ClearCurrentUser();
    QueryHolderTest::TearDown();
  }
  void Exec(const std::string& sql) { Company().ExecuteImmediate(sql); }
  void OnGrid(const std::vector<std::string>& fields) { grid.Capture(modal, fields); }
  ui::TOwned<TfrmItemSourcesDV> Open() {
    return ui::TOwned<TfrmItemSourcesDV>(ui::Create<TfrmItemSourcesDV>(&ui::Application()));
  }
  static Entries Of(ui::TCheckListBox* list) {
    Entries s;
    for (int i = 0; i < list->Items().Count(); ++i) s.insert(list->Items().Strings(i));
    return s;
  }

  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  analysis_tests::TGridRows grid;
  Rows& rows = grid.Rows;
  std::string& sqlText = grid.Sql;
  int& views = grid.Views;
};

TEST_F(ItemSourcesTest, DefaultSuppliersOnlyShowsOneRowPerItemAndUntickedEverySourceWithTheDefaultMarked) {
  auto f = Open();
  OnGrid({"ITEMCODE", "SUPPLIER", "SUPP_IS_DEFAULT", "MFGR_PARTNO"});
  f->Buttons.btnView->Click();
  EXPECT_EQ(rows, (Rows{"ITEMCODE=WIDGET SUPPLIER=HOME'S SUPP_IS_DEFAULT=Default MFGR_PARTNO=MK-1",
                        "ITEMCODE=GADGET SUPPLIER=YANKEE SUPP_IS_DEFAULT=Default MFGR_PARTNO="}))
      << sqlText;
  f->chkDefaultSuppOnly->SetChecked(false);
  f->Buttons.btnView->Click();
  EXPECT_EQ(rows, (Rows{"ITEMCODE=WIDGET SUPPLIER=EURO SUPP_IS_DEFAULT= MFGR_PARTNO=MK-1",
                        "ITEMCODE=WIDGET SUPPLIER=HOME'S SUPP_IS_DEFAULT=Default MFGR_PARTNO=MK-1",
                        "ITEMCODE=GADGET SUPPLIER=YANKEE SUPP_IS_DEFAULT=Default MFGR_PARTNO=",
                        "ITEMCODE=WIDGET SUPPLIER=YANKEE SUPP_IS_DEFAULT= MFGR_PARTNO=MK-1"}))
      << sqlText;
  EXPECT_EQ(Of(f->MfgrPartNo.chkList), (Entries{"MK-1"}));
}

TEST_F(ItemSourcesTest, PricesRatesAndUnitCostsFollowTheCurrentRowsAndAPriceEndingTodayStillHolds) {
  auto f = Open();
  f->chkDefaultSuppOnly->SetChecked(false);
  f->chkItemInactive->SetChecked(true);
  OnGrid({"ITEMCODE", "SUPPLIER", "SUPP_PRICE", "SUPP_CURRENCY", "FX_RATE", "PRICE_IS_FORMULA", "UNIT_COST"});
  f->Buttons.btnView->Click();
  EXPECT_EQ(rows, (Rows{"ITEMCODE=WIDGET SUPPLIER=EURO SUPP_PRICE=4 SUPP_CURRENCY=EUR FX_RATE=0 PRICE_IS_FORMULA= "
                        "UNIT_COST=0",
                        "ITEMCODE=BOLT SUPPLIER=HOME'S SUPP_PRICE= SUPP_CURRENCY= FX_RATE= PRICE_IS_FORMULA= UNIT_COST=",
                        "ITEMCODE=WIDGET SUPPLIER=HOME'S SUPP_PRICE=1.25 SUPP_CURRENCY=NZD FX_RATE= PRICE_IS_FORMULA= "
                        "UNIT_COST=2.5",
                        "ITEMCODE=GADGET SUPPLIER=YANKEE SUPP_PRICE=0 SUPP_CURRENCY=USD FX_RATE=0.5 "
                        "PRICE_IS_FORMULA=Formula UNIT_COST=7",
                        "ITEMCODE=WIDGET SUPPLIER=YANKEE SUPP_PRICE=4 SUPP_CURRENCY=USD FX_RATE=0.5 PRICE_IS_FORMULA= "
                        "UNIT_COST=24"}))
      << sqlText;
}

TEST_F(ItemSourcesTest, ACurrencyNarrowsListsAndRowsAndEmptyingItShowsBlankIsAll) {
  auto f = Open();
  f->chkDefaultSuppOnly->SetChecked(false);
  EXPECT_TRUE(f->edtCurrency->Visible());
  f->edtCurrency->SetText("USD");
  f->CurrencyChosen("USD");
  EXPECT_EQ(f->lblCurrencyDesc->Caption(), "US dollar");
  EXPECT_EQ(Of(f->Supplier.chkList), (Entries{"YANKEE"}));
  OnGrid({"SUPPLIER", "ITEMCODE"});
  f->Buttons.btnView->Click();
  EXPECT_EQ(rows, (Rows{"SUPPLIER=YANKEE ITEMCODE=GADGET", "SUPPLIER=YANKEE ITEMCODE=WIDGET"})) << sqlText;
  f->edtCurrencyButtonClick(1);
  EXPECT_EQ(f->edtCurrency->Text(), "");
  EXPECT_EQ(f->lblCurrencyDesc->Caption(), "(blank = all)");
  EXPECT_EQ(Of(f->Supplier.chkList), (Entries{"EURO", "HOME'S", "YANKEE"}));
}

TEST_F(ItemSourcesTest, AnInactiveCurrencyIsReportedAndTheListsAreRefilledAllTheSame) {
  Exec("update SUPPLIER set FCURRENCY = 'GBP' where SUPPNAME = 'EURO'");
  auto f = Open();
  f->chkDefaultSuppOnly->SetChecked(false);
  f->edtCurrency->SetText("GBP");
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error while selecting the currency:\r\n\r\nCurrency GBP is not active.",
                 ui::mrOk);
  f->CurrencyChosen("GBP");
  EXPECT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(f->lblCurrencyDesc->Caption(), "(blank = all)");
  EXPECT_EQ(Of(f->Supplier.chkList), (Entries{"EURO"}));
}

TEST_F(ItemSourcesTest, NeitherItemStatusIsRefusedAndTheStatusDecidesTheItemList) {
  auto f = Open();
  f->chkDefaultSuppOnly->SetChecked(false);
  EXPECT_EQ(Of(f->Item.chkList), (Entries{"GADGET", "WIDGET"}));
  f->chkItemInactive->SetChecked(true);
  EXPECT_EQ(Of(f->Item.chkList), (Entries{"BOLT", "GADGET", "WIDGET"}));
  f->chkItemActive->SetChecked(false);
  EXPECT_EQ(Of(f->Item.chkList), (Entries{"BOLT"}));
  // Unticking the last box refills, and so checks, at once; the view checks again.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Please choose at least one Item Status", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Please choose at least one Item Status", ui::mrOk);
  f->chkItemInactive->SetChecked(false);
  f->Buttons.btnView->Click();
  EXPECT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(views, 0);
}

TEST_F(ItemSourcesTest, QuotedOneSupplierSelectsThroughAParameter) {
  auto f = Open();
  f->Supplier.rbOne->SetChecked(true);
  f->Supplier.edt->SetText("HOME'S");
  OnGrid({"SUPPLIER", "ITEMCODE"});
  f->Buttons.btnView->Click();
  EXPECT_EQ(rows, (Rows{"SUPPLIER=HOME'S ITEMCODE=WIDGET"})) << sqlText;
  EXPECT_EQ(sqlText.find("HOME'S"), std::string::npos) << sqlText;
}

TEST_F(ItemSourcesTest, WithoutAHomeCurrencyNoScreenOpensAndASecondCommandBringsTheOpenOneBack) {
  analysis::InstallOperationsViewCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("miItemSourcesDV");
  ASSERT_NE(command, nullptr);
  Exec("update CURCODES set DEFAULTCUR = 'N'");
  (*command)(nullptr);
  EXPECT_EQ(TfrmItemSourcesDV::Instance(), nullptr);
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{"The Home Currency has not yet been specified."}));
  Exec("update CURCODES set DEFAULTCUR = 'Y' where CURCODE = 'NZD'");
  (*command)(nullptr);
  TfrmItemSourcesDV* first = TfrmItemSourcesDV::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsModal());
  (*command)(nullptr);
  EXPECT_EQ(TfrmItemSourcesDV::Instance(), first);
  first->Close();
  ui::Application().ProcessMessages();
  EXPECT_EQ(TfrmItemSourcesDV::Instance(), nullptr);
}

}  // namespace item_sources_dv_test
