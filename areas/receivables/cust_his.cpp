/*
 * Shows one customer's past dealings in one window (printed invoices, sent mails, notes) and its
 * aged balance with unused deposits in another. Both windows work alike: a static Show method
 * brings an open instance forward or creates one, Load runs the queries for the customer name and
 * then dresses the grid columns, and closing frees the form. The queries are form members feeding
 * read-only grids through data sources, so the destructors unhook the grids before those members
 * go. In the history window, moving through the mail or note rows drives the preview controls, and
 * the active tab decides what can be printed or exported. Other screens reach both windows through
 * the two procedures registered at the end.
 */
#include "areas/receivables/cust_his.h"

#include "areas/receivables/invoice_print.h"
#include "areas/shell/mainwin/app_main.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_utils.h"
#include "core/ui/dialogs/mail_attachments.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/sales/customer_hooks.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"

namespace receivables {

namespace {

// The grid keeps a pointer to the caller's data source, which here is a form member, so each
// form's destructor sets it back to null. The owner passed in is the form, while the parent
// decides where the grid is laid out.
ui::TDBGrid* MakeGrid(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, db::TDataSource& source,
                      ui::TAlign align = ui::TAlign::alClient) {
  auto* grid = ui::Create<ui::TDBGrid>(owner);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(align);
  grid->ReadOnly = true;
  grid->SetDataSource(&source);
  return grid;
}

// Closes first so that a form can be loaded again. The SQL text must contain a :CUST parameter and
// has to be assigned before ParamByName can find it.
void Open(db::TQuery& query, const std::string& sql, const std::string& customer) {
  query.Close();
  query.SetDatabase(core::TDMVyx::GetJobDatabase());
  query.SQL = sql;
  query.ParamByName("CUST").Value = base::Variant(customer);
  query.Open();
}

// A field without a column is skipped silently, so renaming a field in the SELECT loses its
// caption or its hiding without any error.
void ColumnCaption(ui::TDBGrid& grid, const std::string& field, const std::string& caption, bool visible = true) {
  if (ui::TGridColumn* column = grid.ColumnByFieldName(field)) {
    column->SetCaption(caption);
    column->SetVisible(visible);
  }
}

// The number format comes from the decimal settings, which are loaded again on each call; like
// ColumnCaption, it ignores a missing column.
void MoneyColumn(ui::TDBGrid& grid, const std::string& field) {
  if (ui::TGridColumn* column = grid.ColumnByFieldName(field)) core::LoadDecimalSettings().SetHomeCurrencyFormat(column);
}

}  // namespace

// ---- Customer history

TfrmCustHis::TfrmCustHis(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  // The constructor builds controls and wiring but opens no query; until Load runs, the form has
  // no customer and its grids have no rows.
  SetName("frmCustHis");
  SetCaption("Customer History");
  SetBounds(0, 0, 900, 560);
  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 110);
  btnPrint = coreui::MakeButton(this, buttons, "btnPrint", "Re-P&rint Inv", "Print the Invoice", 6, 8, 96);
  bbnPrintList = coreui::MakeButton(this, buttons, "bbnPrintList", "Out&put", "Output from List", 6, 40, 96);
  bbnOk = coreui::MakeButton(this, buttons, "bbnOk", "&Ok", "", 6, 72, 96);
  btnPrint->OnClick = [this](ui::TComponent*) { btnPrintClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  bbnOk->OnClick = [this](ui::TComponent*) { Close(); };
  pcHistory = coreui::MakePageControl(this, this, "pcHistory");
  tsInvoices = pcHistory->AddPage("Invoices", "tsInvoices");
  tsEmails = pcHistory->AddPage("Emails", "tsEmails");
  tsNotes = pcHistory->AddPage("Notes", "tsNotes");
  // Switching tabs has to re-evaluate the print button, since re-printing works from the invoice
  // grid alone.
  pcHistory->OnChange = [this](ui::TComponent*) { UpdateButtons(); };
  dsInvoices.SetDataSet(&qryInvoices);
  dsEmails.SetDataSet(&qryEmails);
  dsNotes.SetDataSet(&qryNotes);
  grdInvoices = MakeGrid(this, tsInvoices, "grdInvoices", dsInvoices);
  // The Emails page is stacked: 200 pixels of mail list, 118 of header lines, and the body viewer
  // fills what is left. Both top panels are created in that order, ahead of the client-aligned
  // viewer.
  auto* mailHead = coreui::MakePanel(this, tsEmails, "pnlMailHead", ui::TAlign::alTop, 200);
  grdEmails = MakeGrid(this, mailHead, "grdEmails", dsEmails);
  auto* mailInfo = coreui::MakePanel(this, tsEmails, "pnlMailInfo", ui::TAlign::alTop, 118);
  lblFrom = coreui::MakeLabel(this, mailInfo, "lblFrom", "", 8, 6, 560);
  lblSubject = coreui::MakeLabel(this, mailInfo, "lblSubject", "", 8, 28, 560);
  lblDate = coreui::MakeLabel(this, mailInfo, "lblDate", "", 8, 50, 560);
  lblTo = coreui::MakeLabel(this, mailInfo, "lblTo", "", 8, 72, 560);
  lblCc = coreui::MakeLabel(this, mailInfo, "lblCc", "", 8, 94, 560);
  btnAttachments = coreui::MakeButton(this, mailInfo, "btnAttachments", "Attachments", "", 580, 12, 110);
  // Stays hidden until ShowCurrentMail finds attachments for the current mail.
  btnAttachments->SetVisible(false);
  pmAttachments = ui::Create<ui::TPopupMenu>(this);
  pmAttachments->SetName("pmAttachments");
  // The menu's items are not built here; ShowCurrentMail fills it for the current row, so the
  // click just has to drop it down.
  btnAttachments->OnClick = [this](ui::TComponent*) { coreui::PopupMenuBelowControl(btnAttachments, pmAttachments); };
  hvBody = ui::Create<ui::THtmlEditor>(this);
  hvBody->SetName("hvBody");
  hvBody->SetParent(tsEmails);
  hvBody->SetAlign(ui::TAlign::alClient);
  hvBody->SetReadOnly(true);
  memNote = ui::Create<ui::TMemo>(this);
  memNote->SetName("memNote");
  memNote->SetParent(tsNotes);
  memNote->SetAlign(ui::TAlign::alBottom);
  memNote->SetHeight(120);
  memNote->SetReadOnly(true);
  grdNotes = MakeGrid(this, tsNotes, "grdNotes", dsNotes);
  // Hooked up after the labels, the viewer and the menu exist, because ShowCurrentMail writes to
  // all of them.
  qryEmails.AfterScroll = [this](db::TDataSet&) { ShowCurrentMail(); };
  // Reading NOTES needs a current row, so an empty list clears the memo instead.
  qryNotes.AfterScroll = [this](db::TDataSet& d) { memNote->SetText(d.IsEmpty() ? "" : d.FieldByName("NOTES").AsString()); };
  // Nobody keeps a pointer to the form that ShowCustHistory creates, so closing must free it
  // rather than hide it.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
}

// The order matters. The scroll handlers go first, so that closing a query cannot call back into
// controls during teardown. The grids are then detached because the queries and data sources are
// members, destroyed before the base class part of the form, to which the grids belong as owned
// components.
TfrmCustHis::~TfrmCustHis() {
  qryEmails.AfterScroll = nullptr;
  qryNotes.AfterScroll = nullptr;
  for (ui::TDBGrid* grid : {grdInvoices, grdEmails, grdNotes}) grid->SetDataSource(nullptr);
  for (db::TQuery* q : {&qryInvoices, &qryEmails, &qryNotes}) q->Close();
}

// When ActivateInstance reports an open window, nothing is created or loaded. For a new one, Load
// comes before Show so the window appears with its data and caption in place.
void TfrmCustHis::ShowCustHistory(const std::string& customerName) {
  if (coreui::TVyxForm::ActivateInstance<TfrmCustHis>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmCustHis>();
  form->Load(customerName);
  coreui::CenterFormOnMainForm(form);
  form->Show();
}

// Each query is opened before its columns are captioned. The name is also kept in CustomerName,
// which the export headings use later.
void TfrmCustHis::Load(const std::string& customerName) {
  CustomerName = customerName;
  SetCaption("History for " + customerName);
  // The left join keeps invoices whose job row is missing; their PO number is then null. Invoices
  // in any status other than 'Printed' are left out.
  Open(qryInvoices,
       "select I.JOBNO, J.PONUMBER, I.INVUNINO, I.SUBNO, I.REFNO, I.INVDATE, I.DUEDATE, I.TAX, I.NETT, I.AMOUNT, "
       "I.SERNO, I.PERCENT from INVOICE I left join JOBS J on J.JOBNO = I.JOBNO where I.CUSTNAME = :CUST and "
       "I.STATUS = 'Printed' order by I.INVDATE desc",
       customerName);
  // The setting picks which of two number columns is seen: "T" shows INVUNINO and hides SUBNO, any
  // other value does the reverse. Both stay in the query, as btnPrintClick reads INVUNINO even
  // while its column is hidden.
  const bool byNumber = core::GetSetupString("DEFAULTINV") == "T";
  ColumnCaption(*grdInvoices, "JOBNO", "SO No.");
  ColumnCaption(*grdInvoices, "PONUMBER", "PO No.");
  ColumnCaption(*grdInvoices, "INVUNINO", "Invoice No", byNumber);
  ColumnCaption(*grdInvoices, "SUBNO", "Sub No", !byNumber);
  ColumnCaption(*grdInvoices, "REFNO", "REFNO", false);
  ColumnCaption(*grdInvoices, "INVDATE", "Invoice Date");
  ColumnCaption(*grdInvoices, "DUEDATE", "Due Date");
  ColumnCaption(*grdInvoices, "TAX", "TAX", false);
  ColumnCaption(*grdInvoices, "NETT", "NETT", false);
  ColumnCaption(*grdInvoices, "AMOUNT", "Amount");
  MoneyColumn(*grdInvoices, "AMOUNT");
  // The footer shows a count of the rows, placed under the JOBNO column.
  if (ui::TGridColumn* first = grdInvoices->ColumnByFieldName("JOBNO")) first->FooterKind = ui::TSummaryKind::skCount;
  // Lists mail that was sent, not received, and neither deleted nor flagged HASIMPORT, newest
  // first.
  Open(qryEmails,
       "select PRIORITY, ATTACHED, CREATETIME, SUBJECT, FROMNAME, MAILBODY, RECIPIENTS, CCTO, FOLDERID from "
       "MAILFILES_CUST where CUSTNAME = :CUST and RECEIVED = 'F' and SENT = 'T' and DELETED = 'F' and HASIMPORT = "
       "'F' order by CREATETIME desc",
       customerName);
  ColumnCaption(*grdEmails, "PRIORITY", "!");
  ColumnCaption(*grdEmails, "ATTACHED", "@");
  ColumnCaption(*grdEmails, "CREATETIME", "Creation Time");
  ColumnCaption(*grdEmails, "SUBJECT", "Subject");
  ColumnCaption(*grdEmails, "FROMNAME", "From Name");
  // These fields are hidden, not dropped: ShowCurrentMail reads the body, recipients and copy list
  // from the current row. The field name doubles as the caption because it is never seen.
  for (const char* hidden : {"MAILBODY", "RECIPIENTS", "CCTO", "FOLDERID"}) ColumnCaption(*grdEmails, hidden, hidden, false);
  // JOBNOTES is narrowed by SOURCE as well as REFERENCE, so a note from another source whose
  // reference equals the customer name is not listed.
  Open(qryNotes,
       "select NOTETYPE, NOTECODE, CDATE, DESCRIP, NDATE, NOTES, STATUS from JOBNOTES where SOURCE = 'Customer' and "
       "REFERENCE = :CUST order by CDATE desc",
       customerName);
  ColumnCaption(*grdNotes, "NOTETYPE", "Note Type");
  if (ui::TGridColumn* type = grdNotes->ColumnByFieldName("NOTETYPE")) type->FooterKind = ui::TSummaryKind::skCount;
  ColumnCaption(*grdNotes, "NOTECODE", "Analysis Code");
  ColumnCaption(*grdNotes, "CDATE", "Creation Date");
  ColumnCaption(*grdNotes, "DESCRIP", "Description");
  ColumnCaption(*grdNotes, "NDATE", "Action Date");
  ColumnCaption(*grdNotes, "NOTES", "Notes");
  ColumnCaption(*grdNotes, "STATUS", "Status");
  // Fills the memo and the mail preview for the first rows directly, so they do not depend on a
  // scroll event having fired during opening.
  memNote->SetText(qryNotes.IsEmpty() ? "" : qryNotes.FieldByName("NOTES").AsString());
  ShowCurrentMail();
  UpdateButtons();
}

// Refreshes the whole mail preview from the current row. With the query closed or empty, row is
// false and the body and labels are blanked, so nothing of an earlier mail stays behind.
void TfrmCustHis::ShowCurrentMail() {
  const bool row = qryEmails.Active() && !qryEmails.IsEmpty();
  // The stored body passes through SafeMailBodyHtml before it reaches the viewer; keep that step
  // when changing how mails are shown.
  hvBody->SetHtml(row ? coreui::SafeMailBodyHtml(qryEmails.FieldByName("MAILBODY").AsString()) : std::string());
  lblFrom->SetCaption(row ? "From: " + qryEmails.FieldByName("FROMNAME").AsString() : std::string());
  lblSubject->SetCaption(row ? "Subject: " + qryEmails.FieldByName("SUBJECT").AsString() : std::string());
  // The pointer is null when there is no row, and the caption below tests row before using it. A
  // mail with a null CREATETIME shows "Date: " with nothing after it.
  const db::TField* created = row ? &qryEmails.FieldByName("CREATETIME") : nullptr;
  lblDate->SetCaption(!row ? std::string()
                           : "Date: " + (created->IsNull() ? std::string() : base::ShortDateTimeText(created->AsDateTime())));
  lblTo->SetCaption(row ? "To: " + qryEmails.FieldByName("RECIPIENTS").AsString() : std::string());
  lblCc->SetCaption(row ? "Cc: " + qryEmails.FieldByName("CCTO").AsString() : std::string());
  // Runs for every row change, replacing the Attachments list; an empty result hides the button.
  Attachments = coreui::FillMailAttachmentMenu(qryEmails, shell::TEmailUtils::GetAttachmentFolder(), *pmAttachments);
  btnAttachments->SetVisible(!Attachments.empty());
}

void TfrmCustHis::UpdateButtons() { btnPrint->SetEnabled(pcHistory->ActivePage() == tsInvoices); }

// The page and the row are checked again here, as the button's enabled state follows the tab alone
// and stays on for a customer with no invoices.
void TfrmCustHis::btnPrintClick() {
  if (pcHistory->ActivePage() != tsInvoices || !qryInvoices.Active() || qryInvoices.IsEmpty()) return;
  TfrmInvoicePrint::PrintInvoice(false, qryInvoices.FieldByName("JOBNO").AsString(), false, false, false, "frmCustHis",
                                 qryInvoices.FieldByName("INVUNINO").AsString(), false,
                                 qryInvoices.FieldByName("SERNO").AsFloat());
}

// The first argument of ShowGridOutputMenu differs by page, giving invoices and notes separate
// names. The heading band is added once and its caption rewritten on later clicks, so repeated
// exports do not pile up bands.
void TfrmCustHis::bbnPrintListClick() {
  ui::TTabSheet* page = pcHistory->ActivePage();
  if (page == tsInvoices) {
    if (grdInvoices->BandCount() == 0) grdInvoices->AddBand("");
    grdInvoices->Bands(0).Caption = "Invoice for (" + CustomerName + ")";
    coreui::ShowGridOutputMenu("CustomerInvoiceList", grdInvoices, bbnPrintList);
  } else if (page == tsNotes) {
    if (grdNotes->BandCount() == 0) grdNotes->AddBand("");
    grdNotes->Bands(0).Caption = "Activity Notes for (" + CustomerName + ")";
    coreui::ShowGridOutputMenu("CustomerActivityNotes", grdNotes, bbnPrintList);
  } else {
    // The Emails page passes no grid, just the form's name.
    coreui::ShowGridOutputMenu(Name(), nullptr, bbnPrintList);
  }
}

// ---- Customer balance

TfrmCustBalance::TfrmCustBalance(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCustBalance");
  SetCaption("Customer Balance");
  SetBounds(0, 0, 640, 360);
  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  BitBtnOK = coreui::MakeButton(this, buttons, "BitBtnOK", "&OK", "", 540, 8);
  BitBtnOK->OnClick = [this](ui::TComponent*) { Close(); };
  bbnPrintList = coreui::MakeButton(this, buttons, "bbnPrintList", "Out&put  ", "Output from the List", 8, 8);
  // The export covers the deposits grid; the aging row is not part of it. The band is reused on
  // later clicks, as in the history window.
  bbnPrintList->OnClick = [this](ui::TComponent*) {
    if (grdDeposits->BandCount() == 0) grdDeposits->AddBand("");
    grdDeposits->Bands(0).Caption = base::Trim(CustomerName) + " Deposits";
    coreui::ShowGridOutputMenu("CUSTBALANCE", grdDeposits, bbnPrintList);
  };
  auto* aging = coreui::MakePanel(this, this, "pnlAging", ui::TAlign::alTop, 90);
  coreui::MakeLabel(this, aging, "lblAging", "Aging by Invoice Date", 8, 4, 200);
  dsAging.SetDataSet(&qryAging);
  dsDeposits.SetDataSet(&qryDeposits);
  // The grid takes the lower 60 of the panel's 90 pixels, leaving 30 at the top for the aging
  // label.
  grdAging = MakeGrid(this, aging, "grdAging", dsAging, ui::TAlign::alBottom);
  grdAging->SetHeight(60);
  coreui::MakeLabel(this, this, "lblDeposits", "Existing Deposits", 8, 96, 200)->SetAlign(ui::TAlign::alTop);
  grdDeposits = MakeGrid(this, this, "grdDeposits", dsDeposits);
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
}

// Detaches the grids before the member queries and data sources are destroyed, for the same reason
// as in the history form; there are no scroll handlers to clear here.
TfrmCustBalance::~TfrmCustBalance() {
  for (ui::TDBGrid* grid : {grdAging, grdDeposits}) grid->SetDataSource(nullptr);
  qryAging.Close();
  qryDeposits.Close();
}

void TfrmCustBalance::ShowCustomerBalance(const std::string& customerName) {
  if (coreui::TVyxForm::ActivateInstance<TfrmCustBalance>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmCustBalance>();
  form->Load(customerName);
  form->Show();
}

// The aging query is set up by hand because it takes six parameters and no :CUST, which the Open
// helper would require; the deposits query goes through Open.
void TfrmCustBalance::Load(const std::string& customerName) {
  CustomerName = customerName;
  SetCaption("Balance for (" + customerName + ")");
  // One row, of zeros when nothing is open: the customer's open items as of today, aged by invoice date in
  // periods of 30, 60 and 90 days.
  qryAging.Close();
  qryAging.SetDatabase(core::TDMVyx::GetJobDatabase());
  // An aggregate without GROUP BY returns one row even when the procedure yields none, but its
  // sums are then null, which coalesce turns into 0.
  qryAging.SQL =
      "select coalesce(sum(A.AGEDAMT_CURRENT), 0) AGEDAMT_CURRENT, coalesce(sum(A.AGEDAMT_1), 0) AGEDAMT_1, "
      "coalesce(sum(A.AGEDAMT_2), 0) AGEDAMT_2, coalesce(sum(A.AGEDAMT_3), 0) AGEDAMT_3, "
      "coalesce(sum(A.AGEDAMT_4), 0) AGEDAMT_4, coalesce(sum(A.OPENAMOUNT), 0) OPENAMOUNT "
      "from AR_AGING_DETAIL(:THISCUST, :ASOFDATE, :AGEBY, :AGEMAX1, :AGEMAX2, :AGEMAX3) A";
  qryAging.ParamByName("THISCUST").SetAsString(customerName);
  qryAging.ParamByName("ASOFDATE").SetAsDate(base::Date());
  qryAging.ParamByName("AGEBY").SetAsString("I");
  // The three limits are repeated as fixed text in the column captions below, so change both
  // together: with 45 instead of 30, "0-30 days" and "31-60 days" would be wrong.
  qryAging.ParamByName("AGEMAX1").SetAsInteger(30);
  qryAging.ParamByName("AGEMAX2").SetAsInteger(60);
  qryAging.ParamByName("AGEMAX3").SetAsInteger(90);
  qryAging.Open();
  ColumnCaption(*grdAging, "AGEDAMT_CURRENT", "Current", false);
  ColumnCaption(*grdAging, "AGEDAMT_1", "0-30 days");
  ColumnCaption(*grdAging, "AGEDAMT_2", "31-60 days");
  ColumnCaption(*grdAging, "AGEDAMT_3", "61-90 days");
  ColumnCaption(*grdAging, "AGEDAMT_4", "91+ days");
  // The balance is the procedure's own OPENAMOUNT total, not a sum of the visible columns; the
  // Current amount is fetched but hidden.
  ColumnCaption(*grdAging, "OPENAMOUNT", "Balance");
  for (const char* f : {"AGEDAMT_CURRENT", "AGEDAMT_1", "AGEDAMT_2", "AGEDAMT_3", "AGEDAMT_4", "OPENAMOUNT"})
    MoneyColumn(*grdAging, f);
  // Lists deposits that still have money left, oldest first. Null amounts count as 0: 500
  // deposited, 200 applied and 50 returned leaves 250 and is listed, while 500 deposited and 500
  // applied leaves 0 and is not. Reversed deposits are excluded whatever remains. The subtraction
  // appears twice, in the column and in the filter, and both must stay the same.
  Open(qryDeposits,
       "select DEPOSITDATE, DEPOSITREF, DEPOSITAMOUNT, coalesce(DEPOSITAMOUNT, 0) - coalesce(APPLIEDAMOUNT, 0) - "
       "coalesce(RETURNAMOUNT, 0) REMAINING from CUSTDEPOSIT where CUSTNAME = :CUST and CUDP_REVERSED = 'F' and "
       "coalesce(DEPOSITAMOUNT, 0) - coalesce(APPLIEDAMOUNT, 0) - coalesce(RETURNAMOUNT, 0) > 0 order by DEPOSITDATE",
       customerName);
  ColumnCaption(*grdDeposits, "DEPOSITDATE", "Deposit Date");
  ColumnCaption(*grdDeposits, "DEPOSITREF", "Reference");
  ColumnCaption(*grdDeposits, "DEPOSITAMOUNT", "Deposit Amount");
  ColumnCaption(*grdDeposits, "REMAINING", "Remaining ");
  MoneyColumn(*grdDeposits, "DEPOSITAMOUNT");
  MoneyColumn(*grdDeposits, "REMAINING");
}

// Hands the two windows to the shared UI layer as callbacks, so screens there can open them
// without depending on this area. It has to run before such a screen uses the hooks.
void InstallCustomerHistory() {
  coreui::SetShowCustHistoryProc([](const std::string& customer) { TfrmCustHis::ShowCustHistory(customer); });
  coreui::SetShowCustBalanceProc([](const std::string& customer) { TfrmCustBalance::ShowCustomerBalance(customer); });
}

}  // namespace receivables
