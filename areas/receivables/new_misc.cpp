/*
 * Records opening receivable balances, one invoice per number, for a chosen customer, and lets
 * them be posted or deleted on a two-page screen. The customer page feeds the invoice page:
 * choosing a customer copies that customer's stored balances into an in-memory table, where new
 * rows are typed. Nothing typed reaches the database until Update, which writes a closed job, its
 * operation, a single detail line and a misc invoice for a row inside one transaction. A row's
 * fromAR flag tells the two states apart: "T" is stored and locked against changes to its key
 * fields, anything else is still only in memory. Deleting a stored balance removes the same group
 * of records and is refused once a payment exists.
 */
#include "areas/receivables/new_misc.h"

#include <exception>

#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/jobs/job_operations.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/sales_invoice.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace receivables {

namespace {

// Called from catch blocks, where the first error still has to be reported. A rollback that fails
// as well is swallowed so that it cannot replace that error.
void RollbackQuietly() {
  try {
    core::RollbackQueryTransaction();
  } catch (const std::exception&) {
  }
}

// Takes over the form: it is released after a normal close and also when ShowModal throws, so the
// caller must not use the pointer afterwards.
void ShowFormModalFreed(ui::TForm* form) {
  try {
    form->ShowModal();
  } catch (...) {
    form->Release();
    // Rethrown unchanged, so the caller still sees the failure after the form has been released.
    throw;
  }
  form->Release();
}

}  // namespace

// Returns the text of the refusal, or an empty string when the number can be used. RowBeforePost
// turns a non-empty result into an exception that stops the row from being posted.
std::string CheckBegBalNumber(const std::string& number) {
  const std::string trimmed = base::Trim(number);
  if (trimmed.empty()) return "The invoice number cannot be blank.";
  // Both sides are upper-cased, so typing ab12 is refused when invoice AB12 exists.
  if (core::RoutineHasRow("select first 1 1 from INVOICE where upper(JOBNO) = :NO", {{"NO", base::UpperCase(number)}}))
    return "Sorry - The invoice number you have entered already exists.";
  // Posting inserts a JOBS row under this same number, so a number held by an ordinary job is
  // refused too.
  if (core::RoutineHasRow("select first 1 1 from JOBS where JOBNO = :NO", {{"NO", number}}))
    return "The invoice number has already been used as a job number.";
  return {};
}

// Writes in several steps without a transaction of its own, so the caller must have one open and
// roll it back if this throws, as bbnupClick does. The customer must be an existing CUSTNAME: both
// inserts select from CUST, and a name without a match would insert no row and raise no error.
void WriteBeginningBalance(const std::string& customer, const TBegBalRow& row) {
  const std::string home = core::TFXUtils::GetDefaultCurrencyCode();
  const double user = shell::TLoginUtils::GetCurrentUserNum();
  // The job is created already closed. The invoice date serves as creation and start date, the due
  // date as end and needed date. Address and contact fields are copied from the customer as they
  // are now, with the delivery name cut to 20 characters. The currency is the home currency at
  // rate 1.
  core::ExecRoutineSql(
      "insert into JOBS (JOBNO, JOBNAME, FIRSTNAME, LASTNAME, CUSTNAME, CUSTDELNAME, SCUSTNAME, DELNAME, CUSTADD1, "
      "CUSTADD2, CUSTADD3, CUSTADD4, CUSTACODE, CUSTSTATE, SCUSTADD1, SCUSTADD2, SCUSTADD3, SCUSTADD4, SCUSTACODE, "
      "SCUSTSTATE, DELADD1, DELADD2, DELADD3, DELADD4, DELACODE, DELSTATE, CONTACT, SOCONTACT, CUSTFAX, CUSTPHO, "
      "EMAIL, MOBILE, UFIELD1, UFIELD2, UFIELD3, CRETDATE, STARDATE, ENDDATE, NEEDDATE, TERMSDESC, DAYS, EOM, "
      "JOBSTATS, JOBTYPE, FIXED, ISMAIL, COMPGRP, TAXACTC, ADFIELD6, CURRATE, FCURRENCY, JOBS_UNAMESID) "
      "select :NO, :NO, :FIRSTNAME, :LASTNAME, C.CUSTNAME, C.CUSTNAME, C.CUSTNAME, left(C.CUSTNAME, 20), C.CUSTADD1, "
      "C.CUSTADD2, C.CUSTADD3, C.CUSTADD4, C.CUSTACODE, C.CUSTSTATE, C.CUSTADD1, C.CUSTADD2, C.CUSTADD3, "
      "C.CUSTADD4, C.CUSTACODE, C.CUSTSTATE, C.CUSTADD1, C.CUSTADD2, C.CUSTADD3, C.CUSTADD4, C.CUSTACODE, "
      "C.CUSTSTATE, C.CONTACT, C.CONTACT, C.FAX, C.PHONE, C.EMAIL, C.MOBILE, C.REF1, C.REF2, C.LEADID, :INVDATE, "
      ":INVDATE, :DUEDATE, :DUEDATE, :TERMSDESC, :DAYS, :EOM, 'CLOSED', 'INCOME', 'F', C.ISMAIL, C.TAXGRP, "
      "C.TAXCODE, 'BEGBAL', 1, :HOME, :USERNO from CUST C where C.CUSTNAME = :CUST",
      {{"NO", row.JobNo},
       {"FIRSTNAME", shell::TLoginUtils::GetFirstName()},
       {"LASTNAME", shell::TLoginUtils::GetLastName()},
       {"INVDATE", row.InvDate},
       {"DUEDATE", row.DueDate},
       {"TERMSDESC", row.TermsDesc},
       {"DAYS", row.Days},
       {"EOM", row.EOM},
       {"HOME", home},
       {"USERNO", user},
       {"CUST", customer}});
  // This number is kept because it is used twice: as the key of the default operation and as
  // OPERUNIID of the detail line, which ties the line to that operation.
  const double operation = shell::GetNextUniqueNo();
  const base::TDateTime now = base::Now();
  // Date values count in days, so adding 0.0069444 ends the operation about ten minutes after it
  // starts (0.0069444 x 1440 minutes).
  core::InsertDefaultOperation(row.JobNo, operation, now, base::TDateTime{now.value + 0.0069444});
  // One line of quantity 1 carries the whole balance, so unit and extended price are equal, and at
  // rate 1 the foreign-currency prices match them: a balance of 250 puts 250 in each of the five
  // price columns. Cost and tax are zero and the margin is 100.
  core::ExecRoutineSql(
      "insert into JOBDETL (JOBNO, REFID, DESCRIPT, BILLCUST, LINETYPE, TYPES, QTY, ACTQTY, SHIPQTY, UNIT, UNITPRCE, "
      "EXTPRICE, OLDPRICE, FXUNITPRCE, FXEXTPRICE, UNITCOST, EXTCOST, TAX, POTAX, FXTAX, DISCOUNTPRICE, INVOICEQTY, "
      "QTYISS, QLENGTH, QWIDTH, FLENGTH, FWIDTH, CFACTOR, CONSTANT, MARGIN, SORTNO, INOUT, USDF4, ISPHANTOM, TAXACTC, "
      "NOTES, INVNOTES, JOBDETNO, OPERUNIID, REQDATE, JOBDETL_EXPECTED_SHIP_DATE, JOBDETL_UNAMESID, CURCODE, CURRATE) "
      "select :NO, :NO, :NO, C.CUSTNAME, 'Freeform', 'MISC', 1, 1, 1, 'Ea', :AMOUNT, :AMOUNT, :AMOUNT, :AMOUNT, "
      ":AMOUNT, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 100, 10, 'Input', 'T', 'F', C.TAXCODE, '', '', :DETNO, :OPER, "
      ":DUEDATE, :DUEDATE, :USERNO, :HOME, 1 from CUST C where C.CUSTNAME = :CUST",
      {{"NO", row.JobNo},
       {"AMOUNT", row.Amount},
       {"DETNO", shell::GetNextUniqueNo()},
       {"OPER", operation},
       {"DUEDATE", row.DueDate},
       {"USERNO", user},
       {"HOME", home},
       {"CUST", customer}});
  core::TSalesInvoice invoice;
  // The caller's transaction is already open. The invoice must join it, so that a failure here
  // also undoes the job and detail line written above.
  invoice.OwnTransaction = false;
  invoice.LoadMiscInvoice(row.JobNo, row.Amount, row.DueDate, row.InvDate);
  invoice.Save();
}

// Payments are linked to an invoice by REFNO rather than by its number, so the number is first
// resolved to REFNO through INVOICE.
bool BegBalHasPayments(const std::string& number) {
  return core::RoutineHasRow(
      "select first 1 1 from PAYMENT P where P.REFNO in (select I.REFNO from INVOICE I where upper(I.JOBNO) = :NO)",
      {{"NO", base::UpperCase(number)}});
}

// Tests for payments itself, whatever the caller has checked, and throws before a transaction is
// opened, so a refusal leaves nothing to roll back. The deletes then succeed or fail together.
void DeleteBeginningBalance(const std::string& number) {
  if (BegBalHasPayments(number))
    throw core::EVyxError("This invoice has been fully or partially paid and may not be deleted.");
  core::BeginQueryTransaction();
  try {
    core::ExecRoutineSql("delete from JOBS where JOBNO = :NO", {{"NO", number}});
    core::DeleteJobOperations(number);
    core::DeleteJobDetails(number);
    core::ExecRoutineSql("delete from INVDETL where JOBNO = :NO", {{"NO", number}});
    core::ExecRoutineSql("delete from INVOICE where JOBNO = :NO", {{"NO", number}});
    core::CommitQueryTransaction();
  } catch (const std::exception& e) {
    // The rollback comes before the throw, so the connection is out of the failed transaction by
    // the time the caller shows the message.
    RollbackQuietly();
    throw core::EVyxError(std::string("Error: ") + e.what());
  }
}

// ---- The screen

TfrmNewMisc::TfrmNewMisc(ui::TComponent* owner) : coreui::TVyxForm(owner), qryCust_("qryCust_"), InvoiceTable("InvoiceTable") {
  SetName("frmNewMisc");
  SetCaption("AR Beginning Balances");
  SetBounds(0, 0, 980, 560);
  HomeCurrency = core::TFXUtils::GetDefaultCurrencyCode();
  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnAdd = coreui::MakeButton(this, buttons, "btnAdd", "&New", "", 8, 8);
  bbnCancel = coreui::MakeButton(this, buttons, "bbnCancel", "&Cancel", "", 100, 8);
  bbnDelete = coreui::MakeButton(this, buttons, "bbnDelete", "&Delete", "", 192, 8);
  bbnup = coreui::MakeButton(this, buttons, "bbnup", "&Update", "", 284, 8);
  bbnOk = coreui::MakeButton(this, buttons, "bbnOk", "Cl&ose", "", 880, 8);
  btnAdd->OnClick = [this](ui::TComponent*) { btnAddClick(); };
  bbnCancel->OnClick = [this](ui::TComponent*) { bbnCancelClick(); };
  bbnDelete->OnClick = [this](ui::TComponent*) { bbnDeleteClick(); };
  bbnup->OnClick = [this](ui::TComponent*) { bbnupClick(); };
  bbnOk->OnClick = [this](ui::TComponent*) { Close(); };

  PageControl1 = new ui::TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetAlign(ui::TAlign::alClient);
  TabList = PageControl1->AddPage("List", "TabList");
  TabInv = PageControl1->AddPage("Invoices", "TabInv");
  // Guards both directions. The invoice page needs a current customer, and it cannot be left while
  // a row is being edited or is not yet posted, because LoadInvoices empties the table on the next
  // visit.
  PageControl1->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (PageControl1->ActivePage() == TabList)
      allow = qryCust_.Active() && !qryCust_.IsEmpty();
    else
      allow = AllPosted();
  };
  // The invoices are read again on every switch to their page, so the table follows the customer
  // now selected in the list.
  PageControl1->OnChange = [this](ui::TComponent*) {
    if (PageControl1->ActivePage() == TabInv) LoadInvoices();
    UpdateButtons();
  };

  // Balance and count are computed per customer from invoices flagged FROMMISC = 'T'. The coalesce
  // gives 0 instead of null for a customer with none. These figures change only when the query is
  // reopened, which is why posting and deleting call LoadCustomers.
  qryCust_.SQL =
      "select C.CUSTID, C.CUSTNAME, C.TRADINGNAME, C.CUSTADD1, C.CUSTADD2, C.CUSTADD3, C.CUSTSTATE, C.CUSTACODE, "
      "C.CONTACT, C.PHONE, C.FAX, coalesce((select sum(I.AMOUNT) from INVOICE I where I.CUSTNAME = C.CUSTNAME and "
      "I.FROMMISC = 'T'), 0) BEGBALANCE, (select count(*) from INVOICE I where I.CUSTNAME = C.CUSTNAME and "
      "I.FROMMISC = 'T') INVOICES from CUST C order by C.CUSTNAME";
  grdBrowse = new ui::TDBGrid(this);
  grdBrowse->SetName("grdBrowse");
  grdBrowse->SetParent(TabList);
  grdBrowse->SetAlign(ui::TAlign::alClient);
  dsCust.SetDataSet(&qryCust_);
  grdBrowse->SetDataSource(&dsCust);
  grdBrowse->ClearColumns();
  grdBrowse->AddBand("Customer List");
  for (auto [field, caption] : {std::pair{"CUSTID", "Cust ID"}, std::pair{"CUSTNAME", "Customer"},
                                std::pair{"BEGBALANCE", "Beg Balance"}, std::pair{"INVOICES", "# Invoices"},
                                std::pair{"TRADINGNAME", "Trading Name"}, std::pair{"CUSTADD1", "Address 1"},
                                std::pair{"CUSTADD2", "Address 2"}, std::pair{"CUSTADD3", "Address 3"},
                                std::pair{"CONTACT", "Contact"}, std::pair{"PHONE", "Phone"}, std::pair{"FAX", "Fax"}})
    grdBrowse->CreateColumn(field, caption)->ReadOnly = true;
  core::LoadDecimalSettings().SetHomeCurrencyFormat(grdBrowse->ColumnByFieldName("BEGBALANCE"));
  grdBrowse->OnDblClick = [this](ui::TComponent*) {
    if (qryCust_.Active() && !qryCust_.IsEmpty()) PageControl1->UserSelectPage(TabInv);
  };

  auto* head = coreui::MakePanel(this, TabInv, "pnlCustomer", ui::TAlign::alTop, 52);
  lblCustName = coreui::MakeLabel(this, head, "lblCustName", "", 8, 8, 500);
  lblCustAddress = coreui::MakeLabel(this, head, "lblCustAddress", "", 8, 28, 700);
  btnTerms = coreui::MakeButton(this, head, "btnTerms", "Terms...", "Select a Customer Term", 860, 12);
  btnTerms->OnClick = [this](ui::TComponent*) {
    // Without a row there is nothing to receive the terms. The editing test still lets a first row
    // through while it is being entered and the table counts as empty.
    if (InvoiceTable.IsEmpty() && !InvoiceTable.IsEditing()) return;
    const std::string chosen = coreui::ChooseFromQueryLookup(
        "CUSTTERMS", "DESCRIPT,TERMDAYS,EOM,CTERMS_CCARD", "",
        "Term Description,Days Due,From End of Month,Credit Card?,", "DESCRIPT", "DESCRIPT", "Select a Customer Term",
        base::Trim(InvoiceTable.FieldByName("TERMSDESC").AsString()), "", "DESCRIPT", 0, "").value_or(std::string());
    // A cancelled lookup gives an empty string here, and the row keeps its present terms.
    if (!chosen.empty()) SetTerms(chosen);
  };
  using FT = db::TFieldType;
  // This table exists only in memory. Its rows come from LoadInvoices or btnAddClick, and fromAR
  // holds the stored FROMMISC flag for the former and "F" for the latter.
  InvoiceTable.FieldDefs.Add("JOBNO", FT::ftString, 10);
  InvoiceTable.FieldDefs.Add("INVDATE", FT::ftDateTime);
  InvoiceTable.FieldDefs.Add("Amount", FT::ftFloat);
  InvoiceTable.FieldDefs.Add("TERMSDESC", FT::ftString, 50);
  InvoiceTable.FieldDefs.Add("DueDate", FT::ftDateTime);
  InvoiceTable.FieldDefs.Add("DAYS", FT::ftInteger);
  InvoiceTable.FieldDefs.Add("EOM", FT::ftString, 1);
  InvoiceTable.FieldDefs.Add("PType", FT::ftString, 30);
  InvoiceTable.FieldDefs.Add("fromAR", FT::ftString, 1);
  InvoiceTable.FieldDefs.Add("REFNO", FT::ftFloat);
  InvoiceTable.CreateDataSet();
  InvoiceTable.BeforePost = [this](db::TDataSet& d) { RowBeforePost(d); };
  InvoiceTable.AfterScroll = [this](db::TDataSet&) {
    // Loading moves through the rows one by one, so button updates are held back until it is
    // finished.
    if (!loading_) UpdateButtons();
  };
  dxDbGridDetail = new ui::TDBGrid(this);
  dxDbGridDetail->SetName("dxDbGridDetail");
  dxDbGridDetail->SetParent(TabInv);
  dxDbGridDetail->SetAlign(ui::TAlign::alClient);
  dsInvoices.SetDataSet(&InvoiceTable);
  dxDbGridDetail->SetDataSource(&dsInvoices);
  dxDbGridDetail->ClearColumns();
  dxDbGridDetail->AddBand("Open Invoice Details");
  for (auto [field, caption] : {std::pair{"JOBNO", "Invoice No"}, std::pair{"INVDATE", "Invoice Date"},
                                std::pair{"Amount", "Remaining Amt"}, std::pair{"TERMSDESC", "Payment Terms"},
                                std::pair{"DueDate", "Due Date"}, std::pair{"PType", "Pay Type"},
                                std::pair{"fromAR", "Posted"}})
    dxDbGridDetail->CreateColumn(field, caption);
  dxDbGridDetail->ColumnByFieldName("fromAR")->Kind = ui::TColumnKind::ckCheck;
  // The flag records what the database holds, so only the code sets it: ticking it by hand would
  // make Update skip the row.
  dxDbGridDetail->ColumnByFieldName("fromAR")->ReadOnly = true;
  core::LoadDecimalSettings().SetHomeCurrencyFormat(dxDbGridDetail->ColumnByFieldName("Amount"));
  // A posted balance keeps its number, amount and dates.
  dxDbGridDetail->OnEditing = [this](ui::TDBGrid&, ui::TGridColumn* c, bool& allow) {
    // Rows not yet posted stay fully editable.
    if (InvoiceTable.FieldByName("fromAR").AsString() != "T") return;
    const std::string f = c ? c->FieldName() : std::string();
    if (f == "JOBNO" || f == "Amount" || f == "DueDate" || f == "TERMSDESC" || f == "INVDATE") allow = false;
  };
  LoadCustomers("");
  PageControl1->SetActivePage(TabList);
  UpdateButtons();
}

TfrmNewMisc::~TfrmNewMisc() {
  // The grids belong to the form as components and are destroyed with the base class, after this
  // class's own data members. They must let go of the data sources first or they would point at
  // destroyed objects.
  grdBrowse->SetDataSource(nullptr);
  dxDbGridDetail->SetDataSource(nullptr);
  if (qryCust_.Active()) qryCust_.Close();
}

void TfrmNewMisc::ShowARBeginningBalances() {
  ShowFormModalFreed(coreui::TVyxForm::CreateSingleInstance<TfrmNewMisc>());
}

std::string TfrmNewMisc::Customer() {
  return qryCust_.Active() && !qryCust_.IsEmpty() ? qryCust_.FieldByName("CUSTNAME").AsString() : std::string();
}

// Reopening the query loses the current row, so the customer named in keep is looked up again
// afterwards. An empty keep leaves the cursor where Open puts it.
void TfrmNewMisc::LoadCustomers(const std::string& keep) {
  if (qryCust_.Active()) qryCust_.Close();
  qryCust_.Open();
  if (!keep.empty()) qryCust_.Locate("CUSTNAME", keep);
}

// Replaces the table's contents with the customer's stored balances. The number check is switched
// off meanwhile, since these numbers are in INVOICE already and would be refused as duplicates.
void TfrmNewMisc::LoadInvoices() {
  loading_ = true;
  checking_ = false;
  InvoiceTable.DisableControls();
  InvoiceTable.EmptyTable();
  const std::string customer = Customer();
  lblCustName->SetCaption(customer);
  if (!customer.empty())
    lblCustAddress->SetCaption(qryCust_.FieldByName("CUSTADD1").AsString() + " " +
                               qryCust_.FieldByName("CUSTADD2").AsString() + " " +
                               qryCust_.FieldByName("CUSTSTATE").AsString() + " " +
                               qryCust_.FieldByName("CUSTACODE").AsString());
  auto q = core::OpenRoutineQuery(
      "select JOBNO, AMOUNT, DUEDATE, INVDATE, PTYPE, FROMMISC, TERMSDESC, EOM, DAYS, REFNO from INVOICE where "
      "FROMMISC = 'T' and CUSTNAME = :C order by INVDATE, JOBNO",
      {{"C", customer}});
  for (; !q->Eof(); q->Next()) {
    InvoiceTable.Append();
    InvoiceTable.FieldByName("JOBNO").SetValue(q->FieldByName("JOBNO").Value());
    InvoiceTable.FieldByName("Amount").SetValue(q->FieldByName("AMOUNT").Value());
    InvoiceTable.FieldByName("DueDate").SetValue(q->FieldByName("DUEDATE").Value());
    InvoiceTable.FieldByName("INVDATE").SetValue(q->FieldByName("INVDATE").Value());
    InvoiceTable.FieldByName("PType").SetValue(q->FieldByName("PTYPE").Value());
    InvoiceTable.FieldByName("fromAR").SetValue(q->FieldByName("FROMMISC").Value());
    InvoiceTable.FieldByName("TERMSDESC").SetValue(q->FieldByName("TERMSDESC").Value());
    InvoiceTable.FieldByName("EOM").SetValue(q->FieldByName("EOM").Value());
    InvoiceTable.FieldByName("DAYS").SetValue(q->FieldByName("DAYS").Value());
    InvoiceTable.FieldByName("REFNO").SetValue(q->FieldByName("REFNO").Value());
    InvoiceTable.Post();
  }
  // Goes back to the top while the controls are still disabled, so the grid appears once, on its
  // first row.
  InvoiceTable.First();
  InvoiceTable.EnableControls();
  checking_ = true;
  loading_ = false;
}

void TfrmNewMisc::RowBeforePost(db::TDataSet& d) {
  // A posted row is let through because CheckBegBalNumber would find the row's own invoice and
  // refuse it.
  if (!checking_ || d.FieldByName("fromAR").AsString() == "T") return;
  const std::string refusal = CheckBegBalNumber(d.FieldByName("JOBNO").AsString());
  if (!refusal.empty()) throw core::EVyxError(refusal);
}

// Answers whether the page may be left. An empty table counts as posted, an open edit does not.
// The scan moves the cursor: to the first row on success, and to the first unposted row on
// failure, which shows the user what is still open.
bool TfrmNewMisc::AllPosted() {
  if (InvoiceTable.IsEditing()) return false;
  for (InvoiceTable.First(); !InvoiceTable.Eof(); InvoiceTable.Next())
    if (InvoiceTable.FieldByName("fromAR").AsString() != "T") return false;
  InvoiceTable.First();
  return true;
}

void TfrmNewMisc::UpdateButtons() {
  const bool onInvoices = PageControl1->ActivePage() == TabInv;
  btnAdd->SetEnabled(onInvoices);
  bbnup->SetEnabled(onInvoices);
  bbnDelete->SetEnabled(onInvoices && !InvoiceTable.IsEmpty());
  bbnCancel->SetEnabled(InvoiceTable.IsEditing());
}

// A row still being edited is settled first, which can throw from RowBeforePost; in that case no
// new row is started.
void TfrmNewMisc::btnAddClick() {
  InvoiceTable.CheckBrowseMode();
  InvoiceTable.Append();
  InvoiceTable.FieldByName("fromAR").SetAsString("F");
  // Both dates start as today, so SetTerms has an invoice date to count from even if the user
  // never enters one.
  InvoiceTable.FieldByName("INVDATE").SetAsDateTime(base::Date());
  InvoiceTable.FieldByName("DueDate").SetAsDateTime(base::Date());
  InvoiceTable.FieldByName("Amount").SetAsFloat(0);
  UpdateButtons();
}

// Reads the term again by its description, so days and end-of-month flag come from CUSTTERMS
// rather than from the lookup window. An unknown description leaves the row untouched.
void TfrmNewMisc::SetTerms(const std::string& termsDesc) {
  auto q = core::OpenRoutineQuery("select DESCRIPT, TERMDAYS, EOM from CUSTTERMS where DESCRIPT = :D", {{"D", termsDesc}});
  if (q->Eof()) return;
  if (!InvoiceTable.IsEditing()) InvoiceTable.Edit();
  const int days = q->FieldByName("TERMDAYS").AsInteger();
  InvoiceTable.FieldByName("TERMSDESC").SetValue(q->FieldByName("DESCRIPT").Value());
  InvoiceTable.FieldByName("EOM").SetValue(q->FieldByName("EOM").Value());
  InvoiceTable.FieldByName("DAYS").SetAsInteger(days);
  // The end-of-month flag is kept but does not move a beginning balance's due date.
  const db::TField& invDate = InvoiceTable.FieldByName("INVDATE");
  // With 30 days, an invoice dated 10 March falls due on 9 April. Without an invoice date the due
  // date is left as it is.
  if (!invDate.IsNull()) InvoiceTable.FieldByName("DueDate").SetAsDateTime(invDate.AsDateTime() + days);
}

// Works in two stages: an open edit is discarded, otherwise the current row is removed if it was
// not posted. Stored balances can only be removed through Delete.
void TfrmNewMisc::bbnCancelClick() {
  if (InvoiceTable.IsEditing())
    InvoiceTable.Cancel();
  else if (!InvoiceTable.IsEmpty() && InvoiceTable.FieldByName("fromAR").AsString() != "T")
    InvoiceTable.Delete();
  UpdateButtons();
  bbnCancel->SetEnabled(false);
}

// Posts the waiting rows and returns how many succeeded. Each row has its own transaction, so of
// three rows where the second fails, the first and third are stored, the result is 2, and the
// second stays unposted for another try.
int TfrmNewMisc::bbnupClick() {
  // Must come before checking_ is cleared, so that a row still being typed goes through the number
  // check before it is written to the database.
  InvoiceTable.CheckBrowseMode();
  checking_ = false;
  const std::string customer = Customer();
  int posted = 0;
  for (InvoiceTable.First(); !InvoiceTable.Eof(); InvoiceTable.Next()) {
    if (InvoiceTable.FieldByName("fromAR").AsString() == "T") continue;
    TBegBalRow row;
    row.JobNo = InvoiceTable.FieldByName("JOBNO").AsString();
    row.Amount = InvoiceTable.FieldByName("Amount").AsFloat();
    row.InvDate = InvoiceTable.FieldByName("INVDATE").AsDateTime();
    row.DueDate = InvoiceTable.FieldByName("DueDate").AsDateTime();
    row.TermsDesc = InvoiceTable.FieldByName("TERMSDESC").AsString();
    row.EOM = InvoiceTable.FieldByName("EOM").AsString();
    row.Days = InvoiceTable.FieldByName("DAYS").AsInteger();
    try {
      core::BeginQueryTransaction();
    } catch (const std::exception& e) {
      ui::ErrorBox(e.what());
      // If a transaction cannot even be started, the loop ends instead of repeating the same
      // message for the remaining rows.
      break;
    }
    try {
      WriteBeginningBalance(customer, row);
      core::CommitQueryTransaction();
    } catch (const std::exception& e) {
      RollbackQuietly();
      ui::ErrorBox("An unexpected error caused posting of invoice no. " + row.JobNo + " to fail.\r\n\r\n" + e.what());
      // The row keeps its "F" flag, so correcting it and pressing Update again picks it up.
      continue;
    }
    InvoiceTable.Edit();
    // Set only after the commit, so the flag never claims a balance that was rolled back. It also
    // has to precede Post, as the number now exists in INVOICE.
    InvoiceTable.FieldByName("fromAR").SetAsString("T");
    InvoiceTable.Post();
    ++posted;
  }
  InvoiceTable.First();
  checking_ = true;
  if (posted > 0) {
    ui::MessageDlg("The invoices were successfully posted.", ui::TMsgDlgType::mtInformation, ui::mbOK);
    // Refreshes the balance and count in the customer list and returns to the same customer. The
    // invoice table is not reloaded, so rows that failed remain in it.
    LoadCustomers(customer);
  }
  UpdateButtons();
  return posted;
}

// Returns true only when the row was removed. An unposted row just leaves the in-memory table; a
// posted one is deleted from the database first.
bool TfrmNewMisc::bbnDeleteClick() {
  if (InvoiceTable.IsEmpty()) return false;
  InvoiceTable.CheckBrowseMode();
  const std::string number = InvoiceTable.FieldByName("JOBNO").AsString();
  const bool posted = InvoiceTable.FieldByName("fromAR").AsString() == "T";
  // Asked before the confirmation, so the user is not invited to confirm a deletion that would be
  // refused. DeleteBeginningBalance repeats the test.
  if (posted && BegBalHasPayments(number)) {
    ui::MessageDlg("This invoice has been fully or partially paid and may not be deleted.", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    return false;
  }
  if (ui::MessageDlg("Delete this beginning balance invoice?\r\n\r\nInvoice No.: " + number + "\r\nAmount      : " +
                         base::FormatFloat("$#,##0.00", InvoiceTable.FieldByName("Amount").AsFloat()),
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return false;
  // Read before the deletion because LoadCustomers reopens the query and needs the name to find
  // the customer again.
  const std::string customer = Customer();
  if (posted) {
    try {
      DeleteBeginningBalance(number);
    } catch (const std::exception& e) {
      ui::ErrorBox(e.what());
      // The row stays in the grid when the database deletion fails, so the screen still matches
      // what is stored.
      return false;
    }
  }
  checking_ = false;
  InvoiceTable.Delete();
  checking_ = true;
  if (posted) {
    LoadCustomers(customer);
    lblCustName->SetCaption(customer);
  }
  UpdateButtons();
  return true;
}

}  // namespace receivables
