/*
 * Enters, lists, refunds and reverses customer deposits in one window with a list page and a
 * detail page. The list is a read query rebuilt from the filter boxes, and the detail page edits
 * one CUSTDEPOSIT row through a live query that is opened by the key of the current list row. The
 * field mode_ ties them together: 0 is browsing, 1 is changing a stored deposit and 2 is entering
 * a new one, and UpdateControls derives the state of buttons and editors from it. Refunds and
 * reversals bypass the live query: they re-read the row, ask the user, and then write with an
 * update whose conditions test the row once more.
 */
#include "areas/receivables/cust_deposit.h"

#include <exception>
#include <functional>

#include "areas/receivables/ar_pick_dialogs.h"
#include "areas/receivables/ar_screen_parts.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/run_time_dialogs.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/application.h"

namespace receivables {

namespace {

constexpr const char* kGone = "This deposit no longer exists - another user may have deleted it.";
// What is left of a deposit; nulls count as 0.
constexpr const char* kOutstanding =
    "coalesce(DEPOSITAMOUNT, 0) - coalesce(APPLIEDAMOUNT, 0) - coalesce(RETURNAMOUNT, 0)";

ui::TCheckBox* MakeCheck(ui::TForm* form, ui::TWinControl* parent, const std::string& name, const std::string& caption,
                         int left) {
  auto* box = ui::Create<ui::TCheckBox>(form);
  box->SetName(name);
  box->SetParent(parent);
  box->SetCaption(caption);
  box->SetBounds(left, 8, 80, 20);
  return box;
}

// The deposit as stored now; empty when it is gone.
std::unique_ptr<db::TQuery> ReadDeposit(double uniId) {
  return core::OpenRoutineQuery("select * from CUSTDEPOSIT where UNIID = :UNIID", {{"UNIID", uniId}});
}

// Reads a nullable amount as 0, matching the coalesce used in the SQL.
double Money(db::TQuery& q, const char* field) { return q.FieldByName(field).IsNull() ? 0 : q.FieldByName(field).AsFloat(); }

}  // namespace

// Derives the status from the amounts, as none is stored. At two decimals, 100 deposited with 60
// applied and 40 refunded is Closed, while 60 and 39.99 is Open. Reversal wins over the amounts,
// and the NSF flag has no effect without it.
std::string TfrmCustDeposit::GetDepositStatus(bool reversed, bool nsf, double deposit, double applied, double returned) {
  if (reversed && nsf) return "Reversed-NSF";
  if (reversed) return "Reversed";
  if (core::CompareAtDecimals(deposit, applied + returned, 2) != 0) return "Open";
  return "Closed";
}

TfrmCustDeposit::TfrmCustDeposit(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCustDeposit");
  SetCaption("Customer Deposits");
  SetBounds(0, 0, 760, 520);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn buttons(this, pnlButtons);
  btnNew = buttons.Add("btnNew", "&New", "", [this] { btnNewClick(); });
  bbnDelete = buttons.Add("bbnDelete", "&Reverse", "", [this] { bbnDeleteClick(); });
  btnCancel = buttons.Add("btnCancel", "&Cancel", "", [this] { btnCancelClick(); });
  btnUpdate = buttons.Add("btnUpdate", "&Update", "", [this] { btnUpdateClick(); });
  btnReturn = buttons.Add("btnReturn", "Refund", "", [this] { btnReturnClick(); });
  bbnReport = buttons.Add("bbnReport", "Prin&t Receipt", "", [this] { bbnReportClick(); });
  bbnPrintList = buttons.Add("bbnPrintList", "Out&put", "", [this] { bbnPrintListClick(); });
  bbnOk = buttons.Add("bbnOk", "Cl&ose", "", [this] { Close(); });

  pgDeposit = coreui::MakePageControl(this, this, "pgDeposit");
  tsList = pgDeposit->AddPage("List", "tsList");
  tsDetail = pgDeposit->AddPage("Detail", "tsDetail");

  pnlListTop = coreui::MakePanel(this, tsList, "pnlListTop", ui::TAlign::alTop, 36);
  coreui::MakeLabel(this, pnlListTop, "lblInclude", "Include", 8, 10, 50);
  chkInclOpen = MakeCheck(this, pnlListTop, "chkInclOpen", "Open", 60);
  chkInclClosed = MakeCheck(this, pnlListTop, "chkInclClosed", "Closed", 140);
  chkInclReversed = MakeCheck(this, pnlListTop, "chkInclReversed", "Reversed", 220);
  feSearchText = ui::Create<ui::TEdit>(this);
  feSearchText->SetName("feSearchText");
  feSearchText->SetParent(pnlListTop);
  feSearchText->SetBounds(320, 6, 160, 22);
  btnRefresh = coreui::MakeButton(this, pnlListTop, "btnRefresh", "&Refresh", "", 488, 5, 75);
  dsList.SetDataSet(&qryList);
  DepositGrid = MakeDataGrid(*this, tsList, "DepositGrid", "Customer Deposits", &dsList);
  ui::TGridColumn* depNo = DepositGrid->CreateColumn("DEPOSITNO", "Dep No", "colDepNo");
  depNo->FooterKind = ui::TSummaryKind::skCount;
  DepositGrid->CreateColumn("DEPOSITDATE", "Dep Date", "colDepDate")->SetWidth(80);
  DepositGrid->CreateColumn("CUSTNAME", "Customer Name", "colCustName")->SetWidth(160);
  ui::TGridColumn* status = DepositGrid->CreateColumn("", "Status", "colStatus");
  // The status is worked out for the row being drawn, through ValueAt, so drawing does not move
  // the current record.
  status->OnGetText = [this](ui::TGridColumn&, int row, std::string& text) {
    auto v = [&](const char* f) { return qryList.ValueAt(row, qryList.FieldByName(f)); };
    text = GetDepositStatus(v("CUDP_REVERSED").AsString() == "T", v("CUDP_NSF").AsString() == "T",
                            v("DEPOSITAMOUNT").AsFloat(), v("APPLIEDAMOUNT").AsFloat(), v("RETURNAMOUNT").AsFloat());
  };
  status->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    // The colours are chosen by the text that GetDepositStatus returned, so a changed wording
    // there must be changed here and in UpdateControls too.
    if (info.Text == "Closed") return;
    info.FontStyle = ui::fsBold;
    info.FontColor = info.Text == "Open" ? ui::clGreen : ui::clMaroon;
  };
  for (auto [field, caption, name] : {std::tuple{"DEPOSITAMOUNT", "Deposit Amt", "colDepAmt"},
                                      std::tuple{"APPLIEDAMOUNT", "Applied Amt", "colAppliedAmt"},
                                      std::tuple{"RETURNAMOUNT", "Return Amt", "colReturnAmt"}}) {
    ui::TGridColumn* c = DepositGrid->CreateColumn(field, caption, name);
    c->FooterKind = ui::TSummaryKind::skSum;
    c->DisplayFormat = ",0.00";
  }
  DepositGrid->CreateColumn("JOBNO", "SO No", "colJobNo");
  coreui::BuildGridFooterSummaries(*DepositGrid);

  dsDetail.SetDataSet(&qryDetail);
  qryDetail.SQL = "select * from CUSTDEPOSIT where UNIID = :UNIID";
  // Editors bound to dsDetail change this query's row, and Post writes it back to CUSTDEPOSIT.
  qryDetail.RequestLive = true;
  qryDetail.UpdateTable = "CUSTDEPOSIT";
  auto label = [&](const std::string& name, const std::string& caption, int left, int top) {
    return coreui::MakeLabel(this, tsDetail, name, caption, left, top, 140);
  };
  label("lblCustName", "Customer", 8, 12);
  edtCustName = Bound<ui::TDBEdit>(this, tsDetail, "edtCustName", &dsDetail, "CUSTNAME", 150, 8, 240);
  lblPayRef = label("lblPayRef", "Pay Ref", 8, 40);
  editGroup = Bound<ui::TDBEdit>(this, tsDetail, "editGroup", &dsDetail, "DEPOSITREF", 150, 36, 160);
  label("lblDepositDate", "Deposit Date", 8, 68);
  edtDepositDate = Bound<ui::TDBDateEdit>(this, tsDetail, "edtDepositDate", &dsDetail, "DEPOSITDATE", 150, 64, 110);
  label("lblSO", "Sales Order", 8, 96);
  cmbSO = Bound<ui::TDBComboBox>(this, tsDetail, "cmbSO", &dsDetail, "JOBNO", 150, 92, 160);
  label("lblOrig", "Original Deposit Amount", 8, 124);
  edtOrig = Bound<ui::TDBEdit>(this, tsDetail, "edtOrig", &dsDetail, "DEPOSITAMOUNT", 150, 120, 110);
  label("lblType", "Payment Type", 8, 152);
  edtType = Bound<ui::TDBComboBox>(this, tsDetail, "edtType", &dsDetail, "TYPES", 150, 148, 160);
  // Only listed payment types can be chosen, so the items have to be filled from PAYTYPE_AR before
  // the form is used.
  edtType->SetStyle(ui::TComboBoxStyle::csDropDownList);
  label("lblBankCode", "Bank Account", 8, 180);
  edtBANKCODE = Bound<ui::TDBEdit>(this, tsDetail, "edtBANKCODE", &dsDetail, "BANKCODE", 150, 176, 160);
  label("lblApplied", "Applied Amount", 8, 208);
  edtApplied = Bound<ui::TDBEdit>(this, tsDetail, "edtApplied", &dsDetail, "APPLIEDAMOUNT", 150, 204, 110);
  edtApplied->SetReadOnly(true);
  label("lblReturned", "Refunded Amount", 8, 236);
  edtReturned = Bound<ui::TDBEdit>(this, tsDetail, "edtReturned", &dsDetail, "RETURNAMOUNT", 150, 232, 110);
  edtReturned->SetReadOnly(true);
  label("lblNotes", "Notes", 8, 264);
  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(tsDetail);
  memNotes->SetBounds(150, 260, 400, 90);
  memNotes->SetDataSource(&dsDetail);
  memNotes->SetDataField("NOTES");
  lblStatus = coreui::MakeLabel(this, tsDetail, "lblStatus", "", 420, 12, 200);
  lblStatus->SetFontStyle(ui::fsBold);
  lblReversalDate = coreui::MakeLabel(this, tsDetail, "lblReversalDate", "", 420, 36, 200);

  qryPayTypes.SQL = "select PTAR_PTYPE, PTAR_DESCRIP from PAYTYPE_AR order by PTAR_PTYPE";
  qryReceipt.SQL =
      "select DEPOSITNO, DEPOSITDATE, coalesce(DEPOSITAMOUNT, 0) DEPOSITAMOUNT, coalesce(APPLIEDAMOUNT, 0) "
      "APPLIEDAMOUNT, DEPOSITREF, JOBNO, CUSTNAME from CUSTDEPOSIT where UNIID = :UNIID";
  // The receipt layout binds its texts by field name to columns that qryReceipt selects; the two
  // lists must be changed together.
  BuildReceiptLayout();
  // Offers only sales orders of the customer that are ordered or invoiced.
  qryOrders.SQL =
      "select J.JOBNO, J.JOBNAME from JOBS J join SP_JOB_TYPE_SALES T on T.JOBTYPE = J.JOBTYPE "
      "where J.CUSTNAME = :CUSTNAME and J.JOBSTATS in ('ORDERED', 'INVOICED') order by J.JOBNO";

  // Ticked before the click handlers are attached, so the list is first read by the RefreshList
  // call at the end, when the controls it updates exist.
  chkInclOpen->SetChecked(true);
  for (ui::TCheckBox* box : {chkInclOpen, chkInclClosed, chkInclReversed})
    box->OnClick = [this](ui::TComponent*) { RefreshList(); };
  btnRefresh->OnClick = [this](ui::TComponent*) { RefreshList(); };
  qryList.AfterScroll = [this](db::TDataSet&) { UpdateControls(); };
  // Defaults for a new deposit. The key is drawn here, before posting, so PostPending can find the
  // row in the list afterwards. Amounts start at 0 and flags at 'F' because the list filter
  // compares CUDP_REVERSED with 'T' and 'F'.
  qryDetail.OnNewRecord = [](db::TDataSet& d) {
    d.FieldByName("UNIID").SetAsFloat(shell::GetNextUniqueNo());
    d.FieldByName("APPLIEDAMOUNT").SetAsFloat(0);
    d.FieldByName("RETURNAMOUNT").SetAsFloat(0);
    d.FieldByName("DEPOSITDATE").SetAsDateTime(base::Date());
    for (const char* f : {"SUBNO", "MATCH", "IGNORE"}) d.FieldByName(f).SetAsString("");
    for (const char* f : {"CUDP_REVERSED", "CUDP_NSF", "CUDP_CREATEDBY_PAYMENT_REVERSAL"}) d.FieldByName(f).SetAsString("F");
  };
  qryDetail.AfterEdit = [this](db::TDataSet&) {
    // The first change to a stored deposit moves the form from browsing to editing. The test keeps
    // a new entry in mode 2.
    if (mode_ == 0) SetEditMode(1);
  };
  edtCustName->OnChange = [this](ui::TComponent*) { CustomerChanged(); };
  edtType->OnChange = [this](ui::TComponent*) { UpdateControls(); };
  // The orders offered depend on the customer, so without one the focus is sent back to the
  // customer field.
  cmbSO->OnEnter = [this](ui::TComponent*) {
    if (base::Trim(edtCustName->Text()).empty()) {
      ErrorBox("Customer Name Required.");
      coreui::SetFocusIfPossible(edtCustName);
    }
  };
  pgDeposit->OnChanging = [this](ui::TComponent*, bool& allow) { pgDepositChanging(allow); };
  pgDeposit->OnChange = [this](ui::TComponent*) { pgDepositChange(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };

  qryPayTypes.Open();
  for (; !qryPayTypes.Eof(); qryPayTypes.Next()) edtType->Items().Add(qryPayTypes.FieldByName("PTAR_PTYPE").AsString());
  CustLookup = ui::Create<coreui::TFrmPopDrpCustLook>(this);
  CustLookup->BindEdit(edtCustName);
  BankLookup = ui::Create<coreui::TFrmPopDrpBankAcctLook>(this);
  BankLookup->SetAllowedAccountTypes("BM");
  BankLookup->SetAccountTypes("BM");
  BankLookup->BindEdit(edtBANKCODE);
  // The list page is chosen before the first refresh, because UpdateControls enables buttons by
  // the page in view.
  pgDeposit->SetActivePage(tsList);
  RefreshList();
  SetEditMode(0);
}

TfrmCustDeposit::~TfrmCustDeposit() {
  // Detached before the data sets close, as these handlers would otherwise touch controls and
  // queries during destruction.
  qryList.AfterScroll = nullptr;
  qryDetail.AfterEdit = nullptr;
  CloseDataSets({&qryDetail, &qryList, &qryPayTypes, &qryOrders, &qryReceipt});
}

// Returns 0 when there is no current row; RefreshList takes 0 as having no row to go back to.
double TfrmCustDeposit::CurrentUniId() {
  return qryList.Active() && !qryList.IsEmpty() ? qryList.FieldByName("UNIID").AsFloat() : 0;
}

std::string TfrmCustDeposit::ListStatus() {
  if (!qryList.Active() || qryList.IsEmpty()) return {};
  return GetDepositStatus(qryList.FieldByName("CUDP_REVERSED").AsString() == "T",
                          qryList.FieldByName("CUDP_NSF").AsString() == "T",
                          qryList.FieldByName("DEPOSITAMOUNT").AsFloat(), qryList.FieldByName("APPLIEDAMOUNT").AsFloat(),
                          qryList.FieldByName("RETURNAMOUNT").AsFloat());
}

// Builds the query from the three status boxes and the search text, then returns to the row that
// was current. If that deposit no longer passes the filter, the cursor stays where Open left it.
void TfrmCustDeposit::RefreshList() {
  // Read before the query is closed, while there is still a current row.
  const double key = CurrentUniId();
  std::string sql =
      "select DEPOSITNO, CUSTNAME, DEPOSITDATE, DEPOSITREF, coalesce(DEPOSITAMOUNT, 0) DEPOSITAMOUNT, "
      "coalesce(APPLIEDAMOUNT, 0) APPLIEDAMOUNT, coalesce(RETURNAMOUNT, 0) RETURNAMOUNT, JOBNO, UNIID, CUDP_REVERSED, "
      "CUDP_NSF from CUSTDEPOSIT where 1 = 1";
  const bool open = chkInclOpen->Checked(), closed = chkInclClosed->Checked(), reversed = chkInclReversed->Checked();
  // True when nothing of the deposit is left. The database's currency comparison is used, where 0
  // means equal, rather than a bare = on the amounts.
  const std::string zero = std::string("(select COMPARE_RESULT from COMPARE_CURRENCY(") + kOutstanding + ", 0)) = 0";
  if (!open && !closed && !reversed) {
    sql += " and DEPOSITNO = -555";
  } else if (!(open && closed && reversed)) {
    std::string any;
    // Joins conditions with "or", each in its own brackets. Open and Reversed ticked gives (not
    // reversed and something left) or (reversed), and the outer brackets keep that apart from the
    // search condition that follows.
    auto orWith = [&](const std::string& condition) { any += (any.empty() ? "" : " or ") + ("(" + condition + ")"); };
    if (open && closed)
      orWith("CUDP_REVERSED = 'F'");
    else if (open)
      orWith("CUDP_REVERSED = 'F' and not " + zero);
    else if (closed)
      orWith("CUDP_REVERSED = 'F' and " + zero);
    if (reversed) orWith("CUDP_REVERSED = 'T'");
    sql += " and (" + any + ")";
  }
  const std::string search = base::Trim(feSearchText->Text());
  // The text is bound as parameters, not pasted into the SQL, and matches anywhere in the customer
  // name or order number. Blank text adds no condition, so no parameters may be set for it below.
  if (!search.empty()) sql += " and (CUSTNAME like :SEARCH or JOBNO like :SEARCH2)";
  sql += " order by DEPOSITNO desc";
  qryList.Close();
  qryList.SQL = sql;
  if (!search.empty()) {
    qryList.ParamByName("SEARCH").SetAsString("%" + search + "%");
    qryList.ParamByName("SEARCH2").SetAsString("%" + search + "%");
  }
  qryList.Open();
  if (key != 0) qryList.Locate("UNIID", base::Variant(key));
  UpdateControls();
}

// The mode is changed here so that the controls follow at once. btnNewClick is the exception: it
// sets mode_ early and calls this at the end.
void TfrmCustDeposit::SetEditMode(int mode) {
  mode_ = mode;
  UpdateControls();
}

// Sets the state of the buttons and editors from mode_, the page in view, the list row and the
// detail row. It changes no data, so it can be called after any change of these, and it must be,
// as nothing else updates them together.
void TfrmCustDeposit::UpdateControls() {
  const bool onList = pgDeposit->ActivePage() == tsList;
  const bool hasRow = qryList.Active() && !qryList.IsEmpty();
  const bool rowReversed = hasRow && qryList.FieldByName("CUDP_REVERSED").AsString() == "T";
  btnNew->SetEnabled(mode_ == 0 && onList);
  // Reversal needs a row that is not reversed and has nothing applied or refunded. hasRow is
  // tested first, so the fields are not read from a closed or empty list. This only reflects the
  // list as last read; bbnDeleteClick checks the stored row again.
  bbnDelete->SetEnabled(mode_ == 0 && onList && hasRow && !rowReversed &&
                        core::CompareAtDecimals(qryList.FieldByName("APPLIEDAMOUNT").AsFloat(), 0, 2) <= 0 &&
                        core::CompareAtDecimals(qryList.FieldByName("RETURNAMOUNT").AsFloat(), 0, 2) <= 0);
  btnReturn->SetEnabled(mode_ == 0 && onList && hasRow && !rowReversed);
  bbnPrintList->SetEnabled(mode_ == 0 && onList && hasRow);
  bbnReport->SetEnabled(mode_ == 0 && hasRow);
  btnUpdate->SetEnabled(mode_ != 0);
  btnCancel->SetEnabled(mode_ != 0);
  // A record being inserted counts as open even if the data set still reports itself empty.
  const bool detailOpen = (qryDetail.Active() && !qryDetail.IsEmpty()) || qryDetail.IsEditing();
  const bool detailReversed = detailOpen && qryDetail.FieldByName("CUDP_REVERSED").AsString() == "T";
  // The sales order can be changed after entry, but only until some of the deposit has been
  // applied.
  cmbSO->SetEnabled(!onList && detailOpen && !detailReversed &&
                    core::CompareAtDecimals(qryDetail.FieldByName("APPLIEDAMOUNT").AsFloat(), 0, 2) == 0);
  // Customer, reference, bank account, amount, date and payment type are fixed once the deposit is
  // stored; they can be filled in only for a new one.
  for (ui::TCustomEdit* e : {static_cast<ui::TCustomEdit*>(edtCustName), static_cast<ui::TCustomEdit*>(editGroup),
                             static_cast<ui::TCustomEdit*>(edtBANKCODE), static_cast<ui::TCustomEdit*>(edtOrig)})
    e->SetReadOnly(mode_ != 2);
  edtType->SetEnabled(mode_ == 2);
  edtDepositDate->SetReadOnly(mode_ != 2);
  // A new deposit takes its method from the payment type now chosen, a stored one from the method
  // saved with it when it was inserted. The caption of the reference field follows from that.
  const std::string method = mode_ == 2 ? core::TCustUtils::GetPayMethodFromCustPayType(edtType->Text())
                             : detailOpen ? base::Trim(qryDetail.FieldByName("CUDP_PAY_METHOD").AsString())
                                          : std::string();
  lblPayRef->SetCaption(PayRefCaption(method));
  if (mode_ == 2) {
    lblStatus->SetCaption("NEW");
    lblStatus->SetFontColor(ui::clBlue);
  } else if (detailOpen) {
    const std::string status = GetDepositStatus(
        detailReversed, qryDetail.FieldByName("CUDP_NSF").AsString() == "T",
        qryDetail.FieldByName("DEPOSITAMOUNT").AsFloat(), qryDetail.FieldByName("APPLIEDAMOUNT").AsFloat(),
        qryDetail.FieldByName("RETURNAMOUNT").AsFloat());
    lblStatus->SetCaption(base::UpperCase(status));
    lblStatus->SetFontColor(status == "Open"     ? ui::clGreen
                            : status == "Closed" ? ui::clWindowText
                                                 : ui::clMaroon);
  }
  lblReversalDate->SetVisible(mode_ != 2 && detailReversed);
}

// Fills the order box for the customer in the detail record, not for the text in the editor, so
// callers must have moved the text into the field. The customer is remembered for CustomerChanged
// to compare with.
void TfrmCustDeposit::LoadOrders() {
  const std::string customer = qryDetail.Active() ? qryDetail.FieldByName("CUSTNAME").AsString() : std::string();
  ordersCustomer_ = customer;
  cmbSO->Items().Clear();
  qryOrders.Close();
  qryOrders.ParamByName("CUSTNAME").SetAsString(customer);
  qryOrders.Open();
  for (; !qryOrders.Eof(); qryOrders.Next()) cmbSO->Items().Add(qryOrders.FieldByName("JOBNO").AsString());
  qryOrders.Close();
}

// Acts only during new entry, and only if the customer really differs from the one whose orders
// are loaded; without that test a repeated change event would wipe the chosen order.
void TfrmCustDeposit::CustomerChanged() {
  if (mode_ != 2 || !qryDetail.IsEditing()) return;
  if (edtCustName->Text() == ordersCustomer_) return;
  // The order matters: the typed name goes into the field, the sales order of the former customer
  // is cleared, and then LoadOrders reads the new name from the field.
  edtCustName->DataLink().UpdateRecord();
  qryDetail.FieldByName("JOBNO").Clear();
  LoadOrders();
}

// ---- Pages

bool TfrmCustDeposit::ChangePage(ui::TTabSheet* page) {
  if (pgDeposit->ActivePage() == page) return true;
  bool allow = true;
  pgDepositChanging(allow);
  if (!allow) return false;
  pgDeposit->SetActivePage(page);
  pgDepositChange();
  return true;
}

// Refuses the change if there is no list row to show, except during new entry. A pending edit is
// posted first, and if it is refused the user stays on the page with the record still in edit.
void TfrmCustDeposit::pgDepositChanging(bool& allow) {
  if (mode_ != 2 && (!qryList.Active() || qryList.IsEmpty())) {
    allow = false;
    return;
  }
  if (qryDetail.Active() && qryDetail.IsEditing()) allow = PostPending();
}

void TfrmCustDeposit::pgDepositChange() {
  // A stored deposit is read afresh each time the detail page is entered. In mode 2 this is
  // skipped, because reopening the query would drop the record being entered.
  if (pgDeposit->ActivePage() == tsDetail && mode_ != 2) {
    // The list can be older than the table. If the row is gone, the form goes back to the list and
    // reads it again, so that the stale row disappears.
    if (!OpenDetail(CurrentUniId())) {
      Inform(kGone);
      pgDeposit->SetActivePage(tsList);
      SetEditMode(0);
      RefreshList();
      return;
    }
  }
  UpdateControls();
}

// Loads one deposit into the live query with its customer's orders and reversal date. False means
// that no such row exists; the query is then open but empty.
bool TfrmCustDeposit::OpenDetail(double uniId) {
  qryDetail.Close();
  qryDetail.ParamByName("UNIID").SetAsFloat(uniId);
  qryDetail.Open();
  if (qryDetail.IsEmpty()) return false;
  LoadOrders();
  const db::TField& reversedAt = qryDetail.FieldByName("CUDP_REVERSAL_DATE");
  lblReversalDate->SetCaption(reversedAt.IsNull() ? std::string() : reversedAt.AsString());
  return true;
}

// ---- Entering and posting

void TfrmCustDeposit::btnNewClick() {
  // The live query has to be open before Append can add a record to it, and it is opened here on a
  // key other than that of the list row.
  qryDetail.Close();
  qryDetail.ParamByName("UNIID").SetAsFloat(-1);
  qryDetail.Open();
  // Set before Append so that a handler running meanwhile already sees new entry. SetEditMode
  // follows at the end, once the record exists for UpdateControls to read.
  mode_ = 2;
  qryDetail.Append();
  // No customer is chosen yet, so the orders of the deposit shown before must not be on offer.
  ordersCustomer_.clear();
  cmbSO->Items().Clear();
  pgDeposit->SetActivePage(tsDetail);
  SetEditMode(2);
}

// Checks the record and, on the first failure, puts the focus on the field to correct. It moves
// editor text into the fields first, because the checks read the fields and not the controls.
bool TfrmCustDeposit::ValidateDeposit() {
  if (qryDetail.IsEditing()) {
    for (ui::TDataAware* c : std::initializer_list<ui::TDataAware*>{edtCustName, editGroup, edtOrig, edtBANKCODE})
      c->DataLink().UpdateRecord();
  }
  db::TDataSet& d = qryDetail;
  auto refuse = [](const std::string& text, ui::TControl* focus) {
    ErrorBox(text);
    coreui::SetFocusIfPossible(focus);
    return false;
  };
  if (base::Trim(d.FieldByName("CUSTNAME").AsString()).empty()) return refuse("Customer Name Required.", edtCustName);
  if (base::Trim(d.FieldByName("DEPOSITREF").AsString()).empty()) return refuse("Reference Required.", editGroup);
  if (d.FieldByName("DEPOSITDATE").IsNull()) return refuse("Deposit Date Required.", edtDepositDate);
  // The date is tested against the ledger only on insert, as a stored deposit's date cannot be
  // edited here; 0 means the date is accepted.
  if (d.State() == db::TDataSetState::dsInsert &&
      core::IsGlTrxnDateValid(true, d.FieldByName("DEPOSITDATE").AsDateTime()) != 0) {
    coreui::SetFocusIfPossible(edtDepositDate);
    return false;
  }
  const std::string type = base::Trim(d.FieldByName("TYPES").AsString());
  if (type.empty()) return refuse("Payment Type Required.", edtType);
  const std::string bank = base::Trim(d.FieldByName("BANKCODE").AsString());
  if (bank.empty()) return refuse("Bank Account required.", edtBANKCODE);
  // Filled in by the bank check to say which side is at fault, so the focus goes to the account or
  // to the payment type. An empty refusal text means the pair is accepted.
  bool blameAccount = false;
  const std::string refusal =
      BankAccountRefusesMethod(bank, core::TCustUtils::GetPayMethodFromCustPayType(type), blameAccount);
  if (!refusal.empty()) return refuse(refusal, blameAccount ? static_cast<ui::TControl*>(edtBANKCODE) : edtType);
  // The comparison at two decimals also refuses an amount such as 0.004, which would be stored as
  // money worth nothing.
  if (d.FieldByName("DEPOSITAMOUNT").IsNull() ||
      core::CompareAtDecimals(d.FieldByName("DEPOSITAMOUNT").AsFloat(), 0, 2) == 0)
    return refuse("Deposit Amount Required.", edtOrig);
  // This also catches a negative deposit: with nothing applied or refunded, -50 is less than 0 +
  // 0.
  if (core::CompareAtDecimals(d.FieldByName("DEPOSITAMOUNT").AsFloat(),
                              d.FieldByName("APPLIEDAMOUNT").AsFloat() + d.FieldByName("RETURNAMOUNT").AsFloat(), 2) < 0)
    return refuse("Applied Amount plus Refunded Amount can not be greater than Deposit Amount.", edtOrig);
  return true;
}

// Validates and posts the detail record, then brings the list up to date. The Update button, a
// page change and closing the form all come through here. On false the record is still being
// edited and mode_ is unchanged.
bool TfrmCustDeposit::PostPending() {
  // Taking the focus away from the active editor lets it finish its input before the fields are
  // checked.
  coreui::SetFocusIfPossible(btnUpdate);
  if (!ValidateDeposit()) return false;
  const bool inserting = qryDetail.State() == db::TDataSetState::dsInsert;
  // The payment method is saved with the deposit once, at insert; the reversal rules and the
  // reference caption later read this stored value.
  if (inserting)
    qryDetail.FieldByName("CUDP_PAY_METHOD")
        .SetAsString(core::TCustUtils::GetPayMethodFromCustPayType(qryDetail.FieldByName("TYPES").AsString()));
  const double uniId = qryDetail.FieldByName("UNIID").AsFloat();
  qryDetail.Post();
  SetEditMode(0);
  RefreshList();
  // RefreshList returns to the row that was current before, which for a new deposit is another
  // one, so the posted key is looked up explicitly.
  qryList.Locate("UNIID", base::Variant(uniId));
  UpdateControls();
  return true;
}

void TfrmCustDeposit::btnUpdateClick() {
  if (!qryDetail.Active() || !qryDetail.IsEditing()) return;
  // Noted before posting, because Post ends the insert state. A new deposit leads back to the
  // list, while a changed one stays on the detail page.
  const bool inserting = qryDetail.State() == db::TDataSetState::dsInsert;
  if (!PostPending()) return;
  if (inserting) {
    pgDeposit->SetActivePage(tsList);
    UpdateControls();
  }
}

void TfrmCustDeposit::btnCancelClick() {
  // Read before Cancel for the same reason: afterwards the data set no longer shows that it was
  // inserting, and the form would stay on a detail page without its record.
  const bool inserting = qryDetail.State() == db::TDataSetState::dsInsert;
  if (qryDetail.IsEditing()) qryDetail.Cancel();
  SetEditMode(0);
  if (inserting) {
    pgDeposit->SetActivePage(tsList);
    UpdateControls();
  }
}

void TfrmCustDeposit::FormCloseQuery(bool& canClose) {
  // Closing posts a pending record rather than dropping it, and a refused one keeps the form open.
  // To leave without saving, the user has to cancel first.
  canClose = !(qryDetail.Active() && qryDetail.IsEditing()) || PostPending();
}

// ---- Refund and reversal

void TfrmCustDeposit::btnReturnClick() {
  const double uniId = CurrentUniId();
  auto q = ReadDeposit(uniId);
  if (q->Eof() || q->FieldByName("CUDP_REVERSED").AsString() == "T") {
    Inform(q->Eof() ? kGone : "This deposit has been reversed - another user may have reversed it.");
    RefreshList();
    return;
  }
  // Rounded to cents so that float remainders do not pass as money: 100 less 60 applied and 15
  // refunded offers 25.00 as the default amount.
  const double outstanding = core::MathUtils().RoundHalfAway(
      2, Money(*q, "DEPOSITAMOUNT") - (Money(*q, "RETURNAMOUNT") + Money(*q, "APPLIEDAMOUNT")));
  // The query is released before the dialogs, so it is not held open while the user decides.
  q.reset();
  if (!(outstanding > 0)) {
    Inform("This deposit has already been fully applied and/or refunded.");
    return;
  }
  const double amount = core::MathUtils().RoundHalfAway(
      2, coreui::InputFloatDialog("Deposit Refund Amount", "Deposit amount to refund:", outstanding));
  if (!(amount > 0)) {
    Inform("The refund amount must be greater than zero.");
    return;
  }
  if (core::CompareAtDecimals(amount, outstanding, 2) > 0) {
    Inform("The refund amount cannot exceed the outstanding deposit amount.");
    return;
  }
  base::TDateTime date = base::Date();
  if (!SelectTransactionDate(date, "Select Transaction Date", "Transaction Date of Customer Deposit Refund:", true))
    return;
  // Suppose 25 was open when the amount was asked for and another user then applied 10. The update
  // compares 25 with the 15 now left, changes no row, and the throw makes the write fail. A
  // deposit reversed meanwhile ends the same way. The amount is passed twice because the statement
  // names it under two parameters.
  const bool written = WriteInOwnTransaction("An unexpected error caused posting of the deposit refund to fail.", [&] {
    // Applied or refunded meanwhile by another user: the refund must still fit what is open now.
    if (core::ExecRoutineSql(std::string("update CUSTDEPOSIT set RETURNAMOUNT = coalesce(RETURNAMOUNT, 0) + :AMOUNT, "
                                         "RETURNDATE = :RETURNDATE where UNIID = :UNIID and CUDP_REVERSED = 'F' and "
                                         "(select COMPARE_RESULT from COMPARE_CURRENCY(:AMOUNT2, ") +
                                 kOutstanding + ")) <= 0",
                             {{"AMOUNT", amount}, {"RETURNDATE", date}, {"UNIID", uniId}, {"AMOUNT2", amount}}) == 0)
      throw core::EVyxError("The refund amount cannot exceed the outstanding deposit amount.");
  });
  if (!written) {
    RefreshList();
    return;
  }
  // The list is read again before the message, so it already shows the new refunded amount behind
  // it.
  RefreshList();
  Inform(
      "The Customer Deposit refund has been successfully posted.\n\n"
      "Please perform the following tasks to complete the process of refunding money to your customer:\n\n"
      "1. Set up your customer as a new supplier.\n\n"
      "2. Create a supplier invoice for that supplier, for the amount of the deposit refund.\n"
      "     Use your AP Discounts Taken GL account for this transaction.\n\n"
      "3. Pay the new supplier invoice as part of your next AP check run.");
}

// Reverses the current deposit by marking the row, which is kept. Checks on the stored row come
// first, then the questions to the user, then a guarded update. Each early return leaves the
// deposit as it was.
void TfrmCustDeposit::bbnDeleteClick() {
  const double uniId = CurrentUniId();
  auto q = ReadDeposit(uniId);
  std::string refusal;
  if (q->Eof())
    refusal = kGone;
  else if (q->FieldByName("CUDP_REVERSED").AsString() == "T")
    refusal = "This deposit has already been reversed - another user may have reversed it.";
  else if (core::CompareAtDecimals(Money(*q, "APPLIEDAMOUNT"), 0, 2) != 0 ||
           core::CompareAtDecimals(Money(*q, "RETURNAMOUNT"), 0, 2) != 0)
    refusal =
        "This deposit now has an applied or returned amount - another user may have changed it.\n"
        "The deposit can no longer be reversed.";
  if (!refusal.empty()) {
    Inform(refusal);
    RefreshList();
    return;
  }
  // A reconciliation number blocks the reversal even for an NSF check.
  if (!q->FieldByName("RECONNO").IsNull()) {
    Warn("This deposit has already been reconciled and cannot be reversed.");
    RefreshList();
    return;
  }
  // These values are copied because the query is released before the questions are asked. A null
  // slip number reads as 0, meaning the deposit is on no slip.
  const std::string method = base::Trim(q->FieldByName("CUDP_PAY_METHOD").AsString());
  const base::TDateTime depositDate = q->FieldByName("DEPOSITDATE").AsDateTime();
  const double slip = Money(*q, "BANKDEP_UNO");
  q.reset();
  if (!Ask("Reverse this deposit?")) return;
  bool nsf = false;
  // A card deposit may not be part of a merchant transfer that is still in force; a transfer that
  // was itself reversed does not count. For methods other than card and cash, including an empty
  // one, the user is asked about NSF.
  if (method == "CCARD") {
    if (core::RoutineHasRow("select first 1 D.MTDD_TRANNO from MERCH_TSFR_DTL_D D join MERCH_TSFR_HDR H on "
                            "H.MTRH_TRANNO = D.MTDD_TRANNO where D.MTDD_CUSTDEPOSIT_UNIID = :UNIID and "
                            "H.MTRH_REVERSED = 'F'",
                            {{"UNIID", uniId}})) {
      Warn("This deposit has already been included in a merchant account transfer, and cannot be reversed.");
      return;
    }
  } else if (method != "CASH") {
    nsf = Ask("Is this an NSF check?");
  }
  // A deposit on a bank slip can be reversed only as NSF, so this test has to come after the NSF
  // question.
  if (!nsf && slip > 0) {
    Warn("This deposit has already been included on a bank deposit slip and cannot be reversed.");
    return;
  }
  // An NSF reversal is proposed for today, other reversals for the date of the deposit; the user
  // can change either.
  base::TDateTime date = nsf ? base::Date() : depositDate;
  if (!SelectTransactionDate(date, "Select Reversal Date", "Transaction Date of Customer Deposit Reversal:", true))
    return;
  // The time of day is dropped from the deposit date, so a reversal on the same day is not taken
  // as earlier.
  if (date < base::DateOf(depositDate)) {
    Warn("The reversal date cannot be before the original payment date.");
    return;
  }
  // The conditions repeat the earlier checks inside the write. If the deposit was reversed,
  // applied or refunded since, no row matches, and the throw turns that into a failed write
  // instead of a false success.
  const bool written = WriteInOwnTransaction("An unexpected error caused reversal of the deposit to fail.", [&] {
    // Applied or refunded meanwhile by another user: such a deposit stays.
    if (core::ExecRoutineSql("update CUSTDEPOSIT set CUDP_REVERSED = 'T', CUDP_NSF = :NSF, CUDP_REVERSAL_DATE = :AT "
                             "where UNIID = :UNIID and CUDP_REVERSED = 'F' and coalesce(APPLIEDAMOUNT, 0) = 0 and "
                             "coalesce(RETURNAMOUNT, 0) = 0",
                             {{"NSF", nsf ? "T" : "F"}, {"AT", date}, {"UNIID", uniId}}) == 0)
      throw core::EVyxError("The deposit can no longer be reversed.");
  });
  if (!written) {
    RefreshList();
    return;
  }
  Inform("The deposit was successfully reversed.");
  RefreshList();
}

// ---- Output

// The receipt of one deposit, laid out here; a Reports/ppCustDeposit template beside the program replaces it.
void TfrmCustDeposit::BuildReceiptLayout() {
  ppCustDeposit.Name = "ppCustDeposit";
  ppCustDeposit.AddPipeline(&ppDepositPipe);
  ppCustDeposit.SetDataPipeline(&ppDepositPipe);
  // Takes positions in whole millimetres and stores thousandths: left 20 and width 22 become 20000
  // and 22000. The height of 4500 fits the detail band of 5000.
  auto put = [](rpt::TppBand& band, auto* component, int left, int width) {
    component->mmLeft = left * 1000;
    component->mmTop = 0;
    component->mmWidth = width * 1000;
    component->mmHeight = 4500;
  };
  auto label = [&](rpt::TppBand& band, const std::string& name, const std::string& caption, int left, int width) {
    auto& l = band.Add<rpt::TppLabel>(name);
    l.Caption = caption;
    put(band, &l, left, width);
    return &l;
  };
  rpt::TppBand& header = ppCustDeposit.HeaderBand();
  header.mmHeight = 16000;
  label(header, "ppLblTitle", "Customer Deposit ", 0, 80)->Font.Size = 14;
  struct TColumn {
    const char* field;
    const char* caption;
    int left, width;
  };
  // Each column starts 2 mm after the previous one ends, as with 0+18 and then 20, or 20+22 and
  // then 44. Widening one means shifting those to its right.
  static const TColumn columns[] = {{"DEPOSITNO", "Dep No", 0, 18},          {"DEPOSITDATE", "Dep Date", 20, 22},
                                    {"DEPOSITAMOUNT", "Deposit Amt", 44, 26}, {"APPLIEDAMOUNT", "Applied Amt", 72, 26},
                                    {"DEPOSITREF", "Pay Ref", 100, 30},       {"JOBNO", "SO No", 132, 20},
                                    {"CUSTNAME", "Customer", 154, 50}};
  rpt::TppBand& detail = ppCustDeposit.DetailBand();
  detail.mmHeight = 5000;
  for (const TColumn& c : columns) {
    rpt::TppLabel* l = label(header, std::string("ppLbl") + c.field, c.caption, c.left, c.width);
    // Set after put, which places components at the top of the band. At 10000 the captions sit
    // below the title and end at 14500, within the header's 16000.
    l->mmTop = 10000;
    auto& t = detail.Add<rpt::TppDBText>(std::string("pp") + c.field);
    t.DataPipeline = &ppDepositPipe;
    t.DataPipelineName = ppDepositPipe.Name;
    t.DataField = c.field;
    put(detail, &t, c.left, c.width);
  }
}

void TfrmCustDeposit::bbnReportClick() {
  if (!qryList.Active() || qryList.IsEmpty()) return;
  // Reopened for each print, so the receipt shows the deposit as stored now and not as it was in
  // the list or at an earlier print.
  qryReceipt.Close();
  qryReceipt.ParamByName("UNIID").SetAsFloat(CurrentUniId());
  qryReceipt.Open();
  coreui::PrintOwnReport(ppCustDeposit);
}

void TfrmCustDeposit::bbnPrintListClick() {
  // The grid is handed over only while the list page is in view; on the detail page the menu gets
  // no grid.
  coreui::ShowGridOutputMenu("Customer Deposit List", pgDeposit->ActivePage() == tsList ? DepositGrid : nullptr,
                             bbnPrintList);
}

void ShowCustomerDeposits() {
  // If the window is already open it is brought forward and no second one is made. Otherwise the
  // new form is owned here and freed when the modal run ends, even by an exception.
  if (coreui::TVyxForm::ActivateInstance<TfrmCustDeposit>()) return;
  ui::TOwned<TfrmCustDeposit> form(coreui::TVyxForm::CreateSingleInstance<TfrmCustDeposit>());
  form->ShowModal();
}

}  // namespace receivables
