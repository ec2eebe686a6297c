/*
 * Lets a user spread a customer's open deposits over one invoice and posts the result as payments.
 * LoadInvoice fills the invoice fields that the later steps depend on, ShowInvoiceInfo puts them
 * on screen, and LoadOpenDeposits fills memDeposit_, the in-memory table behind the grid. Changes
 * to QTY lead to RecalcTotals, which compares the sum with unpaid_. Saving runs
 * ValidateApplications and then PostApplications, which reads the database again before it writes;
 * a failed posting ends in Reload. Three flags tie this together: pending_ marks unsaved amounts,
 * loading_ marks rows being filled by code, and inTotals_ stops RecalcTotals from re-entering
 * itself.
 */
#include "areas/sales/orderform/apply_deposits.h"

#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// What a deposit has left, each term and the result at 2 decimals.
const std::string kRemaining =
    "(select D_RESULT from ROUND_NUM((select D_RESULT from ROUND_NUM(D.DEPOSITAMOUNT, 2)) - "
    "(select D_RESULT from ROUND_NUM(D.APPLIEDAMOUNT, 2)) - (select D_RESULT from ROUND_NUM(D.RETURNAMOUNT, 2)), 2))";

// The invoice's AMOUNT less its payments, each at 2 decimals; false when the invoice is gone.
bool ReadUnpaid(double refNo, double& unpaid) {
  auto invoice = core::OpenRoutineQuery("select AMOUNT from INVOICE where REFNO = :REFNO", {{"REFNO", refNo}});
  // unpaid is left untouched on this path, so a caller must test the result before using the
  // value.
  if (invoice->Eof()) return false;
  double value = core::RoundTo2Decimals(invoice->FieldByName("AMOUNT").AsFloat());
  auto payments = core::OpenRoutineQuery("select AMOUNT from PAYMENT where REFNO = :REFNO", {{"REFNO", refNo}});
  // Each payment is rounded before it is subtracted, so fractions of a cent cannot build up:
  // 500.00 with payments of 120.00 and 80.00 leaves 300.00.
  for (; !payments->Eof(); payments->Next()) value -= core::RoundTo2Decimals(payments->FieldByName("AMOUNT").AsFloat());
  unpaid = core::RoundTo2Decimals(value);
  return true;
}

int Cmp2(double a, double b) { return core::CompareAtDecimals(a, b, 2); }

// A blank amount counts as 0, which lets rows the user never filled in take part in sums and
// comparisons.
double AmountOf(const base::Variant& v) { return v.IsNullOrEmpty() ? 0 : v.AsFloat(); }

// A blank amount is never out of range, while a blank remaining counts as 0. With 50.00 remaining,
// 50.00 passes, and 50.01 and -0.01 are refused. The colours in the grid use this test;
// ValidateApplications makes the same two comparisons itself to choose its message.
bool AmountOutOfRange(const base::Variant& amount, const base::Variant& remaining) {
  if (amount.IsNullOrEmpty()) return false;
  return Cmp2(amount.AsFloat(), 0) < 0 || Cmp2(amount.AsFloat(), AmountOf(remaining)) > 0;
}

// A TColor keeps red in the lowest byte, then green, then blue, hence the shifts of 8 and 16.
const ui::TColor kGridGrey = ui::TColor(237 | (236 << 8) | (233 << 16));

std::string NumberText(double value) { return base::FloatToStr(value); }

}  // namespace

// Builds the whole form in code and wires the events. No invoice data is read here; the load
// methods must run before the form is shown.
TfrmApplyDeposits::TfrmApplyDeposits(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmApplyDeposits");
  SetCaption("Apply Deposits to Customer Invoice");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(640);
  SetClientHeight(420);
  invDate_ = core::GetServerDate();
  memDeposit_.FieldDefs.Add("DEPOSITNO", db::TFieldType::ftFloat);
  memDeposit_.FieldDefs.Add("JOBNO", db::TFieldType::ftString, 10);
  memDeposit_.FieldDefs.Add("DEPOSITREF", db::TFieldType::ftString, 30);
  memDeposit_.FieldDefs.Add("UNAPPLIED_DEP_AMT", db::TFieldType::ftFloat);
  memDeposit_.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  memDeposit_.FieldDefs.Add("BANKCODE", db::TFieldType::ftString, 30);
  memDeposit_.FieldDefs.Add("TYPES", db::TFieldType::ftString, 30);
  dsDeposit.SetDataSet(&memDeposit_);
  // Posts made while LoadOpenDeposits fills the table are not the user's changes, so they must not
  // set pending_; otherwise closing an untouched dialog would ask about saving.
  memDeposit_.AfterPost = [this](db::TDataSet&) {
    if (!loading_) pending_ = true;
    RecalcTotals();
  };

  pnlHeader = coreui::MakePanel(this, this, "pnlHeader", ui::TAlign::alTop, 60);
  coreui::MakeLabel(this, pnlHeader, "lblCustomerCap", "Customer", 8, 8, 80);
  coreui::MakeLabel(this, pnlHeader, "lblInvoiceNoCap", "Invoice No.", 8, 32, 80);
  coreui::MakeLabel(this, pnlHeader, "lblSONoCap", "SO No.", 320, 8, 80);
  coreui::MakeLabel(this, pnlHeader, "lblUnpaidCap", "Invoice Unpaid Amt", 320, 32, 110);
  lblCustomer = coreui::MakeLabel(this, pnlHeader, "lblCustomer", "", 96, 8, 200);
  lblInvoiceNo = coreui::MakeLabel(this, pnlHeader, "lblInvoiceNo", "", 96, 32, 200);
  lblSONo = coreui::MakeLabel(this, pnlHeader, "lblSONo", "", 440, 8, 150);
  lblUnpaid = coreui::MakeLabel(this, pnlHeader, "lblUnpaid", "", 440, 32, 150);

  pnlFooter = coreui::MakePanel(this, this, "pnlFooter", ui::TAlign::alBottom, 96);
  int top = 6;
  // Each tuple pairs the address of a member pointer with its name and caption, so one loop
  // creates the three read-only totals. They sit 24 pixels apart, at tops 6, 30 and 54.
  for (auto [edit, name, caption] : {std::tuple{&edtInvoiceUnpaid, "edtInvoiceUnpaid", "Invoice Unpaid Amount"},
                                     std::tuple{&edtToApply, "edtToApply", "Deposits to Apply"},
                                     std::tuple{&edtBalance, "edtBalance", "Invoice Balance to Pay"}}) {
    coreui::MakeLabel(this, pnlFooter, std::string(name) + "Cap", caption, 300, top + 2, 150);
    *edit = ui::Create<ui::TCurrencyEdit>(this);
    (*edit)->SetName(name);
    (*edit)->SetParent(pnlFooter);
    (*edit)->SetBounds(460, top, 120, 21);
    (*edit)->SetReadOnly(true);
    (*edit)->DisplayFormat = "$,0.00;-$,0.00";
    top += 24;
  }
  btnSave = coreui::MakeButton(this, pnlFooter, "btnSave", "&Save", "", 8, 64);
  btnCancel = coreui::MakeButton(this, pnlFooter, "btnCancel", "&Cancel", "", 100, 64);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };

  gridSplit_ = ui::Create<ui::TDBGrid>(this);
  gridSplit_->SetName("gridSplit_");
  gridSplit_->SetParent(this);
  gridSplit_->SetAlign(ui::TAlign::alClient);
  gridSplit_->AddBand("Customer's Open Deposits (assigned to this SO, or not assigned to any SO)");
  colDepositNo = gridSplit_->CreateColumn("DEPOSITNO", "Deposit No.");
  colJobNo = gridSplit_->CreateColumn("JOBNO", "SO No.");
  colRef = gridSplit_->CreateColumn("DEPOSITREF", "Reference");
  colRemaining = gridSplit_->CreateColumn("UNAPPLIED_DEP_AMT", "Remaining Amt");
  colPay = gridSplit_->CreateColumn("", "Apply", "gridSplit_PayButton");
  colPay->Kind = ui::TColumnKind::ckButton;
  colPay->OnButtonClick = [this](ui::TGridColumn&, int) { gridSplit_PayButtonButtonClick(); };
  colQty = gridSplit_->CreateColumn("QTY", "Amt to Apply");
  // QTY stays the one data column open to typing; the rest is reference data that PostApplications
  // later compares with the database.
  for (ui::TGridColumn* column : {colDepositNo, colJobNo, colRef, colRemaining}) column->ReadOnly = true;
  for (ui::TGridColumn* column : {colRemaining, colQty}) column->DisplayFormat = ",0.00;-,0.00";
  // Each keystroke's amount counts at once: the cell's colours and the totals follow the typing.
  colQty->WriteWhileTyping = true;
  colQty->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) { gridSplit_QTYCustomDrawCell(info); };
  colQty->OnEditorChange = [this](ui::TGridColumn&, ui::TCustomEdit& editor) {
    // The check reads the field and not the editor's text, so it depends on WriteWhileTyping
    // having already stored the keystroke.
    const bool refused = AmountOutOfRange(memDeposit_.FieldByName("QTY").Value(),
                                          memDeposit_.FieldByName("UNAPPLIED_DEP_AMT").Value());
    editor.SetFontColor(refused ? ui::clRed : ui::clWindowText);
    editor.SetFontStyle(refused ? ui::TFontStyles(ui::fsBold) : ui::TFontStyles(0));
  };
  // The grid in grey but for the amounts, which the user types.
  gridSplit_->OnCustomDrawCell = [this](ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
    if (info.Column != colQty && !info.Selected && info.Row != grid.FocusedRow()) info.Color = kGridGrey;
  };
  // Leaving the grid posts a half-finished row, so its amount is in the table and pending_ is set
  // before another control acts.
  gridSplit_->OnExit = [this](ui::TComponent*) {
    if (memDeposit_.Active() && memDeposit_.IsEditing()) memDeposit_.Post();
  };
}

// Must run before the other load steps: custName_ and jobNo_ select the deposits, and refNo_, tax_
// and invDate_ go into the posted payments. Both refusals come before the first assignment, so a
// refused invoice leaves the previous values in place. Errors are rethrown with a common prefix.
void TfrmApplyDeposits::LoadInvoice(double refNo) {
  try {
    auto q = core::OpenRoutineQuery(
        "select REFNO, JOBNO, SUBNO, CUSTNAME, STATUS, TAX, INVDATE, INVUNINO from INVOICE where REFNO = :REFNO",
        {{"REFNO", refNo}});
    if (q->Eof()) throw core::EVyxError("Unable to locate the invoice to be paid.");
    if (base::Trim(q->FieldByName("STATUS").AsString()).empty())
      throw core::EVyxError("Cannot apply deposits to this invoice.  The invoice status must be PRINTED or CREDITED.");
    refNo_ = refNo;
    jobNo_ = q->FieldByName("JOBNO").AsString();
    subNo_ = q->FieldByName("SUBNO").AsString();
    custName_ = q->FieldByName("CUSTNAME").AsString();
    tax_ = q->FieldByName("TAX").AsFloat();
    // A missing invoice date falls back to the server's date, and a present one loses its time of
    // day. This date is checked by ValidateApplications and then becomes the PAYDATE of the posted
    // rows.
    invDate_ = q->FieldByName("INVDATE").IsNull() ? core::GetServerDate()
                                                  : base::DateOf(q->FieldByName("INVDATE").AsDateTime());
    // Without sequential numbering the shown number is built from order and suffix: JOBNO 1001
    // with SUBNO 2 shows as 1001-2.
    displayNo_ = core::TSetupUtils::GetInvoiceSequentialNumbering() ? q->FieldByName("INVUNINO").AsString()
                                                                    : jobNo_ + "-" + subNo_;
    ReadUnpaid(refNo, unpaid_);
  } catch (const std::exception& e) {
    throw core::EVyxError(std::string("An error occurred while retrieving the invoice.\r\n") + e.what());
  }
}

// Shows what LoadInvoice stored, so it has to follow it. On first opening, the RecalcTotals call
// at the end returns at once because memDeposit_ is not active yet; LoadOpenDeposits fills in the
// totals afterwards.
void TfrmApplyDeposits::ShowInvoiceInfo() {
  const core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  lblCustomer->SetCaption(custName_);
  lblSONo->SetCaption(jobNo_);
  lblInvoiceNo->SetCaption(displayNo_);
  lblUnpaid->SetCaption(decimals.FormatMoney(true, unpaid_));
  edtInvoiceUnpaid->SetValue(unpaid_);
  for (ui::TComponent* money : std::initializer_list<ui::TComponent*>{colRemaining, colQty, edtInvoiceUnpaid,
                                                                       edtToApply, edtBalance})
    core::LoadDecimalSettings().SetHomeCurrencyFormat(money);
  RecalcTotals();
}

// Fills memDeposit_ with the deposits that may pay this invoice, with the grid detached meanwhile.
// loading_ is raised for the whole fill, so the appended rows are not taken for user input.
void TfrmApplyDeposits::LoadOpenDeposits() {
  loading_ = true;
  try {
    gridSplit_->SetDataSource(nullptr);
    memDeposit_.CreateDataSet();
    memDeposit_.FieldByName("QTY").OnChange = [this](db::TField&) { memDeposit_QTYChange(); };
    try {
      // The remaining amount is worked out by the same kRemaining expression in the column and in
      // the filter, and PostApplications uses it again for its check, so the three cannot drift
      // apart. Reversed deposits and those with nothing left are dropped.
      auto q = core::OpenRoutineQuery(
          "select D.DEPOSITNO, D.JOBNO, D.DEPOSITREF, D.BANKCODE, D.TYPES, " + kRemaining +
              " as UNAPPLIED_DEP_AMT from CUSTDEPOSIT D where D.CUSTNAME = :CUSTNAME and D.CUDP_REVERSED = 'F' and "
              "(D.JOBNO is null or D.JOBNO = '' or D.JOBNO = :JOBNO) and "
              "(select COMPARE_RESULT from COMPARE_CURRENCY(" +
              kRemaining + ", 0)) <> 0 order by D.JOBNO desc",
          {{"CUSTNAME", custName_}, {"JOBNO", jobNo_}});
      for (; !q->Eof(); q->Next()) {
        // QTY is not set here, so each deposit starts with a blank amount, which counts as nothing
        // applied.
        memDeposit_.Append();
        for (const char* name : {"DEPOSITNO", "JOBNO", "DEPOSITREF", "BANKCODE", "TYPES", "UNAPPLIED_DEP_AMT"})
          memDeposit_.FieldByName(name).SetValue(q->FieldByName(name).Value());
        memDeposit_.Post();
      }
    } catch (const std::exception& e) {
      throw core::EVyxError(std::string("An error occurred while loading open deposits.\r\n") + e.what());
    }
    // Having no deposits is treated as a failure, so ShowApplyDeposits never gets as far as
    // showing an empty dialog.
    if (memDeposit_.IsEmpty())
      throw core::EVyxError(
          "There are no deposits with remaining unapplied funds for this customer (deposits assigned to this SO, "
          "or not assigned to any SO).");
    memDeposit_.First();
    gridSplit_->SetDataSource(&dsDeposit);
  } catch (...) {
    // Without this reset a failed load would leave loading_ on, and later edits would neither mark
    // pending_ nor recalculate from memDeposit_QTYChange.
    loading_ = false;
    throw;
  }
  loading_ = false;
  RecalcTotals();
}

void TfrmApplyDeposits::RecalcTotals() {
  if (inTotals_ || !memDeposit_.Active()) return;
  inTotals_ = true;
  // The destructor lowers inTotals_ however the method is left, an exception included. A flag left
  // up would freeze the totals for the rest of the dialog's life.
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{inTotals_};
  // Read in place: moving the cursor would save the row being typed into.
  const db::TField& qty = memDeposit_.FieldByName("QTY");
  // RecNo counts from 1 and the loop index from 0, so editing record 3 gives index 2. When no row
  // is in edit state, -1 matches no index and each value comes from the stored rows.
  const int editing = memDeposit_.State() == db::TDataSetState::dsEdit ? memDeposit_.RecNo() - 1 : -1;
  double sum = 0;
  // For the row being edited the live field value is used, since its amount has not been posted to
  // the table yet.
  for (int i = 0; memDeposit_.FetchTo(i); ++i) sum += AmountOf(i == editing ? qty.Value() : memDeposit_.ValueAt(i, qty));
  edtToApply->SetValue(sum);
  const double balance = unpaid_ - sum;
  edtBalance->SetValue(balance);
  edtBalance->SetFontColor(balance >= 0 ? ui::clWindowText : ui::clRed);
  edtBalance->SetFontStyle(balance >= 0 ? ui::TFontStyles(0) : ui::TFontStyles(ui::fsBold));
}

// Runs on each change of QTY, before the row is posted; this is what lets the totals follow the
// typing.
void TfrmApplyDeposits::memDeposit_QTYChange() {
  if (!loading_) RecalcTotals();
}

void TfrmApplyDeposits::gridSplit_QTYCustomDrawCell(ui::TCellDrawInfo& info) {
  // A row without a deposit number has no limit to check against, so it keeps the grid's own look.
  if (info.ValueOf("DEPOSITNO").IsNullOrEmpty()) return;
  const bool refused = AmountOutOfRange(info.Value, info.ValueOf("UNAPPLIED_DEP_AMT"));
  info.FontStyle = refused ? ui::TFontStyles(ui::fsBold) : ui::TFontStyles(0);
  // Selected and focused rows need the highlight text colour to stay readable, so there a refused
  // amount stands out by its bold type alone.
  if (info.Selected || info.Row == info.Grid->FocusedRow())
    info.FontColor = ui::clHighlightText;
  else
    info.FontColor = refused ? ui::clRed : ui::clWindowText;
}

// Walks the rows and stops at the first bad amount, then checks the whole: something applied,
// total within the invoice, date acceptable. It moves the cursor, so callers post the row being
// edited beforehand.
std::string TfrmApplyDeposits::ValidateApplications() {
  std::string error;
  bool any = false;
  const int row = memDeposit_.RecNo();
  for (memDeposit_.First(); !memDeposit_.Eof() && error.empty(); memDeposit_.Next()) {
    const double amount = memDeposit_.FieldByName("QTY").AsFloat();
    if (Cmp2(amount, 0) < 0)
      error = "Deposit amounts applied cannot be less than zero";
    else if (Cmp2(amount, memDeposit_.FieldByName("UNAPPLIED_DEP_AMT").AsFloat()) > 0)
      error = "Deposit amounts applied cannot exceed the remaining amount of the deposit";
    else if (Cmp2(amount, 0) != 0)
      any = true;
  }
  // Puts the cursor back where the user was, for a refusal as well as for a pass. The test skips
  // the move when there was no current record.
  if (row > 0) memDeposit_.SetRecNo(row);
  if (!error.empty()) return error;
  // Blank and zero rows are allowed one by one, but at least one amount has to differ from 0 at 2
  // decimals.
  if (!any) return "No deposit amounts have been applied";
  // Compares the figures on screen, which RecalcTotals and ShowInvoiceInfo keep current: with
  // 300.00 unpaid, a total of 300.00 passes and 300.01 is refused.
  if (Cmp2(edtToApply->Value(), edtInvoiceUnpaid->Value()) > 0)
    return "Total deposits applied cannot exceed the invoice amount";
  // A code of 0 means the date is accepted; another code is the index of its reason text, and at()
  // throws if the table has no such entry.
  if (const int code = core::IsGlTrxnDateValid(false, invDate_); code != 0)
    return core::GlTrxnDateReasonTexts.at(static_cast<size_t>(code));
  return {};
}

// Writes every amount in one transaction: all deposits are posted or none. Returns true after the
// commit; on a standard exception it tells the user and returns false, and the caller is expected
// to reload. The amounts must have passed ValidateApplications first.
bool TfrmApplyDeposits::PostApplications() {
  appliedSum_ = 0;
  try {
    // This stands outside the inner try, so a failure to begin is reported without rolling back a
    // transaction that never started.
    core::BeginQueryTransaction();
    try {
      double unpaidNow = 0;
      if (!ReadUnpaid(refNo_, unpaidNow))
        throw core::EVyxError("Invoice number " + displayNo_ + " no longer exists.  Another user may have deleted it.");
      // The balance is read again and compared with the one the user worked from. If it was 300.00
      // on screen and a payment of 50.00 has come in since, 250.00 differs and nothing is posted.
      if (Cmp2(unpaidNow, edtInvoiceUnpaid->Value()) != 0)
        throw core::EVyxError(
            "The unpaid balance of invoice number " + displayNo_ + " has changed since you started this deposit " +
            "session.  Another user may have changed the invoice amount, " + "or posted a payment for the invoice.");
      const std::string payType = core::TCustUtils::GetDefaultCustPayType();
      const std::string method = core::TCustUtils::GetPayMethodFromCustPayType(payType);
      const std::string bank = core::TCustUtils::GetDefaultBankAccount();
      const double unpaid2 = core::RoundTo2Decimals(unpaidNow);
      // The test for 0 avoids dividing by a zero balance; the share is then 0 and the payments
      // carry no tax.
      const double taxShare = Cmp2(unpaid2, 0) != 0 ? core::RoundTo2Decimals(tax_) / unpaid2 : 0;
      // A blank suffix leaves the order number alone, without a trailing dash: 1001 stays 1001,
      // while suffix 2 gives 1001-2.
      const std::string paymentJobNo = base::Trim(subNo_).empty() ? jobNo_ : jobNo_ + "-" + subNo_;
      for (memDeposit_.First(); !memDeposit_.Eof(); memDeposit_.Next()) {
        const double amount = memDeposit_.FieldByName("QTY").AsFloat();
        // Rows left blank or at zero produce no payment and are not checked again.
        if (Cmp2(amount, 0) <= 0) continue;
        const double a = core::RoundTo2Decimals(amount);
        const double depositNo = memDeposit_.FieldByName("DEPOSITNO").AsFloat();
        const std::string number = NumberText(depositNo);
        // Each deposit is read afresh just before use. One that is gone, reversed or has a
        // different remainder raises an error, which also undoes the rows already written for
        // earlier deposits in this loop.
        auto d = core::OpenRoutineQuery("select D.CUDP_REVERSED, " + kRemaining +
                                            " as UNAPPLIED_DEP_AMT from CUSTDEPOSIT D where D.DEPOSITNO = :DEPOSITNO",
                                        {{"DEPOSITNO", depositNo}});
        if (d->Eof())
          throw core::EVyxError("Deposit number " + number + " no longer exists.  Another user may have deleted it.");
        if (d->FieldByName("CUDP_REVERSED").AsString() == "T")
          throw core::EVyxError("Deposit number " + number + " has been reversed.  Another user may have reversed it.");
        if (Cmp2(d->FieldByName("UNAPPLIED_DEP_AMT").AsFloat(),
                 memDeposit_.FieldByName("UNAPPLIED_DEP_AMT").AsFloat()) != 0)
          throw core::EVyxError("The remaining anount of deposit number " + number +
                                " has changed since you started this deposit " +
                                "session.  Another user may have used this deposit.");
        d->Close();
        // This number goes into both inserts below and ties the PAYMENT row to its PAYMASTER row.
        const double payMastNo = core::TDBUtils::GetNextRefNo();
        appliedSum_ += a;
        // The full amount is entered as matched and 0 as still to match, since all of it goes to
        // this one invoice. DEPOSITNO records which deposit it was drawn from.
        core::ExecRoutineSql(
            "insert into PAYMASTER (CUSTOMER, PAYREF, PAYDATE, AMOUNT, PTYPE, PAYMASTNO, AMTTOMATCH, AMTMATCHED, "
            "BANKCODE, DEPOSITNO, AUTOGEN_ZERO_INVC, PMST_REVERSED, PMST_NSF, PMST_REVERSAL, PMST_PAY_METHOD, "
            "PMST_DEPOSIT_APPLY) values (:CUSTOMER, 'Applied cust deposit', :PAYDATE, :AMOUNT, :PTYPE, :PAYMASTNO, 0, "
            ":AMTMATCHED, :BANKCODE, :DEPOSITNO, 'F', 'F', 'F', 'F', :METHOD, 'T')",
            {{"CUSTOMER", custName_},
             {"PAYDATE", invDate_},
             {"AMOUNT", a},
             {"PTYPE", payType},
             {"PAYMASTNO", payMastNo},
             {"AMTMATCHED", a},
             {"BANKCODE", bank},
             {"DEPOSITNO", depositNo},
             {"METHOD", method}});
        // For an invoice of 110.00 with tax of 10.00 and nothing paid yet, a deposit of 55.00
        // gives tax of 5.00 and, in NETT below, 50.00.
        const double tax = core::RoundTo2Decimals(a * taxShare);
        // The row carries the invoice's REFNO, so the next ReadUnpaid will subtract it from the
        // balance.
        core::ExecRoutineSql(
            "insert into PAYMENT (REFNO, JOBNO, DESCRIPT, PAYREF, PAYDATE, AMOUNT, TYPES, TAX, NETT, POSTED, "
            "PAYMENTNO, BANKCODE, PGROUP, PAYMASTNO, CREATEDATE, DISCOUNTREF, BEGBAL, PRE_BANKCLEAR, "
            "AUTOGEN_ZERO_INVC) values (:REFNO, :JOBNO, 'Customer Payment', 'Applied cust deposit', :PAYDATE, "
            ":AMOUNT, :TYPES, :TAX, :NETT, 'T', :PAYMENTNO, :BANKCODE, :PGROUP, :PAYMASTNO, :CREATEDATE, "
            ":DISCOUNTREF, 'F', 'F', 'F')",
            {{"REFNO", refNo_},
             {"JOBNO", paymentJobNo},
             {"PAYDATE", invDate_},
             {"AMOUNT", a},
             {"TYPES", payType},
             {"TAX", tax},
             {"NETT", core::RoundTo2Decimals(a - a * taxShare)},
             {"PAYMENTNO", core::TDBUtils::GetNextRefNo()},
             {"BANKCODE", bank},
             {"PGROUP", core::TDBUtils::GetNextRefNo()},
             {"PAYMASTNO", payMastNo},
             {"CREATEDATE", core::GetServerDate()},
             {"DISCOUNTREF", payType}});
        // The coalesce matters because adding to a null APPLIEDAMOUNT would give null and lose the
        // amount. Raising this column is what lowers the remainder computed by kRemaining.
        core::ExecRoutineSql(
            "update CUSTDEPOSIT set APPLIEDAMOUNT = coalesce(APPLIEDAMOUNT, 0) + :A where DEPOSITNO = :DEPOSITNO",
            {{"A", a}, {"DEPOSITNO", depositNo}});
      }
      // Runs once, after all payments and deposit updates are in place and before the commit, so
      // its work stands or falls with them.
      core::ExecRoutineSql("execute procedure AR_INVOICE_UPDATE_DEPOSITS(:REFNO)", {{"REFNO", refNo_}});
      core::CommitQueryTransaction();
    } catch (...) {
      // Undoes every row of this run, then passes the error on to the outer handler, which shows
      // it only after the transaction has ended.
      core::RollbackQueryTransaction();
      throw;
    }
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("An unexpected error prevented posting of the deposit applications.\r\n\r\n"
                               "The deposit and invoice data will be reloaded so that you may try again.\r\n\r\n") +
                       e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  ui::MessageDlg("The deposit application has posted successfully.", ui::TMsgDlgType::mtInformation, ui::mbOK);
  return true;
}

// Starts over from the database after a failed posting; the typed amounts are dropped, so pending_
// is cleared too. The order matters, as LoadOpenDeposits selects by the customer and order that
// LoadInvoice reads. It throws if the invoice is gone or no open deposit is left.
void TfrmApplyDeposits::Reload() {
  pending_ = false;
  LoadInvoice(refNo_);
  ShowInvoiceInfo();
  LoadOpenDeposits();
}

void TfrmApplyDeposits::btnSaveClick() {
  // An amount still being typed has to be posted first, because ValidateApplications moves through
  // the rows and reads the stored values.
  if (memDeposit_.Active() && memDeposit_.IsEditing()) memDeposit_.Post();
  if (const std::string error = ValidateApplications(); !error.empty()) throw core::EVyxError(error);
  if (PostApplications()) {
    // Cleared before the modal result is set, so that FormCloseQuery finds nothing pending and
    // does not ask again.
    pending_ = false;
    SetModalResult(ui::mrOk);
  } else {
    Reload();
  }
}

void TfrmApplyDeposits::btnCancelClick() {
  // Cancel drops the amounts without a question, because FormCloseQuery returns early when
  // pending_ is false.
  pending_ = false;
  SetModalResult(ui::mrCancel);
}

void TfrmApplyDeposits::FormCloseQuery(bool& canClose) {
  // Posting comes before the test of pending_, since the post itself may be what sets the flag.
  if (memDeposit_.Active() && memDeposit_.IsEditing()) memDeposit_.Post();
  if (!pending_) return;
  const ui::TModalResult answer = coreui::TDlgSaveLoseCanc::AskSaveLoseCancel(
      "You currently have pending deposit applications.\r\nDo you want to save your changes?",
      ui::TMsgDlgType::mtConfirmation);
  // Answer 6 takes the same path as the Save button, 7 discards the amounts and lets the form
  // close, and any other answer keeps it open.
  if (answer == 6) {
    if (const std::string error = ValidateApplications(); !error.empty()) {
      // Set before the throw, which leaves the method at once; the form must stay open so the
      // amounts can be corrected.
      canClose = false;
      throw core::EVyxError(error);
    }
    if (PostApplications()) {
      pending_ = false;
    } else {
      canClose = false;
      Reload();
    }
  } else if (answer == 7) {
    pending_ = false;
  } else {
    canClose = false;
  }
}

// Applies all that the current deposit has left, replacing an amount already typed. It does not
// stop at the invoice's balance: with 100.00 unpaid and 150.00 remaining, QTY becomes 150.00, the
// balance shows -50.00, and saving is refused until the amount is lowered.
void TfrmApplyDeposits::gridSplit_PayButtonButtonClick() {
  if (!memDeposit_.Active() || memDeposit_.IsEmpty()) return;
  if (memDeposit_.IsEditing()) memDeposit_.Post();
  memDeposit_.Edit();
  memDeposit_.FieldByName("QTY").SetAsFloat(memDeposit_.FieldByName("UNAPPLIED_DEP_AMT").AsFloat());
  memDeposit_.Post();
}

// The three load calls must keep this order, and the dialog is shown only when all of them
// succeed.
void ShowApplyDeposits(double refNo) {
  ui::TOwned<TfrmApplyDeposits> dialog(ui::Create<TfrmApplyDeposits>(nullptr));
  dialog->LoadInvoice(refNo);
  dialog->ShowInvoiceInfo();
  dialog->LoadOpenDeposits();
  dialog->ShowModal();
}

}  // namespace sales
