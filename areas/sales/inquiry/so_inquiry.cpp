/*
 * Runs a single read-only window around one sales order. The order list qryJobs_ is the centre:
 * LoadOrder moves its cursor to the wanted number, and the header edits and ShowTab read from that
 * row. A number arrives by typing and Load, from the order lookup, from the invoice lookup or
 * through ShowInquiry, and each way ends in LoadOrder. Pages are built when first shown and filled
 * again for the current order. loaded_ is empty while no order is loaded, which switches off the
 * links and page changes.
 */
#include "areas/sales/inquiry/so_inquiry.h"

#include "areas/jobs/material/job_issue_hist.h"
#include "areas/sales/inquiry/invoice_lookup.h"
#include "areas/sales/inquiry/so_inquiry_tabs.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/docs/job_docs.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/pop_or_drop.h"
#include "core/ui/lookups/so_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// Returns a reference to the one static pointer, so callers can both read and reset it. DoClose
// and the destructor clear it, but just when it still points to their own window.
TfrmSalesOrderInquiry*& TheInquiry() {
  static TfrmSalesOrderInquiry* inquiry = nullptr;
  return inquiry;
}

// The user's main-menu list holds the item.
bool UserMenuHas(const std::string& item) {
  base::TStringList items;
  items.SetCommaText(core::GetUserMenuList());
  for (int i = 0; i < items.Count(); ++i)
    if (base::SameText(base::Trim(items[i]), item)) return true;
  return false;
}

// Takes the pointer by reference and nulls it, so a second call, as when the destructor follows
// DoClose, does nothing.
template <class T>
void FreeTab(T*& tab) {
  if (tab) tab->Free();
  tab = nullptr;
}

}  // namespace

TfrmSalesOrderInquiry* TfrmSalesOrderInquiry::Instance() { return TheInquiry(); }

TfrmSalesOrderInquiry::TfrmSalesOrderInquiry(ui::TComponent* owner) : ui::TForm(owner), qryJobs_("qryJobs_") {
  SetName("frmSalesOrderInquiry");
  SetCaption("Sales Order Inquiry");
  SetPosition(ui::TPosition::poScreenCenter);
  Constraints.MinWidth = 700;
  Constraints.MinHeight = 420;
  SetBounds(0, 0, 1000, 640);
  qryJobs_.DatabaseName = core::GetDatabaseName();
  // In number order straight from the key: left to itself the engine reads every order of the years through the
  // type index and sorts them all before the first row.
  qryJobs_.SQL.SetText(
      "select J.JOBNO, J.CUSTNAME, J.JOBNAME, J.JOBSTATS, J.LOCATION, J.JOBTYPE, J.PONUMBER from JOBS J join JOBTYPE T "
      "on T.JOBTYPE = J.JOBTYPE where T.CLASSGROUP = 'Sales Orders' and UPPER(T.JOBTYPE) <> UPPER('Counter') and "
      "UPPER(T.JOBTYPE) <> UPPER('INCOME') PLAN JOIN (J ORDER JOBNOUNIQUE, T INDEX (JOBTYPE0)) order by J.JOBNO");
  dsJobs.SetDataSet(&qryJobs_);

  pnlHeader = coreui::MakePanel(this, this, "pnlHeader", ui::TAlign::alTop, 92);
  pnlButtons = coreui::MakePanel(this, pnlHeader, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::MakeLabel(this, pnlHeader, "lblOrderNo", "SO No", 8, 4, 90);
  edtOrderNo = ui::Create<ui::TEdit>(this);
  edtOrderNo->SetName("edtOrderNo");
  edtOrderNo->SetParent(pnlHeader);
  edtOrderNo->SetBounds(8, 20, 100, 22);
  edtOrderNo->SetCharCase(ui::TEditCharCase::ecUpperCase);
  edtOrderNoRO = ui::Create<ui::TEdit>(this);
  edtOrderNoRO->SetName("edtOrderNoRO");
  edtOrderNoRO->SetParent(pnlHeader);
  // Same bounds as the lookup edit, so the copy covers it completely when SetOrderNo shows it.
  edtOrderNoRO->SetBounds(edtOrderNo->Left(), edtOrderNo->Top(), edtOrderNo->Width(), edtOrderNo->Height());
  edtOrderNoRO->SetReadOnly(true);
  edtOrderNoRO->SetVisible(false);
  btnLoad = coreui::MakeButton(this, pnlHeader, "btnLoad", "L&oad", "", 114, 18, 60);
  btnLoad->OnClick = [this](ui::TComponent*) { btnLoadClick(); };
  btnLoad->SetEnabled(false);
  btnLookupByInvoice = coreui::MakeButton(this, pnlHeader, "btnLookupByInvoice", "Lookup by Invoice", "", 180, 18, 120);
  btnLookupByInvoice->OnClick = [this](ui::TComponent*) { btnLookupByInvoiceClick(); };
  // The label gets the name "lbl" plus the given name. ShowHeaderAndPages finds the labels by
  // these names, so renaming a field here, say Customer, means changing \"lblCustomer\" there as
  // well.
  auto edit = [this](const std::string& name, const std::string& caption, const std::string& field, int left, int top,
                     int width) {
    coreui::MakeLabel(this, pnlHeader, "lbl" + name, caption, left, top, width);
    ui::TDBEdit* e = coreui::MakeDBEdit(this, pnlHeader, &dsJobs, "edt" + name, field, left, top + 16, width);
    e->SetReadOnly(true);
    return e;
  };
  edtCustomer = edit("Customer", "Customer", "CUSTNAME", 8, 46, 220);
  edtOrderName = edit("OrderName", "Order Name", "JOBNAME", 234, 46, 220);
  edtStatus = edit("Status", "Status", "JOBSTATS", 460, 46, 90);
  edtPONumber = edit("PONumber", "PO Number", "PONUMBER", 556, 46, 120);
  pnlFX = coreui::MakePanel(this, pnlHeader, "pnlFX", ui::TAlign::alNone, 0);
  pnlFX->SetBounds(690, 2, 200, 86);
  lblFXCode = coreui::MakeLabel(this, pnlFX, "lblFXCode", "", 4, 4, 190);
  lblFXDescription = coreui::MakeLabel(this, pnlFX, "lblFXDescription", "", 4, 20, 190);
  lblFXRate = coreui::MakeLabel(this, pnlFX, "lblFXRate", "", 4, 36, 190);
  lblFXInverse = coreui::MakeLabel(this, pnlFX, "lblFXInverse", "", 4, 52, 190);
  lblFXNote = coreui::MakeLabel(this, pnlFX, "lblFXNote", "", 4, 68, 190);
  pnlFX->SetVisible(false);
  nfBtn1 = coreui::MakeButton(this, pnlButtons, "nfBtn1", "&Close", "", 8, 4);
  nfBtn1->OnClick = [this](ui::TComponent*) { nfBtn1Click(); };
  btnLinks = coreui::MakeButton(this, pnlButtons, "btnLinks", "&Links", "", 8, 32);
  btnLinks->OnClick = [this](ui::TComponent*) { btnLinkClick(); };
  pmLinks = ui::Create<ui::TPopupMenu>(this);
  // Takes a member function pointer so that both menu items share one way of wiring their click to
  // this window.
  auto item = [this](const std::string& name, const std::string& caption, void (TfrmSalesOrderInquiry::*click)()) {
    auto* mi = new ui::TMenuItem(this);
    mi->SetName(name);
    mi->SetCaption(caption);
    mi->OnClick = [this, click](ui::TComponent*) { (this->*click)(); };
    pmLinks->Items()->Add(mi);
    return mi;
  };
  SalesOrders1 = item("SalesOrders1", "Sales Orders", &TfrmSalesOrderInquiry::SalesOrders1Click);
  OrderPicking1 = item("OrderPicking1", "Order Picking", &TfrmSalesOrderInquiry::OrderPicking1Click);

  PageControl4 = coreui::MakePageControl(this, this, "PageControl4");
  tsStatus = PageControl4->AddPage("Status", "tsStatus");
  tsOutputs = PageControl4->AddPage("Outputs", "tsOutputs");
  tsRouting = PageControl4->AddPage("Routing", "tsRouting");
  tsShipments = PageControl4->AddPage("Shipments", "tsShipments");
  tsInvoices = PageControl4->AddPage("Invoices", "tsInvoices");
  tsBatchHistory = PageControl4->AddPage("Batch History", "tsBatchHistory");
  tsJobCosts = PageControl4->AddPage("Job Costs", "tsJobCosts");
  tsDocuments = PageControl4->AddPage("Documents", "tsDocuments");
  // These panels are the hosts into which DockedTab puts the page forms on first use.
  pnlStatus = coreui::MakePanel(this, tsStatus, "pnlStatus", ui::TAlign::alClient, 0);
  pnlShipments = coreui::MakePanel(this, tsShipments, "pnlShipments", ui::TAlign::alClient, 0);
  pnlInvoices = coreui::MakePanel(this, tsInvoices, "pnlInvoices", ui::TAlign::alClient, 0);
  pgcJobCosts = coreui::MakePageControl(this, tsJobCosts, "pgcJobCosts");
  for (auto [caption, name] : {std::pair{"Summary", "tsCostSummary"}, std::pair{"Routing", "tsCostRouting"},
                               std::pair{"Job Lines", "tsCostJobLines"}, std::pair{"Outputs", "tsCostOutputs"}})
    pgcJobCosts->AddPage(caption, name);
  PageControl4->OnChange = [this](ui::TComponent*) { PageControl4Change(); };

  auto* docTop = coreui::MakePanel(this, tsDocuments, "pnlDocs", ui::TAlign::alTop, 30);
  coreui::MakeLabel(this, docTop, "lblDocuments", "Documents", 8, 8, 80);
  btnViewDoc = coreui::MakeButton(this, docTop, "btnViewDoc", "View", "View Attached Document", 100, 2, 60);
  btnViewDoc->OnClick = [this](ui::TComponent*) { btnViewDocClick(); };
  gridJobDocs = ui::Create<ui::TDBGrid>(this);
  gridJobDocs->SetName("gridJobDocs");
  gridJobDocs->SetParent(tsDocuments);
  gridJobDocs->SetAlign(ui::TAlign::alClient);
  gridJobDocs->ReadOnly = true;
  gridJobDocs->OnDblClick = [this](ui::TComponent*) { btnViewDocClick(); };
  // Made without an owner and held by the unique_ptr. The grid reads its list query through
  // dsDocs_, which is why the destructor detaches the grid before the object goes.
  docs_.reset(ui::Create<coreui::TfrmJobDoc>(nullptr));
  dsDocs_.SetDataSet(&docs_->GetListQuery());
  gridJobDocs->SetDataSource(&dsDocs_);

  OrderLookup = ui::Create<coreui::TFrmPopDrpSOLook>(this);
  OrderLookup->SetCaption("Sales Order Lookup");
  OrderLookup->BindControl(
      edtOrderNo,
      [this](coreui::TFrmPopDrpSQLLookup&, bool) {
        // A typed number waits for "Load": nothing of another order stays on view meanwhile.
        btnLoad->SetEnabled(true);
        ShowHeaderAndPages(false);
      },
      [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
        // Closing the lookup in any way other than accepting a row loads nothing.
        if (result == coreui::prAccepted) LoadOrder(base::Trim(edtOrderNo->Text()));
      });
  OrderLookup->SetDropDownOnNoMatch(true);
  // The order lookup starts with finished and closed orders left out, while the invoice lookup
  // below starts with all four statuses ticked.
  for (auto [box, on] : {std::pair{OrderLookup->chkOrdered, true}, std::pair{OrderLookup->chkInvoiced, true},
                         std::pair{OrderLookup->chkFinished, false}, std::pair{OrderLookup->chkClosed, false}})
    box->SetChecked(on);
  InvoiceLookup = ui::Create<TFrmPopDrpInvoiceLook>(this);
  for (ui::TCheckBox* box : {InvoiceLookup->chkOrdered, InvoiceLookup->chkInvoiced, InvoiceLookup->chkFinished,
                             InvoiceLookup->chkClosed})
    box->SetChecked(true);
  coreui::ApplyReadOnlyEditLook(*this);
  // No order is loaded yet, so the window starts with just the number edit and its buttons in the
  // header.
  ShowHeaderAndPages(false);
}

TfrmSalesOrderInquiry::~TfrmSalesOrderInquiry() {
  if (TheInquiry() == this) TheInquiry() = nullptr;
  // Must come before docs_.reset(), since the grid would otherwise still point to the query of a
  // freed object.
  gridJobDocs->SetDataSource(nullptr);
  FreeTab(StatusTab);
  FreeTab(ShipmentTab);
  FreeTab(InvoiceTab);
  docs_.reset();
}

// Reuses the open window if there is one, so a second call changes the order shown there. The
// window is shown before the order is set, so a message from LoadOrder about an invalid number
// appears over a visible inquiry.
TfrmSalesOrderInquiry* TfrmSalesOrderInquiry::ShowInquiry(const std::string& orderNo) {
  TfrmSalesOrderInquiry*& inquiry = TheInquiry();
  if (!inquiry) inquiry = ui::Create<TfrmSalesOrderInquiry>(&ui::Application());
  TfrmSalesOrderInquiry* form = inquiry;
  form->Show();
  coreui::RestoreAndBringToFront(form);
  form->SetOrderNo(orderNo);
  return form;
}

void TfrmSalesOrderInquiry::DoShow() {
  ui::TForm::DoShow();
  // Decided at each showing, so the links follow the menu list of the user as it is then.
  SalesOrders1->SetVisible(UserMenuHas("OrderScreen1"));
  OrderPicking1->SetVisible(UserMenuHas("SalesOrderPicking1"));
}

void TfrmSalesOrderInquiry::DoClose(ui::TCloseAction& action) {
  ui::TForm::DoClose(action);
  // The page forms go now, ahead of the window itself, which caFree releases later.
  FreeTab(StatusTab);
  FreeTab(ShipmentTab);
  FreeTab(InvoiceTab);
  action = ui::TCloseAction::caFree;
  // Cleared at once, so a ShowInquiry call before the window is really gone makes a new one and
  // doesn't pick up the closing one.
  if (TheInquiry() == this) TheInquiry() = nullptr;
}

void TfrmSalesOrderInquiry::SetOrderNo(const std::string& orderNo) {
  // Closing and reopening reads the list again, so an order added since the last time can be
  // found.
  qryJobs_.Close();
  qryJobs_.Open();
  const std::string number = base::Trim(orderNo);
  edtOrderNoRO->SetText(number);
  edtOrderNoRO->SetVisible(!number.empty());
  if (!number.empty()) {
    edtOrderNoRO->BringToFront();
    // The covered edit gets the number too, because LoadDocuments takes its key from there.
    edtOrderNo->SetText(number);
  }
  // Runs after the texts are set: should the text change call the lookup's callback, which enables
  // Load and hides the pages, LoadOrder then sets both anew.
  LoadOrder(number);
}

void TfrmSalesOrderInquiry::ShowHeaderAndPages(bool shown) {
  PageControl4->SetVisible(shown);
  for (ui::TDBEdit* e : {edtCustomer, edtOrderName, edtStatus, edtPONumber}) e->SetVisible(shown);
  for (const char* name : {"lblCustomer", "lblOrderName", "lblStatus", "lblPONumber"})
    if (auto* label = dynamic_cast<ui::TControl*>(FindComponent(name))) label->SetVisible(shown);
  // The currency panel is hidden here but not shown; LoadOrder shows it after it has compared the
  // currencies.
  if (!shown) pnlFX->SetVisible(false);
}

// Gives the number from the list's current row, or an empty string when the list is closed or has
// no rows.
std::string TfrmSalesOrderInquiry::CurrentListOrderNo() {
  if (!qryJobs_.Active() || qryJobs_.IsEmpty()) return {};
  return base::Trim(qryJobs_.FieldByName("JOBNO").AsString());
}

// Steps in a fixed order: forget the old order, find the new one, check the home currency, then
// show. Each early exit hides the pages and leaves loaded_ empty.
void TfrmSalesOrderInquiry::LoadOrder(const std::string& orderNo) {
  btnLoad->SetEnabled(false);
  loaded_.clear();
  if (base::Trim(orderNo).empty()) {
    ShowHeaderAndPages(false);
    return;
  }
  if (!qryJobs_.Active()) qryJobs_.Open();
  // Besides testing the number, Locate makes its row current, and the steps below and ShowTab
  // depend on that cursor.
  if (!qryJobs_.Locate("JOBNO", base::Variant(orderNo))) {
    ShowHeaderAndPages(false);
    ui::MessageDlg("Sorry - '" + orderNo + "' is not a valid Sales Order No.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  const std::string home = core::TFXUtils::GetDefaultCurrencyCode();
  if (home.empty()) {
    ShowHeaderAndPages(false);
    // Thrown before loaded_ is set, so the links and page changes stay inactive after the error.
    throw core::EVyxError("The Home Currency has not yet been selected.");
  }
  // Taken from the list's row instead of the argument, so later calls use the number as the list
  // holds it.
  loaded_ = CurrentListOrderNo();
  const std::string type = base::Trim(qryJobs_.FieldByName("JOBTYPE").AsString());
  ShowHeaderAndPages(true);
  // Which pages appear depends on the settings of the order's job type, so this is worked out
  // again for each order.
  tsOutputs->SetTabVisible(core::TJobUtils::GetJobTypeInvoiceFormat(type) == "To-Stock");
  tsJobCosts->SetTabVisible(core::TJobUtils::GetJobTypeClassGroup(type) != "Sales Orders");
  tsRouting->SetTabVisible(core::TJobUtils::JobTypeUsesStages(type));
  tsShipments->SetTabVisible(core::TJobUtils::JobTypeUsesShipping(type));
  tsInvoices->SetTabVisible(core::TJobUtils::GetJobTypeInvBasis(type) == "Actual Qty");
  PageControl4->SetActivePage(tsStatus);
  // Called directly because the Status page may already be the active one, in which case no page
  // change would come to fill it.
  ShowTab(tsStatus);
  LoadDocuments();
  const std::string code = core::TJobUtils::GetJobCurCode(loaded_);
  // An order without a currency code counts as being in the home currency. With USD at home, an
  // empty code or \"usd\" keeps the panel hidden and \"EUR\" shows it.
  const bool foreign = !code.empty() && !base::SameText(code, home);
  pnlFX->SetVisible(foreign);
  if (foreign)
    core::TFXUtils::ShowFXInfoPanel(code, home, 0, "(current rates)", pnlFX, lblFXCode, lblFXDescription, lblFXRate,
                                    lblFXInverse, lblFXNote, nullptr);
}

// Creates the form on the first visit to its page and docks it in the panel; later visits show the
// same form again. The reference parameter lets it store the new form in the member.
template <class T>
T* TfrmSalesOrderInquiry::DockedTab(T*& tab, ui::TPanel* panel) {
  if (!tab) {
    tab = ui::Create<T>(this);  // goes with the inquiry, whichever of the two the program frees first
    coreui::DockFormInPanel(tab, *panel, true);
  } else {
    tab->Show();
  }
  return tab;
}

// Fills the page for the list's current order. The three docked forms load again at each visit;
// sheets without a branch here are left as they are.
void TfrmSalesOrderInquiry::ShowTab(ui::TTabSheet* sheet) {
  const std::string orderNo = CurrentListOrderNo();
  if (sheet == tsStatus) DockedTab(StatusTab, pnlStatus)->ShowOrder(orderNo);
  else if (sheet == tsShipments) DockedTab(ShipmentTab, pnlShipments)->ShowOrder(orderNo);
  else if (sheet == tsInvoices) DockedTab(InvoiceTab, pnlInvoices)->ShowOrder(orderNo);
  else if (sheet == tsBatchHistory) {
    if (!BatchHistory) {
      BatchHistory = jobs::TFrmJobNoIssPrint::CreateForOrders(this);
      BatchHistory->SetBorderStyle(ui::TFormBorderStyle::bsNone);
      BatchHistory->SetParent(tsBatchHistory);
      BatchHistory->SetAlign(ui::TAlign::alClient);
      BatchHistory->SetVisible(true);
    }
    // The batch page is reloaded just when its number differs, so going back to it for the same
    // order keeps what it shows.
    if (orderNo.empty()) BatchHistory->Clear();
    else if (BatchHistory->Number() != orderNo) BatchHistory->SetNumber(orderNo);
  }
}

void TfrmSalesOrderInquiry::PageControl4Change() {
  // Without a loaded order the list's cursor still stands on some row, and its data must not be
  // shown.
  if (loaded_.empty()) return;
  ShowTab(PageControl4->ActivePage());
}

void TfrmSalesOrderInquiry::LoadDocuments() {
  // The key is the number in the edit; loaded_ is used when the edit is blank.
  docs_->SetRecordKey(base::Trim(edtOrderNo->Text()).empty() ? loaded_ : base::Trim(edtOrderNo->Text()));
  docs_->ApplySummaryColumns(*gridJobDocs);
  btnViewDoc->SetEnabled(docs_->GetListQuery().Active() && !docs_->GetListQuery().IsEmpty());
}

void TfrmSalesOrderInquiry::btnViewDocClick() {
  // Tested again here because a double click on the grid also ends up here and isn't held back by
  // the disabled button.
  if (docs_->GetListQuery().Active() && !docs_->GetListQuery().IsEmpty()) docs_->ViewDocument();
}

void TfrmSalesOrderInquiry::btnLoadClick() { LoadOrder(base::Trim(edtOrderNo->Text())); }

void TfrmSalesOrderInquiry::btnLookupByInvoiceClick() {
  if (InvoiceLookup->Popup() != ui::mrOk) return;
  const std::string orderNo = InvoiceLookup->GetChosenOrderNo();
  // An empty number is ignored, so the order on view stays as it was.
  if (orderNo.empty()) return;
  edtOrderNo->SetText(orderNo);
  // When the read-only copy covers the edit, it must change as well, or the old number would stay
  // on view above the new order.
  if (edtOrderNoRO->Visible()) edtOrderNoRO->SetText(orderNo);
  LoadOrder(orderNo);
}

void TfrmSalesOrderInquiry::btnLinkClick() { coreui::PopupMenuBelowControl(btnLinks, pmLinks); }

void TfrmSalesOrderInquiry::SalesOrders1Click() {
  // Uses the loaded order, not the edit's text, which may hold a number that is typed but not
  // loaded.
  if (!loaded_.empty()) coreui::TVyxFormLinker::ShowSalesOrders(loaded_);
}

void TfrmSalesOrderInquiry::OrderPicking1Click() {
  if (!loaded_.empty()) coreui::TVyxFormLinker::ShowOrderPickingInMode(loaded_, 0);
}

}  // namespace sales
