/*
 * Two screens over the customer table and its credit alerts: a grid in which the credit settings
 * of many customers are edited in place, and a dialog that lists and clears the alerts of one
 * customer. The grid works on a live query, so an edit stays in the current row until it is
 * posted, and PostPending is the gate that closing the form or opening another window passes
 * first. BeforePost holds the rules a row must meet, while field events keep dependent fields in
 * step during the edit. Alert counts are not part of that query; they sit in a map that is filled
 * separately and read while the grid draws.
 */
#include "areas/receivables/credit_manager.h"

#include <exception>

#include "areas/receivables/ar_screen_parts.h"
#include "areas/receivables/credit_status.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace receivables {

namespace {

constexpr ui::TColor kGrey = core::TVyxUtils::ReadOnlyColor;

ui::TGridColumn* CheckColumn(ui::TDBGrid* grid, const char* field, const char* caption, const char* name) {
  ui::TGridColumn* c = grid->CreateColumn(field, caption, name);
  c->Kind = ui::TColumnKind::ckCheck;
  c->SetWidth(60);
  return c;
}

}  // namespace

// ---- Credit Limit Alerts

TfrmCreditMgrAlerts::TfrmCreditMgrAlerts(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCreditMgrAlerts");
  SetCaption("Credit Limit Alerts");
  SetBounds(0, 0, 520, 340);
  ui::TPanel* top = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 34);
  rbUncleared = ui::Create<ui::TRadioButton>(this);
  rbUncleared->SetName("rbUncleared");
  rbUncleared->SetParent(top);
  rbUncleared->SetCaption("Uncleared Alerts");
  rbUncleared->SetBounds(8, 8, 130, 20);
  // Checked before the OnClick handlers are attached at the end, so building the form reads no
  // alerts; the first read comes from LoadAlerts, once the customer is known.
  rbUncleared->SetChecked(true);
  rbAll = ui::Create<ui::TRadioButton>(this);
  rbAll->SetName("rbAll");
  rbAll->SetParent(top);
  rbAll->SetCaption("All Alerts");
  rbAll->SetBounds(150, 8, 110, 20);
  ui::TPanel* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn column(this, buttons);
  btnClear = column.Add("btnClear", "&Clear", "Clear this alert", [this] { btnClearClick(); });
  btnClose = column.Add("btnClose", "&Close", "", [this] { Close(); });

  dsAlerts.SetDataSet(&qryAlerts);
  grdAlerts = MakeDataGrid(*this, this, "grdAlerts", "Customer: ", &dsAlerts);
  grdAlerts->ReadOnly = true;
  grdAlerts->CreateColumn("CCALERT_DATE", "Alert Date", "colAlertDate")->SetWidth(130);
  grdAlerts->CreateColumn("USERNAME", "User Name", "colUserName")->SetWidth(160);
  grdAlerts->CreateColumn("CCALERT_CLEAR_DATE", "Date Cleared", "colClearDate")->SetWidth(130);
  qryClear.SQL = "update CUST_CREDIT_ALERT set CCALERT_CLEAR_DATE = CURRENT_TIMESTAMP where CCALERT_UNID = :UNID";
  // Both buttons share one handler, because RefreshAlerts looks at rbAll itself to decide which
  // alerts to read.
  for (ui::TRadioButton* b : {rbUncleared, rbAll}) b->OnClick = [this](ui::TComponent*) { RefreshAlerts(); };
}

TfrmCreditMgrAlerts::~TfrmCreditMgrAlerts() { CloseDataSets({&qryAlerts}); }

// Has to run before the form is shown, since the constructor leaves the query closed and without
// SQL.
void TfrmCreditMgrAlerts::LoadAlerts(const std::string& customer) {
  customer_ = customer;
  grdAlerts->Bands(0).Caption = "Customer: " + customer;
  RefreshAlerts();
}

// Rebuilds the SQL on each call, as both the customer and the filter can have changed. The left
// join keeps alerts whose user number has no match in UNAMES; their user name then shows as a lone
// comma, because both name parts fall back to empty text.
void TfrmCreditMgrAlerts::RefreshAlerts() {
  qryAlerts.Close();
  qryAlerts.SQL =
      "select A.CCALERT_UNID, A.CCALERT_DATE, A.CCALERT_CLEAR_DATE, "
      "trim(coalesce(U.LASTNAME, '')) || ', ' || trim(coalesce(U.FIRSTNAME, '')) USERNAME "
      "from CUST_CREDIT_ALERT A left join UNAMES U on U.UNAM_UNIQNO = A.CCALERT_USERNUM "
      "where A.CCALERT_CUSTNAME = " +
      core::SqlStr(customer_) + (rbAll->Checked() ? "" : " and A.CCALERT_CLEAR_DATE is null") +
      " order by A.CCALERT_DATE desc";
  qryAlerts.Open();
}

// Stamps the selected alert with the database's time and reads the list again. In the "Uncleared
// Alerts" view the row then drops out; under "All Alerts" it stays and shows its clear date.
void TfrmCreditMgrAlerts::btnClearClick() {
  if (!qryAlerts.Active() || qryAlerts.IsEmpty()) return;
  if (!qryAlerts.FieldByName("CCALERT_CLEAR_DATE").IsNull()) {
    Inform("This alert has already been cleared.");
  } else {
    // The key is taken from the current row before RefreshAlerts closes the query and the row is
    // lost.
    const double key = qryAlerts.FieldByName("CCALERT_UNID").AsFloat();
    qryClear.ParamByName("UNID").SetAsFloat(key);
    qryClear.ExecSQL();
    RefreshAlerts();
  }
  coreui::SetFocusIfPossible(grdAlerts);
}

void ShowCreditAlerts(const std::string& customer) {
  auto* form = coreui::TVyxForm::FindInstance<TfrmCreditMgrAlerts>();
  if (!form) form = coreui::TVyxForm::CreateSingleInstance<TfrmCreditMgrAlerts>();
  // From here the form belongs to this function, so it is freed on return and also when loading or
  // showing throws.
  ui::TOwned<TfrmCreditMgrAlerts> owned(form);
  form->LoadAlerts(customer);
  form->ShowModal();
}

// ---- Credit Manager

TfrmCreditManager::TfrmCreditManager(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCreditManager");
  SetCaption("Credit Manager");
  SetBounds(0, 0, 820, 520);
  AccountingConfig = core::GetLedgerSettings().GetAccountingConfig();

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 110);
  coreui::TButtonColumn buttons(this, pnlButtons);
  btnClose = buttons.Add("btnClose", "&Close", "", [this] { btnCloseClick(); });
  btnCancel = buttons.Add("btnCancel", "&Cancel", "", [this] { btnCancelClick(); });
  btnAlerts = buttons.Add("btnAlerts", "&Alerts", "View or clear the alerts for this customer", [this] {
    btnAlertsClick();
  });
  btnCreditStatus = buttons.Add("btnCreditStatus", "Credit &Status", "View credit status of this customer", [this] {
    btnCreditStatusClick();
  });

  pnlMessage = coreui::MakePanel(this, this, "pnlMessage", ui::TAlign::alBottom, 90);
  lblMessage = coreui::MakeLabel(this, pnlMessage, "lblMessage", " SO Warning Message", 8, 6, 200);
  memWarnSOMsg = ui::Create<ui::TDBMemo>(this);
  memWarnSOMsg->SetName("memWarnSOMsg");
  memWarnSOMsg->SetParent(pnlMessage);
  memWarnSOMsg->SetBounds(8, 24, 680, 60);
  memWarnSOMsg->SetDataSource(&dsCust);
  memWarnSOMsg->SetDataField("WARN_SO_MSG");

  // The grid and the memo write into this query's rows, and posting updates CUST.
  qryCust.RequestLive = true;
  qryCust.UpdateTable = "CUST";
  dsCust.SetDataSet(&qryCust);
  grdCust = MakeDataGrid(*this, this, "grdCust", "Customer Credit Settings", &dsCust);
  grdCust->PostEditsAsEnded = false;  // the rules are checked and the row written by Save
  colCustName = grdCust->CreateColumn("CUSTNAME", "Customer", "colCustName");
  colCustName->SetWidth(220);
  colCustName->ReadOnly = true;
  colCreditLimit = grdCust->CreateColumn("CREDITLIMIT", "Credit Limit", "colCreditLimit");
  colCreditLimit->SetWidth(100);
  colCreditLimit->DisplayFormat = ",0.00";
  colCreditLimit->Alignment = ui::TAlignment::taRightJustify;
  colCheckLimit = CheckColumn(grdCust, "CHECK_CREDIT_LIMIT", "Limit?", "colCheckLimit");
  colWarnSO = CheckColumn(grdCust, "WARN_SO", "Warn SO", "colWarnSO");
  colBlockSO = CheckColumn(grdCust, "BLOCK_SO", "Block SO", "colBlockSO");
  colBlockPick = CheckColumn(grdCust, "BLOCK_PICK", "Block Pick", "colBlockPick");
  colAlerts = grdCust->CreateColumn("", "Alerts", "colAlerts");
  colAlerts->SetWidth(60);
  colAlerts->ReadOnly = true;
  colAlerts->Alignment = ui::TAlignment::taRightJustify;
  // The column has no field. Its text is looked up by the customer name of the row being drawn,
  // which need not be the current record, and a count of 0 gives an empty cell.
  colAlerts->OnGetText = [this](ui::TGridColumn&, int row, std::string& text) {
    const int count = AlertCount(qryCust.ValueAt(row, qryCust.FieldByName("CUSTNAME")).AsString());
    text = count > 0 ? std::to_string(count) : std::string();
  };
  // The read-only cells are grey, except in the selected row, which keeps the selection's colours.
  colCustName->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!info.Selected && !info.Focused) info.Color = kGrey;
  };
  colAlerts->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!info.Selected && !info.Focused) info.Color = kGrey;
    // Relies on OnGetText leaving the text empty for a count of 0, so that just the customers with
    // uncleared alerts stand out in red.
    if (!info.Text.empty()) {
      info.FontStyle = ui::fsBold;
      info.FontColor = ui::clRed;
    }
  };
  // The limit is greyed by the row's own check flag, in step with OnEditing, which refuses to edit
  // it in the same case.
  colCreditLimit->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!info.Selected && !info.Focused && info.ValueOf("CHECK_CREDIT_LIMIT").AsString() != "T") info.Color = kGrey;
  };
  grdCust->OnEditing = [this](ui::TDBGrid&, ui::TGridColumn* column, bool& allow) {
    // The allow flag is touched for the limit column alone; other columns keep whatever the grid
    // decided.
    if (column == colCreditLimit) allow = qryCust.Active() && qryCust.FieldByName("CHECK_CREDIT_LIMIT").AsString() == "T";
  };

  // The checks hang on the query rather than on a button, so they run for a post from any source.
  // They refuse by throwing, which stops the post.
  qryCust.BeforePost = [this](db::TDataSet&) { qryCustBeforePost(); };
  qryCust.AfterScroll = [this](db::TDataSet&) {
    UpdateMessageState();
    UpdateButtons();
  };
  qryCust.AfterEdit = [this](db::TDataSet&) { UpdateButtons(); };
  qryCust.AfterPost = [this](db::TDataSet&) { UpdateButtons(); };
  // A cancel can turn WARN_SO back without a scroll, so the memo's state has to be worked out
  // again here.
  qryCust.AfterCancel = [this](db::TDataSet&) {
    UpdateMessageState();
    UpdateButtons();
  };
  OnShow = [this](ui::TComponent*) { coreui::SetFocusIfPossible(grdCust); };
  // Closing the window by any route posts the pending row first; a refused row keeps the window
  // open.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = PostPending(); };

  // Without accounting the limit columns, the credit status and the alerts are hidden, leaving the
  // order warning and the two blocks to edit.
  if (AccountingConfig == 0) {
    for (ui::TButton* b : {btnCreditStatus, btnAlerts}) b->SetVisible(false);
    for (ui::TGridColumn* c : {colCreditLimit, colCheckLimit}) c->SetVisible(false);
  }
  LoadCustomers();
}

TfrmCreditManager::~TfrmCreditManager() {
  // The handlers are detached before the query is closed, so that closing cannot call back into a
  // form that is being destroyed.
  qryCust.AfterScroll = nullptr;
  qryCust.AfterCancel = nullptr;
  qryCust.AfterPost = nullptr;
  qryCust.AfterEdit = nullptr;
  CloseDataSets({&qryCust});
}

// Also used to re-read a form that exists but is hidden. The field events are bound after Open,
// because they are attached to the fields of the opened query, and the counts, memo and buttons
// follow from the new rows.
void TfrmCreditManager::LoadCustomers() {
  qryCust.Close();
  // The customer named in SETUP is left out. "is distinct from" treats null as a value: if SETUP
  // has no row, the subquery gives null and the named customers are still listed, where a plain <>
  // would list none.
  qryCust.SQL =
      "select CUSTNAME, CREDITLIMIT, CHECK_CREDIT_LIMIT, WARN_SO, BLOCK_SO, BLOCK_PICK, WARN_SO_MSG from CUST "
      "where CUSTNAME is distinct from (select first 1 CUSTNAME from SETUP) order by CUSTNAME";
  qryCust.Open();
  BindFieldEvents();
  RefreshAlertCounts();
  UpdateMessageState();
  UpdateButtons();
}

// Keeps dependent fields valid while the row is edited, so that clearing a check box does not
// leave a value that qryCustBeforePost would refuse.
void TfrmCreditManager::BindFieldEvents() {
  qryCust.FieldByName("CHECK_CREDIT_LIMIT").OnChange = [this](db::TField& f) {
    if (f.AsString() == "T") return;
    db::TField& limit = qryCust.FieldByName("CREDITLIMIT");
    // Turning the check off with a limit of 5000 sets the limit to 0. A null limit also becomes 0,
    // and a limit that is already 0 is not written again.
    if (limit.IsNull() || limit.AsFloat() != 0) limit.SetAsFloat(0);
  };
  qryCust.FieldByName("WARN_SO").OnChange = [this](db::TField& f) {
    if (f.AsString() != "T") {
      db::TField& message = qryCust.FieldByName("WARN_SO_MSG");
      // Once the warning is off its text goes too; a message that is already blank is left
      // untouched.
      if (!base::Trim(message.AsString()).empty()) message.SetAsString("");
    }
    UpdateMessageState();
  };
}

// Reads the counts in one grouped query, so that drawing the grid needs no query per cell.
// Customers without uncleared alerts get no entry.
void TfrmCreditManager::RefreshAlertCounts() {
  alertCounts_.clear();
  auto q = core::OpenRoutineQuery(
      "select CCALERT_CUSTNAME, count(*) N from CUST_CREDIT_ALERT where CCALERT_CLEAR_DATE is null "
      "group by CCALERT_CUSTNAME");
  for (; !q->Eof(); q->Next())
    alertCounts_[q->FieldByName("CCALERT_CUSTNAME").AsString()] = q->FieldByName("N").AsInteger();
  grdCust->DataChanged();
}

int TfrmCreditManager::AlertCount(const std::string& customer) const {
  // Looks up with find, as operator[] would add an entry for each customer drawn and is not
  // allowed in a const method.
  auto it = alertCounts_.find(customer);
  return it == alertCounts_.end() ? 0 : it->second;
}

// The message can be typed only while the current row has its warning on. This must be called
// whenever the row or its WARN_SO value changes.
void TfrmCreditManager::UpdateMessageState() {
  const bool warn = qryCust.Active() && !qryCust.IsEmpty() && qryCust.FieldByName("WARN_SO").AsString() == "T";
  memWarnSOMsg->SetReadOnly(!warn);
  memWarnSOMsg->SetColor(warn ? ui::clWindow : kGrey);
}

void TfrmCreditManager::UpdateButtons() {
  btnCancel->SetEnabled(qryCust.Active() && qryCust.IsEditing());
  const bool hasRow = qryCust.Active() && !qryCust.IsEmpty();
  btnAlerts->SetEnabled(hasRow);
  btnCreditStatus->SetEnabled(hasRow);
}

// The last check before a row is written. A limit of 5000 with checking off is refused, while a
// limit of 0 with checking on passes. A warning needs a message that is more than blanks.
void TfrmCreditManager::qryCustBeforePost() {
  const double limit = qryCust.FieldByName("CREDITLIMIT").AsFloat();
  if (limit < 0) throw core::EVyxError("The credit limit cannot be less than zero.");
  if (limit > 0 && qryCust.FieldByName("CHECK_CREDIT_LIMIT").AsString() != "T")
    throw core::EVyxError("A Credit limit may only be specified if Credit Limit Checking is enabled.");
  if (qryCust.FieldByName("WARN_SO").AsString() == "T" && base::Trim(qryCust.FieldByName("WARN_SO_MSG").AsString()).empty())
    throw core::EVyxError("Please provide the text of the SO Warning message.");
}

bool TfrmCreditManager::PostPending() {
  if (!qryCust.Active() || !qryCust.IsEditing()) return true;
  // Moves text still sitting in the memo into its field first; otherwise the checks and the post
  // could miss what was typed last.
  memWarnSOMsg->DataLink().UpdateRecord();
  // Only the program's own error type is turned into a message and a false result; other
  // exceptions pass on to the caller.
  try {
    qryCust.Post();
  } catch (const core::EVyxError& e) {
    ErrorBox(e.what());
    return false;
  }
  return true;
}

std::string TfrmCreditManager::CurrentCustomer() {
  return qryCust.Active() && !qryCust.IsEmpty() ? qryCust.FieldByName("CUSTNAME").AsString() : std::string();
}

void TfrmCreditManager::btnAlertsClick() {
  // Copied up front, because the name is still needed after the post and the dialog, and an empty
  // name means there is no row to act on.
  const std::string customer = CurrentCustomer();
  if (customer.empty() || !PostPending()) return;
  ShowCreditAlerts(customer);
  // Alerts may have been cleared in the dialog, so the cached counts are read again before the
  // grid is redrawn.
  RefreshAlertCounts();
  const double count = core::RoutineFirstFloat(
      "select count(*) from CUST_CREDIT_ALERT where CCALERT_CUSTNAME = :CUSTNAME and CCALERT_CLEAR_DATE is null",
      {{"CUSTNAME", customer}});
  // No zero is stored: a customer with nothing uncleared leaves the map, as after a full read.
  if (count > 0)
    alertCounts_[customer] = static_cast<int>(count);
  else
    alertCounts_.erase(customer);
  grdCust->DataChanged();
}

void TfrmCreditManager::btnCreditStatusClick() {
  const std::string customer = CurrentCustomer();
  if (customer.empty() || !PostPending()) return;
  TfrmCreditStatus::ShowStatus(customer, 0);
}

void TfrmCreditManager::btnCancelClick() {
  if (qryCust.Active() && qryCust.IsEditing()) qryCust.Cancel();
  UpdateButtons();
}

void TfrmCreditManager::btnCloseClick() {
  // Close asks OnCloseQuery, which calls PostPending again; by then nothing is pending, so the row
  // is not posted twice.
  if (!PostPending()) return;
  Close();
}

void ShowCreditManager() {
  auto* form = coreui::TVyxForm::FindInstance<TfrmCreditManager>();
  if (!form) {
    form = coreui::TVyxForm::CreateSingleInstance<TfrmCreditManager>();
    // A closed form is freed, so the next call normally builds a new one.
    form->OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  } else if (!form->Visible()) {
    form->LoadCustomers();
  }
  form->Show();
}

}  // namespace receivables
