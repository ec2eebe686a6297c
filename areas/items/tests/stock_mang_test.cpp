/*
 * Runs the stock items screen as a user would: it opens the window on a test database, works its
 * list, pages and buttons, and checks the grid, the dialogs and the stored rows. StockManager sets
 * up the company, the user and the window; StockItemPages adds items that pass the save checks and
 * opens the screen on one of them. The list query feeds the list, while a separate item query
 * holds the record being edited, so the tests watch how the two follow each other. Dialog answers
 * and service hooks must be in place before the action that needs them.
 */
#include "areas/items/stockitems/stock_mang.h"

#include "areas/items/chars/char_definitions.h"
#include "areas/items/chars/item_chars_screens.h"
#include "areas/items/master/base_prices.h"
#include "areas/items/master/item_commands.h"
#include "areas/items/master/new_stock_item.h"
#include "areas/items/stockitems/item_docs.h"
#include "areas/items/locations/item_locations.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/notes_context.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/dialogs/run_time_dialogs.h"
#include "core/ui/docs/attached_docs.h"
#include "core/ui/grid/export_grid.h"
#include "core/ui/bom/where_used_hook.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/messenger_svc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "areas/items/tests/items_fixture.h"
#include "core/data/modules/program_state.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/field_help.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace items_test {
namespace {

using namespace items;

// form_ is the window that TearDown closes. A test that gets the screen in some other way than
// Open has to store it here, or it stays open after the test.
class StockManager : public ItemsDbTest {
 protected:
  // Stored criteria and layouts belong to the logged-in user of a registered company.
  void SetUp() override {
    ItemsDbTest::SetUp();
    core::FreeSysDBObj();
    core::TSysDBObj& sys = core::GetSysDBObj();
    // The system database is connected before the company is assigned to it, and both come before
    // the registration id is asked for.
    ASSERT_TRUE(sys.ConnectSystemDB(Dbs().SystemPath(), false));
    sys.AssignMainDatabase(Company());
    sys.GetFingerPrint();
    sys.GetDBRegID();
    // A fixed user name lets a layout stored by one window be found again by the next one in the
    // same test.
    core::SetCurrentUserNameSource([] { return std::string("ANN"); });
  }
  // The window closes while the user name and the system database are still there, because closing
  // can store the grid layout and changed print flags.
  void TearDown() override {
    if (form_) Close();
    core::SetCurrentUserNameSource(nullptr);
    core::FreeSysDBObj();
    ItemsDbTest::TearDown();
  }
  // The list loads when the screen is first painted, so without Paint the tests would look at a
  // list that has not been read.
  TfrmStockManager* Open() {
    form_ = ui::Create<TfrmStockManager>(&ui::Application());
    form_->Show();
    form_->Paint();
    return form_;
  }
  // Messages are processed after Close so that work it has posted is done before the pointer is
  // dropped and another window opens.
  void Close() {
    form_->Close();
    ui::Application().ProcessMessages();
    form_ = nullptr;
  }
  // Items C0001.. with the given columns appended.
  void AddItems(int count, const std::string& columns = {}, const std::string& values = {}) {
    // One block on the server inserts all the rows, so hundreds of items cost a single statement.
    // The number is padded to five digits: I = 2 gives C00002 with the description Item 2. Extra
    // columns and values are appended as text and each must begin with a comma.
    Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(count) +
         ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT" + columns + ") VALUES ('C' || LPAD(:I, 5, '0'), 'Item ' || :I" +
         values + "); I = I + 1; END END");
  }
  // Works whether or not the settings row exists, and leaves its other columns alone when it does.
  void SetSortLimit(int limit) {
    Exec("UPDATE OR INSERT INTO SYSTEMDEF (SYSTEMDEF_ID, ITEMLIST_MAXSORTREC) VALUES (1, ?) MATCHING (SYSTEMDEF_ID)",
         {limit});
  }
  // Looks the column up in the current window's grid on each call, because column pointers do not
  // outlive the window.
  ui::TGridColumn* Col(const std::string& field) { return form_->DBGridItemList->ColumnByFieldName(field); }
  TfrmStockManager* form_ = nullptr;
};

TEST_F(StockManager, ListShowsTheSixteenDefaultColumnsWithCaptionsAndVisibility) {
  AddItems(2);
  Open();
  // An ASSERT, because the loop below indexes sixteen columns and must not run on fewer.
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
  // With nothing selected, the first row of the list is the current item and fills the status bar.
  EXPECT_EQ(form_->StatusBar1->Panels(0).Text, "Item ID: C00001");
  EXPECT_EQ(form_->StatusBar1->Panels(1).Text, "Description: Item 1");
}

TEST_F(StockManager, UserDefinedFieldsAddHiddenColumnsByTheirType) {
  // The type decides which column a user field is read from: field 2 with type D uses ADDATE2.
  // Field 3 has no type at all and is treated like text, so it uses ADFIELD3.
  Exec("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFTYPE1, ADDFTYPE2, ADDFLABEL1, ADDFLABEL2, ADDFLABEL3) "
       "VALUES ('Items', 3, 'T', 'D', 'Colour', 'Expiry', 'Grade')");
  AddItems(1);
  Open();
  ASSERT_EQ(form_->DBGridItemList->ColumnCount(), 19);
  const char* fields[] = {"ADFIELD1", "ADDATE2", "ADFIELD3"};
  const char* captions[] = {"Colour", "Expiry", "Grade"};
  for (int i = 0; i < 3; ++i) {
    // The user fields follow the sixteen standard columns, so the first one has index 16.
    ui::TGridColumn* c = form_->DBGridItemList->Columns(16 + i);
    EXPECT_EQ(base::UpperCase(c->FieldName()), fields[i]);
    EXPECT_EQ(c->Caption(), captions[i]);
    EXPECT_FALSE(c->Visible());
  }
}

// The limit itself is already too many: 499 rows against 500 load completely and are counted in
// the footer, while 500 rows do not.
TEST_F(StockManager, BelowTheSortLimitTheListLoadsAllAndCountsInTheFooter) {
  SetSortLimit(500);
  AddItems(499);
  Open();
  EXPECT_TRUE(form_->ListLoadsAll);
  EXPECT_TRUE(form_->DBGridItemList->ShowFooter);
  EXPECT_EQ(form_->DBGridItemList->FooterValue(form_->DBGridItemList->Columns(0)).AsInteger(), 499);

  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('Z1', 'Last')");
  form_->RefreshItemList();
  // The record count still gives the full number of items when the list is no longer loaded as a
  // whole.
  EXPECT_EQ(form_->qryItemList_->RecordCount(), 500);
  EXPECT_FALSE(form_->ListLoadsAll);
  EXPECT_FALSE(form_->DBGridItemList->ShowFooter);
}

TEST_F(StockManager, TheSortLimitIsTheInventoryDefaultsOne) {
  Open();
  EXPECT_EQ(form_->ListSortLimit, 1000) << "none stored";
  Close();
  core::TInventorySettingsObj& settings = core::GetInventorySettings();
  settings.SetColumnInteger(core::TInventorySettingsObj::colMaxSortRec, 300);
  ASSERT_TRUE(settings.Save());
  Open();
  EXPECT_EQ(form_->ListSortLimit, 300);
  Close();
  // This writes the table behind the settings object, which still saw 300. The screen only gets
  // 700 if it reads the stored value again.
  SetSortLimit(700);  // saved by another user
  Open();
  EXPECT_EQ(form_->ListSortLimit, 700) << "read again on opening";
}

TEST_F(StockManager, ZeroOnHandShowsBlankAndZeroPriceShowsInThePriceFormat) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, QTYONHAND, PRICE, COST) VALUES ('A', 'a', 0, 0, 0)");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, QTYONHAND, PRICE, COST) VALUES ('B', 'b', 12.5, 3.25, 1.5)");
  Open();
  ui::TDBGrid* grid = form_->DBGridItemList;
  EXPECT_EQ(grid->CellText(0, Col("QTYONHAND")), "");
  EXPECT_EQ(grid->CellText(1, Col("QTYONHAND")), "12.5");
  EXPECT_EQ(grid->CellText(0, Col("PRICE")), core::FormatPriceWithCurrency(0));
  // Guards the check above it: if the price format gave an empty text for zero, comparing with it
  // would prove nothing.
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

  // The search ignores case, so "bolt" finds BOLT1 and leaves NUT1 out.
  form_->edtTextSearch->SetText("bolt");
  form_->edtTextSearch->UserKeyPress(U'\r');
  EXPECT_EQ(form_->pnlCriteria->Color(), ui::clRed);
  EXPECT_EQ(form_->qryItemList_->RecordCount(), 1);
  EXPECT_EQ(form_->btnCriteriaDropdown->Hint(), form_->Criteria().GetDescription());

  // The search box's second button (its picture says "Clear") clears the text and searches again.
  EXPECT_FALSE(form_->btnCriteriaDropdown->Glyph.Empty());  // the criteria buttons show what they are
  EXPECT_FALSE(form_->btnCriteriaReset->Glyph.Empty());
  ASSERT_EQ(form_->edtTextSearch->ButtonCount(), 2);
  EXPECT_EQ(form_->edtTextSearch->Buttons(0).Hint, "Search");
  EXPECT_EQ(form_->edtTextSearch->Buttons(1).Hint, "Clear");
  form_->edtTextSearch->UserClickButton(1);
  EXPECT_EQ(form_->edtTextSearch->Text(), "");
  EXPECT_EQ(form_->pnlCriteria->Color(), ui::clBtnFace);
  EXPECT_EQ(form_->qryItemList_->RecordCount(), 2);
}

// Counts queries instead of rows, because reading the same list twice would look the same on
// screen. Enter on an unchanged text and OK on unchanged criteria must both leave the counter
// where it was.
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

// The check boxes on the bar act at once: a click reads the list again without Enter or a visit to
// the criteria window.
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
  // The width was set from code, so the flag that marks the layout as changed is set by hand here.
  form_->GridLayout->Modified = true;
  Close();
  Open();
  EXPECT_EQ(Col("DESCRIPT")->Width(), 222);

  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "reset the grid customization", ui::mrYes);
  form_->btnResetGridClick();
  // Reset has to act on the open grid straight away, not just on the stored layout.
  EXPECT_NE(Col("DESCRIPT")->Width(), 222);
}

TEST_F(StockManager, OutputOffersTheListToTheOutputMenu) {
  AddItems(1);
  Open();
  form_->btnOutputClick();
  // The output menu belongs to the shared module and not to this screen, so its entries have to be
  // switched to suit the page each time it is opened.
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
  // The page change is refused because there is no current item the other pages could show.
  EXPECT_EQ(form_->PageControlStocks->ActivePage(), form_->tsList);
  EXPECT_FALSE(form_->btnDelete->Enabled());
}

TEST_F(StockManager, ItOpensMaximisedWhenTheSystemDefaultsSaySoAndIsNeverNarrowerThanItsPages) {
  // The UPDATE below would change nothing in an empty table, so the settings row is made first if
  // needed.
  if (Count("SELECT COUNT(*) FROM SYSTEMDEF") == 0) Exec("INSERT INTO SYSTEMDEF (SYSTEMDEF_ID) VALUES (1)");
  Exec("UPDATE SYSTEMDEF SET SCREENITEM = 'Maximized'");
  Open();
  EXPECT_EQ(form_->WindowState(), ui::TWindowState::wsMaximized);
  form_->SetWindowState(ui::TWindowState::wsNormal);
  // 600 by 400 is smaller than the screen allows: the width is held at 764 and the height at 542
  // or more.
  form_->SetBounds(0, 0, 600, 400);
  EXPECT_EQ(form_->Width(), 764);
  EXPECT_GE(form_->Height(), 542);
}

// The description box is checked as the counterpart: it can be edited, so it must stay in the tab
// order.
TEST_F(StockManager, ReadOnlyEditsLookReadOnlyAndTakeNoTab) {
  Open();
  for (ui::TDBEdit* e : {form_->DBEditItemCode, form_->DBEditcost, form_->DBEditPrice, form_->DBEditROL,
                         form_->DBEditLead}) {
    EXPECT_EQ(e->Color(), core::TVyxUtils::ReadOnlyColor) << e->Name();
    EXPECT_FALSE(e->TabStop()) << e->Name();
  }
  EXPECT_TRUE(form_->DBEditDesc->TabStop());
}

TEST_F(StockManager, ADoubleClickOnAnItemOpensItOnTheDetailPage) {
  AddItems(2);
  Open();
  // The second row is used on purpose; a double click that simply loaded the first item would
  // otherwise pass.
  ASSERT_TRUE(form_->qryItemList_->Locate("ITEMCODE", base::Variant("C00002")));
  form_->DBGridItemList->UserDblClick();
  EXPECT_EQ(form_->PageControlStocks->ActivePage(), form_->tsDetail);
  EXPECT_EQ(form_->qryItem->FieldByName("ITEMCODE").AsString(), "C00002");
}

TEST_F(StockManager, ShowStockItemsScreenOpensOneScreenAndMovesToTheItem) {
  AddItems(3);
  ShowStockItemsScreen("C00002", false);
  auto* open = coreui::TVyxForm::FindInstance<TfrmStockManager>();
  ASSERT_NE(open, nullptr);
  form_ = open;
  form_->Paint();
  EXPECT_EQ(form_->qryItemList_->FieldByName("ITEMCODE").AsString(), "C00002");
  // The second call finds the open window and brings up that one. It stays on C00002, so a user's
  // place in the list is not lost.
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
  // The command creates the window itself, so it is fetched and kept in form_ for TearDown to
  // close.
  form_ = coreui::TVyxForm::FindInstance<TfrmStockManager>();
  ASSERT_NE(form_, nullptr);
  EXPECT_TRUE(form_->Visible());
  // The command table is global and would otherwise carry over into later tests.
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
  // The text is the same as in the last search, but Reset has changed the criteria since. Enter
  // must therefore compare with the criteria in force and not with the text it last saw.
  form_->edtTextSearch->UserKeyPress(U'\r');
  EXPECT_EQ(form_->qryItemList_->RecordCount(), 1);
}

// A click on the print flag changes the page's memory table and sets Changed. The database is
// written when the page is left, which also clears Changed again.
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
  // Both characteristics are listed, with MEMBER telling which the item has. LOT comes first
  // because it is assigned, although COLOUR would come first by name.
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

// The tab is still showing when the window closes, so no page change takes care of saving. The
// flag starts as T, and one click must store F.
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


// ---- the item pages, their rules and the actions ------------------------------------------------------

class StockItemPages : public StockManager {
 protected:
  // A purchased item that passes the save checks.
  void AddSavable(const std::string& code, const std::string& columns = {}, const std::string& values = {}) {
    // Supplies what the save checks ask for: a category, an order multiple above zero and a MORP
    // of M or P. Extra columns and values are appended as text, so both must begin with a comma
    // and match in number and order.
    AddItem(code, ", UOM, CATEGORY, OMULTI, MORP, ITEMSTATUS" + columns, ", 'EA', 'CAT', 1, 'P', 'Active'" + values);
  }
  // Opens the screen on the item and loads it as the current item.
  db::TQuery& OpenOn(const std::string& code) {
    // The code has to be set before Open, because the window moves to it when the list loads.
    // LoadCurrentItem then fills the item query without a visit to the Detail page.
    StockItemToShow() = code;
    Open();
    form_->LoadCurrentItem();
    return *form_->qryItem;
  }
  void OpenPage(ui::TTabSheet* page) { form_->PageControlStocks->UserSelectPage(page); }
};

TEST_F(StockItemPages, MfgPurchChangeIsRefusedForAnItemWithHistoryOrABillOfMaterial) {
  AddSavable("P1");
  // A single history row is enough to keep P1 a purchased item, while M1 is held back by its bill.
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, QTY) VALUES (1, 'P1', 5)");
  AddSavable("M1");
  Exec("UPDATE ITEM SET MORP = 'M' WHERE ITEMCODE = 'M1'");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE) VALUES (1, 'M1')");
  struct Case {
    const char *item, *to, *message, *after;
  } cases[] = {{"P1", "M", "You cannot change this to a Manufactured Item.", "P"},
               {"M1", "P", "A Bill of Manufacturing exists for this item. You cannot change this to a Purchased Item.",
                "M"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, c.message, ui::mrOk);
    db::TQuery& item = OpenOn(c.item);
    item.Edit();
    item.FieldByName("MORP").SetAsString(c.to);
    // Setting the field does not go through the edit control, so its change handler is called
    // directly. The handler shows the warning and puts the old letter back, while the record stays
    // in edit mode.
    form_->dxDBPickEdit1Change();
    EXPECT_EQ(item.FieldByName("MORP").AsString(), c.after);
    item.Cancel();
    Close();
  }
}

TEST_F(StockItemPages, InactivatingAComponentOfAReleasedBomIsRefused) {
  AddSavable("PARENT");
  AddSavable("COMP");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE) VALUES (1, 'PARENT')");
  // The three rows link COMP to its parent: BOMLIST 1 is PARENT's bill, BOMMASTER 1 belongs to
  // that bill, and BOMDEL 1 names COMP as a component under it.
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD_STATUS, PITEMCODE) VALUES (1, 1, 'P', 'PARENT')");
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE) VALUES (1, 1, 'PARENT', 'COMP')");
  // The refusal is explained by the where-used window the bill-of-material area installs.
  std::vector<std::string> blocked;
  coreui::SetWhereUsedProcs({nullptr, [&](const std::string& code) {
                               blocked.push_back(code);
                               return static_cast<int>(ui::mrOk);
                             }});
  db::TQuery& item = OpenOn("COMP");
  item.Edit();
  // The refusal comes while the field is being set, not when the record is saved, so the status is
  // still Active afterwards.
  EXPECT_ANY_THROW(item.FieldByName("ITEMSTATUS").SetAsString("In-Active"));
  // The installed function refers to a local variable and must be removed before the test ends.
  coreui::SetWhereUsedProcs({});
  EXPECT_EQ(item.FieldByName("ITEMSTATUS").AsString(), "Active");
  EXPECT_EQ(blocked, std::vector<std::string>{"COMP"});
  item.Cancel();
  // Once the parent is inactive the component may follow.
  Exec("UPDATE ITEM SET ITEMSTATUS = 'In-Active' WHERE ITEMCODE = 'PARENT'");
  item.Edit();
  item.FieldByName("ITEMSTATUS").SetAsString("In-Active");
  EXPECT_EQ(item.FieldByName("ITEMSTATUS").AsString(), "In-Active");
}

// All the figures start from a value other than zero, so each 0 in the result was written by the
// change. A Yes to the question is what allows the reset.
TEST_F(StockItemPages, InactivatingWithAnOrderPolicyResetsThePlanningFigures) {
  AddSavable("A", ", ITEM_ORDERPOLICY, ITEM_MINORDERPOLICY, ROL, PROJ_SALES, PROJ_USAGE, SAFETY_STOCK",
             ", 2, 1, 5, 6, 7, 8");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Order Policy will be changed to 'To Order'", ui::mrYes);
  db::TQuery& item = OpenOn("A");
  item.Edit();
  item.FieldByName("ITEMSTATUS").SetAsString("In-Active");
  item.Post();
  // Joining the columns into one text checks them in a single comparison. A null in any of them
  // would make the whole result null, so this also shows that each was set.
  EXPECT_EQ(Value("SELECT ITEM_ORDERPOLICY || '/' || ITEM_MINORDERPOLICY || '/' || ROL || '/' || PROJ_SALES || '/' || "
                  "PROJ_USAGE || '/' || SAFETY_STOCK || '/' || ITEMSTATUS FROM ITEM WHERE ITEMCODE = 'A'"),
            "0/0/0.000000000000000/0.000000000000000/0.000000000000000/0.000000000000000/In-Active");
}

// The cost rows keep their proportions: from 10 to 20 is a factor of 2, so 4 and 6 become 8 and
// 12. From a cost of 0 there is no factor to work out, and the rows stay as they are.
TEST_F(StockItemPages, EstimatedCostScalesTheBreakdownOnlyFromANonZeroCost) {
  struct Case {
    double before, after;
    const char* rows;
  } cases[] = {{10, 20, "8/12"}, {0, 20, "4/6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // Both cases use the same item code, so the rows of the first have to go before the second is
    // added.
    Exec("DELETE FROM ITEMCOST");
    Exec("DELETE FROM ITEM");
    AddSavable("B", ", COST, SHIPCOSTPER", ", " + std::to_string(c.before) + ", 100");
    Exec("INSERT INTO ITEMCOST (UNIQNUM, ITEMCODE, THISLEVEL, VALUETHISLEVEL, AUTOVALUETHISLEVEL) VALUES (1, 'B', 4, 4, 4)");
    Exec("INSERT INTO ITEMCOST (UNIQNUM, ITEMCODE, THISLEVEL, VALUETHISLEVEL, AUTOVALUETHISLEVEL) VALUES (2, 'B', 6, 6, 6)");
    db::TQuery& item = OpenOn("B");
    item.Edit();
    item.FieldByName("COST").SetAsFloat(c.after);
    // The rows are read before the item is saved, which shows that the scaling happens as soon as
    // the field is set.
    EXPECT_EQ(Value("SELECT LIST(CAST(THISLEVEL AS INTEGER), '/') FROM (SELECT THISLEVEL FROM ITEMCOST ORDER BY UNIQNUM)"),
              c.rows);
    item.Cancel();
    Close();
  }
}

// SHIPCOSTPER is a percentage of the estimated cost: 10 percent of 50 gives 5 for shipping, and
// the remaining 45 is material.
TEST_F(StockItemPages, EstimatedCostSplitsIntoShippingAndMaterial) {
  AddSavable("S", ", COST, SHIPCOSTPER, SHIPCOST", ", 0, 10, 0");
  db::TQuery& item = OpenOn("S");
  item.Edit();
  item.FieldByName("COST").SetAsFloat(50);
  EXPECT_DOUBLE_EQ(item.FieldByName("SHIPCOST").AsFloat(), 5);
  EXPECT_DOUBLE_EQ(item.FieldByName("MATCOST").AsFloat(), 45);
}

// Each case spoils one field of a record that would otherwise pass, so the message can only come
// from that field's check. A category of one blank counts as empty.
TEST_F(StockItemPages, SaveChecksRefuseTheRowWithTheirMessages) {
  struct Case {
    const char* field;
    base::Variant value;
    const char* message;
  } cases[] = {{"OMULTI", base::Variant(0.0), "The Order Multiple cannot be zero or negative"},
               {"CATEGORY", base::Variant(std::string(" ")), "Please enter the Item Category"},
               {"MORP", base::Variant(std::string("X")),
                "Sorry - Please specify whether this is a Manufactured or Purchased item"}};
  AddSavable("C");
  db::TQuery& item = OpenOn("C");
  for (const Case& c : cases) {
    item.Edit();
    item.FieldByName(c.field).SetValue(c.value);
    try {
      item.Post();
      ADD_FAILURE() << c.field << " was saved";
    } catch (const core::EVyxError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // A refused Post leaves the record in edit mode, so it is cancelled before the next case
    // starts from the stored values.
    item.Cancel();
  }
  EXPECT_EQ(Value("SELECT OMULTI || CATEGORY || MORP FROM ITEM WHERE ITEMCODE = 'C'"), "1.000000000000000CATP");
}

// A duplicate barcode does not stop the save: the user is told, the barcode is emptied, and the
// new unit is stored all the same. Saving also fills in the order policy text.
TEST_F(StockItemPages, ABarcodeOfAnotherItemIsEmptiedAndTheRestSaved) {
  AddSavable("D1", ", BARCODE", ", '123'");
  AddSavable("D2");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - The barcode you have entered already exists and was not saved",
                 ui::mrOk);
  db::TQuery& item = OpenOn("D2");
  item.Edit();
  item.FieldByName("BARCODE").SetAsString("123");
  item.FieldByName("UOM").SetAsString("BOX");
  item.Post();
  // COALESCE is needed because the emptied barcode is stored as null, which would turn the joined
  // text into null too.
  EXPECT_EQ(Value("SELECT COALESCE(BARCODE, '') || '|' || UOM || '|' || ORDERPOLICY FROM ITEM WHERE ITEMCODE = 'D2'"),
            "|BOX|Make-To-Order");
}

TEST_F(StockItemPages, TheFirstSupplierBecomesTheDefaultAndTheDefaultStaysWhileOthersExist) {
  AddSavable("E");
  testing_support::TScriptedDialogs dialogs;
  OpenOn("E");
  OpenPage(form_->tsSources);
  ASSERT_EQ(form_->XRefType(), "Supplier");
  for (const char* name : {"ACME", "BETA"}) {
    // A new row already carries the item and the type of the open tab, so the name is all that has
    // to be entered. Quantity 1 and the item's own unit are filled in as well.
    form_->btnNewClick();
    form_->qryXRef_->FieldByName("CORSNAME").SetAsString(name);
    form_->qryXRef_->Post();
  }
  // BETA was added after ACME and must not replace it as the default.
  EXPECT_EQ(Value("SELECT SUPPLIER FROM ITEM WHERE ITEMCODE = 'E'"), "ACME");
  EXPECT_EQ(Value("SELECT XQTY || UOM FROM XITEMCODES WHERE CORSNAME = 'BETA'"), "1.000000000000000EA");
  ASSERT_TRUE(form_->qryXRef_->Locate("CORSNAME", base::Variant(std::string("ACME"))));
  // ACME is the default and BETA still exists, so the delete is refused and both rows remain.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The default supplier can be deleted only if there are no other suppliers",
                 ui::mrOk);
  form_->btnDeleteClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES WHERE LINKCODE = 'E'"), 2);
}

TEST_F(StockItemPages, DeletingASupplierWithPricesRemovesThem) {
  AddSavable("F", ", SUPPLIER", ", 'ACME'");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (1, 'F', 'Supplier', 'ACME', 1)");
  for (int i = 1; i <= 3; ++i) Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM) VALUES (?, 'ACME', 'F')", {i});
  // A price of another supplier for the same item, which must survive when ACME's three prices go.
  Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM) VALUES (9, 'OTHER', 'F')");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "There are linked prices for this supplier and item.", ui::mrYes);
  OpenOn("F");
  OpenPage(form_->tsSources);
  form_->btnDeleteClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES WHERE LINKCODE = 'F'"), 0);
  EXPECT_EQ(Value("SELECT LIST(ASUPP) FROM SUPPITEM"), "OTHER");
  // ACME was the only supplier and may be deleted although it is the default; the item is then
  // left without one.
  EXPECT_EQ(Value("SELECT COALESCE(SUPPLIER, '') FROM ITEM WHERE ITEMCODE = 'F'"), "");
}

// The check covers the pair of item and customer. JONES is refused a second time on G but accepted
// on H, which gives two rows in the end.
TEST_F(StockItemPages, TheSameCustomerTwiceOnOneItemIsRefused) {
  AddSavable("G");
  AddSavable("H");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (1, 'G', 'Customer', 'JONES')");
  testing_support::TScriptedDialogs dialogs;
  OpenOn("G");
  OpenPage(form_->tsDetail);
  form_->PageControlMRP->UserSelectPage(form_->tsCustomers);
  ASSERT_EQ(form_->XRefType(), "Customer");
  form_->btnNewClick();
  form_->qryXRef_->FieldByName("CORSNAME").SetAsString("JONES");
  try {
    form_->qryXRef_->Post();
    ADD_FAILURE() << "saved twice";
  } catch (const core::EVyxError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("Sorry - This ") + "Customer" + " has already been assigned to this Item.");
  }
  // The refused row is still being edited and has to be dropped before the window closes.
  form_->qryXRef_->Cancel();
  Close();
  // Another item may have the same customer.
  OpenOn("H");
  OpenPage(form_->tsDetail);
  form_->PageControlMRP->UserSelectPage(form_->tsCustomers);
  form_->btnNewClick();
  form_->qryXRef_->FieldByName("CORSNAME").SetAsString("JONES");
  form_->qryXRef_->Post();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES WHERE CORSNAME = 'JONES'"), 2);
}

TEST_F(StockItemPages, DoubleClickingAnAlternatesItemIdPicksTheItemFromTheLookup) {
  AddSavable("G");
  AddSavable("ALT-1");
  // The stored reference ALT is not an item code, so the ALT-1 found below can only have come from
  // the lookup.
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, REFCODE, XQTY) VALUES (1, 'G', 'Alternate', 'ALT', 1)");
  OpenOn("G");
  OpenPage(form_->tsDetail);
  form_->PageControlMRP->UserSelectPage(form_->tsAlternates);
  ASSERT_EQ(form_->XRefType(), "Alternate");
  testing_support::TModalScript modal;
  std::vector<std::string> captions;
  // The lookup is modal, so the handler picks the row and closes it while the double click is
  // still running.
  modal.On<coreui::TfrmqryLookup>([&](coreui::TfrmqryLookup& f) {
    for (int i = 0; i < f.grdBrowse->ColumnCount(); ++i) captions.push_back(f.grdBrowse->Columns(i)->Caption());
    f.qrySearch_.Locate("ITEMCODE", std::string("ALT-1"));
    f.bbnOk->Click();
  });
  form_->dxDBGridADblClick();
  EXPECT_EQ(captions, (std::vector<std::string>{"Reference", "Description", "Unit", "Price", "Fixed Cost", "Avg Cost",
                                                "Supplier", "Qty on Hand"}));
  EXPECT_EQ(form_->qryXRef_->FieldByName("REFCODE").AsString(), "ALT-1");
  // Picking an item puts the row into edit mode; the change is dropped here because only the
  // transfer is checked.
  form_->qryXRef_->Cancel();
}

TEST_F(StockItemPages, DeletingAnItemUsedOnAJobLineShowsItsUsesAndDeletesNothing) {
  AddSavable("J");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Order')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE) VALUES ('100', 'SO')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, INOUT) VALUES (1, '100', 3, 'J', 'Out')");
  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  std::string memo;
  modal.On<coreui::TfrmMemoDlg>([&](coreui::TfrmMemoDlg& dlg) {
    memo = dlg.RichEdit1->Text();
    dlg.SetModalResult(ui::mrOk);
  });
  Open();
  form_->btnDeleteClick();
  // A find that starts and ends at position 0 checks that the text begins with the sentence.
  EXPECT_EQ(memo.rfind("Sorry - Stock Item J cannot be deleted.", 0), 0u) << memo;
  EXPECT_NE(memo.find("Sales Order: 100 Out Line 3"), std::string::npos) << memo;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM WHERE ITEMCODE = 'J'"), 1);
}

TEST_F(StockItemPages, AFailingItemDeleteLeavesItsDocumentsAndCrossReferences) {
  AddSavable("K");
  Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID) VALUES (1, 'K')");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (1, 'K', 'Customer', 'JONES')");
  Exec("CREATE EXCEPTION E_NO_DELETE 'no delete'");
  // The trigger lets the screen's own checks pass and makes the database refuse the delete itself.
  // The documents and cross references must then still be there, so their removal may not be
  // committed ahead of the item's.
  Exec("CREATE TRIGGER T_ITEM_NO_DELETE FOR ITEM BEFORE DELETE AS BEGIN EXCEPTION E_NO_DELETE; END");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtError, "no delete", ui::mrOk);
  Open();
  form_->btnDeleteClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMDOC"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM"), 1);
}

TEST_F(StockItemPages, DeletingAnUnusedItemRemovesItWithItsRows) {
  AddSavable("L");
  AddSavable("N");
  Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID) VALUES (1, 'L')");
  // This row belongs to N and names L as its alternate. It has to go as well, or N would point to
  // an item that no longer exists.
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, REFCODE) VALUES (1, 'N', 'Alternate', 'L')");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record?", ui::mrYes);
  Open();
  form_->btnDeleteClick();
  EXPECT_EQ(Value("SELECT LIST(ITEMCODE) FROM ITEM"), "N");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMDOC"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES"), 0);
}

TEST_F(StockItemPages, CopyReplacesQuotesAndRefusesACodeDifferingOnlyInCase) {
  AddSavable("A");
  AddSavable("XY");
  testing_support::TScriptedDialogs dialogs;
  // An apostrophe in the new code is replaced by a backquote before the item is stored, so A'B
  // becomes A`B.
  dialogs.ExpectInput("Enter New Item Code", "A'B");
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Copy the Item's Est Cost?", ui::mrNo);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Item Copied successfully", ui::mrOk);
  Open();
  form_->btnCopyClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM WHERE ITEMCODE = 'A`B'"), 1);
  // "xy" differs from the existing XY only in case and counts as the same code. The cost question
  // still comes first, so it needs an answer here too.
  dialogs.ExpectInput("Enter New Item Code", "xy");
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Copy the Item's Est Cost?", ui::mrNo);
  try {
    form_->btnCopyClick();
    ADD_FAILURE() << "copied";
  } catch (const core::EVyxError& e) {
    EXPECT_EQ(std::string(e.what()), "Sorry - Duplicate Itemcodes are not allowed");
  }
  // A, XY and the one copy that succeeded.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM"), 3);
}

TEST_F(StockItemPages, NotesBindsTheItemAsValuesAndRunsTheNotesCommand) {
  // The code contains a double quote, which would end a quoted text early if the code were pasted
  // into the filter.
  AddSavable("Q\"1");
  std::string source, reference;
  shell::RegisterMenuCommand("NotesScreen1", [&](ui::TComponent*) {
    source = core::NotesContextSource;
    reference = core::NotesContextReference;
  });
  Open();
  form_->btnNotesClick();
  shell::UnregisterMenuCommand("NotesScreen1");
  EXPECT_EQ(source, "Item");
  EXPECT_EQ(reference, "Q\"1");
  // The filter text must not contain any part of the code; source and reference are passed beside
  // it as values.
  EXPECT_EQ(core::NotesContextFilter.find("Q"), std::string::npos);
}

// The screen reaches other areas through installed functions. The test puts recorders in their
// place and takes them out again before their local variables go out of scope.
TEST_F(StockItemPages, StockStatusAndLinksReachTheirServices) {
  AddSavable("R");
  std::string shownItem;
  int page = -1;
  double line = 0;
  coreui::SetShowStockStatusProc([&](const std::string& code, int p, int, double l) {
    shownItem = code;
    page = p;
    line = l;
  });
  std::string bomItem;
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::WhereUsed, [&](const std::string& code) {
    bomItem = code;
    return true;
  });
  Open();
  form_->btnAvailQtyClick();
  form_->miWhereUsedClick();
  coreui::SetShowStockStatusProc(nullptr);
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::WhereUsed);
  EXPECT_EQ(shownItem, "R");
  EXPECT_EQ(page, 0);
  EXPECT_EQ(line, -1);
  EXPECT_EQ(bomItem, "R");
  testing_support::TScriptedDialogs dialogs;
  // R is a purchased item, so the command stops with a message before it looks for a bill.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - Purchased Items cannot have an associated BOM.", ui::mrOk);
  form_->miBillsofMaterialClick();
  // Without the menu right the linker refuses.
  coreui::TVyxFormLinker::Hooks().menuItemShown = [](const std::string&) { return false; };
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This user does not have module security access to this function.", ui::mrOk);
  form_->miBasePricesClick();
  // The hooks are shared by the whole program; left as they are, they would hide menu items from
  // later tests.
  coreui::TVyxFormLinker::Hooks() = {};
}

TEST_F(StockItemPages, ClearPictureDropsTheEmbeddedLinkToo) {
  AddSavable("P", ", PICTURE, ITEM_PICDOCTYPE, ITEM_PICDOCSTOREID", ", 'pump.png', 3, 77");
  OpenOn("P");
  form_->Makeitblank1Click();
  // The fallback of -1 shows the columns are null and not just zero. The second one prints with
  // decimals because of its column type.
  EXPECT_EQ(Value("SELECT COALESCE(PICTURE, '') || '|' || COALESCE(ITEM_PICDOCTYPE, -1) || '|' || "
                  "COALESCE(ITEM_PICDOCSTOREID, -1) FROM ITEM WHERE ITEMCODE = 'P'"),
            "|-1|-1.000000000000000");
  EXPECT_TRUE(form_->lblPictureNote->Visible());
}

// The fields are built again on each visit to the page, so definitions added while the screen is
// open appear after leaving and coming back.
TEST_F(StockItemPages, UserFieldsFollowTheirDefinitionsAndPickListsRefuseOtherTexts) {
  AddSavable("U");
  Open();
  OpenPage(form_->tsAdditional);
  EXPECT_FALSE(form_->gbUserFields->Visible());
  OpenPage(form_->tsList);
  Exec("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1, ADDFLABEL2, ADDFTYPE2, VALIDATEF2, LISTF2, "
       "ADDFLABEL3, ADDFTYPE3) VALUES ('Items', 3, 'Colour', 'T', 'Grade', 'T', 'T', 'A, B', 'Due', 'D')");
  OpenPage(form_->tsAdditional);
  EXPECT_TRUE(form_->gbUserFields->Visible());
  // One editor per definition: plain text gets an edit, a text with a checked list gets a combo
  // box, and type D gets a date edit.
  ASSERT_EQ(form_->UserFieldEditors.size(), 3u);
  EXPECT_NE(dynamic_cast<ui::TDBEdit*>(form_->UserFieldEditors[0]), nullptr);
  auto* pick = dynamic_cast<ui::TDBComboBox*>(form_->UserFieldEditors[1]);
  ASSERT_NE(pick, nullptr);
  EXPECT_NE(dynamic_cast<ui::TDBDateEdit*>(form_->UserFieldEditors[2]), nullptr);
  // Blanks around the text are cut off before it is compared with the list "A, B". An empty text
  // is accepted, so the field can be cleared; C is not in the list and raises an error.
  std::string text = " B ";
  TfrmStockManager::dbcValid1Validate(*pick, text);
  EXPECT_EQ(text, "B");
  text = "";
  TfrmStockManager::dbcValid1Validate(*pick, text);
  text = "C";
  EXPECT_THROW(TfrmStockManager::dbcValid1Validate(*pick, text), core::EVyxError);
}

TEST_F(StockItemPages, SourcesShowOnlyForPurchasedItemsAndEmbeddedPagesLoadTheItem) {
  AddSavable("V1");
  AddSavable("V2");
  Exec("UPDATE ITEM SET MORP = 'M' WHERE ITEMCODE = 'V2'");
  Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID, DESCRIPT) VALUES (1, 'V1', 'Drawing')");
  Open();
  EXPECT_TRUE(form_->tsSources->TabVisible());
  OpenPage(form_->tsLocations);
  EXPECT_NE(form_->ItemLocations, nullptr);
  OpenPage(form_->tsDocuments);
  ASSERT_NE(form_->ItemDocList, nullptr);
  EXPECT_EQ(form_->ItemDocList->GetListQuery().RecordCount(), 1);
  OpenPage(form_->tsList);
  form_->qryItemList_->Locate("ITEMCODE", base::Variant(std::string("V2")));
  // The tab follows the row the list stands on, without the item being opened.
  EXPECT_FALSE(form_->tsSources->TabVisible());
  OpenPage(form_->tsDocuments);
  // V2 has no documents. A page that was already created must load the new item when shown again
  // and not keep V1's drawing.
  EXPECT_EQ(form_->ItemDocList->GetListQuery().RecordCount(), 0);
}

TEST_F(StockItemPages, SupplierRowsShowTheDefaultAndTheirPriceInForceToday) {
  AddSavable("W", ", SUPPLIER", ", 'ACME'");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (1, 'W', 'Supplier', 'ACME', 1)");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (2, 'W', 'Supplier', 'BETA', 1)");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (3, 'W', 'Supplier', 'GAMMA', 1)");
  // No end date means the price is still in force. It is worked out by formula, so the row shows
  // the word Formula where a number would stand.
  Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FROMDATE, USEFORMULA) VALUES (1, 'ACME', 'W', CURRENT_DATE - 5, 'T')");
  // BETA's only price ended yesterday.
  Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, TODATE) VALUES (2, 'BETA', 'W', 4, CURRENT_DATE - 5, "
       "CURRENT_DATE - 1)");
  OpenOn("W");
  OpenPage(form_->tsSources);
  db::TQuery& x = *form_->qryXRef_;
  std::string shown;
  for (x.First(); !x.Eof(); x.Next())
    shown += x.FieldByName("CORSNAME").AsString() + ":" + x.FieldByName("DEFAULT_MS").AsString() + ":" +
             x.FieldByName("SUPPPRICE").AsString() + ";";
  // BETA's price has ended and GAMMA has none; both show an empty text, not a zero.
  EXPECT_EQ(shown, "ACME:T:Formula;BETA:F:;GAMMA:F:;");
  ASSERT_TRUE(x.Locate("CORSNAME", base::Variant(std::string("GAMMA"))));
  form_->DefaultColumnClick();
  // A click in the Default column is written to the item at once, without a separate save.
  EXPECT_EQ(Value("SELECT SUPPLIER FROM ITEM WHERE ITEMCODE = 'W'"), "GAMMA");
}

TEST_F(StockItemPages, ThePriceAndEstimatedCostButtonsOpenTheScreensTheirAreasInstall) {
  AddSavable("BOLT", ", SUPPLIER", ", 'ACME'");
  // The name has a blank at the end, which must be cut off before it is passed on: the recorder
  // expects "ACME/BOLT".
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (1, 'BOLT', 'Supplier', 'ACME ', 1)");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (2, 'BOLT', 'Supplier', '', 1)");
  std::vector<std::string> opened;
  coreui::SetShowPurchasePricesProc(
      [&](const std::string& supplier, const std::string& item) { opened.push_back(supplier + "/" + item); });
  coreui::SetShowEstCostDetailProc([&](const std::string& item) { opened.push_back("cost/" + item); });
  OpenOn("BOLT");
  OpenPage(form_->tsSources);
  db::TQuery& x = *form_->qryXRef_;
  ASSERT_TRUE(x.Locate("CORSNAME", base::Variant(std::string("ACME "))));
  form_->dbgSuppParentPriceButtonOnlyButtonClick();
  // This row has no supplier name, so it is found by its number. The button then gives an error
  // and opens nothing, which is why the recorder ends up with two entries.
  ASSERT_TRUE(x.Locate("UNUM", base::Variant(2)));
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Please enter a Supplier", ui::mrOk);
    form_->dbgSuppParentPriceButtonOnlyButtonClick();
  }
  form_->DBEditcostButtonClick();
  EXPECT_EQ(opened, (std::vector<std::string>{"ACME/BOLT", "cost/BOLT"}));
  // Both functions write to a local list and are removed before it goes out of scope.
  coreui::SetShowPurchasePricesProc({});
  coreui::SetShowEstCostDetailProc({});
}

TEST_F(StockItemPages, AForeignFixedPriceStandsOutAndTheDefaultColumnIsACheckBoxThatSetsTheDefault) {
  Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURSYMBOL) VALUES ('USD', 'Dollar', 'Y', '$')");
  Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURSYMBOL) VALUES ('EUR', 'Euro', 'N', 'E')");
  Exec("INSERT INTO SUPPLIER (SUPPNAME, FCURRENCY) VALUES ('ACME', 'USD')");
  Exec("INSERT INTO SUPPLIER (SUPPNAME, FCURRENCY) VALUES ('EURO', 'EUR')");
  AddSavable("W", ", SUPPLIER", ", 'ACME'");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (1, 'W', 'Supplier', 'ACME', 1)");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (2, 'W', 'Supplier', 'EURO', 1)");
  for (auto [id, supplier] : {std::pair{1, "ACME"}, {2, "EURO"}})
    Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE) VALUES (?, ?, 'W', 4, CURRENT_DATE - 5)",
         {id, std::string(supplier)});
  OpenOn("W");
  OpenPage(form_->tsSources);
  ui::TDBGrid& grid = *form_->dbgSuppParent;
  ui::TGridColumn* price = grid.ColumnByFieldName("SUPPPRICE");
  ui::TGridColumn* mark = grid.ColumnByFieldName("DEFAULT_MS");
  ASSERT_EQ(grid.CellText(1, grid.ColumnByFieldName("CORSNAME")), "EURO");
  // Row 0 is selected so that the plain row may be drawn in the highlight colour; the check below
  // accepts the colour that fits its state.
  grid.SetFocusedRow(0);  // the home-currency row is selected
  const ui::TCellDrawInfo home = grid.DrawCell(0, price), euro = grid.DrawCell(1, price);
  EXPECT_EQ(euro.FontStyle & ui::fsBold, ui::fsBold);
  EXPECT_EQ(euro.FontColor, 0x006400u);
  EXPECT_EQ(home.FontStyle & ui::fsBold, 0u);
  EXPECT_EQ(home.FontColor, home.Selected ? ui::clHighlightText : ui::clWindowText);
  // The cell paints itself and has no text, so the stored T does not show beside the check box.
  EXPECT_TRUE(grid.DrawCell(0, mark).Paint);
  EXPECT_TRUE(grid.DrawCell(0, mark).Text.empty());
  grid.UserClickCell(1, mark);
  EXPECT_EQ(Value("SELECT SUPPLIER FROM ITEM WHERE ITEMCODE = 'W'"), "EURO");
}

TEST_F(StockItemPages, CostsAndPriceShowTheHomeCurrencyAndFollowItWhenTheScreenIsActivated) {
  Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURSYMBOL) VALUES ('USD', 'Dollar', 'Y', '$')");
  AddSavable("W");
  Exec("UPDATE ITEM SET PRICE = 7, COST = 5, AVGCOST = 4, LASTCOST = 3 WHERE ITEMCODE = 'W'");
  OpenOn("W");
  EXPECT_EQ(form_->DBEditPrice->Text().rfind("$", 0), 0u) << form_->DBEditPrice->Text();
  // Changes the symbol in the database while the screen is open; activating the window is what
  // makes it read the symbol again.
  Exec("UPDATE CURCODES SET CURSYMBOL = 'NZ$'");
  form_->OnActivate(form_);
  for (ui::TDBEdit* e : {form_->DBEditPrice, form_->DBEditcost, form_->DBEditAvgCost, form_->DBEditLastCost})
    EXPECT_EQ(e->Text().rfind("NZ$", 0), 0u) << e->Name() << ": " << e->Text();
}

// The fifth decimal is rounded into the fourth, 2.123456 to 2.1235, and a whole number is shown
// without zeros after it.
TEST_F(StockItemPages, TheReorderPointAndMinOrderShowAtMostFourDecimals) {
  AddSavable("W");
  Exec("UPDATE ITEM SET ROL = 2.123456, ROQ = 10 WHERE ITEMCODE = 'W'");
  OpenOn("W");
  EXPECT_EQ(form_->DBEditROL->Text(), "2.1235");
  EXPECT_EQ(form_->DBEditROQ->Text(), "10");
}

TEST_F(StockItemPages, TheCostDialogsChangeTheEstimatedAndLastCostOfTheItem) {
  AddSavable("P1");
  AddSavable("M1");
  Exec("UPDATE ITEM SET MORP = 'M' WHERE ITEMCODE = 'M1'");
  OpenOn("P1");
  // The number box offers the current cost; Cancel keeps it.
  auto answerEstCost = [this](const std::string& typed) {
    // The script is created anew in each call, so a single dialog must have been shown when it is
    // checked below.
    testing_support::TModalScript modals;
    std::string offered;
    // The number box is a plain form without a class of its own, so it is matched by class name
    // and its controls are found by their names.
    modals.OnClass("TForm", [&](ui::TForm& box) {
      EXPECT_EQ(box.Caption(), "Change Est Cost");
      auto* edit = box.Find<ui::TCustomEdit>("edtValue");
      ASSERT_NE(edit, nullptr);
      offered = edit->Text();
      if (typed.empty()) {
        box.Find<ui::TButton>("btnCancel")->UserClick();
        return;
      }
      edit->UserReplaceText(typed);
      box.Find<ui::TButton>("btnOK")->UserClick();
    });
    form_->benEditStdCostClick();
    EXPECT_EQ(modals.Shown().size(), 1u);
    return offered;
  };
  Exec("UPDATE ITEM SET COST = 2.25 WHERE ITEMCODE = 'P1'");
  // The cost was changed in the database, so the item is loaded again before the box can offer
  // 2.25.
  form_->LoadCurrentItem();
  EXPECT_EQ(base::StrToFloatDef(answerEstCost(""), 0), 2.25);
  EXPECT_DOUBLE_EQ(form_->qryItem->FieldByName("COST").AsFloat(), 2.25);
  EXPECT_DOUBLE_EQ(form_->qryItem->FieldByName("LASTCOST").AsFloat(), 0);
  answerEstCost("7.5");
  // Without history or costs of its own, the item starts from the estimate.
  EXPECT_DOUBLE_EQ(form_->qryItem->FieldByName("COST").AsFloat(), 7.5);
  EXPECT_DOUBLE_EQ(form_->qryItem->FieldByName("LASTCOST").AsFloat(), 7.5);
  EXPECT_DOUBLE_EQ(form_->qryItem->FieldByName("AVGCOST").AsFloat(), 7.5);
  {
    testing_support::TModalScript modals;
    // The last cost uses a different dialog from the estimated cost, with a number edit that takes
    // the value directly.
    modals.On<coreui::TRunTimeInputDialog>([](coreui::TRunTimeInputDialog& d) {
      EXPECT_EQ(d.Caption(), "Change Last Cost");
      d.edtValue->SetValue(9.25);
      d.btnOK->UserClick();
    });
    form_->btnEditLastClick();
  }
  EXPECT_DOUBLE_EQ(form_->qryItem->FieldByName("LASTCOST").AsFloat(), 9.25);
  // The last cost is changed by itself; the estimate of 7.5 must stay.
  EXPECT_DOUBLE_EQ(form_->qryItem->FieldByName("COST").AsFloat(), 7.5);
  Close();
  OpenOn("M1");
  testing_support::TScriptedDialogs dialogs;
  // M1 is manufactured and has no bill, so a message appears in place of the number box.
  dialogs.Expect(ui::TMsgDlgType::mtError, "This item does not have a BOM.", ui::mrOk);
  form_->benEditStdCostClick();
}

// A refused key is set to 0. The rule needs the text already there: a point is allowed after "12"
// but not after "1.2". Backspace must pass, or nothing could be corrected.
TEST_F(StockItemPages, NumericEditsTakeDigitsAndOneDecimalPoint) {
  struct Case {
    const char* text;
    char32_t key;
    bool kept;
  } cases[] = {{"12", U'5', true}, {"12", U'.', true}, {"1.2", U'.', false}, {"12", U'a', false},
               {"12", U'\b', true}, {"12", U'-', false}};
  for (const Case& c : cases) {
    char32_t key = c.key;
    TfrmStockManager::NumericKeyPress(c.text, key);
    EXPECT_EQ(key != 0, c.kept) << c.text << " + " << static_cast<int>(c.key);
  }
}

TEST_F(StockItemPages, AlternatesTakeOtherItemsOnceWithTheirDescriptionAndUnit) {
  AddSavable("A1");
  AddSavable("A2");
  Exec("UPDATE ITEM SET UOM = 'BOX' WHERE ITEMCODE = 'A2'");
  testing_support::TScriptedDialogs dialogs;
  OpenOn("A1");
  OpenPage(form_->tsDetail);
  form_->PageControlMRP->UserSelectPage(form_->tsAlternates);
  ASSERT_EQ(form_->XRefType(), "Alternate");
  db::TQuery& x = *form_->qryXRef_;
  form_->btnNewClick();
  // The same warning is expected for an unknown code and for the item's own code.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "It Does not exist in item list", ui::mrOk).Times(2);
  EXPECT_THROW(x.FieldByName("REFCODE").SetAsString("NOPE"), base::EAbort);
  EXPECT_THROW(x.FieldByName("REFCODE").SetAsString("A1"), base::EAbort);  // not the item itself
  x.FieldByName("REFCODE").SetAsString("A2");
  // Description and unit are taken from the chosen item, and the quantity starts at 1.
  EXPECT_EQ(x.FieldByName("DESCRIPT").AsString() + "|" + x.FieldByName("UOM").AsString() + "|" +
                x.FieldByName("XQTY").AsString(),
            "Item A2|BOX|1");
  x.Post();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES WHERE LINKCODE = 'A1' AND XTYPE = 'Alternate'"), 1);
  form_->btnNewClick();
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - Duplicates are not allowed", ui::mrOk);
  // Unlike an unknown code, a duplicate raises no error here: after the warning the new row is
  // dropped, so the query is no longer editing and the count stays at one.
  x.FieldByName("REFCODE").SetAsString("A2");
  EXPECT_FALSE(x.IsEditing());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES WHERE LINKCODE = 'A1' AND XTYPE = 'Alternate'"), 1);
}

TEST_F(StockItemPages, OutputOnTheCrossReferencePagesWritesTheirGridUnderTheirOwnNames) {
  AddSavable("G");
  AddSavable("ALT-1");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, REFCODE, XQTY) VALUES (1, 'G', 'Alternate', 'ALT-1', 1)");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) VALUES (2, 'G', 'Customer', 'JONES', 'J-55')");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) VALUES (3, 'G', 'Manufacturer', 'MAKER', "
       "'MK-9')");
  OpenOn("G");
  coreui::TdmModule& dm = coreui::DmModule();
  const coreui::TdmModuleHooks before = dm.Hooks;
  // The real export functions are installed, so a file is written. Opening it afterwards is
  // replaced by a recorder, and no viewer starts.
  coreui::InstallGridExportHooks();
  std::vector<std::string> opened;
  dm.Hooks.OpenDocument = [&](const std::string& file) { opened.push_back(file); };
  const std::string folder = testing_support::MakeTempFolder("brul-stock-output");
  struct Case {
    ui::TTabSheet* page;
    ui::TPageControl* tabs;
    ui::TTabSheet* tab;
    ui::TDBGrid* grid;
    std::string band, fileName, row;
  };
  // The table holds pointers into the open window, so it can be filled only after OpenOn.
  const Case cases[] = {
      {form_->tsDetail, form_->PageControlMRP, form_->tsAlternates, form_->dxDBGridA, "Alternates for G",
       "Alternate Reference Codes", "ALT-1"},
      {form_->tsDetail, form_->PageControlMRP, form_->tsCustomers, form_->dxDBGrid3, "Customer Codes for G",
       "Customer Reference Codes", "J-55"},
      {form_->tsSources, form_->PgControl, form_->tsManufacturer, form_->dbgMfgParent, "Manufacturers for G",
       "Manufacturers", "MK-9"},
  };
  for (const Case& c : cases) {
    OpenPage(c.page);
    c.tabs->UserSelectPage(c.tab);
    EXPECT_TRUE(form_->btnOutput->Enabled()) << c.fileName;
    form_->btnOutputClick();
    EXPECT_EQ(core::GridOutputGrid.Get(), c.grid) << c.fileName;
    ASSERT_GT(c.grid->BandCount(), 0);
    EXPECT_EQ(c.grid->Bands(0).Caption, c.band);
    for (int i = 0; i < dm.mnuOutputPopup->Items()->Count(); ++i)
      EXPECT_TRUE(dm.mnuOutputPopup->Items()->Items(i)->Enabled());
    const std::string file = folder + "/" + c.row + ".csv";
    testing_support::TScriptedDialogs dialogs;
    // The file is saved under a name of the test's own, while the name the screen suggested is
    // read back from the request below.
    dialogs.ExpectSaveFile(file);
    dm.mnuOutputToCSV->Click();
    EXPECT_EQ(dialogs.LastFileRequest().FileName, c.fileName);
    std::ifstream in(file);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reference code stands in one grid alone, so finding it shows that the right grid was
    // written.
    EXPECT_NE(written.find(c.row), std::string::npos) << written;
  }
  // The Suppliers tab has no output.
  form_->PgControl->UserSelectPage(form_->tsSupplier);
  EXPECT_FALSE(form_->btnOutput->Enabled());
  // Puts the shared module's hooks back as they were before the export functions were installed.
  dm.Hooks = before;
  EXPECT_EQ(opened.size(), 3u);
}

TEST_F(StockItemPages, DoubleClickingThePictureOffersLinkedAndEmbeddedImagesOnly) {
  AddSavable("P");
  const std::string picture = "SELECT COALESCE(PICTURE, '') || '|' || COALESCE(ITEM_PICDOCTYPE, -1) FROM ITEM";
  const std::string before = Value(picture);
  OpenOn("P");
  OpenPage(form_->tsAdditional);
  testing_support::TModalScript modal;
  std::string noun;
  // Both flags start with the opposite of what is expected, so the checks fail if the handler does
  // not run.
  bool webOffered = true, linkedOffered = false;
  modal.On<coreui::TfrmAttachmentDlg>([&](coreui::TfrmAttachmentDlg& dlg) {
    noun = dlg.GetNoun();
    webOffered = dlg.rbWeb->Visible();
    linkedOffered = dlg.rbLinked->Visible() && dlg.rbEmbedded->Visible();
    dlg.btnCancel->Click();
  });
  form_->ItemImage->OnDblClick(form_->ItemImage);
  ASSERT_EQ(modal.Shown().size(), 1u);
  EXPECT_EQ(noun, "image");
  EXPECT_FALSE(webOffered);
  EXPECT_TRUE(linkedOffered);
  EXPECT_EQ(Value(picture), before);  // cancelled: the item keeps what it had
}

// The category, the location and the default locations are stored first, since the new item refers
// to them. Both ways of creating an item, the dialog and the copy, must add a row with level code
// 0.
TEST_F(StockItemPages, ANewOrCopiedItemGetsItsLevelCodeRow) {
  AddSavable("A");
  Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('CAT', 'Category')");
  Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES ('MAIN', 'Main store')");
  Exec("UPDATE OR INSERT INTO SYSTEMDEF (SYSTEMDEF_ID, LOCATIONI, LOCATIONR) VALUES (1, 'MAIN', 'MAIN') MATCHING "
       "(SYSTEMDEF_ID)");
  Open();
  testing_support::TModalScript modal;
  modal.On<TFrmNewStockItem>([](TFrmNewStockItem& dlg) {
    dlg.edtItemID->SetText("FRAME");
    dlg.edtDescription->SetText("Frame");
    dlg.edtUM->SetText("EA");
    dlg.edtCategory->SetText("CAT");
    dlg.rbManufactured->SetChecked(true);
    dlg.seJobDays->SetValue(2);
    dlg.btnOKClick();
  });
  form_->btnNewClick();
  EXPECT_EQ(Value("SELECT LIST(ITEMCODE || '=' || LEVELCODE) FROM ITEMLEVELCODES"), "FRAME=0");
  testing_support::TScriptedDialogs dialogs;
  // FRAME is a manufactured item, and its copy is expected without a question about the estimated
  // cost.
  dialogs.ExpectInput("Enter New Item Code", "FRAME-2");
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Item Copied successfully", ui::mrOk);
  // The list also holds A, so it is moved to the new item before copying.
  ASSERT_TRUE(form_->qryItemList_->Locate("ITEMCODE", base::Variant(std::string("FRAME"))));
  form_->btnCopyClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMLEVELCODES WHERE ITEMCODE = 'FRAME-2' AND LEVELCODE = 0"), 1);
}

TEST_F(StockItemPages, ShiftF9EditsTheHelpOfTheDescriptionUnderTheMouseAndF9ShowsIt) {
  AddSavable("D");
  OpenOn("D");
  OpenPage(form_->tsDetail);
  coreui::TdmModule& dm = coreui::DmModule();
  const coreui::TdmModuleHooks savedHooks = dm.Hooks;
  const coreui::TScreenHooks savedScreen = coreui::ScreenHooks();
  coreui::InstallFieldHelpWindows(dm);
  // Stands in for the mouse position, so the description box counts as pointed at throughout the
  // test.
  dm.Hooks.ControlUnderCursor = [this] { return form_->DBEditDesc; };
  coreui::ScreenHooks().ShowMeNow = [&dm](ui::TForm& f) { dm.ShowMeNow(f); };
  coreui::ScreenHooks().ShowPopMenuNow = [&dm](ui::TForm& f) { dm.ShowPopMenuNow(f); };
  form_->DBEditDesc->SetFocus();
  dm.PopupMenu2->CloseUp();
  form_->DBEditDesc->UserKey(ui::vk::F9, ui::ssShift);
  EXPECT_TRUE(dm.PopupMenu2->IsOpen());
  // No help text is stored for this box yet, so the menu offers editing but nothing to show.
  EXPECT_FALSE(dm.popmnuShowMe->Enabled());
  {
    testing_support::TModalScript modal;
    modal.On<coreui::TfrmTellMeEdit>([](coreui::TfrmTellMeEdit& editor) {
      editor.memMessage->SetFocus();
      editor.memMessage->UserReplaceText("What the item is, as it prints on documents");
      editor.btnOk->UserClick();
    });
    dm.popmnuEdit->Click();
  }
  dm.PopupMenu2->CloseUp();
  std::vector<std::string> lines;
  {
    testing_support::TModalScript modal;
    modal.On<coreui::TfrmFieldhelp>([&](coreui::TfrmFieldhelp& window) {
      lines = window.helpinfo->Lines();
      window.btnOk->UserClick();
    });
    // F9 without Shift goes straight to the help window, which must now show the text saved
    // through the editor.
    form_->DBEditDesc->UserKey(ui::vk::F9);
  }
  dm.Hooks = savedHooks;
  coreui::ScreenHooks() = savedScreen;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "What the item is, as it prints on documents");
  // The text is stored under the form's name and the control's name. Renaming either would cut the
  // stored help off from its box.
  EXPECT_EQ(Value("SELECT TMFORM || '.' || TMCONTROLNAME FROM TELLME"), form_->Name() + ".DBEditDesc");
}

}  // namespace
}  // namespace items_test

namespace items_test {
namespace {

using namespace items;

TEST_F(StockItemPages, TheLauncherOpensStockItemsOnTheItemAndItsBasePriceLinkOpensBasePrices) {
  AddSavable("R");
  AddSavable("S");
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE, NEXTPRICE, LASTPRICE) VALUES (1, 'R', 4, 0, 0)");
  // A second item with a base price makes sure the screen that opens is the one for the current
  // item.
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE, NEXTPRICE, LASTPRICE) VALUES (2, 'S', 9, 0, 0)");
  items::InstallItemCommands();
  using coreui::TVyxFormLinker;
  ASSERT_TRUE(TVyxFormLinker::IsInstalled(coreui::TLinkTarget::StockItems));
  ASSERT_TRUE(TVyxFormLinker::IsInstalled(coreui::TLinkTarget::BasePrices));
  testing_support::TScriptedDialogs dialogs;  // no notice, no warning
  ASSERT_TRUE(TVyxFormLinker::ShowStockItems("S"));
  form_ = coreui::TVyxForm::FindInstance<TfrmStockManager>();
  ASSERT_NE(form_, nullptr);
  form_->Paint();  // the list loads when the screen is first painted
  EXPECT_EQ(form_->CurrentItemCode(), "S");
  // The open screen comes to the front; the jump does not move it to another item.
  EXPECT_FALSE(TVyxFormLinker::ShowStockItems("R"));
  EXPECT_EQ(form_->CurrentItemCode(), "S");
  std::vector<std::string> shown;
  testing_support::TModalScript modals;
  modals.On<TfrmBreakPrice>([&](TfrmBreakPrice& prices) {
    shown.push_back(prices.memBase_.FieldByName("ITEMCODE").AsString());
    prices.SetModalResult(ui::mrCancel);
  });
  form_->miBasePricesClick();
  // One entry for S: the link passed on the item the list stands on, and the screen opened once.
  EXPECT_EQ(shown, std::vector<std::string>{"S"});
  EXPECT_EQ(items::OpenBasePrices(), nullptr);
  // The launchers are global and were installed by this test, so they are taken out again.
  TVyxFormLinker::Uninstall(coreui::TLinkTarget::StockItems);
  TVyxFormLinker::Uninstall(coreui::TLinkTarget::BasePrices);
}

// Costs rolled up while the screen is open (the Cost Rollup screen, opened from here or from the menu): the list
// and the item shown read the new estimated cost, and an item the user is editing keeps what was typed.
TEST_F(StockItemPages, RolledUpCostsReachTheListAndTheItemShown) {
  struct TCase {
    const char* name;
    bool onDetail;    // the Detail page is showing when the roll-up ends
    bool editing;     // with a description typed and not yet saved
  } cases[] = {{"list page", false, false}, {"detail page", true, false}, {"item being edited", true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM ITEM");
    AddSavable("M1", ", COST", ", 640");
    AddSavable("M2", ", COST", ", 20");
    db::TQuery& item = OpenOn("M2");
    if (c.onDetail) OpenPage(form_->tsDetail);
    if (c.editing) {
      item.Edit();
      item.FieldByName("DESCRIPT").SetAsString("typed");
    }
    Exec("UPDATE ITEM SET COST = 1015 WHERE ITEMCODE = 'M2'");
    // The message names the item whose cost has changed. The update above goes past the screen, so
    // this message is what tells it to read again.
    coreui::GetMessengerSvc().PublishText(coreui::ptItemCostsRolledUp, "M2");
    if (c.editing) {
      EXPECT_TRUE(item.IsEditing());
      EXPECT_EQ(item.FieldByName("DESCRIPT").AsString(), "typed");
    } else if (c.onDetail) {
      EXPECT_DOUBLE_EQ(item.FieldByName("COST").AsFloat(), 1015);
    }
    // Leaving the Detail page saves a pending edit, which is how the typed description reaches the
    // list.
    if (c.onDetail) OpenPage(form_->tsList);
    db::TQuery& list = *form_->qryItemList_;
    EXPECT_EQ(form_->CurrentItemCode(), "M2");
    // In the editing case this also shows that saving the description does not write the old cost
    // of 20 back over the new 1015.
    EXPECT_DOUBLE_EQ(list.FieldByName("COST").AsFloat(), 1015);
    if (c.editing) { EXPECT_EQ(list.FieldByName("DESCRIPT").AsString(), "typed"); }
    Close();
  }
  // A closed screen no longer listens.
  EXPECT_LE(coreui::GetMessengerSvc().SubscriberCount(coreui::ptItemCostsRolledUp), 0);
}

TEST_F(StockManager, LabelsPrintTheInstalledItemLabelOfTheCurrentItem) {
  AddItems(3);
  Open();
  // Moves off the first row, so the label has to follow the current item.
  ASSERT_TRUE(form_->qryItemList_->Locate("ITEMCODE", base::Variant("C00002")));
  std::vector<std::string> labelled;
  coreui::SetShowItemLabelProc([&](const std::string& item) { labelled.push_back(item); });
  form_->btnLabelsClick();
  coreui::SetShowItemLabelProc(nullptr);
  EXPECT_EQ(labelled, (std::vector<std::string>{"C00002"}));
}

}  // namespace
}  // namespace items_test
