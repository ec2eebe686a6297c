/*
 * Moves customer payments and deposits out of a merchant account into a bank account, less fees,
 * and can reverse such a transfer later. Waiting items sit in one of two pool tables. Picking a
 * merchant account loads them into memDetail_, ticking rows builds the running totals gross_,
 * fees_ and net_, and posting writes bank rows, ledger rows, a header and item rows from those
 * totals while taking the ticked items out of the pool. Reversal writes opposite entries, marks
 * the header and puts the items back. editMode_ is 2 while a new transfer is being entered and 0
 * otherwise, and the page, button and grid handlers depend on it. Posting and reversal each run in
 * one transaction, which is rolled back on an exception.
 */
#include "areas/ledger/banking/merch_tsfr.h"

#include <cmath>
#include <exception>
#include <vector>

#include "areas/ledger/banking/banking_parts.h"
#include "areas/ledger/ledger_screen_parts.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// Amounts pass through here before they are stored, so a gross, its fee and its net still add up
// in whole cents after a percentage has been applied.
double Round2(double v) { return core::MathUtils().Round2(v); }
// The sign of the result gives the order: negative, zero or positive. Comparing at two decimals
// keeps the remainders of floating-point sums from mattering, so 0.1 + 0.2 counts as equal to 0.3.
// Tests for zero on totals and fees go through this for the same reason.
int Cmp2(double a, double b) { return core::CompareAtDecimals(a, b, 2); }

// A money literal with at most two decimals.
std::string Money2(double v) { return base::FormatFloat("0.##", Round2(v)); }

// AMOUNT is stored without its sign, so the deposit flag alone carries the direction and the
// caller must work it out from the signed total. A net of -12.50 going to the bank is stored as
// 12.50 with ISDEPOSIT 'F'. transferNo ties the two rows of one posting together, while tranNo
// ties them to the transfer's header, and a reversal's rows carry that same tranNo.
void InsertBankRow(double transferNo, const std::string& bank, const base::TDateTime& date, double amount,
                   const std::string& ref, bool deposit, double tranNo) {
  core::ExecRoutineSql(
      "insert into BANKTRANSFER (TRANSFERNO, SUPPNAME, TYPES, TRANSDATE, AMOUNT, TRANSREF, BANKCODE, UNIID, "
      "ISDEPOSIT, MERCH_TSFR_HDR_TRANNO) values (:TRANSFERNO, :SUPPNAME, :TYPES, :TRANSDATE, :AMOUNT, :TRANSREF, "
      ":BANKCODE, :UNIID, :ISDEPOSIT, :TRANNO)",
      {{"TRANSFERNO", transferNo},
       {"SUPPNAME", std::string()},
       {"TYPES", std::string("MerchAcct")},
       {"TRANSDATE", date},
       {"AMOUNT", std::fabs(Round2(amount))},
       {"TRANSREF", ref},
       {"BANKCODE", bank},
       {"UNIID", core::TDBUtils::GetNextRefNo()},
       {"ISDEPOSIT", std::string(deposit ? "T" : "F")},
       {"TRANNO", tranNo}});
}

// Unlike the bank rows, AMOUNT keeps its sign here, and a reversal relies on that by passing
// negated amounts. SOURCEID takes the transferNo of the bank rows written in the same posting.
// DATETRANS is the posting date chosen by the caller, while DATECREATE is the moment of writing.
void InsertLedgerRow(const std::string& type, double amount, const base::TDateTime& date, double transferNo,
                     const std::string& bank, const std::string& merchant, const std::string& refid1,
                     const std::string& ref, const base::Variant& journalOverride) {
  // The cut of REFID1 to 50 characters does take effect: "Reversal of Tsfr from: " is 23
  // characters and a merchant code may be 30, which makes 53, so the last three are dropped. The
  // texts used when posting stay within 50 even with the longest code.
  core::ExecRoutineSql(
      "insert into LEDGERTRANS (TRANSTYPE, AMOUNT, DATECREATE, DATETRANS, UNID, SOURCEID, BANKCODE, BANKCODE_FROM, "
      "REFID1, OTHERREF, LEDG_JOURNALID_OVERRIDE) values (:TRANSTYPE, :AMOUNT, :DATECREATE, :DATETRANS, :UNID, "
      ":SOURCEID, :BANKCODE, :BANKCODE_FROM, :REFID1, :OTHERREF, :OVERRIDE)",
      {{"TRANSTYPE", type},
       {"AMOUNT", Round2(amount)},
       {"DATECREATE", base::Now()},
       {"DATETRANS", date},
       {"UNID", core::TDBUtils::GetNextRefNo()},
       {"SOURCEID", transferNo},
       {"BANKCODE", bank},
       {"BANKCODE_FROM", merchant},
       {"REFID1", base::Utf8Left(refid1, 50)},
       {"OTHERREF", ref},
       {"OVERRIDE", journalOverride}});
}

// Where an item of each source sits in the pool and in a transfer, and what a post or reversal that finds it
// taken or already back says.
struct TPoolKind {
  // Both kinds are filled by position, so a new member must be added at the same place in each
  // initializer. These names are joined straight into SQL text and must stay fixed constants,
  // never user input. detailKeys lists its columns in the order in which PostTransfer writes the
  // values: transfer number, item number, fee.
  const char *pool, *poolKey, *poolBank, *detail, *detailKeys, *gone, *back;
};

// Any source other than "PAYMENT" is handled as a deposit, so a third kind of item would need its
// own branch here before it could be loaded. The returned reference stays valid because both kinds
// are static.
const TPoolKind& PoolKind(const std::string& source) {
  static const TPoolKind payment{
      "MERCH_TSFR_UNTRANSF_P", "MTUNP_PAYMASTER_PAYMASTNO", "MTUNP_BANKCODE", "MERCH_TSFR_DTL_P",
      "MTDP_TRANNO, MTDP_PAYMASTER_PAYMASTNO, MTDP_FEE",
      "One of the customer payments covered by this transfer is no longer available to be transferred.  Another "
      "user may have just transferred it, or reversed the original payment.",
      "One of the customer payments covered by this transfer reversal is already available to be transferred.  "
      "Another user may have just reversed this transfer."};
  static const TPoolKind deposit{
      "MERCH_TSFR_UNTRANSF_D", "MTUND_CUSTDEPOSIT_UNIID", "MTUND_BANKCODE", "MERCH_TSFR_DTL_D",
      "MTDD_TRANNO, MTDD_CUSTDEPOSIT_UNIID, MTDD_FEE",
      "One of the customer deposits covered by this transfer is no longer available to be transferred.  Another "
      "user may have just transferred it, or reversed the original deposit.",
      "One of the customer deposits covered by this transfer reversal is already available to be transferred.  "
      "Another user may have just reversed this transfer."};
  return source == "PAYMENT" ? payment : deposit;
}

// uniq is joined into the statement without quotes, so it must be the digits of a whole number.
// The callers get that by formatting UNIQNO with "0", which turns 1204517.0 into 1204517.
bool InPool(const TPoolKind& kind, const std::string& uniq) {
  return core::RoutineHasRow(std::string("select * from ") + kind.pool + " where " + kind.poolKey + " = " + uniq);
}

// Called from catch blocks that rethrow afterwards. An error from the rollback itself is swallowed
// so that the user sees the failure that caused it and not a second one.
void RollbackQuietly() {
  try {
    core::RollbackQueryTransaction();
  } catch (const std::exception&) {
  }
}

}  // namespace

// Builds the controls in code, then the item table, then the lookups, and connects the handlers
// last. That order matters: the handlers and UpdateControls use the grid columns, panels and edits
// without testing whether they exist.
TfrmMerchantAcctTsfr::TfrmMerchantAcctTsfr(ui::TComponent* owner)
    : coreui::TVyxForm(owner), memDetail_("memDetail_") {
  SetName("frmMerchantAcctTsfr");
  SetCaption("Merchant Account Transfer");
  SetBounds(0, 0, 860, 560);

  const TListDetailFrame frame = MakeListDetailFrame(*this, "&Reverse");
  pnlButtons = frame.pnlButtons;
  bbnAdd = frame.bbnAdd;
  btnUpdate = frame.btnUpdate;
  bfnCancel = frame.bfnCancel;
  bbnDelete = frame.bbnDelete;
  bbnClose = frame.bbnClose;
  PageControl1 = frame.PageControl1;
  tsList = frame.tsList;
  tsDetail = frame.tsDetail;

  auto picker = [&](ui::TWinControl* parent, const std::string& name, int left, int top) {
    auto* d = new ui::TDateTimePicker(this);
    d->SetName(name);
    d->SetParent(parent);
    d->SetBounds(left, top, 110, 22);
    d->AllowNull = false;
    return d;
  };
  auto edit = [&](ui::TWinControl* parent, const std::string& name, int left, int top, int width, bool readOnly) {
    auto* e = new ui::TEdit(this);
    e->SetName(name);
    e->SetParent(parent);
    e->SetBounds(left, top, width, 22);
    if (readOnly) {
      e->SetReadOnly(true);
      e->SetColor(kReadOnlyColor);
    }
    return e;
  };

  ui::TPanel* filters = coreui::MakePanel(this, tsList, "pnlFilters", ui::TAlign::alTop, 40);
  coreui::MakeLabel(this, filters, "lblDates", "Dates", 8, 12, 40);
  coreui::MakeLabel(this, filters, "lblFrom", "From", 52, 12, 34);
  const base::TDateTime today = base::Date();
  edtDateFrom = picker(filters, "edtDateFrom", 88, 8);
  edtDateFrom->SetDate(base::IncMonth(today, -1));
  coreui::MakeLabel(this, filters, "lblThrough", "Through", 206, 12, 50);
  edtDateThru = picker(filters, "edtDateThru", 258, 8);
  // Set after the starting dates and before OnChange is connected further down, so filling in the
  // default range of one month does not run the list query.
  edtDateThru->SetDate(today);
  // Every change reloads the list: the range is picked from the calendar, never typed.
  for (ui::TDateTimePicker* d : {edtDateFrom, edtDateThru}) d->CalendarOnly = true;
  chkIncludeReversed = new ui::TCheckBox(this);
  chkIncludeReversed->SetName("chkIncludeReversed");
  chkIncludeReversed->SetParent(filters);
  chkIncludeReversed->SetCaption("Include Reversed Items");
  chkIncludeReversed->SetBounds(390, 10, 180, 20);

  // Gives the grid's data source a statement that finds no rows. RefreshList replaces it with the
  // full query before the form is shown.
  qryList.SQL = "select MTRH_TRANNO from MERCH_TSFR_HDR where 1 = 0";
  dsList.SetDataSet(&qryList);
  dxDBGrid1 = MakeDataGrid(*this, tsList, "dxDBGrid1", "Merchant Account Transfers", dsList, ui::TAlign::alClient);
  dxDBGrid1->CreateColumn("MTRH_TSFR_DATE", "Date", "colDate")->SetWidth(90);
  ui::TGridColumn* netDeposit = dxDBGrid1->CreateColumn("AMOUNT", "Net Deposit", "colAmount");
  netDeposit->SetWidth(100);
  netDeposit->DisplayFormat = core::MakeCurrencyMask(2, true, core::TFXUtils::GetHomeCurrencySymbol());
  dxDBGrid1->CreateColumn("MTRH_FROM_MERCHBANKCODE", "Merchant Account", "colMerchant")->SetWidth(140);
  dxDBGrid1->CreateColumn("MTRH_TO_BANKCODE", "Bank Account", "colBank")->SetWidth(140);
  dxDBGrid1->CreateColumn("MTRH_REFERENCE", "Deposit Reference", "colReference")->SetWidth(200);
  dxDBGrid1->CreateColumn("STATUS", "Status", "colStatus")->SetWidth(70);

  ui::TPanel* header = coreui::MakePanel(this, tsDetail, "pnlHeader", ui::TAlign::alTop, 150);
  coreui::MakeLabel(this, header, "lblTsfrDate", "Transfer Date", 8, 12, 140);
  edtMTRH_TSFR_DATE = picker(header, "edtMTRH_TSFR_DATE", 150, 8);
  coreui::MakeLabel(this, header, "lblMerchant", "From Merchant Account", 8, 38, 140);
  edtMTRH_FROM_MERCHBANKCODE = edit(header, "edtMTRH_FROM_MERCHBANKCODE", 150, 34, 200, false);
  edtMTRH_FROM_MERCHBANKCODE->SetMaxLength(30);
  coreui::MakeLabel(this, header, "lblToBank", "To Bank Account", 8, 64, 140);
  edtMTRH_TO_BANKCODE = edit(header, "edtMTRH_TO_BANKCODE", 150, 60, 200, true);
  coreui::MakeLabel(this, header, "lblReference", "Deposit Reference", 8, 90, 140);
  edtMTRH_REFERENCE = edit(header, "edtMTRH_REFERENCE", 150, 86, 300, false);
  edtMTRH_REFERENCE->SetMaxLength(40);
  coreui::MakeLabel(this, header, "lblStatus", "Status", 8, 116, 140);
  edtSTATUS = edit(header, "edtSTATUS", 150, 112, 100, true);
  pnlReversed = new ui::TPanel(this);
  pnlReversed->SetName("pnlReversed");
  pnlReversed->SetParent(header);
  pnlReversed->SetBounds(270, 108, 260, 30);
  lblReversed = coreui::MakeLabel(this, pnlReversed, "lblReversed", "REVERSED", 6, 7, 80);
  edtReversalDate = edit(pnlReversed, "edtReversalDate", 90, 4, 160, true);
  auto total = [&](const std::string& name, const std::string& caption, int top) {
    coreui::MakeLabel(this, header, "lbl" + name, caption, 560, top + 4, 120);
    auto* e = new ui::TCurrencyEdit(this);
    e->SetName(name);
    e->SetParent(header);
    e->SetBounds(680, top, 100, 22);
    e->SetReadOnly(true);
    e->SetColor(kReadOnlyColor);
    return e;
  };
  edtGROSS_AMOUNT = total("edtGROSS_AMOUNT", "Customer Payments", 8);
  edtFEES_AMOUNT = total("edtFEES_AMOUNT", "less: Merchant Fees", 34);
  edtTOTAL_AMOUNT = total("edtTOTAL_AMOUNT", "Net Transfer", 60);

  // The nine fields before SELECTED carry the same names as the columns returned by the two item
  // queries, because LoadItems copies them by name. SELECTED exists only in memory and holds "T"
  // or "F".
  memDetail_.FieldDefs.Add("PAYDATE", db::TFieldType::ftDateTime);
  memDetail_.FieldDefs.Add("PAYTYPE", db::TFieldType::ftString, 10);
  memDetail_.FieldDefs.Add("PAYREF", db::TFieldType::ftString, 50);
  memDetail_.FieldDefs.Add("CUSTNAME", db::TFieldType::ftString, 50);
  memDetail_.FieldDefs.Add("UNIQNO", db::TFieldType::ftFloat);
  memDetail_.FieldDefs.Add("SOURCE", db::TFieldType::ftString, 7);
  memDetail_.FieldDefs.Add("GROSS", db::TFieldType::ftFloat);
  memDetail_.FieldDefs.Add("FEES", db::TFieldType::ftFloat);
  memDetail_.FieldDefs.Add("TOTAL", db::TFieldType::ftFloat);
  memDetail_.FieldDefs.Add("SELECTED", db::TFieldType::ftString, 1);
  dsDetail.SetDataSet(&memDetail_);
  dxDBGridDetail = MakeDataGrid(*this, tsDetail, "dxDBGridDetail", "Items", dsDetail, ui::TAlign::alClient);
  auto column = [&](const std::string& field, const std::string& caption, int width, bool readOnly) {
    ui::TGridColumn* c = dxDBGridDetail->CreateColumn(field, caption, "col" + field);
    c->SetWidth(width);
    c->ReadOnly = readOnly;
    return c;
  };
  column("PAYDATE", "Pay Date", 120, true);
  column("PAYTYPE", "Pay Type", 80, true);
  column("PAYREF", "Pay Reference", 120, true);
  column("CUSTNAME", "Customer", 160, true);
  ui::TGridColumn* gross = column("GROSS", "Payment Amt", 90, true);
  gross->FooterKind = ui::TSummaryKind::skSum;
  colFees = column("FEES", "Fees", 80, false);
  colTotal = column("TOTAL", "Net Transfer", 90, false);
  colSelected = column("SELECTED", "Select", 50, false);
  colSelected->Kind = ui::TColumnKind::ckCheck;
  // Amounts in the home currency's format, its symbol and two decimals.
  const std::string money = core::MakeCurrencyMask(2, true, core::TFXUtils::GetHomeCurrencySymbol());
  for (ui::TGridColumn* amount : {gross, colFees, colTotal}) {
    amount->DisplayFormat = money;
    amount->FooterFormat = money;
  }
  for (ui::TCurrencyEdit* box : {edtGROSS_AMOUNT, edtFEES_AMOUNT, edtTOTAL_AMOUNT})
    core::LoadDecimalSettings().SetHomeCurrencyFormat(box);
  // Opened once the grid has its columns, so that it makes none of its own.
  memDetail_.CreateDataSet();
  // Has to follow CreateDataSet, since the hooks are attached to the field objects of the opened
  // table.
  HookDetailFields();
  // A ticked row's fee and net are locked because they are already part of the running totals. If
  // a fee could go from 3 to 5 while ticked, clearing the tick would subtract 5 where only 3 had
  // been added. To change a fee, the user clears the tick, edits and ticks again.
  dxDBGridDetail->OnEditing = [this](ui::TDBGrid&, ui::TGridColumn* c, bool& allow) {
    if (c == colFees || c == colTotal)
      allow = allow && colSelected->Visible() && memDetail_.FieldByName("SELECTED").AsString() != "T";
  };
  dxDBGridDetail->OnFocusedRowChanged = [this](ui::TComponent*) { UpdateFeeEditing(); };
  // Shades the cells that OnEditing would refuse. The tick is read through info and not from
  // memDetail_, because the grid paints many rows while memDetail_ stands on just one of them.
  dxDBGridDetail->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (info.Column != colFees && info.Column != colTotal) return;
    const base::Variant ticked = info.ValueOf("SELECTED");
    info.Color = (!ticked.IsNullOrEmpty() && ticked.AsString() == "T") || !colSelected->Visible()
                     ? kReadOnlyColor
                     : ui::clWindow;
  };

  lkpMerchant = ui::Create<coreui::TFrmPopDrpBankAcctLook>(this);
  lkpMerchant->SetAccountTypes("M");
  lkpMerchant->SetAllowedAccountTypes("M");
  lkpMerchant->SetDropDownOnNoMatch(true);
  // Only a lookup closed with mrOk reloads the items. Reloading clears the ticks and any edited
  // fees, so leaving the lookup without a choice must not do it.
  lkpMerchant->BindEditWithOnClose(edtMTRH_FROM_MERCHBANKCODE,
                                   [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
                                     if (result == ui::mrOk) MerchantAccountChosen();
                                   });
  lkpToBank = ui::Create<coreui::TFrmPopDrpBankAcctLook>(this);
  lkpToBank->SetAccountTypes("B");
  lkpToBank->SetAllowedAccountTypes("B");
  lkpToBank->BindEdit(edtMTRH_TO_BANKCODE);

  bbnAdd->OnClick = [this](ui::TComponent*) { bbnAddClick(); };
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  bfnCancel->OnClick = [this](ui::TComponent*) { bfnCancelClick(); };
  bbnDelete->OnClick = [this](ui::TComponent*) { bbnDeleteClick(); };
  bbnClose->OnClick = [this](ui::TComponent*) { Close(); };
  dxDBGrid1->OnDblClick = [this](ui::TComponent*) { dxDBGrid1DblClick(); };
  PageControl1->OnChanging = [this](ui::TComponent*, bool& allow) { PageControl1Changing(allow); };
  PageControl1->OnChange = [this](ui::TComponent*) { PageControl1Change(); };
  edtDateFrom->OnChange = [this](ui::TComponent*) { RefreshList(); };
  edtDateThru->OnChange = [this](ui::TComponent*) { RefreshList(); };
  chkIncludeReversed->OnClick = [this](ui::TComponent*) { RefreshList(); };
  // The date is also set when a stored transfer is opened, and that transfer keeps its own
  // reference. Only in mode 2 does a new date rebuild the default text.
  edtMTRH_TSFR_DATE->OnChange = [this](ui::TComponent*) {
    if (editMode_ == 2) DefaultReference();
  };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  // Closing destroys the form, so nothing may hold a pointer to it after Close. OnCloseQuery runs
  // first and can still keep it open.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };

  // Comes after all controls exist, because RefreshList ends in UpdateControls, which touches
  // nearly all of them.
  RefreshList();
  PageControl1->SetActivePage(tsList);
  SetEditMode(0);
}

TfrmMerchantAcctTsfr::~TfrmMerchantAcctTsfr() {
  if (qryList.Active()) qryList.Close();
  memDetail_.Close();
}

// Keeps FEES + TOTAL = GROSS within a row and keeps the running totals equal to the sum of the
// ticked rows. Each amount is checked by CheckAmounts before the change handler derives the other
// one.
void TfrmMerchantAcctTsfr::HookDetailFields() {
  // Editing either amount sets the other: with a gross of 100, typing 2.50 in FEES gives a TOTAL
  // of 97.50, and typing 97.50 in TOTAL gives fees of 2.50. settingAmount_ stops the derived
  // assignment from being checked and from triggering this handler again, which would otherwise go
  // back and forth between the two fields.
  auto amountChanged = [this](db::TField& field) {
    if (loading_ || settingAmount_) return;
    settingAmount_ = true;
    const double gross = memDetail_.FieldByName("GROSS").AsFloat();
    if (field.FieldName == "FEES")
      memDetail_.FieldByName("TOTAL").SetAsFloat(Round2(gross - field.AsFloat()));
    else
      memDetail_.FieldByName("FEES").SetAsFloat(Round2(gross - field.AsFloat()));
    settingAmount_ = false;
  };
  for (const char* name : {"FEES", "TOTAL"}) {
    db::TField& f = memDetail_.FieldByName(name);
    f.OnValidate = [this](db::TField& field) { CheckAmounts(field); };
    f.OnChange = amountChanged;
  }
  // Adds the current row's three amounts on a tick and takes them off when it is cleared. While
  // loading_ is set nothing is counted: a stored transfer's rows are loaded ticked, and its totals
  // have already been read from the database, so counting them here would double the figures.
  memDetail_.FieldByName("SELECTED").OnChange = [this](db::TField& field) {
    if (loading_) return;
    const double sign = field.AsString() == "T" ? 1 : -1;
    gross_ += sign * memDetail_.FieldByName("GROSS").AsFloat();
    fees_ += sign * memDetail_.FieldByName("FEES").AsFloat();
    net_ += sign * memDetail_.FieldByName("TOTAL").AsFloat();
    ShowTotals();
  };
}

// An amount must lie between zero and the gross, on the side of zero where the gross lies. For a
// gross of 100 the fees may be 0 to 100; for a refund of -50 they may be -50 to 0, and the same
// range holds for the net. Both ends are allowed. Throwing from the validate hook refuses the
// value before it is used to derive the other amount.
void TfrmMerchantAcctTsfr::CheckAmounts(db::TField& field) {
  if (loading_ || settingAmount_) return;
  const double gross = memDetail_.FieldByName("GROSS").AsFloat();
  const double value = field.AsFloat();
  const bool fees = field.FieldName == "FEES";
  if (Cmp2(gross, 0) >= 0) {
    if (fees && Cmp2(value, gross) > 0) throw core::EVyxError("The fees cannot be larger than the payment amount.");
    if (fees && Cmp2(value, 0) < 0) throw core::EVyxError("The fees cannot be less than zero.");
    if (!fees && Cmp2(value, gross) > 0)
      throw core::EVyxError("The net transfer cannot be larger than the payment amount.");
    if (!fees && Cmp2(value, 0) < 0) throw core::EVyxError("The net transfer cannot be less than zero.");
  } else {
    if (fees && Cmp2(value, gross) < 0)
      throw core::EVyxError("The fees cannot be larger (more negative) than the payment amount.");
    if (fees && Cmp2(value, 0) > 0) throw core::EVyxError("The fees cannot be greater than zero.");
    if (!fees && Cmp2(value, gross) < 0)
      throw core::EVyxError("The net transfer cannot be larger (more negative) than the payment amount.");
    if (!fees && Cmp2(value, 0) > 0) throw core::EVyxError("The net transfer cannot be greater than zero.");
  }
}

void TfrmMerchantAcctTsfr::ShowTotals() {
  edtGROSS_AMOUNT->SetValue(gross_);
  edtFEES_AMOUNT->SetValue(fees_);
  edtTOTAL_AMOUNT->SetValue(net_);
}

// Runs at start, on each filter change and after a posting or reversal. The key of the current row
// is kept before the query closes so that the cursor can return to it. If the new range or filter
// leaves that row out, the locate just finds nothing.
void TfrmMerchantAcctTsfr::RefreshList() {
  const base::Variant key =
      qryList.Active() && !qryList.IsEmpty() ? qryList.FieldByName("MTRH_TRANNO").Value() : base::Variant::Null();
  qryList.Close();
  qryList.SQL =
      "select MH.MTRH_TRANNO, MH.MTRH_FROM_MERCHBANKCODE, MH.MTRH_TO_BANKCODE, MH.MTRH_REFERENCE, MH.MTRH_TSFR_DATE, "
      "MH.MTRH_REVERSED, cast(case when MH.MTRH_REVERSED = 'T' then 'Reversed' else 'Posted' end as varchar(8)) as "
      "STATUS, (select MERCHANT_TSFR_TOTAL from BK_MERCHANT_TSFR_TOTAL(MH.MTRH_TRANNO)) as AMOUNT from "
      "MERCH_TSFR_HDR MH where MH.MTRH_TSFR_DATE >= :DATEFROM and MH.MTRH_TSFR_DATE < :DATETHRU" +
      std::string(chkIncludeReversed->Checked() ? "" : " and MH.MTRH_REVERSED = 'F'") +
      " order by MH.MTRH_TSFR_DATE desc";
  qryList.ParamByName("DATEFROM").Value = base::DateOf(edtDateFrom->Date());
  // The upper bound is the day after the chosen one and is compared with "<", so the whole last
  // day is included whatever time a row carries. Through 31 March becomes before 1 April.
  qryList.ParamByName("DATETHRU").Value = base::DateOf(edtDateThru->Date()) + 1;
  qryList.Open();
  if (!key.IsNull()) qryList.Locate("MTRH_TRANNO", key);
  UpdateControls();
}

void TfrmMerchantAcctTsfr::SetEditMode(int mode) {
  editMode_ = mode;
  UpdateControls();
}

// Sets every control from three things: editMode_, the active page and the current list row. It
// must be called again whenever one of them changes. It also reads the text of edtSTATUS, so that
// has to be filled in before the call for the reversed panel to show correctly.
void TfrmMerchantAcctTsfr::UpdateControls() {
  const bool onList = PageControl1->ActivePage() == tsList;
  const bool hasRows = qryList.Active() && !qryList.IsEmpty();
  const bool isNew = editMode_ == 2;
  bbnAdd->SetEnabled(editMode_ == 0 && onList);
  // Reversal is offered only from the list and only for a row that is not reversed. The row may be
  // out of date by then, so bbnDeleteClick reads the state again.
  bbnDelete->SetEnabled(editMode_ == 0 && onList && hasRows &&
                        qryList.FieldByName("MTRH_REVERSED").AsString() != "T");
  btnUpdate->SetEnabled(isNew);
  bfnCancel->SetEnabled(isNew);
  edtMTRH_TSFR_DATE->SetReadOnly(!isNew);
  edtMTRH_FROM_MERCHBANKCODE->SetReadOnly(!isNew);
  edtMTRH_FROM_MERCHBANKCODE->SetColor(isNew ? ui::clWindow : kReadOnlyColor);
  edtMTRH_REFERENCE->SetReadOnly(!isNew);
  edtMTRH_REFERENCE->SetColor(isNew ? ui::clWindow : kReadOnlyColor);
  // Must come before UpdateFeeEditing, which takes the visibility of this column as the sign that
  // a new transfer is being entered.
  colSelected->SetVisible(isNew);
  colSelected->ReadOnly = !isNew;
  colFees->ReadOnly = !isNew;
  colTotal->ReadOnly = !isNew;
  const bool reversed = !isNew && edtSTATUS->Text() == "Reversed";
  pnlReversed->SetVisible(reversed);
  // Has the last word on the fee and net columns: the two assignments above look only at the mode,
  // while this one also looks at the current row and its tick.
  UpdateFeeEditing();
}

// ReadOnly belongs to the whole column, not to a cell, so it has to be set again each time the
// focused row or its tick changes. An empty table leaves both columns locked.
void TfrmMerchantAcctTsfr::UpdateFeeEditing() {
  const bool editable = colSelected->Visible() && memDetail_.Active() && !memDetail_.IsEmpty() &&
                        memDetail_.FieldByName("SELECTED").AsString() != "T";
  colFees->ReadOnly = !editable;
  colTotal->ReadOnly = !editable;
}

void TfrmMerchantAcctTsfr::bbnAddClick() {
  viewedTranNo_ = -999;
  edtMTRH_TSFR_DATE->SetDate(base::Date());
  edtMTRH_FROM_MERCHBANKCODE->SetText("");
  edtMTRH_TO_BANKCODE->SetText("");
  edtMTRH_REFERENCE->SetText("");
  edtReversalDate->SetText("");
  gross_ = fees_ = net_ = 0;
  ShowTotals();
  edtSTATUS->SetText("New");
  memDetail_.EmptyTable();
  // Set before the page switch because both page handlers test for mode 2. In mode 0 an empty list
  // would refuse the detail page, and showing that page would load the list's current transfer
  // over the blank entry.
  SetEditMode(2);
  PageControl1->SetActivePage(tsDetail);
  // Needed a second time: SetEditMode worked with the list still the active page, and the buttons
  // depend on which page is showing.
  UpdateControls();
  coreui::SetFocusIfPossible(edtMTRH_FROM_MERCHBANKCODE);
}

// The rows arrive unticked, so the totals start again from zero; amounts ticked for a previously
// chosen account must not carry over. An account without a transfer-to bank only gets a warning
// here, and ValidateTransfer then refuses the post because the bank is blank.
void TfrmMerchantAcctTsfr::MerchantAccountChosen() {
  LoadUntransferredItems();
  gross_ = fees_ = net_ = 0;
  ShowTotals();
  const std::string merchant = base::Trim(edtMTRH_FROM_MERCHBANKCODE->Text());
  const std::string to = core::TCustUtils::GetMerchAcctTransferTo(merchant);
  edtMTRH_TO_BANKCODE->SetText(to);
  if (to.empty())
    Warn("The Transfer-To bank account has not been specified for this merchant account.  You will not be able to "
         "post a transfer.");
  DefaultReference();
}

// Applies the merchant's fee percentage to each waiting item as a starting value that the user may
// edit. At 2.9 percent a gross of 33.33 gives 0.96657, rounded to a fee of 0.97 and a net of
// 32.36. The net is taken from the rounded fee, so the two add up to the gross exactly. A negative
// gross gives a negative fee, which is the sign CheckAmounts expects.
void TfrmMerchantAcctTsfr::LoadUntransferredItems() {
  const std::string merchant = base::Trim(edtMTRH_FROM_MERCHBANKCODE->Text());
  const double pct =
      core::RoutineFirstFloat("select BACC_MERCHFEE_PCT from BANKACCS where BANKCODE = :CODE", {{"CODE", merchant}});
  LoadItems("select * from BK_GET_UNTRANSF_MERCH_DTL(" + core::SqlStr(merchant) + ") order by PAYDATE", false,
            [pct](db::TDataSet& item) {
              const double gross = item.FieldByName("GROSS").AsFloat();
              if (Cmp2(pct, 0) != 0) {
                const double fee = Round2(gross * pct / 100);
                item.FieldByName("FEES").SetAsFloat(fee);
                item.FieldByName("TOTAL").SetAsFloat(Round2(gross - fee));
              } else {
                item.FieldByName("TOTAL").SetAsFloat(gross);
              }
            });
  UpdateFeeEditing();
}

// Rows come in ticked since all of them belong to the transfer. No adjustment is passed, so fees
// and nets appear as the query returns them and today's percentage plays no part.
void TfrmMerchantAcctTsfr::LoadTransferItems(double tranNo) {
  LoadItems("select * from BK_GET_MERCH_TRANSF_DTL(" + base::FormatFloat("0", tranNo) + ") order by PAYDATE", true,
            nullptr);
}

// Replaces the contents of memDetail_ with the query's rows. adjust runs after the copy but before
// the row is posted, so it can still change the amounts. The caller is responsible for gross_,
// fees_ and net_.
void TfrmMerchantAcctTsfr::LoadItems(const std::string& sql, bool ticked,
                                     const std::function<void(db::TDataSet& item)>& adjust) {
  auto q = core::OpenRoutineQuery(sql);
  // Silences the field hooks. Otherwise each copied amount would be checked against a half-filled
  // row, and each tick would move the totals.
  loading_ = true;
  memDetail_.EmptyTable();
  for (; !q->Eof(); q->Next()) {
    memDetail_.Append();
    for (const char* name : {"PAYDATE", "PAYTYPE", "PAYREF", "CUSTNAME", "UNIQNO", "SOURCE", "GROSS", "FEES", "TOTAL"})
      memDetail_.FieldByName(name).SetValue(q->FieldByName(name).Value());
    if (adjust) adjust(memDetail_);
    memDetail_.FieldByName("SELECTED").SetAsString(ticked ? "T" : "F");
    memDetail_.Post();
  }
  q->Close();
  memDetail_.First();
  loading_ = false;
}

// Replaces whatever the reference holds with the merchant code and the date, cut to the 40
// characters that the edit accepts. With no merchant chosen yet it leaves the text alone.
void TfrmMerchantAcctTsfr::DefaultReference() {
  const std::string merchant = base::Trim(edtMTRH_FROM_MERCHBANKCODE->Text());
  if (merchant.empty()) return;
  edtMTRH_REFERENCE->SetText(base::Utf8Left(merchant + " - " + base::ShortDateText(edtMTRH_TSFR_DATE->Date()), 40));
}

void TfrmMerchantAcctTsfr::dxDBGridDetailSELECTEDToggleClick() {
  if (!memDetail_.Active() || memDetail_.IsEmpty() || editMode_ != 2) return;
  if (!memDetail_.IsEditing()) memDetail_.Edit();
  db::TField& selected = memDetail_.FieldByName("SELECTED");
  selected.SetAsString(selected.AsString() == "T" ? "F" : "T");
  memDetail_.Post();
  UpdateFeeEditing();
}

void TfrmMerchantAcctTsfr::dxDBGrid1DblClick() {
  if (!qryList.IsEmpty()) PageControl1->UserSelectPage(tsDetail);
}

// Returns false when the user chooses to stay, and nothing has changed then. On yes it drops the
// row being edited and leaves mode 2, so a later check no longer sees unsaved work and does not
// ask again.
bool TfrmMerchantAcctTsfr::AskLeaveUnsaved() {
  if (!Ask("Exit without saving changes?")) return false;
  memDetail_.Cancel();
  SetEditMode(0);
  return true;
}

void TfrmMerchantAcctTsfr::PageControl1Changing(bool& allowChange) {
  // With an empty list there is no transfer for the detail page to show. A new transfer is let
  // through, since it needs no list row.
  if (editMode_ != 2 && qryList.IsEmpty()) {
    allowChange = false;
    return;
  }
  if (PageControl1->ActivePage() == tsDetail) {
    if (editMode_ == 2) allowChange = AskLeaveUnsaved();
    if (allowChange) SetEditMode(0);
  }
}

// Opening the detail page reads the header afresh by its number, because the list may be older
// than another user's change. In mode 2 nothing is loaded, which leaves the entry being typed
// untouched.
void TfrmMerchantAcctTsfr::PageControl1Change() {
  if (PageControl1->ActivePage() == tsDetail && editMode_ != 2) {
    const double tranNo = qryList.FieldByName("MTRH_TRANNO").AsFloat();
    auto q = core::OpenRoutineQuery("select * from MERCH_TSFR_HDR where MTRH_TRANNO = :NO", {{"NO", tranNo}});
    if (q->Eof()) {
      q->Close();
      Inform("This transfer no longer exists - another user may have deleted it.");
      PageControl1->SetActivePage(tsList);
      RefreshList();
      SetEditMode(0);
      return;
    }
    viewedTranNo_ = tranNo;
    edtMTRH_TSFR_DATE->SetDate(q->FieldByName("MTRH_TSFR_DATE").AsDateTime());
    edtMTRH_FROM_MERCHBANKCODE->SetText(q->FieldByName("MTRH_FROM_MERCHBANKCODE").AsString());
    edtMTRH_TO_BANKCODE->SetText(q->FieldByName("MTRH_TO_BANKCODE").AsString());
    edtMTRH_REFERENCE->SetText(q->FieldByName("MTRH_REFERENCE").AsString());
    const bool reversed = q->FieldByName("MTRH_REVERSED").AsString() == "T";
    edtSTATUS->SetText(reversed ? "Reversed" : "Posted");
    edtReversalDate->SetText(reversed && !q->FieldByName("MTRH_REVERSAL_DATE").IsNull()
                                 ? base::ShortDateTimeText(q->FieldByName("MTRH_REVERSAL_DATE").AsDateTime())
                                 : "");
    q->Close();
    auto t = core::OpenRoutineQuery("select * from BK_MERCHANT_TSFR_TOTAL(:NO)", {{"NO", tranNo}});
    gross_ = t->FieldByName("MERCHANT_TSFR_GROSS").AsFloat();
    fees_ = t->FieldByName("MERCHANT_TSFR_FEES").AsFloat();
    net_ = t->FieldByName("MERCHANT_TSFR_TOTAL").AsFloat();
    t->Close();
    // These totals come from the database. The items loaded next are ticked but not counted, so
    // the figures shown here stand.
    ShowTotals();
    LoadTransferItems(tranNo);
  }
  UpdateControls();
}

// Returns false at the first rule that fails, after moving the focus to the control concerned. It
// writes nothing, so the user can correct the entry and post again.
bool TfrmMerchantAcctTsfr::ValidateTransfer() {
  auto fail = [](const std::string& message, ui::TControl* focus) {
    ShowError(message);
    coreui::SetFocusIfPossible(focus);
    return false;
  };
  if (edtMTRH_TSFR_DATE->IsNull()) return fail("Please provide the Transfer Date.", edtMTRH_TSFR_DATE);
  // The time of day is dropped, so the comparison with the items below is by calendar day: a
  // payment taken at 15:00 on the transfer date is accepted.
  const base::TDateTime date = base::DateOf(edtMTRH_TSFR_DATE->Date());
  if (core::IsGlTrxnDateValid(true, date) != 0) {
    coreui::SetFocusIfPossible(edtMTRH_TSFR_DATE);
    return false;
  }
  const std::string merchant = base::Trim(edtMTRH_FROM_MERCHBANKCODE->Text());
  if (merchant.empty()) return fail("Please provide the Merchant Account.", edtMTRH_FROM_MERCHBANKCODE);
  if (core::TCustUtils::GetBankAcctType(merchant) != "M")
    return fail("The \"From\" account must be a Merchant Account.", edtMTRH_FROM_MERCHBANKCODE);
  const std::string bank = base::Trim(edtMTRH_TO_BANKCODE->Text());
  if (bank.empty()) return fail("Please provide the Bank Account.", edtMTRH_TO_BANKCODE);
  if (core::TCustUtils::GetBankAcctType(bank) != "B")
    return fail("The \"To\" account must be a Bank Account.", edtMTRH_TO_BANKCODE);
  if (base::Trim(edtMTRH_REFERENCE->Text()).empty())
    return fail("Deposit Reference is required.", edtMTRH_REFERENCE);
  // Settles a row still being edited before the loop moves the cursor through the table.
  memDetail_.CheckBrowseMode();
  bool any = false, anyFee = false;
  for (memDetail_.First(); !memDetail_.Eof(); memDetail_.Next()) {
    if (memDetail_.FieldByName("SELECTED").AsString() != "T") continue;
    any = true;
    if (Cmp2(memDetail_.FieldByName("FEES").AsFloat(), 0) != 0) anyFee = true;
    const base::TDateTime paid = memDetail_.FieldByName("PAYDATE").AsDateTime();
    // Only ticked items are held to this rule. The return leaves the cursor on the offending row
    // and focuses the grid, so the user lands on the payment named in the message.
    if (base::DateOf(paid) > date)
      return fail("You may not transfer a payment that occurred AFTER the Transfer Date.\r\rPayment Details:\r\r"
                  "Date: " +
                      base::ShortDateTimeText(paid) + "\rCustomer: " + memDetail_.FieldByName("CUSTNAME").AsString() +
                      "\rAmount: " + core::RegionalFormats().CurrencyString +
                      base::FormatFloat("####,###.00", memDetail_.FieldByName("TOTAL").AsFloat()),
                  dxDBGridDetail);
  }
  memDetail_.First();
  if (!any) return fail("No items have been selected for transfer.", edtMTRH_REFERENCE);
  // The fees GL account is demanded only when a ticked item has a fee that is not zero at two
  // decimals. Transfers without fees can be posted for accounts that have none assigned.
  if (anyFee && core::TCustUtils::GetBankAcctGLAccount(merchant, "M").empty())
    return fail("Fees have been specified for this transfer, but a merchant fees GL account has not been specified "
                "for the merchant account from which you are transferring.\r\rPlease use the GL Account Assignments "
                "screen to specify this GL account, and then retry posting this transfer.",
                edtMTRH_REFERENCE);
  return true;
}

void TfrmMerchantAcctTsfr::btnUpdateClick() {
  if (editMode_ != 2 || !ValidateTransfer()) return;
  WriteAndReturnToList([this] { PostTransfer(); }, "posting", "The transfer was successfully posted.");
}

// Shared ending of a posting and a reversal. write must undo its own work and throw on failure;
// the user then stays on the same page in the same mode, with the entry intact for another try. On
// success the mode is cleared before the page changes, so the finished transfer is not taken for
// unsaved work.
void TfrmMerchantAcctTsfr::WriteAndReturnToList(const std::function<void()>& write, const std::string& action,
                                                const std::string& done) {
  try {
    write();
  } catch (const std::exception& e) {
    ShowError("An unexpected error caused " + action + " of this transfer to fail.\r\n" + e.what());
    return;
  }
  Inform(done);
  SetEditMode(0);
  PageControl1->SetActivePage(tsList);
  RefreshList();
}

// Expects ValidateTransfer to have passed. With a gross of 100 and fees of 3, the merchant account
// gets a row of 100 with ISDEPOSIT 'F', the bank one of 97 with 'T', and the ledger gets 97 for
// the transfer and 3 for the fees. If anything throws, all of it is undone.
void TfrmMerchantAcctTsfr::PostTransfer() {
  core::BeginQueryTransaction();
  try {
    const double transferNo = core::TDBUtils::GetNextRefNo();
    const double tranNo = core::TDBUtils::GetNextRefNo();
    const base::TDateTime date = base::DateOf(edtMTRH_TSFR_DATE->Date());
    const std::string merchant = base::Trim(edtMTRH_FROM_MERCHBANKCODE->Text());
    const std::string bank = base::Trim(edtMTRH_TO_BANKCODE->Text());
    const std::string ref = edtMTRH_REFERENCE->Text();
    // The merchant side moves the full gross and the bank side the net, so the two rows differ by
    // the fees. The deposit tests are mirror images: a negative total, as when refunds outweigh
    // payments, turns both directions round.
    InsertBankRow(transferNo, merchant, date, gross_, ref, Cmp2(gross_, 0) < 0, tranNo);
    InsertBankRow(transferNo, bank, date, net_, ref, Cmp2(net_, 0) >= 0, tranNo);
    InsertLedgerRow("BankTransfer", net_, date, transferNo, bank, merchant, "Tsfr from: " + merchant, ref,
                    std::string("CR"));
    if (Cmp2(fees_, 0) != 0)
      InsertLedgerRow("MerchAcctTsfrFees", fees_, date, transferNo, bank, merchant, "Merch Acct Fees: " + merchant,
                      ref, base::Variant::Null());
    core::ExecRoutineSql(
        "insert into MERCH_TSFR_HDR (MTRH_TRANNO, MTRH_TSFR_DATE, MTRH_FROM_MERCHBANKCODE, MTRH_TO_BANKCODE, "
        "MTRH_REFERENCE, MTRH_REVERSED) values (:NO, :DATE_, :MERCHANT, :BANK, :REF, 'F')",
        {{"NO", tranNo}, {"DATE_", date}, {"MERCHANT", merchant}, {"BANK", bank}, {"REF", ref}});
    for (memDetail_.First(); !memDetail_.Eof(); memDetail_.Next()) {
      if (memDetail_.FieldByName("SELECTED").AsString() != "T") continue;
      const std::string uniq = base::FormatFloat("0", memDetail_.FieldByName("UNIQNO").AsFloat());
      const std::string fee = Money2(memDetail_.FieldByName("FEES").AsFloat());
      const std::string no = base::FormatFloat("0", tranNo);
      const TPoolKind& kind = PoolKind(memDetail_.FieldByName("SOURCE").AsString());
      // Another user may have taken the item since it was loaded, so each one is looked up again
      // inside the transaction. One missing item stops the whole transfer, since the totals
      // already written include it.
      if (!InPool(kind, uniq)) throw core::EVyxError(kind.gone);
      core::ExecRoutineSql(std::string("insert into ") + kind.detail + "( " + kind.detailKeys + ") values(" + no +
                           ", " + uniq + ", " + fee + ")");
      // Taking the item out of the pool is what keeps it from being offered again. It belongs in
      // the same transaction as the detail row, or the item could end up in both places or in
      // neither.
      core::ExecRoutineSql(std::string("delete from ") + kind.pool + " where " + kind.poolKey + " = " + uniq);
    }
    memDetail_.First();
    core::CommitQueryTransaction();
  } catch (...) {
    RollbackQuietly();
    throw;
  }
}

// Reverses a transfer and deletes nothing from its header. Existence and reversal are read from
// the database again because the list row may be stale, and the user is asked only once every
// check has passed.
void TfrmMerchantAcctTsfr::bbnDeleteClick() {
  if (qryList.IsEmpty()) return;
  const double tranNo = qryList.FieldByName("MTRH_TRANNO").AsFloat();
  auto q = core::OpenRoutineQuery("select MTRH_REVERSED from MERCH_TSFR_HDR where MTRH_TRANNO = :NO", {{"NO", tranNo}});
  const bool exists = !q->Eof();
  const bool reversed = exists && q->FieldByName("MTRH_REVERSED").AsString() == "T";
  q->Close();
  if (!exists) return Inform("This transfer no longer exists - another user may have deleted it.");
  if (reversed) return Inform("This transfer has previously been reversed and may not be reversed again.");
  // The search goes by the header's number, so one reconciled row, on either the merchant or the
  // bank side, is enough to block the reversal. A null RECONNO counts as not reconciled.
  if (core::RoutineHasRow("select first 1 1 from BANKTRANSFER BT where BT.MERCH_TSFR_HDR_TRANNO = :NO and "
                          "coalesce(BT.RECONNO,0) > 0",
                          {{"NO", tranNo}}))
    return Inform("This transfer has already been reconciled and can not be reversed.");
  const base::TDateTime today = base::Date();
  // The reversal is dated today, not on the original transfer date, so it is today that must be
  // open for posting. Zero means valid; any other result is also the index of its explanation in
  // the table of reason texts.
  const int reason = core::IsGlTrxnDateValid(false, today);
  if (reason != 0) {
    ShowError("This transfer cannot be reversed. \r\rThe posting date of the reversal is not valid: " +
              core::GlTrxnDateReasonTexts.at(static_cast<size_t>(reason)));
    return;
  }
  if (!Ask("Reverse this transfer?")) return;
  WriteAndReturnToList([this, tranNo] { ReverseTransfer(tranNo); }, "reversal",
                       "The transfer was successfully reversed.");
}

// Takes its figures from the stored transfer, not from the controls, because it is started from
// the list. For the example of 100 less 3, the bank gets 97 with ISDEPOSIT 'F', the merchant
// account 100 with 'T', and the ledger -97 and -3, which cancels the posting.
void TfrmMerchantAcctTsfr::ReverseTransfer(double tranNo) {
  auto h = core::OpenRoutineQuery("select * from MERCH_TSFR_HDR where MTRH_TRANNO = :NO", {{"NO", tranNo}});
  const std::string merchant = base::Trim(h->FieldByName("MTRH_FROM_MERCHBANKCODE").AsString());
  const std::string bank = base::Trim(h->FieldByName("MTRH_TO_BANKCODE").AsString());
  const std::string ref = h->FieldByName("MTRH_REFERENCE").AsString();
  h->Close();
  auto t = core::OpenRoutineQuery("select * from BK_MERCHANT_TSFR_TOTAL(:NO)", {{"NO", tranNo}});
  const double fees = t->FieldByName("MERCHANT_TSFR_FEES").AsFloat();
  const double net = t->FieldByName("MERCHANT_TSFR_TOTAL").AsFloat();
  const double gross = t->FieldByName("MERCHANT_TSFR_GROSS").AsFloat();
  t->Close();
  const base::TDateTime date = base::Date();
  const std::string no = base::FormatFloat("0", tranNo);
  core::BeginQueryTransaction();
  try {
    // The reversal has a transferNo of its own but keeps the transfer's tranNo, so its bank rows
    // can still be found through the same header.
    const double transferNo = core::TDBUtils::GetNextRefNo();
    InsertBankRow(transferNo, bank, date, net, "Reversal of Transfer", Cmp2(net, 0) < 0, tranNo);
    InsertBankRow(transferNo, merchant, date, gross, "Reversal of Transfer", Cmp2(gross, 0) >= 0, tranNo);
    const std::string refid1 = "Reversal of Tsfr from: " + merchant;
    InsertLedgerRow("BankTransfer", -net, date, transferNo, bank, merchant, refid1, ref, std::string("CR"));
    if (Cmp2(fees, 0) != 0)
      InsertLedgerRow("MerchAcctTsfrFees", -fees, date, transferNo, bank, merchant, refid1, ref,
                      base::Variant::Null());
    // The header is marked, not removed, and the item rows stay as well. That keeps a reversed
    // transfer viewable, and the loop below still finds its items.
    core::ExecRoutineSql("update MERCH_TSFR_HDR set MTRH_REVERSED = 'T', MTRH_REVERSAL_DATE = :DATE_ where "
                         "MTRH_TRANNO = :NO",
                         {{"DATE_", date}, {"NO", tranNo}});
    auto items = core::OpenRoutineQuery("select * from BK_GET_MERCH_TRANSF_DTL(" + no + ")");
    for (; !items->Eof(); items->Next()) {
      const std::string uniq = base::FormatFloat("0", items->FieldByName("UNIQNO").AsFloat());
      const TPoolKind& kind = PoolKind(items->FieldByName("SOURCE").AsString());
      // Finding an item already in the pool means it has been put back before, for instance by a
      // reversal that finished after the checks in bbnDeleteClick. Throwing undoes the entries
      // above, so the transfer is not reversed twice.
      if (InPool(kind, uniq)) throw core::EVyxError(kind.back);
      // Only the item's number and its merchant account return to the pool, not the fee used in
      // this transfer. When the item is offered again its fee is worked out anew from the
      // percentage then in force.
      core::ExecRoutineSql(std::string("insert into ") + kind.pool + "( " + kind.poolKey + ", " + kind.poolBank +
                           ") values(" + uniq + ", " + core::SqlStr(merchant) + ")");
    }
    items->Close();
    core::CommitQueryTransaction();
  } catch (...) {
    RollbackQuietly();
    throw;
  }
}

// Drops the entry without asking, unlike leaving the page or closing the form. Mode 2 ends before
// the page changes, which keeps the page handler from asking after all.
void TfrmMerchantAcctTsfr::bfnCancelClick() {
  if (editMode_ != 2) return;
  memDetail_.Cancel();
  memDetail_.EmptyTable();
  SetEditMode(0);
  PageControl1->SetActivePage(tsList);
  UpdateControls();
}

// Only an unfinished new transfer can hold the form open. A stored transfer is read-only on screen
// and has nothing to lose.
void TfrmMerchantAcctTsfr::FormCloseQuery(bool& canClose) {
  canClose = true;
  if (PageControl1->ActivePage() == tsDetail && editMode_ == 2) canClose = AskLeaveUnsaved();
}

// Keeps to a single open window: an existing one is brought forward with whatever is being entered
// in it, and a new one is made only when there is none. The form frees itself on closing, so no
// pointer is kept here.
void ShowMerchantAcctTsfr() {
  if (coreui::TVyxForm::ActivateInstance<TfrmMerchantAcctTsfr>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmMerchantAcctTsfr>()->Show();
}

}  // namespace ledger
