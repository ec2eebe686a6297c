#include "areas/items/stock_mang.h"

#include "areas/items/char_definitions.h"
#include "areas/items/item_chars_screens.h"
#include "areas/items/item_commands.h"
#include "areas/shell/menu_commands.h"

#include <gtest/gtest.h>

#include "areas/items/tests/items_fixture.h"
#include "core/data/modules/program_state.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/ui/screens/dm_module.h"
#include "platform/ui/application.h"
#include "testing/ui/ui_script.h"

namespace items_test {
namespace {

using namespace items;

class StockManager : public ItemsDbTest {
 protected:
  // Stored criteria and layouts belong to the logged-in user of a registered company.
  void SetUp() override {
    ItemsDbTest::SetUp();
    core::FreeSysDBObj();
    core::TSysDBObj& sys = core::GetSysDBObj();
    ASSERT_TRUE(sys.ConnectSystemDB(Dbs().SystemPath(), false));
    sys.AssignMainDatabase(Company());
    sys.GetFingerPrint();
    sys.GetDBRegID();
    core::SetCurrentUserNameSource([] { return std::string("ANN"); });
  }
  void TearDown() override {
    if (form_) Close();
    core::SetCurrentUserNameSource(nullptr);
    core::FreeSysDBObj();
    ItemsDbTest::TearDown();
  }
  TfrmStockManager* Open() {
    form_ = ui::Create<TfrmStockManager>(&ui::Application());
    form_->Show();
    form_->Paint();
    return form_;
  }
  void Close() {
    form_->Close();
    ui::Application().ProcessMessages();
    form_ = nullptr;
  }
  // Items C0001.. with the given columns appended.
  void AddItems(int count, const std::string& columns = {}, const std::string& values = {}) {
    Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(count) +
         ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT" + columns + ") VALUES ('C' || LPAD(:I, 5, '0'), 'Item ' || :I" +
         values + "); I = I + 1; END END");
  }
  void SetSortLimit(int limit) {
    Exec("UPDATE OR INSERT INTO SYSTEMDEF (SYSTEMDEF_ID, ITEMLIST_MAXSORTREC) VALUES (1, ?) MATCHING (SYSTEMDEF_ID)",
         {limit});
  }
  ui::TGridColumn* Col(const std::string& field) { return form_->DBGridItemList->ColumnByFieldName(field); }
  TfrmStockManager* form_ = nullptr;
};

TEST_F(StockManager, ListShowsTheSixteenDefaultColumnsWithCaptionsAndVisibility) {
  AddItems(2);
  Open();
  ASSERT_EQ(form_->DBGridItemList->ColumnCount(), 16);
  struct Expect {
    const char* field;
    const char* caption;
    bool visible;
  } expected[] = {{"ITEMCODE", "Item ID", true},        {"DESCRIPT", "Description", true},
                  {"UOM", "UM", true},                   {"CATEGORY", "Category", true},
                  {"PRICE", "Price", true},              {"QTYONHAND", "Qty OH", true},
                  {"MORP", "M or P", true},              {"COST", "Est Cost", true},
                  {"AVGCOST", "Inv Cost", true},         {"LASTCOST", "Last Cost", false},
                  {"CREATEDATE", "Creation Date", false}, {"ITEMSTATUS", "Status", false},
                  {"LOCATION", "Primary Location", false}, {"LOCATIONR", "Receipt Location", false},
                  {"SUPPLIER", "Default Supplier", false}, {"MANUFACTURER", "Default Manufacturer", false}};
  for (int i = 0; i < 16; ++i) {
    ui::TGridColumn* c = form_->DBGridItemList->Columns(i);
    EXPECT_EQ(base::UpperCase(c->FieldName()), expected[i].field) << i;
    EXPECT_EQ(c->Caption(), expected[i].caption) << i;
    EXPECT_EQ(c->Visible(), expected[i].visible) << i;
  }
  EXPECT_EQ(form_->StatusBar1->Panels(0).Text, "Item ID: C00001");
  EXPECT_EQ(form_->StatusBar1->Panels(1).Text, "Description: Item 1");
}

TEST_F(StockManager, UserDefinedFieldsAddHiddenColumnsByTheirType) {
  Exec("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFTYPE1, ADDFTYPE2, ADDFLABEL1, ADDFLABEL2, ADDFLABEL3) "
       "VALUES ('Items', 3, 'T', 'D', 'Colour', 'Expiry', 'Grade')");
  AddItems(1);
  Open();
  ASSERT_EQ(form_->DBGridItemList->ColumnCount(), 19);
  const char* fields[] = {"ADFIELD1", "ADDATE2", "ADFIELD3"};
  const char* captions[] = {"Colour", "Expiry", "Grade"};
  for (int i = 0; i < 3; ++i) {
    ui::TGridColumn* c = form_->DBGridItemList->Columns(16 + i);
    EXPECT_EQ(base::UpperCase(c->FieldName()), fields[i]);
    EXPECT_EQ(c->Caption(), captions[i]);
    EXPECT_FALSE(c->Visible());
  }
}

TEST_F(StockManager, BelowTheSortLimitTheListLoadsAllAndCountsInTheFooter) {
  SetSortLimit(500);
  AddItems(499);
  Open();
  EXPECT_TRUE(form_->ListLoadsAll);
  EXPECT_TRUE(form_->DBGridItemList->ShowFooter);
  EXPECT_EQ(form_->DBGridItemList->FooterValue(form_->DBGridItemList->Columns(0)).AsInteger(), 499);

  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('Z1', 'Last')");
  form_->RefreshItemList();
  EXPECT_EQ(form_->qryItemList_->RecordCount(), 500);
  EXPECT_FALSE(form_->ListLoadsAll);
  EXPECT_FALSE(form_->DBGridItemList->ShowFooter);
}

TEST_F(StockManager, ZeroOnHandShowsBlankAndZeroPriceShowsInThePriceFormat) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, QTYONHAND, PRICE, COST) VALUES ('A', 'a', 0, 0, 0)");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, QTYONHAND, PRICE, COST) VALUES ('B', 'b', 12.5, 3.25, 1.5)");
  Open();
  ui::TDBGrid* grid = form_->DBGridItemList;
  EXPECT_EQ(grid->CellText(0, Col("QTYONHAND")), "");
  EXPECT_EQ(grid->CellText(1, Col("QTYONHAND")), "12.5");
  EXPECT_EQ(grid->CellText(0, Col("PRICE")), core::FormatPriceWithCurrency(0));
  EXPECT_NE(grid->CellText(0, Col("PRICE")), "");
  EXPECT_EQ(grid->CellText(1, Col("PRICE")), core::FormatPriceWithCurrency(3.25));
  EXPECT_EQ(grid->CellText(1, Col("COST")), core::FormatCostWithCurrency(1.5));
}

TEST_F(StockManager, CriteriaButtonIsRedWhileTheCriteriaNarrowTheList) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('BOLT1', 'Bolt')");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('NUT1', 'Nut')");
  Open();
  EXPECT_NE(form_->pnlCriteria->Color(), ui::clRed);
  EXPECT_EQ(form_->qryItemList_->RecordCount(), 2);

  form_->edtTextSearch->SetText("bolt");
  form_->edtTextSearch->UserKeyPress(U'\r');
  EXPECT_EQ(form_->pnlCriteria->Color(), ui::clRed);
  EXPECT_EQ(form_->qryItemList_->RecordCount(), 1);
  EXPECT_EQ(form_->btnCriteriaDropdown->Hint(), form_->Criteria().GetDescription());

  form_->edtTextSearch->SetText("");
  form_->edtTextSearch->UserKeyPress(U'\r');
  EXPECT_EQ(form_->pnlCriteria->Color(), ui::clBtnFace);
  EXPECT_EQ(form_->qryItemList_->RecordCount(), 2);
}

TEST_F(StockManager, TheListIsReadAgainOnlyWhenTheCriteriaChanged) {
  AddItems(3);
  Open();
  const int first = form_->ListQueryCount();
  form_->edtTextSearch->UserKeyPress(U'\r');
  EXPECT_EQ(form_->ListQueryCount(), first);
  form_->edtTextSearch->SetText("2");
  form_->edtTextSearch->UserKeyPress(U'\r');
  EXPECT_EQ(form_->ListQueryCount(), first + 1);
  form_->edtTextSearch->UserKeyPress(U'\r');
  EXPECT_EQ(form_->ListQueryCount(), first + 1);
  form_->btnCriteriaDropdownClick();
  form_->CriteriaDropDown->btnOK->Click();  // accepted unchanged
  EXPECT_EQ(form_->ListQueryCount(), first + 1);
}

TEST_F(StockManager, ACopiedCheckPanelRunsTheSearch) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP) VALUES ('M1', 'made', 'M')");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP) VALUES ('P1', 'bought', 'P')");
  Open();
  ASSERT_EQ(form_->pnlCheckStrip->ControlCount(), 3);  // no "Sale" panel on the bar
  auto* morp = dynamic_cast<coreui::TCritPnlChx*>(form_->pnlCheckStrip->Controls(0));
  ASSERT_NE(morp, nullptr);
  EXPECT_EQ(morp->GetCaption(0), "Mfg");
  morp->GetCheckBox(1)->UserClick();  // "Purch" off: manufactured only
  EXPECT_EQ(form_->qryItemList_->RecordCount(), 1);
  EXPECT_EQ(form_->qryItemList_->FieldByName("ITEMCODE").AsString(), "M1");
}

TEST_F(StockManager, AChangedLayoutIsStoredAndComesBackOnTheNextOpen) {
  AddItems(1);
  Open();
  Col("DESCRIPT")->SetWidth(222);
  form_->GridLayout->Modified = true;
  Close();
  Open();
  EXPECT_EQ(Col("DESCRIPT")->Width(), 222);

  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "reset the grid customization", ui::mrYes);
  form_->btnResetGridClick();
  EXPECT_NE(Col("DESCRIPT")->Width(), 222);
}

TEST_F(StockManager, OutputOffersTheListToTheOutputMenu) {
  AddItems(1);
  Open();
  form_->btnOutputClick();
  ui::TPopupMenu* menu = coreui::DmModule().mnuOutputPopup;
  ASSERT_GT(menu->Items()->Count(), 0);
  for (int i = 0; i < menu->Items()->Count(); ++i) EXPECT_TRUE(menu->Items()->Items(i)->Enabled());
  form_->PageControlStocks->SetActivePage(form_->tsDocuments);
  form_->btnOutputClick();
  for (int i = 0; i < menu->Items()->Count(); ++i) EXPECT_FALSE(menu->Items()->Items(i)->Enabled());
}

TEST_F(StockManager, AnEmptyListCannotBeLeft) {
  Open();
  form_->PageControlStocks->UserSelectPage(form_->tsDetail);
  EXPECT_EQ(form_->PageControlStocks->ActivePage(), form_->tsList);
  EXPECT_FALSE(form_->btnDelete->Enabled());
}

TEST_F(StockManager, ShowStockItemsScreenOpensOneScreenAndMovesToTheItem) {
  AddItems(3);
  ShowStockItemsScreen("C00002", false);
  auto* open = coreui::TVyxForm::FindInstance<TfrmStockManager>();
  ASSERT_NE(open, nullptr);
  form_ = open;
  form_->Paint();
  EXPECT_EQ(form_->qryItemList_->FieldByName("ITEMCODE").AsString(), "C00002");
  ShowStockItemsScreen("C00003", false);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmStockManager>(), open);
  EXPECT_EQ(form_->qryItemList_->FieldByName("ITEMCODE").AsString(), "C00002");
}

TEST_F(StockManager, TheStockItemsMenuCommandOpensTheScreen) {
  AddItems(1);
  InstallItemCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("mnustock");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  form_ = coreui::TVyxForm::FindInstance<TfrmStockManager>();
  ASSERT_NE(form_, nullptr);
  EXPECT_TRUE(form_->Visible());
  shell::ClearMenuCommands();
}

TEST_F(StockManager, ResetThenEnterAppliesTheSearchBarAgain) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('BOLT1', 'Bolt')");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('NUT1', 'Nut')");
  Open();
  form_->edtTextSearch->SetText("nut");
  form_->edtTextSearch->UserKeyPress(U'\r');
  ASSERT_EQ(form_->qryItemList_->RecordCount(), 1);
  form_->btnCriteriaResetClick();
  EXPECT_EQ(form_->qryItemList_->RecordCount(), 2);
  EXPECT_EQ(form_->edtTextSearch->Text(), "nut");  // the bar keeps what it shows
  form_->edtTextSearch->UserKeyPress(U'\r');
  EXPECT_EQ(form_->qryItemList_->RecordCount(), 1);
}

TEST_F(StockManager, LotSerialPageShowsTheItemsCharacteristicsAndSavesPrintFlagsOnLeaving) {
  for (const char* name : {"COLOUR", "LOT"}) {
    TCharRec rec;
    rec.Name = name;
    rec.Caption = std::string(name) + " label";
    CreateCharacteristic(rec);
  }
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('PUMP', 'Pump')");
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX, PRINTCHAR) VALUES ('PUMP', 'LOT', 'F', 'F')");
  Open();
  form_->PageControlStocks->UserSelectPage(form_->tsLotSerial);
  ASSERT_EQ(form_->PageControlStocks->ActivePage(), form_->tsLotSerial);
  TFrmDisplayItemChars* page = form_->ItemChars;
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Parent(), form_->tsLotSerial);
  db::TMemData& rows = *page->memList;
  ASSERT_EQ(rows.RecordCount(), 2);
  rows.First();
  EXPECT_EQ(rows.FieldByName("CHARNAME").AsString(), "LOT");  // assigned ones first
  EXPECT_EQ(rows.FieldByName("MEMBER").AsString(), "T");
  EXPECT_TRUE(page->btnAdd->Enabled());
  EXPECT_TRUE(page->btnRemove->Enabled());
  page->ClickPrint();
  EXPECT_TRUE(page->Changed);
  rows.Next();
  page->ClickPrint();  // an unassigned row has no print flag to change
  EXPECT_EQ(rows.FieldByName("PRINTCHAR").AsString(), "");
  form_->PageControlStocks->UserSelectPage(form_->tsDetail);
  EXPECT_EQ(Value("SELECT PRINTCHAR FROM ITEMUDF WHERE ITEMCODE = 'PUMP' AND UDFNAME = 'LOT'"), "T");
  EXPECT_FALSE(page->Changed);
}

TEST_F(StockManager, ClosingTheScreenSavesChangedPrintFlags) {
  TCharRec rec;
  rec.Name = "LOT";
  rec.Caption = "Lot";
  CreateCharacteristic(rec);
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('PUMP', 'Pump')");
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX, PRINTCHAR) VALUES ('PUMP', 'LOT', 'F', 'T')");
  Open();
  form_->PageControlStocks->UserSelectPage(form_->tsLotSerial);
  ASSERT_NE(form_->ItemChars, nullptr);
  form_->ItemChars->ClickPrint();
  Close();
  EXPECT_EQ(Value("SELECT PRINTCHAR FROM ITEMUDF WHERE ITEMCODE = 'PUMP'"), "F");
}

}  // namespace
}  // namespace items_test
