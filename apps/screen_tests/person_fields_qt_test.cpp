// Dialogs and fields of the sample company as a person meets them through the widgets: a refused password change
// kept open for the correction, item IDs typed into the item fields of screens, the options page of Main Setup, the
// columns of a CSV file mapped in an import's grid, and the item look-ups of a sales report.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTableView>
#include <QHeaderView>
#include <QTreeWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/screen_tests/sample_qt_fixture.h"
#include "areas/admin/import/import_item_categories.h"
#include "areas/analysis/sales/sale_ranked_forms.h"
#include "areas/admin/rename/rename_screens.h"
#include "areas/analysis/operations/item_sources_dv.h"
#include "areas/analysis/operations/po_invoices_dv.h"
#include "areas/analysis/operations/po_reports.h"
#include "areas/bom/usage/bom_comp_swap.h"
#include "areas/inventory/entry/stock_transfer.h"
#include "areas/jobs/labor/labor_times.h"
#include "areas/jobs/labor/shifts.h"
#include "areas/purchasing/payables/supp_exp_pay.h"
#include "areas/purchasing/setup/purch_setup.h"
#include "areas/items/stockitems/stock_mang.h"
#include "areas/sales/picking/picking_manager.h"
#include "areas/sales/customers/cust_screen.h"
#include "areas/sales/prices/cust_prices.h"
#include "areas/sales/inquiry/so_inquiry.h"
#include "areas/sales/inquiry/so_inquiry_tabs.h"
#include "areas/sales/orderform/one_off_item.h"
#include "areas/sales/prices/type_group_prices.h"
#include "areas/sales/prices/value_discount.h"
#include "areas/sales/setup/so_types.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/sales/jt_scr_config.h"
#include "areas/service/notes_screen.h"
#include "areas/service/service_defaults.h"
#include "areas/service/service_history_report.h"
#include "areas/shell/setup/main_setup.h"
#include "areas/shell/startup/app_login.h"
#include "areas/shell/startup/logon_dialog.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/criteria/date_pick.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/sql_lookups.h"
#include "platform/db/mem_data.h"
#include "core/ui/criteria/criteria_panels.h"
#include "core/ui/dialogs/add_fields.h"
#include "core/ui/grid/grid_output.h"
#include "testing/ui/ui_script.h"

namespace {

using screen_tests::TSampleQtTest;
using testing_support::TScriptedDialogs;

class PersonFieldsQt : public TSampleQtTest {
 protected:
  std::string Text(const std::string& sql) { return ShellDbTest::Text(Company(), sql); }
  // F2 on the cell opens its drop-down, the text is typed into it and Enter takes it into the cell.
  static void TypeIntoCellDropDown(ui::TDBGrid* grid, int row, const char* field, const std::string& text) {
    ClickCell(grid, row, grid->ColumnByFieldName(field));
    QTableView* view = View(grid);
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_F2);
    Settle();
    auto* box = qobject_cast<QComboBox*>(view->indexWidget(view->currentIndex()));
    ASSERT_NE(box, nullptr) << "no drop-down in " << field;
    ASSERT_GE(box->findText(QString::fromStdString(text)), 0) << text << " is not offered in " << field;
    QTest::keyClicks(box, QString::fromStdString(text));
    QTest::keyClick(box, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Shown(grid, row, grid->ColumnByFieldName(field)), text);
  }
  // The captions of the buttons the edit shows, left to right.
  static std::vector<std::string> ButtonsShown(const ui::TControl* edit) {
    std::vector<std::pair<int, std::string>> shown;
    if (auto* line = qobject_cast<QLineEdit*>(Widget(edit)))
      for (QToolButton* b : line->findChildren<QToolButton*>())
        if (b->isVisibleTo(line)) shown.emplace_back(b->x(), b->text().toStdString());
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> captions;
    for (const auto& [x, caption] : shown) captions.push_back(caption);
    return captions;
  }
  // Inventory > Stock Transfer by item, its item lookup dropped down by the edit's button.
  void DropItemLookupOfStockTransfer(inventory::TFrmStockTransfr*& transfer, coreui::TFrmPopDrpItemLookup*& lookup) {
    ChooseMenu(ShowMainWindow(), {"&Inventory", "Stock Transfer"});
    transfer = dynamic_cast<inventory::TFrmStockTransfr*>(ui::Application().FindForm("TFrmStockTransfr"));
    ASSERT_NE(transfer, nullptr);
    for (int i = 0; i < transfer->ComponentCount() && !lookup; ++i)
      lookup = dynamic_cast<coreui::TFrmPopDrpItemLookup*>(transfer->Components(i));
    ASSERT_NE(lookup, nullptr);
    Click(transfer->rbItem);
    ClickEditButton(transfer->edtItem);
    ASSERT_TRUE(lookup->InHost());
  }
  // The open screen of that class, the menu command opened.
  template <class F>
  static F* OpenForm() {
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      if (auto* form = dynamic_cast<F*>(ui::Application().Forms(i))) return form;
    return nullptr;
  }
};

// BOM > Component Replace: an item ID typed into Current Component and left with Tab is taken as the lookup would
// give it: its description beside it, its bills listed, its where-used button enabled. Each item edit shows its
// lookup button once, beside the clear button.
TEST_F(PersonFieldsQt, AnItemIdTypedIntoComponentReplaceIsTakenAndItsEditsHaveOneLookupButton) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"&BOM", "Component Replace"});
  bom::TFrmBomCompSwap* form = bom::TFrmBomCompSwap::Instance();
  ASSERT_NE(form, nullptr);
  const std::vector<std::string> lookupAndClear{"...", "x"};
  EXPECT_EQ(ButtonsShown(form->edtCurComp), lookupAndClear);
  EXPECT_EQ(ButtonsShown(form->edtReplaceItem), lookupAndClear);
  TypeInto(form->edtCurComp, "STEEL-20");
  Key(Qt::Key_Tab);
  EXPECT_EQ(form->edtCurComp->Text(), "STEEL-20");
  EXPECT_EQ(form->lblCurCompDescr->Caption(), "Steel bar 20 mm round");
  EXPECT_EQ(form->dxOneLevel.RecordCount(), 1) << "the shaft's bill uses the bar";
  Settle();
  EXPECT_TRUE(Widget(form->btnCurWhereUsed)->isEnabled());
  // The replacement typed and left is taken the same way.
  TypeInto(form->edtReplaceItem, "PLATE-3");
  Key(Qt::Key_Tab);
  EXPECT_EQ(form->lblReplaceDescr->Caption(), "Steel plate 3 mm");
  // A code no bill uses is refused with a word, not dropped without one.
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - 'NOPE-1' is not a component of any bill of material.",
                 ui::mrOk);
  TypeInto(form->edtCurComp, "NOPE-1");
  Key(Qt::Key_Tab);
  EXPECT_EQ(form->edtCurComp->Text(), "");
  EXPECT_FALSE(form->dxOneLevel.Active());
  form->Close();
}

// Inventory > Stock Transfer by item, once an item is typed, and AP > Payment Processing's supplier: one lookup
// button and the clear button each.
TEST_F(PersonFieldsQt, TheItemOfStockTransferAndTheSupplierOfPaymentProcessingHaveOneLookupButton) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"&Inventory", "Stock Transfer"});
  auto* transfer = dynamic_cast<inventory::TFrmStockTransfr*>(ui::Application().FindForm("TFrmStockTransfr"));
  ASSERT_NE(transfer, nullptr);
  Click(transfer->rbItem);
  TypeInto(transfer->edtItem, "BOLT-M8");
  EXPECT_EQ(transfer->lblItemDescript->Caption(), "Hex bolt M8 x 40");
  EXPECT_EQ(ButtonsShown(transfer->edtItem), (std::vector<std::string>{"...", "X"}));
  transfer->Close();

  bool looked = false;
  Modals["TfrmSuppExpPay"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<purchasing::TfrmSuppExpPay&>(screen);
    looked = true;
    EXPECT_EQ(ButtonsShown(form.edtSupp), (std::vector<std::string>{"...", "X"}));
    form.Close();
  };
  ChooseMenu(main, {"&AP", "Payment Processing"});
  EXPECT_TRUE(looked);
}

// Inventory > Stock Transfer by item: letters typed into the item lookup's list jump to the item they begin; the
// lookup chosen from and opened again starts a new jump with the next letter.
TEST_F(PersonFieldsQt, LettersTypedIntoTheItemListStartAfreshWhenTheLookupOpensAgain) {
  inventory::TFrmStockTransfr* transfer = nullptr;
  coreui::TFrmPopDrpItemLookup* lookup = nullptr;
  ASSERT_NO_FATAL_FAILURE(DropItemLookupOfStockTransfer(transfer, lookup));
  Type("BRG");
  EXPECT_EQ(lookup->GetItemCode(), "BRG-6204");
  Key(Qt::Key_Return);
  EXPECT_EQ(transfer->edtItem->Text(), "BRG-6204");

  auto* line = qobject_cast<QLineEdit*>(Widget(transfer->edtItem));
  ASSERT_NE(line, nullptr);
  for (QToolButton* b : line->findChildren<QToolButton*>())
    if (b->isVisibleTo(line) && b->text() == "X") QTest::mouseClick(b, Qt::LeftButton);
  Settle();
  ASSERT_EQ(transfer->edtItem->Text(), "");
  ClickEditButton(transfer->edtItem);
  ASSERT_TRUE(lookup->InHost());
  Type("S");
  EXPECT_EQ(lookup->GetItemCode(), "SHAFT-20");
  Key(Qt::Key_Escape);
  transfer->Close();
}

// A lookup whose list runs over several pages: the paging strip shows where the page lies, its two buttons show
// which way they page and page on when clicked; the item lookup's stock status button shows a picture too.
TEST_F(PersonFieldsQt, TheItemLookupsPagingAndStockStatusButtonsShowWhatTheyAre) {
  Company().Execute("UPDATE SETUP SET LOOKUP_PAGE_SIZE = 5");
  core::FreeVyxSystemSettings();
  struct TForgetPageSize {
    ~TForgetPageSize() { core::FreeVyxSystemSettings(); }  // the next test reads the setting afresh
  } forget;
  inventory::TFrmStockTransfr* transfer = nullptr;
  coreui::TFrmPopDrpItemLookup* lookup = nullptr;
  ASSERT_NO_FATAL_FAILURE(DropItemLookupOfStockTransfer(transfer, lookup));
  ASSERT_TRUE(Widget(lookup->pnlTop)->isVisible());
  for (ui::TControl* button : std::initializer_list<ui::TControl*>{lookup->btnPrev, lookup->btnNext,
                                                                     lookup->btnStockStatus}) {
    auto* shown = qobject_cast<QAbstractButton*>(Widget(button));
    ASSERT_NE(shown, nullptr) << button->Name();
    EXPECT_TRUE(!shown->icon().isNull() || !shown->text().isEmpty()) << button->Name() << " shows nothing";
  }
  EXPECT_EQ(lookup->lblChunk->Caption().substr(0, 7), "1 to 5 ");
  Click(lookup->btnNext);
  EXPECT_EQ(lookup->lblChunk->Caption().substr(0, 7), "6 to 10");
  // The keys the hints name page too, from the list and from the search box.
  Click(lookup->grdList);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(lookup->lblChunk->Caption(), "11 to 13 of 13");
  Click(lookup->edtSearch);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(lookup->lblChunk->Caption(), "6 to 10 of 13");
  Key(Qt::Key_Escape);
  transfer->Close();
}

// Sales > Reports > Sales by Item: a double click into the (Thru) item box opens the item lookup searching from the
// (From) code; a Cancel leaves the (Thru) box holding what it held.
TEST_F(PersonFieldsQt, TheThruItemLookupOfSalesByItemSearchesFromTheFromCodeAndACancelChangesNothing) {
  ChooseMenu(ShowMainWindow(), {"Sales", "Reports", "Sales by Item"});
  auto* form = OpenForm<analysis::TfrmSaleByItemDescriptor>();
  ASSERT_NE(form, nullptr);
  Click(form->ItemGroup->rbSome);
  TypeInto(form->ItemGroup->From, "A");
  TypeInto(form->ItemGroup->Thru, "Z");
  std::string searched;
  Modals["TfrmqryLookup"] = [&](ui::TForm& screen) {
    auto& lookup = dynamic_cast<coreui::TfrmqryLookup&>(screen);
    searched = lookup.feSearchText->Text();
    Click(lookup.bbnCancel);
  };
  QWidget* thru = Widget(form->ItemGroup->Thru);
  ASSERT_NE(thru, nullptr);
  QWidget* line = thru->findChild<QLineEdit*>();
  QTest::mouseDClick(line ? line : thru, Qt::LeftButton);
  Settle();
  EXPECT_EQ(ModalsShown, (std::vector<std::string>{"TfrmqryLookup"}));
  EXPECT_EQ(searched, "A");
  EXPECT_EQ(form->ItemGroup->Thru->Text(), "Z");
  EXPECT_EQ(form->ItemGroup->From->Text(), "A");
  form->Close();
}

// The query lookup's search box: its two buttons show which clears and which searches, and do so when clicked.
TEST_F(PersonFieldsQt, TheQueryLookupsSearchButtonsShowWhatTheyDoAndDoIt) {
  ShowMainWindow();
  bool looked = false;
  Modals["TfrmqryLookup"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<coreui::TfrmqryLookup&>(screen);
    looked = true;
    auto* line = qobject_cast<QLineEdit*>(Widget(form.feSearchText));
    ASSERT_NE(line, nullptr);
    std::vector<std::pair<int, QToolButton*>> buttons;
    for (QToolButton* b : line->findChildren<QToolButton*>())
      if (b->isVisibleTo(line)) buttons.emplace_back(b->x(), b);
    std::sort(buttons.begin(), buttons.end());
    ASSERT_EQ(buttons.size(), 2u);
    for (const auto& [x, b] : buttons) EXPECT_FALSE(b->icon().isNull()) << "a button at " << x << " shows no picture";
    EXPECT_EQ(buttons[0].second->toolTip().toStdString(), "Clear");
    EXPECT_EQ(buttons[1].second->toolTip().toStdString(), "Search");
    const int all = form.qrySearch_.RecordCount();
    TypeInto(form.feSearchText, "bolt");
    QTest::mouseClick(buttons[1].second, Qt::LeftButton);
    Settle();
    EXPECT_EQ(form.qrySearch_.RecordCount(), 1);
    QTest::mouseClick(buttons[0].second, Qt::LeftButton);
    Settle();
    EXPECT_EQ(form.feSearchText->Text(), "");
    EXPECT_EQ(form.qrySearch_.RecordCount(), all);
  };
  coreui::ShowQueryLookup("ITEM", "ITEMCODE, DESCRIPT", "T,T", "Item,Description", "ITEMCODE", "ITEMCODE", "Items", "",
                          "", "ITEMCODE", 0, "");
  EXPECT_TRUE(looked);
}

// The calendar of a date column (the order form's invoice dates) opens by itself; a day chosen in it is written
// into the field and the calendar's window closes.
TEST_F(PersonFieldsQt, TheDatePickerOpensOnItsCalendarAndWritesTheDayChosen) {
  ShowMainWindow();
  db::TMemData dates;  // an invoice row whose due date is empty
  dates.FieldDefs.Add("DUEDATE", db::TFieldType::ftDateTime);
  dates.CreateDataSet();
  dates.Append();
  dates.Post();
  bool opened = false;
  Modals["TfrmDatePick"] = [&](ui::TForm&) {
    QTest::qWait(50);  // the press on the arrow is given once the window shows
    auto* calendar = QApplication::activePopupWidget() ? QApplication::activePopupWidget()->findChild<QCalendarWidget*>()
                                                        : nullptr;
    opened = calendar != nullptr && calendar->isVisible();
    if (!opened) return;
    QWidget* days = calendar->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Right);  // tomorrow
    QTest::keyClick(days, Qt::Key_Return);
    Settle();
  };
  EXPECT_TRUE(coreui::PickDateIntoField(dates.Fields(0), 100, 100, "FrmJobs"));
  EXPECT_TRUE(opened) << "the calendar did not open";
  EXPECT_EQ(base::DateOf(dates.Fields(0).AsDateTime()), base::DateOf(ui::Application().Now()) + 1);
}

// Sales > Customers, the first customer's Detail page: the web address, the statement and e-mail flags, and on the
// sheets below them the notes, the order and shipping fields and the bank details are typed or ticked there and
// stored on Close; the terms' days and month end are shown but not typed.
TEST_F(PersonFieldsQt, TheCustomersDetailPageKeepsItsNotesOrderingAndFinancialFields) {
  Exec(Company(), "UPDATE CUST SET RSTATE = 'T', ISMAIL = 'F', PONEEDED = 'F' WHERE CUSTNAME = 'Harbour Marine Ltd'");
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"Sales", "Customers"});
  auto* form = coreui::TVyxForm::FindInstance<sales::TfrmCust>();
  ASSERT_NE(form, nullptr);
  const auto control = [form](const std::string& name) {
    auto* c = dynamic_cast<ui::TControl*>(form->FindComponent(name));
    EXPECT_NE(c, nullptr) << name << " is not on the screen";
    return c;
  };
  const auto sheet = [&](const std::string& name) {
    ui::TControl* page = control(name);
    if (page) ClickTab(page->Parent(), page);
  };
  ClickTab(form->tnCatalog, form->tsDetail);
  ASSERT_EQ(form->qryCust->FieldByName("CUSTNAME").AsString(), "Harbour Marine Ltd");
  ui::TControl* days = control("edtDAYS");
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(base::Trim(dynamic_cast<ui::TCustomEdit*>(days)->Text()), "30");
  EXPECT_TRUE(dynamic_cast<ui::TCustomEdit*>(days)->ReadOnly());
  ui::TControl* rstate = control("chkRSTATE");
  ASSERT_NE(rstate, nullptr);
  EXPECT_TRUE(dynamic_cast<ui::TCheckBox*>(rstate)->Checked());
  TypeInto(control("edtWEB"), "harbour.example");
  Click(rstate);
  Click(control("chkISMAIL"));
  sheet("tsNotes");
  TypeInto(control("memNotes"), "Deliveries before noon");
  sheet("tsOrdering");
  TypeInto(control("edtMAPREFID"), "B7");
  Click(control("chkPONEEDED"));
  sheet("tsFinancial");
  TypeInto(control("edtTAXREFERENCE"), "TX-4411");
  TypeInto(control("edtBANKNAME"), "Quay Bank");
  TypeInto(control("edtBANKACCOUNTNO"), "12-3456-7");
  // The Additional page names the customer, and the lists' captions stand clear of what is above them.
  ClickTab(form->tnCatalog, form->tsAdditional);
  const auto onWindow = [&](const std::string& name) {
    QWidget* w = Widget(control(name));
    return w ? QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()) : QRect();
  };
  EXPECT_EQ(dynamic_cast<ui::TCustomEdit*>(control("edtAdditionalName"))->Text(), "Harbour Marine Ltd");
  EXPECT_FALSE(onWindow("lblContracts").intersects(onWindow("edtAdditionalName")));
  EXPECT_FALSE(onWindow("lblContacts").intersects(onWindow("lblMainContact")));
  Click(form->bbnOk);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<sales::TfrmCust>(), nullptr);
  EXPECT_EQ(Text("select WEB || '|' || RSTATE || ISMAIL || PONEEDED || '|' || NOTES || '|' || MAPREFID || '|' || "
                 "TAXREFERENCE || '|' || BANKNAME || '|' || BANKACCOUNTNO from CUST where CUSTNAME = 'Harbour Marine Ltd'"),
            "harbour.example|FTT|Deliveries before noon|B7|TX-4411|Quay Bank|12-3456-7");
}

// Sales > Customers on the sample customer, whose e-mail and purchase-order flags were never set: their boxes
// show clear, not half-set, and one click ticks Email Documents.
TEST_F(PersonFieldsQt, FlagsNeverSetShowClearOnTheCustomersDetailPage) {
  ASSERT_EQ(Text("select coalesce(ISMAIL, 'null') || coalesce(PONEEDED, 'null') from CUST where CUSTNAME = 'Harbour "
                 "Marine Ltd'"),
            "nullnull");
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"Sales", "Customers"});
  auto* form = coreui::TVyxForm::FindInstance<sales::TfrmCust>();
  ASSERT_NE(form, nullptr);
  ClickTab(form->tnCatalog, form->tsDetail);
  ASSERT_EQ(form->qryCust->FieldByName("CUSTNAME").AsString(), "Harbour Marine Ltd");
  const auto shown = [form, this](const char* name) {
    auto* box = qobject_cast<QCheckBox*>(Widget(dynamic_cast<ui::TControl*>(form->FindComponent(name))));
    EXPECT_NE(box, nullptr) << name;
    return box ? box->checkState() : Qt::PartiallyChecked;
  };
  EXPECT_EQ(shown("chkISMAIL"), Qt::Unchecked);
  EXPECT_EQ(shown("chkPONEEDED"), Qt::Unchecked);
  Click(dynamic_cast<ui::TControl*>(form->FindComponent("chkISMAIL")));
  EXPECT_EQ(shown("chkISMAIL"), Qt::Checked);
  EXPECT_EQ(form->qryCust->FieldByName("ISMAIL").AsString(), "T");
  form->qryCust->Cancel();
}

// Sales > Contract Pricing > Pricing - Customer / Item: New opens the entry panel, where the customer, the item and
// a fixed price are typed; Save stores the price and closes the panel onto the list, which shows it and goes to
// the output window by Output.
TEST_F(PersonFieldsQt, ACustomerItemPriceTypedIntoTheEntryPanelIsSavedAndListed) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"Sales", "Contract Pricing", "Pricing - Customer / Item "});
  auto* screen = coreui::TVyxForm::FindInstance<sales::TfrmCustItem>();
  ASSERT_NE(screen, nullptr);
  Activate(*screen);
  Click(screen->btnNew);
  ASSERT_EQ(screen->lblTitle->Caption(), "Create");
  TypeInto(screen->edtFirstKey, "Harbour Marine Ltd");
  Key(Qt::Key_Tab);
  TypeInto(screen->edtSecondKey, "BELT-50");
  Key(Qt::Key_Tab);
  TypeInto(screen->edtFixedPrice, "12.5");
  Key(Qt::Key_Tab);
  Click(screen->btnSave);
  EXPECT_EQ(ModalsShown, std::vector<std::string>{});
  EXPECT_EQ(Text("select ACUST || '|' || AITEM || '|' || cast(FIXPRICE as numeric(9, 2)) || '|' || USEFORMULA from "
                 "CUSTITEM where AITEM = 'BELT-50'"),
            "Harbour Marine Ltd|BELT-50|12.50|F");
  EXPECT_TRUE(screen->btnNew->Enabled()) << "the screen went back to its list";
  EXPECT_EQ(RowShowing(screen->gridList, "ITEMID", "BELT-50"), 0);
  // Output opens the output window on the list under the screen's title.
  std::string title;
  Modals["TFrmGridOutput"] = [&title](ui::TForm& output) {
    title = dynamic_cast<coreui::TFrmGridOutput&>(output).ReportTitle();
    output.SetModalResult(ui::mrCancel);
  };
  Click(screen->btnOutput);
  EXPECT_EQ(ModalsShown, std::vector<std::string>{"TFrmGridOutput"});
  EXPECT_EQ(title, "Cust Item Prices");
  Click(screen->btnClose);
}

// The order form's Order Value Discounts: a period added for a customer picked in its grid's drop-down by Enter
// (the drop-down's Enter, not the dialog's OK), then a break of 5 % from 1,000 typed into the breaks grid beside
// it, stored by OK.
TEST_F(PersonFieldsQt, AnOrderValueDiscountIsEnteredInItsTwoGridsAndStoredByOk) {
  TScriptedDialogs dialogs;  // a message the road does not expect fails the test
  bool worked = false;
  Modals["TfrmCustValueDiscount"] = [&](ui::TForm& form) {
    auto& d = dynamic_cast<sales::TfrmCustValueDiscount&>(form);
    Click(d.btnAdd);
    const int period = InsertViewRow(d.dbgMaster);
    ASSERT_GE(period, 0) << "Add made no period";
    TypeIntoCellDropDown(d.dbgMaster, period, "CUSTNAME", "Northfield Foods");
    EnterInCell(d.dbgMaster, period, "DESCRPT", "Volume");
    ClickCell(d.dbgDetail, 0, d.dbgDetail->ColumnByFieldName("UPTOVALUE"));
    Click(d.btnAdd);
    const int row = InsertViewRow(d.dbgDetail);
    ASSERT_GE(row, 0) << "Add made no break";
    EnterInCell(d.dbgDetail, row, "UPTOVALUE", "1000");
    EnterInCell(d.dbgDetail, row, "DISC", "5");
    Click(d.btnOK);
    worked = true;
  };
  sales::ShowCustValueDiscounts();
  ASSERT_TRUE(worked);
  EXPECT_TRUE(dialogs.Shown().empty()) << dialogs.Shown().front().Text;
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(Text("select M.CUSTNAME || '|' || M.DESCRPT || '|' || iif(M.FROMDATE = CURRENT_DATE, 'today', 'other') || "
                 "'|' || cast(D.UPTOVALUE as integer) || '|' || cast(D.DISC as integer) from CUSTDISCMASTER M join "
                 "CUSTDISCDETAIL D on D.MID = M.MID where M.DESCRPT = 'Volume'"),
            "Northfield Foods|Volume|today|1000|5");
}

// Sales > Sales Setup > SO Types, Screen Config of the sample's type SO, which has no configuration of its own: the
// estimated cost column shows ticked as the order form shows it, is unticked by a click on its box and saved so
// with the type.
TEST_F(PersonFieldsQt, ATickBoxClickedInTheJobTypeScreenConfigurationIsSavedWithTheType) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"Sales", "Sales Orders"});  // the order form whose screen the configuration is of
  ASSERT_NE(coreui::JobsForm(), nullptr);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Screen Configuration saved", ui::mrOk);
  bool configured = false;
  Modals["TfrmJTScrConfig"] = [&](ui::TForm& form) {
    auto& dlg = dynamic_cast<coreui::TfrmJTScrConfig&>(form);
    auto* view = qobject_cast<QTreeWidget*>(Widget(dlg.inspector));
    ASSERT_NE(view, nullptr);
    QTreeWidgetItem* cost = nullptr;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
      if (view->topLevelItem(i)->text(0) == "Est Cost") cost = view->topLevelItem(i);
    ASSERT_NE(cost, nullptr) << "the estimated cost column is not offered";
    ASSERT_EQ(cost->checkState(1), Qt::Checked);
    view->scrollToItem(cost);
    Settle();
    // A click on the tick box drawn in the value column of the row.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(view->model()->index(view->indexOfTopLevelItem(cost), 1));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.widget = view;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    Settle();
    Click(dlg.btnSave);
    configured = true;
  };
  Modals["TfrmJobTypeSales"] = [&](ui::TForm& form) {
    auto& types = dynamic_cast<sales::TfrmJobTypeSales&>(form);
    const int row = RowShowing(types.grdTypes, "JOBTYPE", "SO");
    ASSERT_GE(row, 0);
    ClickCell(types.grdTypes, row, types.grdTypes->ColumnByFieldName("JOBTYPE"));
    Click(types.btnScreenConfig);
    Click(types.btnOk);
  };
  ChooseMenu(main, {"Sales", "Sales Setup", "SO Types"});
  ASSERT_TRUE(configured);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_NE(Text("select CTLFIL from JOBTYPE where JOBTYPE = 'SO'").find("dbJobDetlUNITCOST;False;\r"), std::string::npos);
}

// The one-off item generator of an order line, from scratch: Scratch hides the bill and asks for the lead days,
// and what is typed makes the item.
TEST_F(PersonFieldsQt, AOneOffItemTypedFromScratchIsGenerated) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"Sales", "Sales Orders"});  // the order form, whose start makes the one-off items' category
  TScriptedDialogs dialogs;
  std::string id;
  Modals["TfrmCreateCustomerItem"] = [&](ui::TForm& form) {
    auto& d = dynamic_cast<sales::TfrmCreateCustomerItem&>(form);
    QWidget* lead = Widget(d.seLeadDays);
    ASSERT_NE(lead, nullptr);
    EXPECT_FALSE(lead->isVisible()) << "lead days are asked for a bill copy";
    Click(d.rbScratch);
    EXPECT_TRUE(lead->isVisible());
    EXPECT_FALSE(Widget(d.edtBom)->isVisible());
    TypeInto(d.edtDescription, "Bracket for the fish hall");
    TypeInto(d.edtUM, "EA");
    TypeInto(d.seLeadDays, "3");
    TypeInto(d.edtJobDays, "2");
    TypeInto(d.edtOrderQty, "4");
    id = d.edtItemId->Text();
    Click(d.btnGenerate);
  };
  sales::TOneOffItemResult result;
  ASSERT_TRUE(sales::TfrmCreateCustomerItem::Execute("Harbour Marine Ltd", result));
  EXPECT_TRUE(dialogs.Shown().empty()) << dialogs.Shown().front().Text;
  EXPECT_EQ(result.itemId, id);
  EXPECT_EQ(result.orderQty, 4);
  EXPECT_EQ(Text("select DESCRIPT || '|' || UOM || '|' || cast(LEADTIME as integer) || '|' || CUSTMADE from ITEM "
                 "where ITEMCODE = '" + id + "'"),
            "Bracket for the fish hall|EA|3|T");
}

// File > Change Password with a wrong current password: the error, then the same dialog with what was typed, where
// the right current password is typed over the wrong one and OK changes the password.
TEST_F(PersonFieldsQt, ARefusedPasswordChangeKeepsTheDialogOpenForTheCorrection) {
  ASSERT_TRUE(shell::SetUserPassword("ADMIN", "OLDPASS"));
  shell::TfrmAppMain& main = ShowMainWindow();
  int shown = 0;
  Modals["TdlgLogon"] = [&](ui::TForm& form) {
    auto& dialog = dynamic_cast<shell::TdlgLogon&>(form);
    ++shown;
    if (shown == 1) {
      EXPECT_EQ(dialog.Caption(), "Change Password");
      TypeInto(dialog.edtUN, "WRONG");
      TypeInto(dialog.edtPW, "NEWPASS");
      TypeInto(dialog.edtVP, "NEWPASS");
    } else {
      // Still on screen with the entries, ready to be corrected.
      EXPECT_TRUE(Widget(&dialog)->isVisible());
      EXPECT_EQ(dialog.edtUN->Text(), "WRONG");
      EXPECT_EQ(dialog.edtVP->Text(), "NEWPASS");
      TypeInto(dialog.edtUN, "OLDPASS");
    }
    Click(dialog.bbnOK);
  };
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "There is an error either with your Old Password or the New and Confirm Password didn`t match - "
                 "Please re-enter",
                 ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Your Password was changed successfully", ui::mrOk);
  ChooseMenu(main, {"&File", "Change Password"});
  EXPECT_EQ(shown, 2);
  shell::TAppLogin login;
  EXPECT_EQ(login.CheckUserCredentials("ADMIN", "NEWPASS"), "T");
}

// Admin > Main Setup, page Options: its captions drawn as written, an option the company never set drawn as off
// (not grey and half-set), and the page size list showing Letter, what prints when no size was chosen, and
// offering A4 beside it.
TEST_F(PersonFieldsQt, TheOptionsPageOfMainSetupShowsItsCaptionsOptionsAndPageSizes) {
  shell::TfrmAppMain& main = ShowMainWindow();
  bool looked = false;
  Modals["TfrmSetup"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<shell::TfrmSetup&>(screen);
    looked = true;
    ClickTab(form.pcMain, form.tsOptions);
    // The sample never set these: each reads as off.
    for (ui::TDBCheckBox* option : {form.chkPrintZero, form.chkRecalcOnCopy, form.chkPrintDialog, form.chkWarnAttachments}) {
      auto* box = qobject_cast<QCheckBox*>(Widget(option));
      ASSERT_NE(box, nullptr) << option->Name();
      EXPECT_EQ(box->checkState(), Qt::Unchecked) << option->Name();
    }
    auto* zero = qobject_cast<QCheckBox*>(Widget(form.chkPrintZero));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->text().toStdString(), "Print zero-price lines on quotes && invoices")
        << "Qt's text for a caption that shows its ampersand";
    // Ticked by a person, it reads "T".
    Click(form.chkPrintZero);
    EXPECT_EQ(form.tblSetup.FieldByName("PRINTZO").AsString(), "T");
    auto* sizes = qobject_cast<QComboBox*>(Widget(form.cboPaperSize));
    ASSERT_NE(sizes, nullptr);
    std::vector<std::string> offered;
    for (int i = 0; i < sizes->count(); ++i) offered.push_back(sizes->itemText(i).toStdString());
    EXPECT_EQ(offered, (std::vector<std::string>{"A4", "Letter"}));
    EXPECT_EQ(sizes->currentText().toStdString(), "Letter") << "what a company without a choice prints on";
    Pick(form.cboPaperSize, "A4");
    EXPECT_EQ(form.tblSetup.FieldByName("GLOBALPAPERSIZE").AsString(), "A4");
    Click(form.bbnCancel);
  };
  ChooseMenu(main, {"Admin", "Main Setup"});
  EXPECT_TRUE(looked);
  EXPECT_EQ(Text("select coalesce(PRINTZO, 'null') || coalesce(GLOBALPAPERSIZE, 'null') from SETUP"), "nullnull")
      << "Close saves nothing";
}

// Admin > Main Setup, page Email: a time-out typed above 300 seconds reads 300 once the person tabs on, and is
// saved so.
TEST_F(PersonFieldsQt, TheMailTimeoutOfMainSetupKeepsToOneToThreeHundredSeconds) {
  shell::TfrmAppMain& main = ShowMainWindow();
  Exec(Company(), "update SETUP set EXTEMAIL = '0', EMAILTIMEOUT = 30");
  std::string shown;
  Modals["TfrmSetup"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<shell::TfrmSetup&>(screen);
    ClickTab(form.pcMain, form.tsEmail);
    TypeInto(form.edtTimeout, "500");
    Key(Qt::Key_Tab);
    auto* box = qobject_cast<QLineEdit*>(Widget(form.edtTimeout));
    ASSERT_NE(box, nullptr);
    shown = box->text().toStdString();
    Click(form.bbnOk);
  };
  ChooseMenu(main, {"Admin", "Main Setup"});
  EXPECT_EQ(shown, "300");
  EXPECT_EQ(Text("select EMAILTIMEOUT from SETUP"), "300");
}

// Utilities > User-Defined Fields: the sample's modules have never set their field types, and such a field is
// a text field without a list: its "Date Field" and "Validate" boxes show clear, not half-set. Ticked by a
// person, "Date Field" reads "D" and takes the "Validate" box away; the other field saved untouched is a text
// field that is not validated.
TEST_F(PersonFieldsQt, UserDefinedFieldsNeverSetShowClearBoxesAndAreSavedAsPlainText) {
  shell::TfrmAppMain& main = ShowMainWindow();
  bool looked = false;
  Modals["TfrmAddFields"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<coreui::TfrmAddFields&>(screen);
    looked = true;
    ClickCell(form.grdModules, 0, form.grdModules->ColumnByFieldName("ADDMODULE"));
    ASSERT_EQ(form.qryAddFields.FieldByName("ADDMODULE").AsString(), "Customers");
    TypeInto(form.seNoOfFields, "2");
    for (int n = 0; n < 2; ++n)
      for (ui::TDBCheckBox* check : {form.Lines[n].chkDate, form.Lines[n].chkValidate}) {
        auto* box = qobject_cast<QCheckBox*>(Widget(check));
        ASSERT_NE(box, nullptr) << check->Name();
        EXPECT_TRUE(box->isVisible()) << check->Name();
        EXPECT_EQ(box->checkState(), Qt::Unchecked) << check->Name();
      }
    Click(form.Lines[0].chkDate);
    EXPECT_EQ(qobject_cast<QCheckBox*>(Widget(form.Lines[0].chkDate))->checkState(), Qt::Checked);
    EXPECT_FALSE(Widget(form.Lines[0].chkValidate)->isVisible());
    Click(form.btnOk);
  };
  ChooseMenu(main, {"&Utilities", "User-Defined Fields"});
  EXPECT_TRUE(looked);
  EXPECT_EQ(Text("select NOOFADDFIELDS || ADDFTYPE1 || ADDFTYPE2 || VALIDATEF2 from ADDFIELDS where ADDMODULE = 'Customers'"),
            "2DTF");
}

// Sales > Picking Manager > Output: the Output Grid's tool bar shows its buttons one beside the other in their
// order, each with its picture and its action's hint, rather than all on the same spot.
TEST_F(PersonFieldsQt, TheOutputGridsToolBarLinesUpItsButtonsWithTheirPictures) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"Sales", "Picking Manager"});
  auto* picking = OpenForm<sales::TfrmPickingManager>();
  ASSERT_NE(picking, nullptr);
  bool looked = false;
  Modals["TFrmGridOutput"] = [&](ui::TForm& screen) {
    auto& output = dynamic_cast<coreui::TFrmGridOutput&>(screen);
    looked = true;
    QWidget* bar = Widget(output.tbLeft);
    ASSERT_NE(bar, nullptr);
    std::vector<QToolButton*> shown;
    for (QToolButton* b : bar->findChildren<QToolButton*>())
      if (b->isVisibleTo(bar)) shown.push_back(b);
    std::sort(shown.begin(), shown.end(), [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    std::vector<std::string> hints;
    int right = 0;
    for (QToolButton* b : shown) {
      EXPECT_EQ(b->x(), right) << b->toolTip().toStdString() << " does not follow the button before it";
      right = b->x() + b->width();
      if (b->toolTip().isEmpty()) continue;  // a separator
      hints.push_back(b->toolTip().toStdString());
      EXPECT_FALSE(b->icon().isNull()) << b->toolTip().toStdString();
    }
    EXPECT_EQ(hints, (std::vector<std::string>{"Export To Excel", "Export To HTML", "Export To CSV", "Print Preview",
                                               "Print", "Open Page Setup", "Open Report Designer",
                                               "Load Saved Grid Format", "Save Current Grid Format",
                                               "Save Current Grid Format As...", "Reset Grid Formatting",
                                               "Customize Grid Display", "Apply Best Column Widths",
                                               "Collapse All Groups", "Expand All Groups"}));
    EXPECT_LE(right, bar->width());
    output.Close();
  };
  Click(picking->btnOutput);
  EXPECT_TRUE(looked);
}

// Sales > Picking Manager: a status box clicked waits for Refresh with the reminder in the status bar; Refresh with
// every status ticked lists the sample order, and a search that matches nothing leaves it out once the typing has
// stopped.
TEST_F(PersonFieldsQt, ThePickingManagersBoxesWaitForRefreshAndItsSearchNarrowsTheList) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"Sales", "Picking Manager"});
  auto* picking = OpenForm<sales::TfrmPickingManager>();
  ASSERT_NE(picking, nullptr);
  const auto listed = [&] { return RowShowing(picking->gridMast_, "JOBNO", "SO1001") >= 0; };
  for (ui::TCheckBox* box : {picking->chkAll, picking->chkPartial, picking->chkNone})
    if (!box->Checked()) Click(box);
  EXPECT_EQ(picking->StatusBar1->SimpleText(), "Click Refresh to update the screen using the current filters");
  Click(picking->btnRefresh);
  EXPECT_EQ(picking->StatusBar1->SimpleText(), "");
  EXPECT_TRUE(listed()) << "the sample order is not listed";
  TypeInto(picking->edtSearch, "nobody");
  EXPECT_TRUE(listed()) << "the list went before the typing stopped";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !listed(); }, 3000)) << "the search did not narrow the list";
  Click(picking->btnClose);
}

// Service > Service Setup > Service Defaults on the sample company, which has none: a header and a footer typed
// into their memos make the one row on Save & Close; a header typed and left by Close changes nothing.
TEST_F(PersonFieldsQt, TheServiceDefaultsTypedAreSavedAndClosedWithoutSavingAreNot) {
  ASSERT_EQ(Text("select count(*) from REMINDER"), "0");
  shell::TfrmAppMain& main = ShowMainWindow();
  int shown = 0;
  Modals["Tfrmreminder"] = [&](ui::TForm& form) {
    auto& d = dynamic_cast<service::Tfrmreminder&>(form);
    if (++shown == 1) {
      TypeInto(d.memHeader, "Dear customer,");
      TypeInto(d.memFooter, "Yours faithfully");
      Click(d.btnSaveClose);
      return;
    }
    TypeInto(d.memHeader, "Changed");
    Click(d.btnClose);
  };
  ChooseMenu(main, {"Service", "Service Setup", "Service Defaults"});
  QTest::mouseMove(Renderer().WindowOf(main), QPoint(5, 5));  // the mouse leaves the menu's place, as a hand does
  ChooseMenu(main, {"Service", "Service Setup", "Service Defaults"});
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Text("select count(*) || '|' || list(HEADER || '|' || FOOT) from REMINDER"),
            "1|Dear customer,|Yours faithfully");
}

// Notes > Activity Notes: New, its source and status typed into their cells' drop-downs and taken by Enter, the
// description typed in its cell and the extended notes in the memo beside the grid; Close stores the note.
TEST_F(PersonFieldsQt, AnActivityNoteEnteredInTheNotesGridIsStoredOnClose) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"No&tes", "Activity Notes"});
  auto* notes = OpenForm<service::TfrmNotesGaneral>();
  ASSERT_NE(notes, nullptr);

  Click(notes->btnNew);
  const int row = InsertViewRow(notes->grdNotes);
  ASSERT_GE(row, 0) << "New made no note";
  TypeIntoCellDropDown(notes->grdNotes, row, "SOURCE", "Customer");
  EnterInCell(notes->grdNotes, row, "DESCRIP", "Call about the conveyors");
  TypeIntoCellDropDown(notes->grdNotes, row, "STATUS", "Open");
  TypeInto(notes->memNotes, "Ask for the hall's drawings");
  Click(notes->btnClose);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(Text("select SOURCE || '|' || STATUS || '|' || NOTES from JOBNOTES where DESCRIP = 'Call about the "
                 "conveyors'"),
            "Customer|Open|Ask for the hall's drawings");
}

// Sales > Sales Order Inquiry: the sample order's number typed in small letters into the number edit and loaded by
// Load shows its header and its lines on the Status page.
TEST_F(PersonFieldsQt, ASalesOrderTypedIntoTheInquiryIsLoadedWithItsLines) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"Sales", "Sales Order Inquiry"});
  sales::TfrmSalesOrderInquiry* inquiry = sales::TfrmSalesOrderInquiry::Instance();
  ASSERT_NE(inquiry, nullptr);
  Activate(*inquiry);
  EXPECT_FALSE(Widget(inquiry->edtCustomer)->isVisible()) << "a header shows before an order is loaded";
  TypeInto(inquiry->edtOrderNo, "so1001");
  EXPECT_EQ(inquiry->edtOrderNo->Text(), "SO1001") << "the number is not taken in capitals";
  Click(inquiry->btnLoad);
  EXPECT_EQ(ModalsShown, std::vector<std::string>{});
  ASSERT_TRUE(Widget(inquiry->edtCustomer)->isVisible()) << "the order was not loaded";
  EXPECT_EQ(qobject_cast<QLineEdit*>(Widget(inquiry->edtCustomer))->text().toStdString(), "Harbour Marine Ltd");
  ASSERT_NE(inquiry->StatusTab, nullptr);
  EXPECT_EQ(RowShowing(inquiry->StatusTab->dxDBGrid1, "ItemID", "CONV-1M"), 0);
  Click(inquiry->nfBtn1);
}

// Sales > Contract Pricing > Pricing - Customer Type / Item Category: New appends a row in the grid, whose customer
// type and category are typed into their drop-downs and taken by Enter and whose fixed price is typed; OK stores
// the row and closes the screen.
TEST_F(PersonFieldsQt, ACategoryPriceOfACustomerTypeTypedIntoItsGridIsStoredByOk) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"Sales", "Contract Pricing", "Pricing - Customer Type / Item Category"});
  sales::TfrmcusttypeitemCa* screen = sales::CustTypeItemCatScreen();
  ASSERT_NE(screen, nullptr);
  Activate(*screen);

  Click(screen->BtnAdd);
  const int row = InsertViewRow(screen->grid);
  ASSERT_GE(row, 0) << "New made no row";
  TypeIntoCellDropDown(screen->grid, row, "ACUST", "TRADE");
  TypeIntoCellDropDown(screen->grid, row, "AITEM", "PARTS");
  EnterInCell(screen->grid, row, "FIXPRICE", "7.5");
  Click(screen->btnClose);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(sales::CustTypeItemCatScreen(), nullptr) << "OK left the screen open";
  EXPECT_EQ(Text("select ACUST || '|' || AITEM || '|' || cast(FIXPRICE as numeric(9, 2)) || '|' || "
                 "iif(FROMDATE = CURRENT_DATE, 'today', 'other') from CUSTTICA where ACUST = 'TRADE'"),
            "TRADE|PARTS|7.50|today");
}

// Service > Service History with three service assets: "To" picked by keys before "From" warns once and disables
// Ok, and picked after it again enables Ok.
TEST_F(PersonFieldsQt, TheServiceHistoryRangePickedBackwardsWarnsAndDisablesOk) {
  for (const char* id : {"A1", "B2", "C3"})
    Exec(Company(), "insert into ASSET (ASSETID, DESCRIPT, CUSTOMER) values (?, ?, 'Harbour Marine Ltd')",
         {std::string(id), std::string("Asset ") + id});
  shell::TfrmAppMain& main = ShowMainWindow();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The To Service ID must be greater than From Service ID", ui::mrOk);
  bool worked = false;
  Modals["TfrmAssHistory"] = [&](ui::TForm& form) {
    auto& d = dynamic_cast<service::TfrmAssHistory&>(form);
    Pick(d.cmbFrom, "B2");
    EXPECT_TRUE(Widget(d.btnOk)->isEnabled());
    Pick(d.cmbTo, "A1");
    EXPECT_FALSE(Widget(d.btnOk)->isEnabled()) << "Ok stays for a range picked backwards";
    Pick(d.cmbTo, "C3");
    EXPECT_TRUE(Widget(d.btnOk)->isEnabled());
    Click(d.btnCancel);
    worked = true;
  };
  ChooseMenu(main, {"Service", "Service History"});
  EXPECT_TRUE(worked);
}

// Notes > Action Report over the sample's notes, one of them closed yesterday: "Closed" chosen and every source
// unticked through the widgets, Ok previews the notes action report with the closed note alone.
TEST_F(PersonFieldsQt, TheActionReportChosenByItsWidgetsPreviewsTheClosedNotes) {
  Exec(Company(),
       "insert into JOBNOTES (JOBNOTSID, SOURCE, REFERENCE, CDATE, NDATE, DESCRIP, STATUS) values (9001, 'Customer', "
       "'Harbour Marine Ltd', CURRENT_DATE - 1, CURRENT_DATE - 1, 'Closed call', 'Closed')");
  Exec(Company(),
       "insert into JOBNOTES (JOBNOTSID, SOURCE, REFERENCE, CDATE, NDATE, DESCRIP, STATUS) values (9002, 'General', "
       "'', CURRENT_DATE - 1, CURRENT_DATE - 1, 'Open call', 'Open')");
  shell::TfrmAppMain& main = ShowMainWindow();
  std::vector<std::string> texts;
  bool worked = false;
  Modals["TfrmNotesRptSelect"] = [&](ui::TForm& form) {
    auto& d = dynamic_cast<service::TfrmNotesRptSelect&>(form);
    for (ui::TCheckBox* box : d.SourceBoxes) {
      EXPECT_EQ(qobject_cast<QCheckBox*>(Widget(box))->checkState(), Qt::Checked) << box->Caption();
      Click(box);
    }
    QList<QRadioButton*> choices = Widget(d.rgStatus)->findChildren<QRadioButton*>();
    QRadioButton* closed = nullptr;
    for (QRadioButton* r : choices)
      if (r->text() == "Closed") closed = r;
    ASSERT_NE(closed, nullptr);
    QTest::mouseClick(closed, Qt::LeftButton, {}, QPoint(8, closed->height() / 2));  // on its circle
    Settle();
    ASSERT_EQ(d.rgStatus->ItemIndex(), 2);
    OnPreview([&](qtui::TPreviewWindow& window) {
      rpt::TppPreview& preview = window.Preview();
      preview.MakeAllPages();
      for (const rpt::TppPage& p : preview.Pages())
        for (const std::string& t : p.Texts()) texts.push_back(t);
    });
    Click(d.btnOk);
    worked = true;
  };
  ChooseMenu(main, {"No&tes", "Action Report"});
  ASSERT_TRUE(worked);
  EXPECT_EQ(Previews, 1);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  const auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has("Notes Action Report")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(has("Closed call")) << ::testing::PrintToString(texts);
  EXPECT_FALSE(has("Open call"));
}

// Inventory > Stock Items: the criteria's check-box panels on the list's strip (Mfg and Purch, Active and
// Inactive, ...) each show their grey outline, the neighbours sharing one edge.
TEST_F(PersonFieldsQt, TheCriteriaCheckPanelsOfTheStockListShowTheirGreyOutline) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"&Inventory", "Stock Items"});
  auto* stock = OpenForm<items::TfrmStockManager>();
  ASSERT_NE(stock, nullptr);
  int panels = 0;
  for (int i = 0; i < stock->pnlCheckStrip->ControlCount(); ++i) {
    auto* panel = dynamic_cast<coreui::TCritPnlChx*>(stock->pnlCheckStrip->Controls(i));
    if (!panel || !panel->Visible()) continue;
    ++panels;
    QWidget* w = Widget(panel);
    ASSERT_NE(w, nullptr);
    const QImage image = w->grab().toImage();
    const QColor grey(128, 128, 128);
    for (const QPoint& edge : {QPoint(image.width() / 2, 0), QPoint(image.width() - 1, image.height() / 2),
                               QPoint(image.width() / 2, image.height() - 1), QPoint(0, image.height() / 2)})
      EXPECT_EQ(image.pixelColor(edge), grey) << panel->Name() << " at " << edge.x() << "," << edge.y();
  }
  EXPECT_GE(panels, 2);
}

// Purchasing's "PO Invoices" view: the invoice look-up opens on its number edit and, a moment after the typing
// into its supplier edit stops, lists the invoices of the suppliers whose name holds the letters typed; Enter in the
// edit takes the invoice listed.
TEST_F(PersonFieldsQt, TheInvoiceLookupListsTheSuppliersTypedOnceTheTypingStops) {
  Company().Execute("INSERT INTO SUPPINV (UNO, INVNO, SUPPNAME, INVDATE, AMOUNT) VALUES "
                    "(910001, 'QA-1', 'Acme Bearings', CURRENT_DATE, 10)");
  Company().Execute("INSERT INTO SUPPINV (UNO, INVNO, SUPPNAME, INVDATE, AMOUNT) VALUES "
                    "(910002, 'QS-1', 'Steelworks Supply', CURRENT_DATE, 20)");
  ui::TOwned<analysis::TfrmPOInvoicesDV> form(ui::Create<analysis::TfrmPOInvoicesDV>(nullptr));
  form->Show();
  Activate(*form);
  Click(form->POInvoice.rbOne);
  ClickEditButton(form->POInvoice.edt);
  auto* lookup = form->POInvoiceLookup;
  ASSERT_TRUE(lookup->InHost()) << "the look-up did not drop down";
  auto listed = [&] {
    std::vector<std::string> numbers;
    db::TDataSet* rows = lookup->grdList->DataSet();
    if (!rows || !rows->Active()) return numbers;
    for (rows->First(); !rows->Eof(); rows->Next()) {
      const std::string number = base::Trim(rows->FieldByName("INVNO").AsString());
      if (number.rfind("Q", 0) == 0) numbers.push_back(number);
    }
    return numbers;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"QA-1", "QS-1"}));
  QWidget* number = Widget(lookup->edtPOInvoiceNum);
  ASSERT_NE(number, nullptr);
  EXPECT_TRUE(QApplication::focusWidget() == number || number->isAncestorOf(QApplication::focusWidget()))
      << "the number edit does not have the focus";
  auto* supplier = Widget(lookup->edtSuppName);
  ASSERT_NE(supplier, nullptr);
  QWidget* line = supplier->findChild<QLineEdit*>() ? supplier->findChild<QLineEdit*>() : supplier;
  QTest::mouseClick(line, Qt::LeftButton);
  QTest::keyClicks(line, "steel");
  Settle();
  EXPECT_EQ(lookup->edtSuppName->Text(), "steel");
  QTest::qWait(450);
  Settle();
  EXPECT_EQ(listed(), (std::vector<std::string>{"QS-1"}));
  EXPECT_TRUE(lookup->InHost()) << "the search closed the look-up";
  // Enter in the edit takes the row the list stands on.
  QTest::keyClick(line, Qt::Key_Return);
  Settle();
  EXPECT_FALSE(lookup->InHost());
  EXPECT_EQ(form->POInvoice.edt->Text(), "QS-1");
  form->Close();
}

// Inventory > Data Views > "Item Sources" opens beside the main window, which stays usable; chosen again while it
// is minimised, the one window comes back to the front rather than a second one.
TEST_F(PersonFieldsQt, TheItemSourcesViewOpensOnceModelessAndComesBackWhenChosenAgain) {
  auto count = [] {
    int windows = 0;
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      windows += dynamic_cast<analysis::TfrmItemSourcesDV*>(ui::Application().Forms(i)) != nullptr;
    return windows;
  };
  ui::TForm& main = ShowMainWindow();
  ChooseMenu(main, {"&Inventory", "Data Views", "Item Sources"});
  auto* view = OpenForm<analysis::TfrmItemSourcesDV>();
  ASSERT_NE(view, nullptr) << "the menu command opened no view";
  EXPECT_TRUE(view->Visible());
  EXPECT_FALSE(view->IsModal());
  view->SetWindowState(ui::TWindowState::wsMinimized);
  Settle();
  // The pointer leaves the menu's place, so that the submenu opens again under it.
  QTest::mouseMove(Renderer().WindowOf(main), QPoint(4, 4));
  ChooseMenu(main, {"&Inventory", "Data Views", "Item Sources"});
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(OpenForm<analysis::TfrmItemSourcesDV>(), view);
  EXPECT_EQ(view->WindowState(), ui::TWindowState::wsNormal);
  QWidget* window = Renderer().WindowOf(*view);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isMinimized());
  view->Close();
  Settle();
}

// Purchasing's "PO Listing": a From supplier picked from its list alone brings the To supplier along, and a To
// supplier picked before the From one is put back to it; a To picked after it stays.
TEST_F(PersonFieldsQt, TheListingsToSupplierFollowsAFromSupplierPickedAfterIt) {
  ui::TOwned<analysis::TfrmPOList> form(ui::Create<analysis::TfrmPOList>(nullptr));
  form->Show();
  Activate(*form);
  ASSERT_NO_FATAL_FAILURE(Pick(form->fromSupplier, "Acme Bearings"));
  EXPECT_EQ(form->ToSupplier->Text(), "Acme Bearings");
  ASSERT_NO_FATAL_FAILURE(Pick(form->ToSupplier, "Steelworks Supply"));
  EXPECT_EQ(form->ToSupplier->Text(), "Steelworks Supply");
  ASSERT_NO_FATAL_FAILURE(Pick(form->fromSupplier, "Steelworks Supply"));
  // The To box's list, Up to the supplier before the From one and Return.
  auto* to = qobject_cast<QComboBox*>(Widget(form->ToSupplier));
  ASSERT_NE(to, nullptr);
  QTest::mouseClick(to, Qt::LeftButton, Qt::NoModifier, QPoint(to->width() - 4, to->height() / 2));
  QAbstractItemView* list = to->view();
  ASSERT_TRUE(list && list->isVisible());
  const int acme = to->findText("Acme Bearings");
  ASSERT_GE(acme, 0);
  for (int i = 0; i <= to->count() && list->currentIndex().row() > acme; ++i) QTest::keyClick(list, Qt::Key_Up);
  ASSERT_EQ(list->currentIndex().row(), acme);
  QTest::keyClick(list, Qt::Key_Return);
  Settle();
  EXPECT_EQ(form->ToSupplier->Text(), "Steelworks Supply") << "a To before the From is put back to it";
  EXPECT_EQ(to->currentText().toStdString(), "Steelworks Supply") << "the box shows what the screen holds";
  form->Close();
}

// Utilities > ID Changes > customer: the old name typed into its look-up edit, the new one typed with a quote, the
// trading-name box ticked and "Change" clicked; the customer carries the new name with a backquote, and its change
// is the newest row of the history shown.
TEST_F(PersonFieldsQt, ACustomerNameChangedByItsScreenIsRenamedAndShownInTheHistory) {
  ui::TOwned<admin::TfrmRenameCustomer> form(admin::TfrmRenameGUI::Create<admin::TfrmRenameCustomer>());
  form->Show();
  Activate(*form);
  TypeInto(form->edtOldId, "Northfield Foods");
  Key(Qt::Key_Tab);
  ASSERT_EQ(form->edtOldId->Text(), "Northfield Foods");
  TypeInto(form->edtNewId, "Northfield's Foods");
  Click(form->chkTradingName);
  ASSERT_TRUE(form->chkTradingName->Checked());
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Customer Name change is complete.", ui::mrOk);
    Click(form->btnChange);
  }
  EXPECT_EQ(Text("select count(*) from CUST where CUSTNAME = 'Northfield Foods'"), "0");
  EXPECT_EQ(Text("select TRADINGNAME from CUST where CUSTNAME = 'Northfield`s Foods'"), "Northfield`s Foods");
  EXPECT_EQ(form->edtOldId->Text(), "");
  EXPECT_EQ(form->edtNewId->Text(), "");
  QTableView* view = View(form->grdHistory);
  ASSERT_NE(view, nullptr);
  ASSERT_GE(view->model()->rowCount(), 1);
  std::vector<std::string> first;
  for (int c = 0; c < view->model()->columnCount(); ++c)
    first.push_back(view->model()->index(0, c).data().toString().toStdString());
  EXPECT_NE(std::find(first.begin(), first.end(), "Northfield`s Foods"), first.end()) << "the history's first row";
  form->Close();
}

// An import's "Map Fields" page: the file's columns, named by their headings, are chosen in the "Your Data"
// drop-down of each field's row, and Import writes the rows as mapped.
TEST_F(PersonFieldsQt, AColumnChosenInTheYourDataDropDownIsTheOneImported) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("categories-" + std::to_string(getpid()) + ".csv")).string();
  std::ofstream(file, std::ios::binary) << "Note,Code,Text\r\nignored,WIDGETS,Widgets and gadgets\r\n";
  auto form = coreui::TfrmImportGUI::Create<admin::TfrmImportItemCategories>();
  form->Show();
  Activate(*form);
  Click(form->btnNext);
  TypeInto(form->edtFile, file);
  Click(form->btnNext);
  ASSERT_EQ(form->pcMain->ActivePage(), form->tsMapFields);
  // The rows stand in the import's field order: Category, then Description.
  const std::pair<int, std::string> choices[] = {{0, "Code"}, {1, "Text"}};
  for (const auto& [row, heading] : choices) {
    SCOPED_TRACE(heading);
    ClickCell(form->grdFields, row, form->colYourData);
    QTableView* view = View(form->grdFields);
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_F2);
    Settle();
    auto* box = qobject_cast<QComboBox*>(view->indexWidget(view->currentIndex()));
    ASSERT_NE(box, nullptr) << "no drop-down opened in the cell";
    const int wanted = box->findText(QString::fromStdString(heading));
    ASSERT_GT(wanted, 0) << heading << " is not among the file's columns";
    while (box->currentIndex() < wanted) QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Shown(form->grdFields, row, form->colYourData), heading);
  }
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Records successfully imported.", ui::mrOk);
  Click(form->btnNext);
  EXPECT_EQ(Text("select DESCRIPT from ICATEG where CATEGORY = 'WIDGETS'"), "Widgets and gadgets");
  std::filesystem::remove(file);
}

// Characters typed into a grid's cell meet the screen's key handler before the cell's editor: those it refuses go
// no further than its beep or its message, and the rest are typed.
TEST_F(PersonFieldsQt, KeysAScreenRefusesInAGridCellNeverReachTheCell) {
  struct Case {
    const char* screen;
    std::function<std::pair<ui::TForm*, ui::TDBGrid*>()> open;
    const char* keyField;  // the row: the one showing keyText in this column
    const char* keyText;
    const char* field;  // the cell typed into
    const char* typed;
    const char* kept;
    int beeps;
    const char* message;  // the warning each refused key brings, if any
  };
  const Case cases[] = {
      {"PO Types", [] {
         auto* f = ui::Create<purchasing::TfrmPOTypedef>();
         return std::pair<ui::TForm*, ui::TDBGrid*>(f, f->grid);
       }, "POTYPE", "PO", "TYPEPREFIX", "A,B\"C'`",
       "ABC", 4, nullptr},
      {"Shifts", [] {
         auto* f = ui::Create<jobs::TfrmShifts>();
         return std::pair<ui::TForm*, ui::TDBGrid*>(f, f->grdShifts);
       }, "WMSHIFT_CODE", "DAY", "WMSHIFT_CODE", "N/T", "NT", 0,
       jobs::kShiftIdKeyWarning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    auto [form, grid] = c.open();
    form->Show();
    Activate(*form);
    const int row = RowShowing(grid, c.keyField, c.keyText);
    ASSERT_GE(row, 0);
    ClickCell(grid, row, grid->ColumnByFieldName(c.field));
    TScriptedDialogs dialogs;
    if (c.message) dialogs.Expect(ui::TMsgDlgType::mtWarning, c.message, ui::mrOk);
    const int before = ui::Application().BeepCount();
    for (QChar ch : QString::fromUtf8(c.typed)) Type(QString(ch).toStdString());
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->InplaceEditor()->Text(), c.kept);
    EXPECT_EQ(ui::Application().BeepCount() - before, c.beeps);
    EXPECT_EQ(dialogs.Shown().size(), c.message ? 1u : 0u);
    Key(Qt::Key_Escape);
    form->Free();
    Settle();
  }
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
