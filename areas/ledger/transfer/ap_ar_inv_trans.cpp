/*
 * Lists accounting documents that are ready for transfer or already transferred, exports the list
 * to a file and stamps the exported rows with a transfer date. The base form owns the query, grid,
 * filters and output steps, while the derived forms for AP vouchers, AR vouchers and bank deposits
 * supply the wording, the SELECT and the UPDATE statements. A derived SetupScreen fills in its
 * words and accounts first and then calls the base version, which ends by running the query
 * through LoadList. The SELECTs share one set of column aliases, so a single grid layout serves
 * them all. TRANSFER_DT is the shared state: null means ready, and btnOutputClick fills it inside
 * a transaction once the user confirms.
 */
#include "areas/ledger/transfer/ap_ar_inv_trans.h"

#include <vector>

#include "areas/ledger/ledger_screen_parts.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// Field must match a column alias in each form's SELECT. It is also the key for Column() lookups
// and the tail of the grid column's name, so INV_DT becomes colINV_DT.
struct TTransColumn {
  const char* Field;
  const char* Caption;
  int Width;
};

// The list's columns in the grid's order; GRID_KEY and UNIQUENO are no columns.
const TTransColumn kTransColumns[] = {
    {"INV_DT", "Invoice Date", 80},     {"INV_NO", "Invoice No", 90},         {"SUPP_CUST", "Supplier", 160},
    {"XXREF_CODE", "X-Ref Code", 80},   {"CUSTPO", "PO No.", 80},             {"TOT_AMT", "Total Amt", 85},
    {"DUE_DT", "Due Date", 80},         {"DEFGL_VYX", "GL Account", 100},     {"DEFGL_XREF", "X-Ref Account", 100},
    {"TRANSFER_DT", "Transfer Date", 125}, {"TERMS", "Terms", 60},            {"DEFLINEITEMID", "Line Item ID", 85},
    {"DEFQTY", "Qty", 40},              {"DESCRIPTION", "Description", 160},  {"XADD1", "Address 1", 120},
    {"XADD2", "Address 2", 120},        {"XADD3", "Address 3", 120},          {"XADD4", "Country", 90},
    {"XSTATE", "State", 60},            {"XACODE", "Postal Code", 70},        {"XPHONE", "Phone", 90},
    {"XFAX", "Fax", 90},                {"XEMAIL", "Email", 140},             {"FX_TOT_AMT", "FX Total", 85},
    {"CURR_CODE", "Currency", 55},      {"CURR_RATE", "Exchange Rate", 80},   {"CURR_RATE_INVERSE", "Inv Exch Rate", 80},
    {"SONUM", "SO No.", 70},            {"PONUM", "PO No.", 120},
};

// Shown or hidden as one group by ShowAddressColumns; the voucher screens show them and the
// deposit screen hides them.
const char* const kAddressFields[] = {"XADD1", "XADD2", "XADD3", "XADD4", "XSTATE",
                                      "XACODE", "XPHONE", "XFAX", "XEMAIL"};
// LoadList hides these when multi-currency is off, and ExportExcludedFields keeps them out of the
// file in that case.
const char* const kCurrencyFields[] = {"FX_TOT_AMT", "CURR_CODE", "CURR_RATE", "CURR_RATE_INVERSE"};

// The separator goes in only once there is text before it, so A and B give "A, B" and an empty
// list gives an empty string.
std::string JoinSelectColumns(const std::vector<std::string>& columns) {
  std::string text;
  for (const std::string& c : columns) text += (text.empty() ? "" : ", ") + c;
  return text;
}

}  // namespace

// Builds an SQL expression, not a value, and expects the INVOICE table under the alias I. SUBNO is
// coalesced because joining text with a null yields null; job 1200 without a SUBNO therefore reads
// "1200-". Unless DEFAULTINV is "F", INVUNINO wins and the job text is used only where INVUNINO is
// null.
std::string ArInvoiceNumberSql() {
  const std::string jobAndSub = "I.JOBNO || '-' || COALESCE(I.SUBNO, '')";
  if (base::Trim(core::GetSetupString("DEFAULTINV")) == "F") return jobAndSub;
  return "COALESCE(I.INVUNINO, " + jobAndSub + ")";
}

// ---- the common screen

TfrmAPARInvTrans::TfrmAPARInvTrans(ui::TComponent* owner) : coreui::TVyxForm(owner), qryTrans("qryTrans") {
  SetName("frmAPARInvTrans");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 900, 480);
  Constraints.MinWidth = 485;
  Constraints.MinHeight = 250;
  dsTrans.SetDataSet(&qryTrans);

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 64);
  rbtReady = new ui::TRadioButton(this);
  rbtReady->SetName("rbtReady");
  rbtReady->SetParent(pnlTop);
  rbtReady->SetCaption("Ready To Transfer");
  rbtReady->SetBounds(10, 8, 150, 20);
  rbtTransferred = new ui::TRadioButton(this);
  rbtTransferred->SetName("rbtTransferred");
  rbtTransferred->SetParent(pnlTop);
  rbtTransferred->SetBounds(10, 34, 190, 20);
  lblFromDate = coreui::MakeLabel(this, pnlTop, "lblFromDate", "From Date:", 205, 10, 60);
  dtFromDate = new ui::TDateEdit(this);
  dtFromDate->SetName("dtFromDate");
  dtFromDate->SetParent(pnlTop);
  dtFromDate->SetBounds(270, 6, 100, 22);
  // Both dates go straight into the transferred filter in GetWhereSQL, so neither may be left
  // empty.
  dtFromDate->AllowNull = false;
  lblThruDate = coreui::MakeLabel(this, pnlTop, "lblThruDate", "Thru Date:", 205, 36, 60);
  dtThruDate = new ui::TDateEdit(this);
  dtThruDate->SetName("dtThruDate");
  dtThruDate->SetParent(pnlTop);
  dtThruDate->SetBounds(270, 32, 100, 22);
  dtThruDate->AllowNull = false;
  rgInvoiceCMFilter = new ui::TRadioGroup(this);
  rgInvoiceCMFilter->SetName("rgInvoiceCMFilter");
  rgInvoiceCMFilter->SetParent(pnlTop);
  rgInvoiceCMFilter->SetCaption("Display: ");
  rgInvoiceCMFilter->SetBounds(390, 4, 280, 52);
  rgInvoiceCMFilter->Columns = 3;
  // The order of these items matters: Filter() reads position 0 as invoices and 1 as credit memos,
  // and SetupScreen uses fiAll itself as the index of the last one.
  rgInvoiceCMFilter->Items().Add("Invoices");
  rgInvoiceCMFilter->Items().Add("Credit Memos");
  rgInvoiceCMFilter->Items().Add("All");

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnRefresh = coreui::MakeButton(this, pnlButtons, "btnRefresh", "&Refresh", "", 8, 8);
  btnOutput = coreui::MakeButton(this, pnlButtons, "btnOutput", "&Output", "", 100, 8);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 192, 8);

  grdSuppInv = MakeDataGrid(*this, this, "grdSuppInv", "Transfer Listing", dsTrans);
  grdSuppInv->ReadOnly = true;
  // Each SELECT supplies GRID_KEY as text for the grid alone. The flagging updates use UNIQUENO
  // instead.
  grdSuppInv->KeyFieldName = "GRID_KEY";
  for (const TTransColumn& c : kTransColumns) {
    ui::TGridColumn* column = grdSuppInv->CreateColumn(c.Field, c.Caption, std::string("col") + c.Field);
    column->SetWidth(c.Width);
    column->ReadOnly = true;
  }
  for (const char* field : {"TOT_AMT", "FX_TOT_AMT"}) Column(field)->DisplayFormat = ",0.00;-,0.00";
  Column("CURR_RATE_INVERSE")->DisplayFormat = "0.0000";

  // The transferred list starts with a window of one month up to today, for example 15 March to 15
  // April.
  const base::TDateTime today = ui::Application().Today();
  dtFromDate->SetDate(base::IncMonth(today, -1));
  dtThruDate->SetDate(today);

  rbtReady->OnClick = [this](ui::TComponent*) { rbtReadyClick(); };
  rbtTransferred->OnClick = [this](ui::TComponent*) { rbtTransferredClick(); };
  rgInvoiceCMFilter->OnClick = [this](ui::TComponent*) { rgInvoiceCMFilterClick(); };
  btnRefresh->OnClick = [this](ui::TComponent*) { btnRefreshClick(); };
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
}

// The grid is detached before the query closes, so it no longer reads through dsTrans while the
// data goes away. Both dsTrans and qryTrans are members and are destroyed ahead of the form's base
// class.
TfrmAPARInvTrans::~TfrmAPARInvTrans() {
  grdSuppInv->SetDataSource(nullptr);
  qryTrans.Close();
}

// The form is freed on closing rather than hidden, so ClearInstance has to run before that
// happens.
void TfrmAPARInvTrans::FormClose(ui::TCloseAction& action) {
  ClearInstance();
  action = ui::TCloseAction::caFree;
}

// An index other than 0 or 1, including no selection at all, counts as fiAll and adds no condition
// on the amount.
TfrmAPARInvTrans::TFilter TfrmAPARInvTrans::Filter() const {
  const int index = rgInvoiceCMFilter->ItemIndex();
  return index == 0 ? fiInvoices : index == 1 ? fiCreditMemos : fiAll;
}

// Derived versions must set DocumentWord, FileWord and the account and line item texts before
// calling this, because the captions are built here and the query runs at the end. With "AP
// Voucher" the title becomes "AP Voucher Transfer" and the second radio button "Transferred AP
// Vouchers".
void TfrmAPARInvTrans::SetupScreen() {
  // Setting the radio button and filter from code can reach their click handlers. While this flag
  // is on, LoadList returns at once, so no query runs on a half-prepared screen.
  settingUp_ = true;
  try {
    rbtReady->SetChecked(true);
    SetCaption(DocumentWord + " Transfer");
    rbtTransferred->SetCaption("Transferred " + DocumentWord + "s");
    rgInvoiceCMFilter->SetItemIndex(fiAll);
    settings_ = core::TTableRowObj::Create<TGLTrfSettingsObj>();
    TransferFolder = settings_->TransferFolder();
  } catch (...) {
    // The flag is dropped before rethrowing; left on, it would turn each later LoadList into a
    // no-op.
    settingUp_ = false;
    throw;
  }
  // Must come before LoadList, which would otherwise return without loading.
  settingUp_ = false;
  LoadList();
}

// Fills GLAccount and GLXref from the first row found for the type. The inner join means that an
// assignment without a matching GLSTRUCTURE row counts as not found too. In that case the user is
// warned, both texts stay empty and the screen still opens.
void TfrmAPARInvTrans::LookupTransferAccounts(const std::string& glType) {
  auto q = core::OpenRoutineQuery(
      "SELECT A.FULL_ACCOUNT, S.GL_XREF FROM GLACCTASSIGN A JOIN GLSTRUCTURE S ON (S.FULL_ACCOUNT = A.FULL_ACCOUNT) "
      "WHERE A.GLTYPE = :THISGLTYPE",
      {{"THISGLTYPE", glType}});
  // Cleared before the check for an empty result, so an earlier lookup's accounts cannot remain
  // after a warning.
  GLAccount.clear();
  GLXref.clear();
  if (q->Eof()) {
    Warn("WARNING: GL Type " + glType + " has not been set up in GL Account Assignments.");
    return;
  }
  GLAccount = base::Trim(q->FieldByName("FULL_ACCOUNT").AsString());
  GLXref = base::Trim(q->FieldByName("GL_XREF").AsString());
}

// Puts the same fixed text on each row. It also fills columns a document type has no data for, so
// that the grid still finds the field.
std::string TfrmAPARInvTrans::TextColumn(const std::string& text, const std::string& alias) const {
  return core::SqlStr(text) + " " + alias;
}

// Under the credit memo filter an amount of -50.00 is listed as 50.00, while under All it stays
// -50.00. The factor is appended without brackets, so pass a single term: with "A + B" only B
// would change sign.
std::string TfrmAPARInvTrans::AmountColumn(const std::string& expression, const std::string& alias) const {
  // Credit memos list as positive amounts while the filter shows them alone.
  return (Filter() == fiCreditMemos ? expression + " * -1" : expression) + " " + alias;
}

// A null or zero rate gives 0, which keeps the division from failing. Other rates are inverted and
// rounded to four decimals, so 1.25 gives 0.8 and 3 gives 0.3333.
std::string TfrmAPARInvTrans::InverseRateColumn(const std::string& rate) {
  return "IIF(COALESCE(" + rate + ", 0) = 0, 0, (SELECT D_RESULT FROM ROUND_NUM(1 / " + rate +
         ", 4))) CURR_RATE_INVERSE";
}

std::string TfrmAPARInvTrans::GetWhereSQL() {
  // TRANSFER_DT carries a time of day, so the upper bound is the day after the thru date,
  // exclusive. A range of 1 to 31 March becomes >= 1 March and < 1 April, which keeps a transfer
  // made at 17:00 on the 31st.
  std::string where = ListsTransferred() ? "I.TRANSFER_DT >= " + core::SqlDate(dtFromDate->Date()) +
                                               " AND I.TRANSFER_DT < " + core::SqlDate(dtThruDate->Date() + 1)
                                         : std::string("I.TRANSFER_DT IS NULL");
  // A zero amount counts as an invoice. A null amount fails both comparisons and shows only under
  // All.
  if (Filter() == fiInvoices) where += " and I.AMOUNT >= 0";
  if (Filter() == fiCreditMemos) where += " and I.AMOUNT < 0";
  return " WHERE " + where;
}

void TfrmAPARInvTrans::ShowAddressColumns(bool show) {
  for (const char* field : kAddressFields) Column(field)->SetVisible(show);
}

// Rebuilds the statement on each call, because its conditions and amount signs depend on the radio
// buttons, dates and filter. It also matches the visible columns and date controls to the chosen
// mode.
void TfrmAPARInvTrans::LoadList() {
  if (settingUp_) return;
  const bool transferred = ListsTransferred();
  Column("TRANSFER_DT")->SetVisible(transferred);
  const bool multiCurrency = core::TFXUtils::IsMultiCurrency();
  for (const char* field : kCurrencyFields) Column(field)->SetVisible(multiCurrency);
  lblFromDate->SetVisible(transferred);
  dtFromDate->SetVisible(transferred);
  lblThruDate->SetVisible(transferred);
  dtThruDate->SetVisible(transferred);
  qryTrans.Close();
  qryTrans.SQL = GetSelectSQL() + GetOrderSQL();
  qryTrans.Prepare();
  qryTrans.Open();
}

void TfrmAPARInvTrans::rbtReadyClick() { LoadList(); }
void TfrmAPARInvTrans::rbtTransferredClick() { LoadList(); }
void TfrmAPARInvTrans::rgInvoiceCMFilterClick() { LoadList(); }

// A ready list has no date range, so its title carries the server's date; a transferred list shows
// the from and thru dates instead.
std::string TfrmAPARInvTrans::ExportTitle() const {
  if (!ListsTransferred())
    return DocumentWord + "s (Ready to Transfer) (" + base::ShortDateText(core::GetServerDate()) + ")";
  return DocumentWord + "s (Previously Transferred) (" + base::ShortDateText(dtFromDate->Date()) + "-" +
         base::ShortDateText(dtThruDate->Date()) + ")";
}

// For example, FileWord "APVoucher" gives "APVouchers_ReadyToTransfer" within TransferFolder. No
// extension is added here.
std::string TfrmAPARInvTrans::ExportFile() const {
  return core::TVyxUtils::JoinPath(TransferFolder,
                                   FileWord + (ListsTransferred() ? "s_Transferred" : "s_ReadyToTransfer"));
}

// The export follows what the grid shows: hidden columns are left out.
base::TStringList TfrmAPARInvTrans::ExportExcludedFields() const {
  base::TStringList fields;
  for (int i = 0; i < grdSuppInv->ColumnCount(); ++i)
    if (!grdSuppInv->Columns(i)->Visible()) fields.Add(grdSuppInv->Columns(i)->FieldName());
  // LoadList has normally hidden these already, so this pass matters only for a currency column
  // that has become visible since. The IndexOf test avoids listing a field twice.
  if (!core::TFXUtils::IsMultiCurrency())
    for (const char* field : kCurrencyFields)
      if (fields.IndexOf(field) < 0) fields.Add(field);
  return fields;
}

void TfrmAPARInvTrans::Export() {
  const base::TStringList excluded = ExportExcludedFields();
  coreui::TFrmGridOutput::ExecuteWithFileName(grdSuppInv, ExportTitle(), &excluded, ExportFile());
}

// A transferred list is only exported. A ready list is exported, then stamped row by row after
// confirmation and reloaded. Any exit after the transaction has begun must commit or roll back.
void TfrmAPARInvTrans::btnOutputClick() {
  if (qryTrans.IsEmpty()) {
    Inform("There are no " + DocumentWord + "s to process.");
    return;
  }
  if (ListsTransferred()) {
    Export();
    return;
  }
  db::TDatabase& database = core::getDatabase(nullptr);
  core::BeginQueryTransaction();
  try {
    Export();
    // Answering no leaves the exported file in place but stamps nothing, so the same documents
    // stay in the ready list.
    if (!Ask("Do you wish to flag these " + DocumentWord + "s as Transferred?")) {
      database.Rollback();
      return;
    }
    // Keeps the grid from following the cursor through the loop. Controls are enabled again on
    // both the normal and the failing path.
    qryTrans.DisableControls();
    try {
      // Walks the rows of the open list, so documents that became ready after it was loaded are
      // not stamped.
      for (qryTrans.First(); !qryTrans.Eof(); qryTrans.Next()) {
        const std::string key = core::SqlFloat(qryTrans.FieldByName("UNIQUENO").AsFloat());
        core::ExecRoutineSql(GetFlagSQL(key));
        // An empty text means that the document type has no second table to stamp.
        const std::string second = GetSecondFlagSQL(key);
        if (!second.empty()) core::ExecRoutineSql(second);
      }
    } catch (...) {
      qryTrans.EnableControls();
      throw;
    }
    qryTrans.EnableControls();
    database.Commit();
  } catch (const base::EAbort&) {
    // EAbort is the quiet way of cancelling, so the work is undone without an error box. The
    // transaction is tested first because it may already have ended when the exception arrives.
    if (database.InTransaction()) database.Rollback();
    return;
  } catch (const std::exception& e) {
    if (database.InTransaction()) database.Rollback();
    ui::ErrorBox(e.what());
    return;
  }
  // Runs after the commit and in its own try block, so a failure to save the options is reported
  // but cannot undo the stamps or prevent the reload.
  try {
    SaveTransferOptions();
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
  }
  // The rows just stamped no longer meet the ready condition and drop out of the list.
  LoadList();
}

// ---- AP vouchers

TfrmAPInvTrans::TfrmAPInvTrans(ui::TComponent* owner) : TfrmAPARInvTrans(owner) { SetName("frmAPInvTrans"); }

// The account lookup has to precede the base call, since HalfSQL writes GLAccount and GLXref into
// the query text.
void TfrmAPInvTrans::SetupScreen() {
  Column("SUPP_CUST")->SetCaption("Supplier");
  DocumentWord = "AP Voucher";
  FileWord = "APVoucher";
  LookupTransferAccounts("APTRANSFER");
  LineItemID.clear();
  // CUSTPO and PONUM share the caption "PO No.", so each voucher screen shows just one of them:
  // PONUM here, CUSTPO for AR.
  Column("CUSTPO")->SetVisible(false);
  Column("PONUM")->SetVisible(true);
  Column("DEFLINEITEMID")->SetVisible(false);
  Column("DEFQTY")->SetVisible(false);
  Column("DESCRIPTION")->SetVisible(false);
  Column("SONUM")->SetVisible(false);
  ShowAddressColumns(true);
  TfrmAPARInvTrans::SetupScreen();
}

// Only the file name changes, for instance to "APCreditMemos_ReadyToTransfer". DocumentWord stays
// as it is, so titles and prompts still say AP Voucher.
void TfrmAPInvTrans::rgInvoiceCMFilterClick() {
  FileWord = Filter() == fiCreditMemos ? "APCreditMemo" : "APVoucher";
  TfrmAPARInvTrans::rgInvoiceCMFilterClick();
}

// Builds one side of the union for either voucher table; only the table and its rate column
// differ. Sharing the column list keeps both sides in the same order, which matters because a
// union matches columns by position.
std::string TfrmAPInvTrans::HalfSQL(const std::string& table, const std::string& rateColumn) {
  const std::vector<std::string> columns = {
      "CAST(CAST(I.UNO AS BIGINT) AS VARCHAR(20)) GRID_KEY",
      "I.INVDATE INV_DT",
      "I.INVNO INV_NO",
      "I.SUPPNAME SUPP_CUST",
      "S.XREF_CODE XXREF_CODE",
      TextColumn("", "CUSTPO"),
      AmountColumn("I.AMOUNT", "TOT_AMT"),
      "I.DUEDATE DUE_DT",
      TextColumn(GLAccount, "DEFGL_VYX"),
      TextColumn(GLXref, "DEFGL_XREF"),
      "I.UNO UNIQUENO",
      "I.TRANSFER_DT",
      "S.TERMSDESC TERMS",
      TextColumn("", "DEFLINEITEMID"),
      TextColumn("1.00", "DEFQTY"),
      TextColumn("xxx", "DESCRIPTION"),
      "S.SUPPADD1 XADD1",
      "S.SUPPADD2 XADD2",
      "S.SUPPADD3 XADD3",
      "S.SUPPADD4 XADD4",
      "S.SUPPSTATE XSTATE",
      "S.SUPPACODE XACODE",
      "S.PHONE XPHONE",
      "S.FAX XFAX",
      "S.EMAIL XEMAIL",
      AmountColumn("I.FCAMOUNT", "FX_TOT_AMT"),
      "I.CURCODE CURR_CODE",
      "I." + rateColumn + " CURR_RATE",
      InverseRateColumn("I." + rateColumn),
      TextColumn("", "SONUM"),
      "(SELECT PONUMS_STRING FROM SP_PONUMS_STRING(I.UNO)) PONUM",
  };
  // The left join keeps vouchers whose supplier name has no SUPPLIER row; their terms, address and
  // contact columns are then null.
  return "SELECT " + JoinSelectColumns(columns) + " FROM " + table + " I LEFT JOIN SUPPLIER S ON (I.SUPPNAME = S.SUPPNAME)" +
         GetWhereSQL();
}

// Each half carries its own full WHERE clause, and UNION ALL keeps rows that look identical
// instead of merging them.
std::string TfrmAPInvTrans::GetSelectSQL() {
  return HalfSQL("SUPPINV", "SUPPINV_CURRATE") + " UNION ALL " + HalfSQL("SUPPINV_REV", "SUPPINV_REV_CURRATE");
}

// The null test preserves an existing stamp: if a voucher was transferred elsewhere after the list
// loaded, the update matches no row and the earlier date stays.
std::string TfrmAPInvTrans::GetFlagSQL(const std::string& key) {
  return "UPDATE SUPPINV SET TRANSFER_DT = CURRENT_TIMESTAMP WHERE UNO = " + key + " AND TRANSFER_DT IS NULL";
}

// A listed row does not say which of the two tables it came from, so btnOutputClick runs both
// updates with the same key.
std::string TfrmAPInvTrans::GetSecondFlagSQL(const std::string& key) {
  return "UPDATE SUPPINV_REV SET TRANSFER_DT = CURRENT_TIMESTAMP WHERE UNO = " + key + " AND TRANSFER_DT IS NULL";
}

// Called once the stamps are committed. It loads its own settings object, so settings_ does not
// see the change.
void TfrmAPInvTrans::SaveTransferOptions() {
  auto settings = core::TTableRowObj::Create<TGLTrfSettingsObj>();
  settings->SetColumnString(TGLTrfSettingsObj::colApInclAddr, "T");
  settings->Save();
}

// ---- AR vouchers

TfrmARInvTrans::TfrmARInvTrans(ui::TComponent* owner) : TfrmAPARInvTrans(owner) { SetName("frmARInvTrans"); }

void TfrmARInvTrans::SetupScreen() {
  Column("SUPP_CUST")->SetCaption("Customer");
  DocumentWord = "AR Voucher";
  FileWord = "ARVoucher";
  Column("DEFQTY")->SetVisible(true);
  Column("SONUM")->SetVisible(true);
  Column("CUSTPO")->SetVisible(true);
  Column("PONUM")->SetVisible(false);
  Column("DESCRIPTION")->SetVisible(false);
  LookupTransferAccounts("ARTRANSFER");
  // The settings are read separately here because settings_ is filled only in the base
  // SetupScreen, which runs later. LineItemID must be known before that call, as it goes into the
  // SELECT.
  auto settings = core::TTableRowObj::Create<TGLTrfSettingsObj>();
  LineItemID = settings->GetColumnString(TGLTrfSettingsObj::colArLineItemId);
  // A blank line item setting would give an empty column, so the column is hidden.
  Column("DEFLINEITEMID")->SetVisible(!base::Trim(LineItemID).empty());
  ShowAddressColumns(true);
  TfrmAPARInvTrans::SetupScreen();
}

// Swaps the file word before the list reloads, in the same way as the AP screen.
void TfrmARInvTrans::rgInvoiceCMFilterClick() {
  FileWord = Filter() == fiCreditMemos ? "ARCreditMemo" : "ARVoucher";
  TfrmAPARInvTrans::rgInvoiceCMFilterClick();
}

// The brackets are needed because "and" binds tighter than "or"; without them, credited invoices
// would be listed whatever their transfer date or amount.
std::string TfrmARInvTrans::GetWhereSQL() {
  return TfrmAPARInvTrans::GetWhereSQL() + " and (I.STATUS = 'Printed' or I.STATUS = 'Credited') ";
}

// The address and terms come from the invoice itself, phone, fax and email from the customer, and
// the currency and rate from the job. UNIQUENO is REFNO, which GetFlagSQL uses to find the row
// again.
std::string TfrmARInvTrans::GetSelectSQL() {
  const std::vector<std::string> columns = {
      "I.JOBNO || '-' || COALESCE(I.SUBNO, '') GRID_KEY",
      "I.INVDATE INV_DT",
      ArInvoiceNumberSql() + " INV_NO",
      "I.CUSTNAME SUPP_CUST",
      "C.XREF_CODE XXREF_CODE",
      "J.PONUMBER CUSTPO",
      AmountColumn("I.AMOUNT", "TOT_AMT"),
      "I.DUEDATE DUE_DT",
      TextColumn(GLAccount, "DEFGL_VYX"),
      TextColumn(GLXref, "DEFGL_XREF"),
      "I.REFNO UNIQUENO",
      "I.TRANSFER_DT",
      "I.TERMSDESC TERMS",
      TextColumn(LineItemID, "DEFLINEITEMID"),
      TextColumn("1.00", "DEFQTY"),
      TextColumn("xxx", "DESCRIPTION"),
      "I.CUSTADD1 XADD1",
      "I.CUSTADD2 XADD2",
      "I.CUSTADD3 XADD3",
      "I.CUSTADD4 XADD4",
      "I.CUSTSTATE XSTATE",
      "I.CUSTACODE XACODE",
      "C.PHONE XPHONE",
      "C.FAX XFAX",
      "C.EMAIL XEMAIL",
      AmountColumn("I.FXAMOUNT", "FX_TOT_AMT"),
      "J.FCURRENCY CURR_CODE",
      "J.CURRATE CURR_RATE",
      InverseRateColumn("J.CURRATE"),
      "I.JOBNO SONUM",
      TextColumn("", "PONUM"),
  };
  // Outer joins keep an invoice in the list when its customer or job row is absent, with nulls in
  // the columns taken from there.
  return "SELECT " + JoinSelectColumns(columns) +
         " FROM INVOICE I LEFT OUTER JOIN CUST C ON (C.CUSTNAME = I.CUSTNAME) LEFT OUTER JOIN JOBS J ON (J.JOBNO = "
         "I.JOBNO)" +
         GetWhereSQL();
}

std::string TfrmARInvTrans::GetFlagSQL(const std::string& key) {
  return "UPDATE INVOICE SET TRANSFER_DT = CURRENT_TIMESTAMP WHERE REFNO = " + key + " AND TRANSFER_DT IS NULL";
}

void TfrmARInvTrans::SaveTransferOptions() {
  auto settings = core::TTableRowObj::Create<TGLTrfSettingsObj>();
  settings->SetColumnString(TGLTrfSettingsObj::colArInclAddr, "T");
  settings->Save();
}

// ---- bank deposits

TfrmBankDepTrans::TfrmBankDepTrans(ui::TComponent* owner) : TfrmAPARInvTrans(owner) { SetName("frmBankDepTrans"); }

// There is no call to LookupTransferAccounts, as the accounts come from each deposit's own bank
// account. The invoice filter is hidden and the base version sets it to All, so deposits are
// listed whatever their sign.
void TfrmBankDepTrans::SetupScreen() {
  Column("SUPP_CUST")->SetCaption("Bank Account");
  Column("INV_DT")->SetCaption("Deposit Date");
  Column("DEFGL_VYX")->SetCaption("Debit Account");
  Column("DEFGL_XREF")->SetCaption("Credit Account");
  DocumentWord = "Bank Deposit";
  FileWord = "BankDeposit";
  for (const char* field : {"INV_NO", "DUE_DT", "TERMS", "XXREF_CODE", "CUSTPO", "DEFLINEITEMID", "DEFQTY", "SONUM",
                            "PONUM"})
    Column(field)->SetVisible(false);
  Column("DESCRIPTION")->SetVisible(true);
  ShowAddressColumns(false);
  rgInvoiceCMFilter->SetVisible(false);
  LineItemID.clear();
  TfrmAPARInvTrans::SetupScreen();
}

// Columns that deposits have no data for are filled with empty text or zero, because the shared
// grid still expects those fields. The amount is taken unchanged, since the hidden filter stays on
// All.
std::string TfrmBankDepTrans::GetSelectSQL() {
  const std::vector<std::string> columns = {
      "CAST(CAST(I.UNO AS BIGINT) AS VARCHAR(20)) GRID_KEY",
      "I.PAYDATE INV_DT",
      "CAST(CAST(I.UNO AS BIGINT) AS VARCHAR(20)) INV_NO",
      "I.BANKCODE SUPP_CUST",
      TextColumn("", "XXREF_CODE"),
      TextColumn("", "CUSTPO"),
      "I.AMOUNT TOT_AMT",
      "I.PAYDATE DUE_DT",
      "COA.GL_XREF DEFGL_VYX",
      "B.GLACCOUNT DEFGL_XREF",
      "I.UNO UNIQUENO",
      "I.TRANSFER_DT",
      TextColumn("TERMS", "TERMS"),
      TextColumn("", "DEFLINEITEMID"),
      TextColumn("1.00", "DEFQTY"),
      "I.DESCRIPT DESCRIPTION",
      TextColumn("", "XADD1"),
      TextColumn("", "XADD2"),
      TextColumn("", "XADD3"),
      TextColumn("", "XADD4"),
      TextColumn("", "XSTATE"),
      TextColumn("", "XACODE"),
      TextColumn("", "XPHONE"),
      TextColumn("", "XFAX"),
      TextColumn("", "XEMAIL"),
      "0 FX_TOT_AMT",
      TextColumn("", "CURR_CODE"),
      "0 CURR_RATE",
      "0 CURR_RATE_INVERSE",
      TextColumn("", "SONUM"),
      TextColumn("", "PONUM"),
  };
  // The bank supplies its GLACCOUNT, which in turn leads to the GLSTRUCTURE row with the
  // cross-reference. A deposit lacking either match is still listed, with the account columns
  // concerned left null.
  return "SELECT " + JoinSelectColumns(columns) +
         " FROM DEPOSIT I left outer join BANKACCS B on (I.bankcode = B.bankcode) left outer join GLSTRUCTURE COA on "
         "(B.glaccount = COA.FULL_ACCOUNT)" +
         GetWhereSQL();
}

std::string TfrmBankDepTrans::GetFlagSQL(const std::string& key) {
  return "UPDATE DEPOSIT SET TRANSFER_DT = CURRENT_TIMESTAMP WHERE UNO = " + key + " AND TRANSFER_DT IS NULL";
}

// The three entry points differ only in the form class they hand to ShowScreen.
void ShowAPVoucherTransfer() { TfrmAPARInvTrans::ShowScreen<TfrmAPInvTrans>(); }
void ShowARVoucherTransfer() { TfrmAPARInvTrans::ShowScreen<TfrmARInvTrans>(); }
void ShowBankDepositTransfer() { TfrmAPARInvTrans::ShowScreen<TfrmBankDepTrans>(); }

}  // namespace ledger
