/*
 * Runs the purchase order screen: a list, a header and a details page over two live queries, the
 * lines query following the current row of the order query. The status boxes and search text
 * become SQL in BuildPOListSql, ReloadList opens it, and UpdateScreenState sets what can be used.
 * Page changes first pass pgPurchaseChanging, which stores pending edits and may refuse, then
 * pgPurchaseChange, which prepares the new page. CurrentPONum carries the chosen order across
 * reloads, and Loading keeps event handlers quiet while queries are closed and opened.
 */
#include "areas/purchasing/poscreen/purchase_screen.h"

#include "areas/items/descriptors/descriptors.h"
#include "areas/items/stockitems/stock_mang.h"
#include "areas/purchasing/invoices/po_invoice_screen.h"
#include "areas/purchasing/po_receipts.h"
#include "areas/purchasing/purch_utils.h"
#include "areas/purchasing/suppliers/supplier_screen.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/startup/startup_wiz.h"
#include "areas/shell/users/user_object.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/lookups/tax_lookups.h"
#include "core/ui/screens/messenger_svc.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {
const char* const kFilterScreen = "PO";
const char* const kNotFocusedText = "";
const char* const kRefreshText = "Please click on the refresh button to continue";
// The footer counts every row it is given, which reads the whole list; longer lists go without it.
constexpr int kFooterRowLimit = 1000;
}  // namespace

// Drops double quotes and turns apostrophes into back quotes, so O'Brien "A" becomes O`Brien A.
// The key handler applies the same two rules to typed characters; this one also covers pasted
// text.
std::string CleanPOSearchText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"') continue;
    out += c == '\'' ? '`' : c;
  }
  return out;
}

// An order number replaces the status boxes, while the search text narrows the result in both
// cases. With no number and Opened and Printed ticked, the condition is (STATUS = 'Opened' OR
// STATUS = 'Printed'), sorted by PONUM.
std::string BuildPOListSql(const std::string& poNumber, const TPOSavedFilters& boxes, const std::string& searchText) {
  std::string where;
  if (!poNumber.empty()) {
    where = "PONUM = " + core::SqlStr(poNumber);
  } else {
    const std::pair<bool, const char*> statuses[] = {
        {boxes.Quote, "Quote"}, {boxes.Opened, "Opened"}, {boxes.Printed, "Printed"}, {boxes.Closed, "Closed"}};
    // The joined statuses are put in brackets because AND binds tighter than OR; otherwise the
    // search text would apply to the last status alone. With no box ticked, 1 = 0 keeps the SQL
    // valid and lists nothing.
    std::string any;
    for (const auto& [ticked, word] : statuses)
      if (ticked) any += (any.empty() ? "" : " OR ") + std::string("STATUS = ") + core::SqlStr(word);
    where = "(" + (any.empty() ? std::string("1 = 0") : any) + ")";
  }
  const std::string text = base::Trim(searchText);
  if (!text.empty()) {
    const std::string like = core::SqlStr("%" + text + "%");
    where += " AND (PONUM LIKE " + like + " OR DESCRIPT LIKE " + like + " OR SUPPNAME LIKE " + like +
             " OR CONTACT LIKE " + like + ")";
  }
  std::string sql = "SELECT * FROM PORDER WHERE " + where;
  if (poNumber.empty()) sql += " ORDER BY PONUM";
  return sql;
}

// Hands the order number to the constructor, which has no parameter for it. ShowPurchaseOrders
// fills it just before creating the form and clears it just after.
std::string& TfrmPurchase::StartPONumber() {
  static std::string number;
  return number;
}

TfrmPurchase::TfrmPurchase(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPurchase");
  SetCaption("Purchase Orders");
  SetBounds(0, 0, 980, 620);
  // Copied now, since the shared value is cleared as soon as the form has been created.
  StartPONum = StartPONumber();
  StatusBar1 = ui::Create<ui::TStatusBar>(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(ui::TAlign::alBottom);
  StatusBar1->AddPanel({}, 200);
  StatusBar1->AddPanel({}, 500);
  BuildButtons();
  pgPurchase = coreui::MakePageControl(this, this, "pgPurchase");
  List = pgPurchase->AddPage("List    ", "List");
  Head = pgPurchase->AddPage("Header", "Head");
  Detail = pgPurchase->AddPage("Details", "Detail");
  pgPurchase->OnChanging = [this](ui::TComponent*, bool& allow) { pgPurchaseChanging(allow); };
  pgPurchase->OnChange = [this](ui::TComponent*) { pgPurchaseChange(); };

  // The queries and data sources must exist before the pages are built, because BuildListPage
  // connects its grid to dsPurchase.
  qryPurchase = std::make_unique<db::TQuery>("qryPurchase");
  qryPurchase->SetDatabase(core::TDMVyx::GetJobDatabase());
  qryPurchase->RequestLive = true;
  qryPurchase->UpdateTable = "PORDER";
  dsPurchase = std::make_unique<db::TDataSource>();
  dsPurchase->SetDataSet(qryPurchase.get());
  qryLines = std::make_unique<db::TQuery>("qryLines");
  qryLines->SetDatabase(core::TDMVyx::GetJobDatabase());
  qryLines->RequestLive = true;
  qryLines->UpdateTable = "PODETL";
  qryLines->SQL = "SELECT * FROM PODETL WHERE PONUM = :PONUM ORDER BY PONUM, LINE";
  // The PONUM parameter is filled from the current row of this source, which is what makes the
  // lines follow the selected order.
  qryLines->SetDataSource(dsPurchase.get());
  dsLines = std::make_unique<db::TDataSource>();
  dsLines->SetDataSet(qryLines.get());
  qryPurchase->AfterScroll = [this](db::TDataSet&) {
    if (Loading) return;
    // CurrentPONum is left alone when there is no current row, so an empty list does not wipe the
    // last order chosen.
    if (ListHasRows() && !qryPurchase->Eof()) CurrentPONum = qryPurchase->FieldByName("PONUM").AsString();
    UpdateScreenState();
  };
  for (db::TQuery* q : {qryPurchase.get(), qryLines.get()}) {
    q->AfterEdit = q->AfterInsert = [this](db::TDataSet&) { btnCancel->SetEnabled(true); };
    q->AfterPost = q->AfterCancel = [this](db::TDataSet&) { btnCancel->SetEnabled(false); };
  }
  BuildListPage();
  BuildHeaderPage();
  BuildDetailPage();

  // Creation.
  core::TSysDefUtils::ApplyWindowState("SCREENPO", *this);
  core::LoadDecimalSettings();
  // The message only sets a flag; FormActivate reads the lines again the next time the screen
  // becomes active.
  coreui::GetMessengerSvc().Subscribe(coreui::ptPurchaseReceipt, this,
                                      [this](coreui::TStringObject&) { RefreshPending = true; });
  // Runs before the first load, so the rows shown already hold the filled-in values.
  RunDataRepairs();
  Loading = true;  // the boxes take their saved states one by one, and may all be clear on the way
  // The state given in BuildListPage serves as the default for a user who has saved none: all
  // ticked except Closed.
  ckQuote->SetChecked(shell::GetUserFilterDefault(kFilterScreen, "QUOTE", ckQuote->Checked()));
  ckOpen->SetChecked(shell::GetUserFilterDefault(kFilterScreen, "OPENED", ckOpen->Checked()));
  ckPrinted->SetChecked(shell::GetUserFilterDefault(kFilterScreen, "PRINTED", ckPrinted->Checked()));
  ckClosed->SetChecked(shell::GetUserFilterDefault(kFilterScreen, "CLOSED", ckClosed->Checked()));
  // An empty set of saved defaults would list nothing and refuse every status box.
  if (!ckQuote->Checked() && !ckOpen->Checked() && !ckPrinted->Checked() && !ckClosed->Checked()) ckOpen->SetChecked(true);
  Loading = false;
  // With a start number the list holds only that order; with none it follows the boxes.
  ReloadList(StartPONum);
  PurchaseGrid->BestFitAll();
  // Order numbers are short in the first rows of a fresh company and longer later.
  if (PurchaseGrid->Columns(0)->Width() < 80) PurchaseGrid->Columns(0)->SetWidth(80);
  // AfterScroll is silent during the load, so the first order has to be noted here.
  if (ListHasRows()) CurrentPONum = qryPurchase->FieldByName("PONUM").AsString();
  pgPurchase->SetActivePage(List);
  SetButtonStates(pgList);
  if (shell::TfrmAppMain* main = shell::AppMain())
    if (ui::TMenuItem* item = main->MenuItem("PurchaseOrders1")) item->SetChecked(true);
  IOPanel->SetVisible(false);
  // Notes the filters the list was loaded with, before the last UpdateScreenState compares against
  // them and decides whether the list is usable.
  SavedFilters = CurrentFilters();
  HomeCurrency = core::TFXUtils::GetDefaultCurrencyCode();
  UpdateScreenState();
  coreui::ApplyReadOnlyEditLook(*this);
  // Attached last, so closing and activating are handled only once the queries and pages exist.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  OnActivate = [this](ui::TComponent*) { FormActivate(); };
}

// The subscription captures this and must end with the form. The query and data source members are
// destroyed before the base class part, so the grids are detached and the scroll handler removed
// while everything still exists.
TfrmPurchase::~TfrmPurchase() {
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptPurchaseReceipt, this);
  qryPurchase->AfterScroll = nullptr;
  PurchaseGrid->SetDataSource(nullptr);
  detailGrid->SetDataSource(nullptr);
  qryLines->SetDataSource(nullptr);
}

// Stacks the buttons 30 units apart and builds the Links menu. The link actions read the order or
// line when clicked, not when the menu is built, and which links show is decided by
// UpdateLinkItems at each opening.
void TfrmPurchase::BuildButtons() {
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  int top = 8;
  auto button = [&](const std::string& name, const std::string& caption) {
    auto* b = coreui::MakeButton(this, pnlButtons, name, caption, "", 8, top, 84);
    top += 30;
    return b;
  };
  btnAdd = button("btnAdd", "&New PO");
  btnCopy = button("btnCopy", "Cop&y PO  ");
  btnNewDetail = button("btnNewDetail", "New &Line");
  btnDelete = button("btnDelete", "&Delete");
  btnprint = button("btnprint", "P&rint PO   ");
  btnprint->OnClick = [this](ui::TComponent*) { PrintPO(); };
  btnCancel = button("btnCancel", "&Cancel");
  btnPick = ui::Create<ui::TSpeedButton>(this);
  btnPick->SetName("btnPick");
  btnPick->SetCaption("&Look Up  ");
  btnPick->Flat = false;
  btnPick->SetParent(pnlButtons);
  btnPick->SetBounds(8, top, 84, 25);
  // This button is not made by the lambda, so the position has to be moved on by hand, or Links
  // would cover it.
  top += 30;
  btnLink = button("btnLink", "&Links");
  bbnPrintList = button("bbnPrintList", "Out&put  ");
  btnExit = button("btnExit", "Cl&ose");
  btnExit->OnClick = [this](ui::TComponent*) { btnExitClick(); };
  btnLink->OnClick = [this](ui::TComponent*) { btnLinkClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  pumLinks = ui::Create<ui::TPopupMenu>(this);
  pumLinks->SetName("pumLinks");
  auto link = [this](const std::string& caption, const std::string& name, std::function<void()> action) {
    return pumLinks->Items()->AddItem(caption, [action](ui::TComponent*) { action(); }, name, this);
  };
  mnuPORec = link("PO Receipts", "mnuPORec", [this] {
    // The link stops here when the target screen is already open; the other screen links below do
    // the same, apart from the two price links.
    if (coreui::WarnIfScreenAlreadyOpen(coreui::TVyxForm::FindInstance<TFrmPOReceipts>())) return;
    TFrmPOReceipts::ShowReceipts(qryPurchase->FieldByName("PONUM").AsString(), 0);
  });
  mnuPOInv = link("PO Invoices", "mnuPOInv", [] {
    if (coreui::WarnIfScreenAlreadyOpen(coreui::TVyxForm::FindInstance<TfrmPOINV>())) return;
    TfrmPOINV::ShowPOInvoices();
  });
  mnuStockPrices = link("Purchase Prices - Stock Items", "mnuStockPrices", [this] { LinkStockPrices(); });
  mnuDescPrices = link("Purchase Prices - Descriptors", "mnuDescPrices", [this] { LinkDescriptorPrices(); });
  mnuStock = link("Stock Items", "mnuStock", [this] {
    if (coreui::WarnIfScreenAlreadyOpen(coreui::TVyxForm::FindInstance<items::TfrmStockManager>())) return;
    items::ShowStockItemsScreen(qryLines->FieldByName("REFERENCE").AsString(), false);
  });
  mnuDesc = link("Descriptors", "mnuDesc", [this] {
    if (coreui::WarnIfScreenAlreadyOpen(items::OpenDescriptorScreen())) return;
    items::ShowDescriptorScreen(qryLines->FieldByName("REFERENCE").AsString());
  });
  mnuSupp = link("Suppliers", "mnuSupp", [this] {
    if (coreui::WarnIfScreenAlreadyOpen(coreui::TVyxForm::FindInstance<TfrmSupplier>())) return;
    TfrmSupplier::ShowSupplierModal(qryPurchase->FieldByName("SUPPNAME").AsString(), true);
  });
}

void TfrmPurchase::BuildListPage() {
  pnlFilters = coreui::MakePanel(this, List, "pnlFilters", ui::TAlign::alTop, 34);
  auto box = [this](const std::string& name, const std::string& caption, int left, bool checked) {
    auto* b = ui::Create<ui::TCheckBox>(this);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetParent(pnlFilters);
    b->SetBounds(left, 8, 74, 20);
    b->SetChecked(checked);
    b->OnClick = [this, b](ui::TComponent*) { StatusBoxClick(b); };
    return b;
  };
  ckQuote = box("ckQuote", "Quote", 8, true);
  ckOpen = box("ckOpen", "Opened", 84, true);
  ckPrinted = box("ckPrinted", "Printed", 160, true);
  ckClosed = box("ckClosed", "Closed", 236, false);
  coreui::MakeLabel(this, pnlFilters, "lblSearch", "Search", 320, 10, 44);
  feSearchText = ui::Create<ui::TEdit>(this);
  feSearchText->SetName("feSearchText");
  feSearchText->SetParent(pnlFilters);
  feSearchText->SetBounds(368, 6, 220, 24);
  feSearchText->OnKeyPress = [this](ui::TComponent*, char32_t& key) { feSearchTextKeyPress(key); };
  feSearchText->OnChange = [this](ui::TComponent*) { feSearchTextChange(); };
  bbnSearch = coreui::MakeButton(this, pnlFilters, "bbnSearch", "Refresh", "", 596, 5, 76);
  bbnSearch->OnClick = [this](ui::TComponent*) { bbnSearchClick(); };
  btnSaveFilters = coreui::MakeButton(this, pnlFilters, "btnSaveFilters", "Save as Defaults", "", 678, 5, 110);
  btnSaveFilters->OnClick = [this](ui::TComponent*) { btnSaveFiltersClick(); };

  PurchaseGrid = ui::Create<ui::TDBGrid>(this);
  PurchaseGrid->SetName("PurchaseGrid");
  PurchaseGrid->SetParent(List);
  PurchaseGrid->SetAlign(ui::TAlign::alClient);
  PurchaseGrid->ReadOnly = true;
  // SetButtonStates decides about Print when the page changes; a click on the list enables it
  // again.
  PurchaseGrid->OnClick = [this](ui::TComponent*) { btnprint->SetEnabled(true); };
  PurchaseGrid->OnDblClick = [this](ui::TComponent*) { pgPurchase->UserSelectPage(Head); };
  struct TCol {
    const char* field;
    const char* caption;
    bool visible;
  };
  const TCol columns[] = {{"PONUM", "PO No", true},          {"SUPPNAME", "Supplier", true},
                          {"RAISDATE", "Creation Date", true}, {"STATUS", "Status", true},
                          {"DESCRIPT", "Description", true},   {"CONTACT", "Contact", true},
                          {"ADDR1", "Address", true},          {"REQDATE", "Due Date", true},
                          {"ADDR2", "Address 2", false},       {"ADDR3", "City", false},
                          {"ONEOFF", "OneOff", false},         {"REGION", "Region", false},
                          {"CODE", "Code", false},             {"TAXBAC", "Business Act Code", false},
                          {"DADDR1", "Del Add1", false},       {"DADDR2", "Del Add2", false},
                          {"DADDR3", "Del Add3", false},       {"INVFLAG", "INVFLAG", false}};
  for (const TCol& c : columns) {
    ui::TGridColumn* column = PurchaseGrid->CreateColumn(c.field, c.caption, std::string("col") + c.field);
    column->SetVisible(c.visible);
  }
  // Adds twelve hidden columns in pairs: ADFIELD1, ADDATE1, up to ADFIELD6, ADDATE6.
  for (int n = 1; n <= 6; ++n)
    for (const char* kind : {"ADFIELD", "ADDATE"})
      PurchaseGrid->CreateColumn(kind + std::to_string(n), kind + std::to_string(n), "col" + std::string(kind) + std::to_string(n))
          ->SetVisible(false);
  // Only sets what the footer counts; ReloadList decides after each load whether it is shown.
  PurchaseGrid->Columns(0)->FooterKind = ui::TSummaryKind::skCount;
  PurchaseGrid->SetDataSource(dsPurchase.get());
}

// Fills gaps in all stored order lines from the line's own stock values. The multiplier matters
// most, as the price rules divide by it. Each statement touches only rows with a missing value, so
// running it at every opening leaves completed rows as they are.
void TfrmPurchase::RunDataRepairs() {
  core::ExecSqlWithErrorBox({"UPDATE PODETL SET SUPPUM = UNIT WHERE SUPPUM IS NULL OR SUPPUM = ''"});
  core::ExecSqlWithErrorBox({"UPDATE PODETL SET MULTIPLIER = 1 WHERE MULTIPLIER IS NULL OR MULTIPLIER = 0"});
  core::ExecSqlWithErrorBox({"UPDATE PODETL SET SUPPPARTNO = REFERENCE WHERE SUPPPARTNO IS NULL OR SUPPPARTNO = ''"});
  core::ExecSqlWithErrorBox({"UPDATE PODETL SET SUPPQTY = QTY WHERE SUPPQTY IS NULL OR SUPPQTY = 0"});
}

bool TfrmPurchase::ListHasRows() const { return qryPurchase->Active() && !qryPurchase->IsEmpty(); }

TPOSavedFilters TfrmPurchase::CurrentFilters() const {
  return {ckQuote->Checked(), ckOpen->Checked(), ckPrinted->Checked(), ckClosed->Checked(),
          base::UpperCase(base::Trim(feSearchText->Text()))};
}

// Closes both queries, builds the SQL again and reopens them with the controls switched off. It
// does not restore the position: callers that need the same order locate it afterwards.
// CurrentPONum survives, because AfterScroll does nothing while Loading is set. An empty number
// means the list by filters.
void TfrmPurchase::ReloadList(const std::string& poNumber) {
  qryPurchase->DisableControls();
  qryLines->DisableControls();
  // The details grid stays detached until pgPurchaseChange connects it on entering the Details
  // page.
  detailGrid->SetDataSource(nullptr);
  Loading = true;
  try {
    qryLines->Close();
    qryPurchase->Close();
    qryPurchase->SQL = BuildPOListSql(poNumber, CurrentFilters(), feSearchText->Text());
    qryPurchase->Open();
    // Fetches no further than the limit to learn whether the list is short enough to be counted.
    PurchaseGrid->ShowFooter = !qryPurchase->FetchTo(kFooterRowLimit - 1);
    qryLines->Open();
    // Made once, on the first load, and kept; a second pass would add another button to the tax
    // column.
    if (!LineTaxLookup) {
      LineTaxLookup = ui::Create<coreui::TFrmPopDrpTaxCodeLook>(this);
      LineTaxLookup->SetActiveOnly(true);
      LineTaxLookup->SetDropDownOnNoMatch(true);
      ui::TGridColumn* taxCode = detailGrid->ColumnByFieldName("TAXACTC");
      taxCode->Buttons.push_back(ui::TEditButton{});
      LineTaxLookup->BindGridColumn(taxCode);
    }
    ++ListLoads;
  } catch (...) {
    // Undoes the same state as the normal path before passing the error on. A Loading flag left
    // set would silence the screen's handlers for good.
    Loading = false;
    qryLines->EnableControls();
    qryPurchase->EnableControls();
    throw;
  }
  qryLines->EnableControls();
  qryPurchase->EnableControls();
  // Cleared after the controls are back on, so scroll events they may cause are still ignored and
  // one update follows.
  Loading = false;
  UpdateScreenState();
}

// Can be called at any time outside a load and works everything out from the queries and the
// active page.
void TfrmPurchase::UpdateScreenState() {
  if (Loading) return;
  // The supplier can be chosen only while the order is new.
  edtSupplier->SetEnabled(qryPurchase->State() == db::TDataSetState::dsInsert);
  // On a SUBCON line the type, reference and quantity are locked; the columns are opened again
  // when another line is current.
  const bool subcon = qryLines->Active() && !qryLines->IsEmpty() && LineType() == "SUBCON";
  for (const char* field : {"TYPES", "REFERENCE", "QTY"})
    if (ui::TGridColumn* column = detailGrid->ColumnByFieldName(field)) column->ReadOnly = subcon;
  const bool onList = pgPurchase->ActivePage() == List;
  // The rows no longer match the filters, so the list and buttons are locked until a refresh. The
  // filter panel is not touched, which leaves the Refresh button within reach.
  if (onList && FiltersChanged()) {
    pnlButtons->SetEnabled(false);
    PurchaseGrid->SetEnabled(false);
    StatusBar1->SetPanelText(0, "");
    StatusBar1->SetPanelText(1, kRefreshText);
    StatusBar1->SetColor(ui::clRed);
    return;
  }
  pnlButtons->SetEnabled(true);
  // Only the List page offers Copy; on the other pages SetButtonStates has turned it off and that
  // must stand.
  if (onList) btnCopy->SetEnabled(ListHasRows());
  StatusBar1->SetColor(ui::clBtnFace);
  // A new order counts as current even when the list itself is empty.
  const bool focused = qryPurchase->State() == db::TDataSetState::dsInsert || (ListHasRows() && !qryPurchase->Eof());
  StatusBar1->SetPanelText(0, focused ? " PO No: " + qryPurchase->FieldByName("PONUM").AsString() : kNotFocusedText);
  StatusBar1->SetPanelText(1, focused ? " Description: " + qryPurchase->FieldByName("DESCRIPT").AsString() : kNotFocusedText);
  PurchaseGrid->SetEnabled(onList);
}

// Takes the index of the active page, so pgList and pgDetails must agree with the order in which
// the constructor adds the pages.
void TfrmPurchase::SetButtonStates(int page) {
  btnAdd->SetEnabled(page == pgList);
  btnCopy->SetEnabled(page == pgList && ListHasRows());
  btnNewDetail->SetEnabled(page == pgDetails);
  btnDelete->SetEnabled(page == pgList || page == pgDetails);
  btnprint->SetEnabled(page == pgList);
  btnExit->SetEnabled(true);
  btnCancel->SetEnabled(false);
  btnPick->SetEnabled(false);
}

void TfrmPurchase::bbnSearchClick() {
  // Must come before the reload, whose screen update would otherwise still find the filters
  // changed and lock the list.
  SavedFilters = CurrentFilters();
  // Read before ReloadList closes the query. The reload passes no order number, so a screen opened
  // for a single order shows the full filtered list after its first refresh.
  const std::string focused = ListHasRows() && !qryPurchase->Eof() ? qryPurchase->FieldByName("PONUM").AsString() : "";
  ReloadList({});
  if (!focused.empty()) qryPurchase->Locate("PONUM", base::Variant(focused));
  UpdateScreenState();
}

// Stores the four boxes but not the search text, then refreshes so the list matches what was
// saved.
void TfrmPurchase::btnSaveFiltersClick() {
  shell::SetUserFilterDefault(kFilterScreen, "QUOTE", ckQuote->Checked());
  shell::SetUserFilterDefault(kFilterScreen, "OPENED", ckOpen->Checked());
  shell::SetUserFilterDefault(kFilterScreen, "PRINTED", ckPrinted->Checked());
  shell::SetUserFilterDefault(kFilterScreen, "CLOSED", ckClosed->Checked());
  bbnSearchClick();
}

void TfrmPurchase::StatusBoxClick(ui::TCheckBox* box) {
  // Created boxes fire while the screen is still being built.
  if (!qryPurchase || !StatusBar1 || Loading) return;
  if (!ckQuote->Checked() && !ckOpen->Checked() && !ckPrinted->Checked() && !ckClosed->Checked()) {
    // Clearing the last ticked box is undone, so at least one status stays selected.
    box->SetChecked(true);
    return;
  }
  UpdateScreenState();
}

void TfrmPurchase::feSearchTextKeyPress(char32_t& key) {
  if (key == U'"') {
    // A zero key discards the character; Enter is swallowed too, after which the search runs.
    key = 0;
  } else if (key == U'\'') {
    key = U'`';
  } else if (key == U'\r') {
    key = 0;
    bbnSearchClick();
  }
}

void TfrmPurchase::feSearchTextChange() {
  const std::string text = feSearchText->Text();
  const std::string clean = CleanPOSearchText(text);
  if (clean != text) {
    feSearchText->SetText(clean);  // a paste: fires this again with the clean text
    return;
  }
  // Typing does not query the database; it only lets the screen notice that the filters differ and
  // ask for a refresh.
  if (!Loading) UpdateScreenState();
}

// An empty string when there is no line, so comparisons with a type name simply fail.
std::string TfrmPurchase::LineType() const {
  return qryLines->Active() && !qryLines->IsEmpty() ? qryLines->FieldByName("TYPES").AsString() : std::string();
}

// True when there was nothing to store or the post worked. On failure the message is shown here
// and false comes back, so callers only have to stop.
bool TfrmPurchase::PostPending(db::TDataSet& data) {
  if (!data.IsEditing()) return true;
  try {
    data.Post();
    return true;
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

bool TfrmPurchase::CheckSupplierName() {
  // Checks the text in the box, not the SUPPNAME field, so a name that was just typed is covered.
  const std::string name = base::Trim(edtSupplier->Text());
  if (name.empty()) {
    ui::MessageDlg("Supplier cannot be blank.", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  if (!TSuppUtils::Exists(name)) {
    ui::MessageDlg("Supplier does not exist.", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  return true;
}

// ActivePage is still the page being left, so each check concerns that page.
void TfrmPurchase::pgPurchaseChanging(bool& allow) {
  ui::TTabSheet* page = pgPurchase->ActivePage();
  if (FiltersChanged()) {
    allow = false;
    return;
  }
  if (page == Detail && !PostPending(*qryLines)) {
    allow = false;
    return;
  }
  if (page == Head && qryPurchase->IsEditing()) {
    // The name is checked first, so an order with a blank or unknown supplier is never posted from
    // here.
    if (!CheckSupplierName() || !PostPending(*qryPurchase)) {
      allow = false;
      return;
    }
  }
  // Without any order there is nothing to show on another page, unless a new one is about to be
  // entered.
  if (!NewPOPending && !ListHasRows()) allow = false;
}

// ActivePage is now the page just opened. The order of steps matters: pending header edits are
// posted before the list is reloaded, and the general button states are set before the Details
// page does its own setup.
void TfrmPurchase::pgPurchaseChange() {
  ui::TTabSheet* page = pgPurchase->ActivePage();
  if (page != Head) PostPending(*qryPurchase);
  if (page == List) {
    ReloadList({});
    // Returns to the order that was open, since a reload does not keep the position.
    if (!CurrentPONum.empty()) qryPurchase->Locate("PONUM", base::Variant(CurrentPONum));
  }
  PageControl2->SetActivePage(Lines);
  SetButtonStates(pgPurchase->ActivePageIndex());
  if (page == Detail) {
    if (qryLines->Active()) qryLines->First();
    // Reconnects the grid that ReloadList detached, after the lines have been moved to the first
    // row.
    detailGrid->SetDataSource(dsLines.get());
    EnterDetailsPage();
  }
  if (page == Head) {
    RefreshHeaderPage();
    ShowOrderTotals();
  }
  IOPanel->SetVisible(page == Detail);
  PageControl1->SetActivePage(tsMain);
  UpdateScreenState();
}

void TfrmPurchase::btnExitClick() {
  // A failed post keeps the screen open. FormClose posts again, which covers closing by other
  // routes and does nothing when all is stored.
  if (!PostPending(*qryLines) || !PostPending(*qryPurchase)) return;
  Close();
}

void TfrmPurchase::FormClose(ui::TCloseAction& action) {
  // Keeps the scroll handler and UpdateScreenState quiet while the queries are posted and closed.
  Loading = true;
  if (!PostPending(*qryPurchase) || !PostPending(*qryLines)) {
    // The screen stays in use after a refused close, so its handlers must work again.
    Loading = false;
    action = ui::TCloseAction::caNone;
    return;
  }
  detailGrid->SetDataSource(nullptr);
  qryLines->Close();
  qryPurchase->Close();
  Loading = false;
  if (shell::TfrmAppMain* main = shell::AppMain())
    if (ui::TMenuItem* item = main->MenuItem("PurchaseOrders1")) item->SetChecked(false);
  action = ui::TCloseAction::caFree;
}

// Reopens the lines once after one or more receipt messages, however many arrived while the screen
// was inactive.
void TfrmPurchase::FormActivate() {
  if (!RefreshPending) return;
  RefreshPending = false;
  if (qryLines->Active()) {
    qryLines->Close();
    qryLines->Open();
  }
}

// Needs a current order or one being inserted and otherwise does nothing. The change is left
// unposted for the usual page change or close to store.
void TfrmPurchase::SetPOContact(const std::string& contactName) {
  if (!ListHasRows() && qryPurchase->State() != db::TDataSetState::dsInsert) return;
  if (!qryPurchase->IsEditing()) qryPurchase->Edit();
  qryPurchase->FieldByName("CONTACT").SetAsString(contactName);
}

bool TfrmPurchase::MenuItemShown(const std::string& name) const {
  shell::TfrmAppMain* main = shell::AppMain();
  if (!main) return true;  // no main window (tests, programs without one): nothing is hidden
  ui::TMenuItem* item = main->MenuItem(name);
  // A name the main menu does not know counts as hidden.
  return item && shell::IsMenuItemShown(item);
}

// Receipts and invoices belong to the List page, price and item links to a Details line of the
// matching type. Suppliers shows on the List page, or on the Header page once a supplier is filled
// in.
void TfrmPurchase::UpdateLinkItems() {
  ui::TTabSheet* page = pgPurchase->ActivePage();
  const bool rows = ListHasRows();
  const bool lines = qryLines->Active() && !qryLines->IsEmpty();
  const std::string type = LineType();
  mnuPORec->SetVisible(MenuItemShown("PurchaseReceipt1") && page == List && rows);
  mnuPOInv->SetVisible(MenuItemShown("PurchaseInvoice1") && page == List && rows);
  mnuStockPrices->SetVisible(page == Detail && rows && lines && type == "Stock");
  mnuDescPrices->SetVisible(page == Detail && lines && type == "Descriptor");
  mnuStock->SetVisible(MenuItemShown("mnustock") && page == Detail && lines && type == "Stock");
  mnuDesc->SetVisible(MenuItemShown("mnuEditDesc") && page == Detail && lines && type == "Descriptor");
  mnuSupp->SetVisible(MenuItemShown("SupplierScreen1") && rows &&
                      (page == List || (page == Head && !qryPurchase->FieldByName("SUPPNAME").AsString().empty())));
}

void TfrmPurchase::btnLinkClick() {
  // Worked out at each opening, because the page and current line may have changed since the last
  // one.
  UpdateLinkItems();
  coreui::PopupMenuBelowControl(btnLink, pumLinks);
}

void TfrmPurchase::bbnPrintListClick() {
  ui::TTabSheet* page = pgPurchase->ActivePage();
  ui::TDBGrid* grid = nullptr;
  std::string output;
  if (page == List) {
    PurchaseGrid->Bands(0).Caption = "Purchase Order Listing";
    grid = PurchaseGrid;
    output = "POListing";
  } else if (page == Detail) {
    detailGrid->Bands(0).Caption = "Purchase Details for " + CurrentPONum;
    grid = detailGrid;
    output = "PODetailList";
  }
  // The Header page has no grid, so the menu gets a null grid and the form's own name.
  coreui::ShowGridOutputMenu(output.empty() ? Name() : output, grid, bbnPrintList);
}

void TfrmPurchase::ShowPurchaseOrders(const std::string& callerName, const std::string& poNumber) {
  (void)callerName;  // kept by the opener for its own use; the screen does not read it
  if (shell::TfrmAppMain* main = shell::AppMain()) {
    ui::TMenuItem* item = main->MenuItem("PurchaseOrders1");
    // The screen opens only if its menu item is shown to this user, even when another screen asks
    // for it.
    if (!item || !shell::IsMenuItemShown(item)) return;
  }
  // A screen that is already open is only brought forward; the order number passed in is not used
  // then.
  if (coreui::TVyxForm::ActivateInstance<TfrmPurchase>()) return;
  StartPONumber() = poNumber;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmPurchase>();
  // Otherwise the next opening from the menu would start with this order alone.
  StartPONumber().clear();
  form->Show();
  if (!shell::IsBetaBuild && shell::GetStartupMode() == 0) {
    shell::ShowScreenNotAvailable();
    form->Close();
  }
}

// Opening from the menu passes no order number, so the list starts with the user's saved filters.
void InstallPurchaseScreenCommands() {
  shell::RegisterMenuCommand("PurchaseOrders1", std::function<void()>([] { TfrmPurchase::ShowPurchaseOrders({}, {}); }));
}

}  // namespace purchasing
