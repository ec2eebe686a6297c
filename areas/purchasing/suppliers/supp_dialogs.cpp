/*
 * Builds a supplier chooser, a list of a supplier's contacts and a supplier's history, each kept
 * to a single open instance. A static entry method creates the form and loads it, and handlers
 * wired in the constructor do the rest. The caller gets either a returned result or a name written
 * into the open purchase screen. The chooser and the contact list run modally and are freed by
 * their entry method; the history runs beside other windows and frees itself on closing. Contacts
 * and history read the job database through queries held by the form, so their destructors unhook
 * the grids first.
 */
#include "areas/purchasing/suppliers/supp_dialogs.h"

#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/shell/mainwin/app_main.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/dialogs/mail_attachments.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// The grid fills its parent and only displays. It stays tied to the source it is given, so a form
// that holds the source as a member has to detach the grid in its destructor.
ui::TDBGrid* MakeGrid(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, db::TDataSource& source) {
  auto* grid = ui::Create<ui::TDBGrid>(owner);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(ui::TAlign::alClient);
  grid->ReadOnly = true;
  grid->SetDataSource(&source);
  return grid;
}

// A field without a column is skipped without an error. Because visible defaults to true, naming a
// column here also shows it again if it was hidden, which the contact list relies on.
void ColumnCaption(ui::TDBGrid& grid, const std::string& field, const std::string& caption, bool visible = true) {
  if (ui::TGridColumn* column = grid.ColumnByFieldName(field)) {
    column->SetCaption(caption);
    column->SetVisible(visible);
  }
}

// The statement passed in must contain the parameter :SUPP. The query is closed before its
// database and text change, so the same query can be loaded again for another supplier.
void OpenOnJobData(db::TQuery& query, const std::string& sql, const std::string& supplier) {
  query.Close();
  query.SetDatabase(core::TDMVyx::GetJobDatabase());
  query.SQL = sql;
  query.ParamByName("SUPP").Value = base::Variant(supplier);
  query.Open();
}


}  // namespace

// ---- supplier picker ------------------------------------------------------------------------------

TfrmSelectSupplier::TfrmSelectSupplier(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSelectSupplier");
  SetCaption("Select Supplier");
  SetBounds(0, 0, 380, 120);
  SetPosition(ui::TPosition::poMainFormCenter);
  coreui::MakeLabel(this, this, "lblSupplier", "Supplier", 12, 18, 60);
  edtSupplier = ui::Create<ui::TButtonEdit>(this);
  edtSupplier->SetName("edtSupplier");
  edtSupplier->SetParent(this);
  edtSupplier->SetBounds(80, 14, 280, 24);
  edtSupplier->OnButtonClick = [this](ui::TComponent*, int) { edtSupplierButtonClick(); };
  btnSelect = coreui::MakeButton(this, this, "btnSelect", "&Select", "", 184, 60);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 276, 60);
  btnSelect->SetDefault(true);
  btnCancel->SetCancel(true);
  btnSelect->OnClick = [this](ui::TComponent*) { btnSelectClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) {
    Result = {};
    SetModalResult(ui::mrCancel);
  };
}

void TfrmSelectSupplier::edtSupplierButtonClick() {
  // The lookup window is created at the first click and owned by the form, so later clicks reuse
  // it. A popup closed without OK leaves the text in the box alone.
  if (!SupplierLookup) SupplierLookup = ui::Create<coreui::TFrmPopDrpSuppActiveOnly>(this);
  if (SupplierLookup->Popup() == ui::mrOk) edtSupplier->SetText(SupplierLookup->GetSupplierName());
}

void TfrmSelectSupplier::btnSelectClick() {
  // The name is trimmed but not looked up, so typed text comes back as it stands: " North " is
  // returned as "North".
  const std::string name = base::Trim(edtSupplier->Text());
  if (name.empty()) {
    ui::MessageDlg("A Supplier must be selected.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  Result = {true, name};
  SetModalResult(ui::mrOk);
}

// Runs the dialog and waits. The name given is only the starting text of the box. If a picker is
// already open it is activated and this call returns Selected = false, the same answer as a
// cancel, so callers must test Selected before using the name.
TSelectSupplierResult TfrmSelectSupplier::Execute(const std::string& supplierName) {
  if (coreui::TVyxForm::ActivateInstance<TfrmSelectSupplier>()) return {};
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmSelectSupplier>();
  form->edtSupplier->SetText(supplierName);
  form->ShowModal();
  // Result is copied before Free destroys the form. Any modal result other than mrOk gives an
  // empty answer.
  TSelectSupplierResult result = form->ModalResult() == ui::mrOk ? form->Result : TSelectSupplierResult{};
  form->Free();
  return result;
}

// ---- contact picker -------------------------------------------------------------------------------

TfrmSupplierContacts::TfrmSupplierContacts(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSupplierContacts");
  SetCaption("Supplier Contacts");
  SetBounds(0, 0, 640, 320);
  SetPosition(ui::TPosition::poMainFormCenter);
  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 36);
  btnSelect = coreui::MakeButton(this, buttons, "btnSelect", "&Select", "", 448, 6);
  btnCancel = coreui::MakeButton(this, buttons, "btnCancel", "&Cancel", "", 540, 6);
  btnCancel->SetCancel(true);
  btnSelect->OnClick = [this](ui::TComponent*) { btnSelectClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  dsContacts.SetDataSet(&qryContacts);
  grdContacts = MakeGrid(this, this, "grdContacts", dsContacts);
  grdContacts->OnDblClick = [this](ui::TComponent*) { btnSelectClick(); };
}

// C++ destroys the members before the base class, while the grid is a component owned by the form,
// so it could outlive the data source it points to. Detaching it first prevents that.
TfrmSupplierContacts::~TfrmSupplierContacts() { grdContacts->SetDataSource(nullptr); }

void TfrmSupplierContacts::Load(const std::string& supplierName) {
  qryContacts.Close();
  qryContacts.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryContacts.SQL = "Select * from scontacts where suppname = :id  order by UNIQNO";
  qryContacts.ParamByName("id").Value = base::Variant(supplierName);
  qryContacts.Open();
  // The query selects every column of scontacts, so all grid columns are hidden first and the
  // seven wanted ones are then shown by ColumnCaption. A column added to the table later stays
  // hidden.
  for (int i = 0; i < grdContacts->ColumnCount(); ++i) grdContacts->Columns(i)->SetVisible(false);
  const std::pair<const char*, const char*> shown[] = {{"CPOSITION", "Contact Type"}, {"CONTNAME", "Name"},
                                                       {"DESCRIPT", "Description"}, {"PHONE", "Phone"},
                                                       {"FAX", "Fax"}, {"EMAIL", "Email"}, {"MOBILE", "Mobile"}};
  for (const auto& [field, caption] : shown) ColumnCaption(*grdContacts, field, caption);
}

// The chosen contact is not returned to the caller but written straight into the purchase screen,
// if one is open. With no contacts or no such screen nothing is written, and the window still
// closes with mrOk.
void TfrmSupplierContacts::btnSelectClick() {
  if (qryContacts.Active() && !qryContacts.IsEmpty())
    if (TfrmPurchase* po = coreui::TVyxForm::FindInstance<TfrmPurchase>())
      po->SetPOContact(qryContacts.FieldByName("CONTNAME").AsString());
  SetModalResult(ui::mrOk);
}

void TfrmSupplierContacts::ShowContacts(const std::string& supplierName) {
  if (coreui::TVyxForm::ActivateInstance<TfrmSupplierContacts>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmSupplierContacts>();
  form->Load(supplierName);
  form->ShowModal();
  form->Free();
}

// ---- attachments of a mail ------------------------------------------------------------------------

// ---- history --------------------------------------------------------------------------------------

TfrmSuppHis::TfrmSuppHis(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSuppHis");
  SetCaption("Supplier History");
  SetBounds(0, 0, 820, 520);
  SetPosition(ui::TPosition::poMainFormCenter);
  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 96);
  btnOutput = coreui::MakeButton(this, buttons, "btnOutput", "Out&put", "", 6, 8);
  btnClose = coreui::MakeButton(this, buttons, "btnClose", "Cl&ose", "", 6, 40);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  pcHistory = coreui::MakePageControl(this, this, "pcHistory");
  tsExpenses = pcHistory->AddPage("Expenses", "tsExpenses");
  tsEmails = pcHistory->AddPage("Emails", "tsEmails");
  tsNotes = pcHistory->AddPage("Notes", "tsNotes");
  dsExpenses.SetDataSet(&qryExpenses);
  dsEmails.SetDataSet(&qryEmails);
  dsNotes.SetDataSet(&qryNotes);
  grdExpenses = MakeGrid(this, tsExpenses, "grdExpenses", dsExpenses);
  grdNotes = MakeGrid(this, tsNotes, "grdNotes", dsNotes);

  auto* mailHead = coreui::MakePanel(this, tsEmails, "pnlMailHead", ui::TAlign::alTop, 200);
  grdEmails = MakeGrid(this, mailHead, "grdEmails", dsEmails);
  auto* mailInfo = coreui::MakePanel(this, tsEmails, "pnlMailInfo", ui::TAlign::alTop, 52);
  lblTo = coreui::MakeLabel(this, mailInfo, "lblTo", "", 8, 6, 560);
  lblCc = coreui::MakeLabel(this, mailInfo, "lblCc", "", 8, 28, 560);
  btnAttachments = coreui::MakeButton(this, mailInfo, "btnAttachments", "Attachments", "", 580, 12, 110);
  btnAttachments->SetVisible(false);
  pmAttachments = ui::Create<ui::TPopupMenu>(this);
  pmAttachments->SetName("pmAttachments");
  btnAttachments->OnClick = [this](ui::TComponent*) { coreui::PopupMenuBelowControl(btnAttachments, pmAttachments); };
  hvBody = ui::Create<ui::THtmlEditor>(this);
  hvBody->SetName("hvBody");
  hvBody->SetParent(tsEmails);
  hvBody->SetAlign(ui::TAlign::alClient);
  hvBody->SetReadOnly(true);
  // Moving to another mail redraws the addresses, body and attachment button. The handler captures
  // this, so the destructor has to clear it.
  qryEmails.AfterScroll = [this](db::TDataSet&) { ShowCurrentMail(); };
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
}

TfrmSuppHis::~TfrmSuppHis() {
  // Cleared first, so that nothing done to the queries during teardown can call back into a half
  // destroyed form.
  qryEmails.AfterScroll = nullptr;
  for (ui::TDBGrid* grid : {grdExpenses, grdEmails, grdNotes}) grid->SetDataSource(nullptr);
}

void TfrmSuppHis::Load(const std::string& supplierName) {
  SupplierName = supplierName;
  SetCaption("History for " + supplierName);
  // A null REVERSED counts as not reversed through COALESCE, while a null PAID fails the test PAID
  // = 'T' and drops the row.
  OpenOnJobData(qryExpenses,
                "SELECT PAYREF, ORDDATE, PDDATE, TOTAL, SUPPLIER, EXPENSEHEADNO EXPENSENO FROM EXPENSEPAID "
                "WHERE SUPPLIER = :SUPP AND PAID = 'T' AND COALESCE(REVERSED, 'F') <> 'T' ORDER BY PDDATE DESC",
                supplierName);
  ColumnCaption(*grdExpenses, "PAYREF", "Payment Ref");
  ColumnCaption(*grdExpenses, "ORDDATE", "Invoice Date");
  ColumnCaption(*grdExpenses, "PDDATE", "Paid Date");
  ColumnCaption(*grdExpenses, "TOTAL", "Total");
  ColumnCaption(*grdExpenses, "SUPPLIER", "Supplier", false);
  ColumnCaption(*grdExpenses, "EXPENSENO", "Expense No", false);
  // Only the displayed text changes; the query keeps the number. A null or empty total is shown as
  // a formatted zero.
  if (ui::TGridColumn* total = grdExpenses->ColumnByFieldName("TOTAL"))
    total->OnGetText = [this](ui::TGridColumn& c, int row, std::string& text) {
      base::Variant v = qryExpenses.ValueAt(row, *c.Field());
      text = core::LoadDecimalSettings().FormatMoney(true, v.IsNullOrEmpty() ? 0.0 : v.AsFloat());
    };
  grdExpenses->Bands(0).Caption = "Expenses for (" + supplierName + ")";
  OpenOnJobData(qryNotes,
                "SELECT NOTETYPE, NOTECODE, CDATE, DESCRIP FROM JOBNOTES WHERE SOURCE = 'Supplier' AND "
                "REFERENCE = :SUPP ORDER BY CDATE DESC",
                supplierName);
  ColumnCaption(*grdNotes, "NOTETYPE", "Note Type");
  ColumnCaption(*grdNotes, "NOTECODE", "Analysis Code");
  ColumnCaption(*grdNotes, "CDATE", "Creation Date");
  ColumnCaption(*grdNotes, "DESCRIP", "Description");
  grdNotes->Bands(0).Caption = "Activity Notes for (" + supplierName + ")";
  // MAILBODY, RECIPIENTS and CCTO are fetched although their columns are hidden below, because
  // ShowCurrentMail reads them from the current row.
  OpenOnJobData(qryEmails,
                "SELECT PRIORITY, ATTACHED, READED, SUBJECT, FROMNAME, MAILSIZE, CREATETIME, MAILBODY, RECIPIENTS, "
                "CCTO, FOLDERID FROM MAILFILES_SUPP WHERE SUPPNAME = :SUPP AND RECEIVED = 'F' AND SENT = 'T' AND "
                "DELETED = 'F' AND HASIMPORT = 'F' ORDER BY CREATETIME DESC",
                supplierName);
  ColumnCaption(*grdEmails, "PRIORITY", "!");
  ColumnCaption(*grdEmails, "ATTACHED", "@");
  ColumnCaption(*grdEmails, "READED", "Read");
  ColumnCaption(*grdEmails, "SUBJECT", "Subject");
  ColumnCaption(*grdEmails, "FROMNAME", "From");
  ColumnCaption(*grdEmails, "MAILSIZE", "Size");
  ColumnCaption(*grdEmails, "CREATETIME", "Created");
  for (const char* hidden : {"MAILBODY", "RECIPIENTS", "CCTO", "FOLDERID"}) ColumnCaption(*grdEmails, hidden, hidden, false);
  // The mail panel must match the new list even when it holds no mail, so this does not wait for a
  // scroll.
  ShowCurrentMail();
}

// With no current row the body and both address lines are blanked, so nothing of the previous mail
// stays behind. Old menu items and attachments are removed before refilling.
void TfrmSuppHis::ShowCurrentMail() {
  Attachments.clear();
  pmAttachments->Items()->Clear();
  const bool row = qryEmails.Active() && !qryEmails.IsEmpty();
  hvBody->SetHtml(row ? coreui::SafeMailBodyHtml(qryEmails.FieldByName("MAILBODY").AsString()) : std::string());
  lblTo->SetCaption(row ? "To: " + qryEmails.FieldByName("RECIPIENTS").AsString() : std::string());
  lblCc->SetCaption(row ? "Cc: " + qryEmails.FieldByName("CCTO").AsString() : std::string());
  Attachments = coreui::FillMailAttachmentMenu(qryEmails, shell::TEmailUtils::GetAttachmentFolder(), *pmAttachments);
  btnAttachments->SetVisible(!Attachments.empty());
}

void TfrmSuppHis::btnOutputClick() {
  ui::TTabSheet* page = pcHistory->ActivePage();
  ui::TDBGrid* grid = page == tsExpenses ? grdExpenses : page == tsNotes ? grdNotes : nullptr;
  coreui::ShowGridOutputMenu(page == tsExpenses ? "SupplierExpenseList" : "SupplierActivityNotes", grid, btnOutput);
}

// An open history window is only brought forward and keeps the supplier it shows. Otherwise a new
// one is loaded and shown, and the call returns without waiting for it to close.
void TfrmSuppHis::ShowHistory(const std::string& supplierName) {
  if (coreui::TVyxForm::ActivateInstance<TfrmSuppHis>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmSuppHis>();
  form->Load(supplierName);
  form->Show();
}

}  // namespace purchasing
