/*
 * Lists customer receipts by date and takes new ones, matching an amount or an open deposit
 * against the customer's unpaid invoices. StartReceipt copies those invoices into the memory table
 * mdInvoices; each posted row or changed amount runs Recalc, which refreshes the totals and lets
 * UpdateControls decide whether Update is enabled. btnUpdateClick then runs Validate and Post,
 * which writes the receipt and its payment rows in one transaction. newPayment_ tells a new
 * receipt from a stored one on the Details page, and entering_ says that it can still be edited.
 * Page changes rely on both flags being set first.
 */
#include "areas/receivables/pay_with_deposit.h"

#include <cmath>
#include <exception>

#include "areas/receivables/ar_pick_dialogs.h"
#include "areas/receivables/ar_screen_parts.h"
#include "areas/receivables/payment_reversal.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_options.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/model/application.h"

namespace receivables {

namespace {

double Round2(double v) { return core::MathUtils().Round2(v); }
// Amounts are doubles, so zero is tested at 2 decimals and a tiny remainder of a subtraction does
// not count as money.
bool IsZeroAt2(double v) { return core::CompareAtDecimals(v, 0, 2) == 0; }

// The open invoices of a customer (or the one invoice), each with its amounts and what was paid on it rounded to
// 2 decimals; an invoice with nothing left to pay at 2 decimals is not open.
std::string OpenInvoiceSql(const std::string& condition) {
  // The condition is pasted into the statement, so callers pass fixed text with a named parameter
  // and bind the value later. The nested selects let the outer levels use AMOUNTPAID and OPENAMT
  // by name. Credits with a negative open amount are kept too, since the last test is <> 0.
  return "select Z.* from (select Y.*, (select D_RESULT from ROUND_NUM(Y.AMOUNT - Y.AMOUNTPAID, 2)) OPENAMT from ("
         "select I.REFNO, I.JOBNO, I.SUBNO, I.INVUNINO, I.INVDATE, I.STATUS, I.SERNO, I.PRINT, I.ACTPERC, I.DUEDATE, "
         "I.CUSTNAME, I.PERCENT, I.REVERSED, "
         "(select D_RESULT from ROUND_NUM(I.AMOUNT, 2)) AMOUNT, (select D_RESULT from ROUND_NUM(I.TAX, 2)) TAX, "
         "(select D_RESULT from ROUND_NUM(I.NETT, 2)) NETT, "
         "(select D_RESULT from ROUND_NUM((select sum(P.AMOUNT) from PAYMENT P where P.REFNO = I.REFNO), 2)) AMOUNTPAID "
         "from INVOICE I where " +
         condition +
         " and I.FULLPAYDATE is null and I.STATUS in ('Printed', 'Credited')) Y) Z where Z.OPENAMT <> 0";
}

ui::TEdit* MakeEdit(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int left, int top, int width) {
  auto* edit = ui::Create<ui::TEdit>(form);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetBounds(left, top, width, 22);
  return edit;
}

ui::TCurrencyEdit* MakeMoney(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int left, int top) {
  auto* edit = ui::Create<ui::TCurrencyEdit>(form);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetBounds(left, top, 110, 22);
  edit->Alignment = ui::TAlignment::taRightJustify;
  return edit;
}

ui::TDateEdit* MakeDate(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int left, int top) {
  auto* edit = ui::Create<ui::TDateEdit>(form);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetBounds(left, top, 110, 22);
  // Callers read Date() without testing for an empty value, so the edit must not be left blank.
  edit->AllowNull = false;
  return edit;
}

// The signed-in user may use the main menu's "Customer Payments".
bool MayTakeCustomerPayments() {
  // The right is judged by whether the menu item is visible, so hiding that item also closes this
  // road. Without a main form the answer is no.
  ui::TForm* main = ui::Application().MainForm();
  if (!main) return false;
  return core::IsMenuItemVisible(main->Find<ui::TMenuItem>("CustomerPayments1"));
}

}  // namespace

TfrmPayWithDeposit::TfrmPayWithDeposit(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPayWithDeposit");
  SetCaption("Customer Payments Screen");
  SetBounds(0, 0, 742, 558);
  KeyPreview = true;
  // Shift+F9 opens the popup menu when a hook for it is installed. Setting key to 0 marks the key
  // as used; without a hook it passes on unchanged.
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (key == ui::vk::F9 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(*this);
      key = 0;
    }
  };

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn buttons(this, pnlButtons);
  nfBtnnew = buttons.Add("nfBtnnew", "&New", "", [this] { nfBtnnewClick(); });
  btnUpdate = buttons.Add("btnUpdate", "&Update", "Create the Customer Payment Record", [this] { btnUpdateClick(); });
  bbnDelete = buttons.Add("bbnDelete", "&Reverse", "", [this] { bbnDeleteClick(); });
  bbnCancel = buttons.Add("bbnCancel", "&Cancel", "", [this] { bbnCancelClick(); });
  bbnPrintList = buttons.Add("bbnPrintList", "Out&put", "", [this] { bbnPrintListClick(); });
  bbnOk = buttons.Add("bbnOk", "Cl&ose", "", [this] { Close(); });

  pgMain = coreui::MakePageControl(this, this, "pgMain");
  tsList = pgMain->AddPage("List", "tsList");
  tsDetails = pgMain->AddPage("Details", "tsDetails");

  // ---- List page
  pnlListFilter = coreui::MakePanel(this, tsList, "pnlListFilter", ui::TAlign::alTop, 36);
  coreui::MakeLabel(this, pnlListFilter, "lblDateFrom", "From", 8, 10, 36);
  edtDateFrom = MakeDate(this, pnlListFilter, "edtDateFrom", 44, 6);
  edtDateFrom->CalendarOnly = true;
  coreui::MakeLabel(this, pnlListFilter, "lblDateThru", "Through", 162, 10, 50);
  edtDateThru = MakeDate(this, pnlListFilter, "edtDateThru", 214, 6);
  edtDateThru->CalendarOnly = true;
  chkShowReversals = ui::Create<ui::TCheckBox>(this);
  chkShowReversals->SetName("chkShowReversals");
  chkShowReversals->SetParent(pnlListFilter);
  chkShowReversals->SetCaption("Show Reversals");
  chkShowReversals->SetBounds(336, 8, 110, 20);
  chkShowZeroAuto = ui::Create<ui::TCheckBox>(this);
  chkShowZeroAuto->SetName("chkShowZeroAuto");
  chkShowZeroAuto->SetParent(pnlListFilter);
  chkShowZeroAuto->SetCaption("Show Zero-Amount Payments");
  chkShowZeroAuto->SetBounds(450, 8, 180, 20);
  dsList.SetDataSet(&qryList);
  grdList = MakeDataGrid(*this, tsList, "grdList", "Customer Payments", &dsList);
  grdList->CreateColumn("PAYDATE", "Pay Date", "colListDate")->SetWidth(80);
  grdList->CreateColumn("CUSTOMER", "Customer", "colListCustomer")->SetWidth(160);
  grdList->CreateColumn("PAYREF", "Pay Ref", "colListRef")->SetWidth(90);
  grdList->CreateColumn("AMOUNT", "Amount", "colListAmount")->SetWidth(80);
  grdList->CreateColumn("TRXNTYPE", "Type", "colListTrxnType")->SetWidth(80);
  grdList->CreateColumn("PTYPE_DISP", "Payment Type", "colListPType")->SetWidth(80);
  grdList->CreateColumn("BANKCODE_DISP", "Bank Account", "colListBank")->SetWidth(90);
  grdList->CreateColumn("STATUS", "Status", "colListStatus")->SetWidth(80);

  // ---- Details page
  pnlHeader = coreui::MakePanel(this, tsDetails, "pnlHeader", ui::TAlign::alTop, 150);
  coreui::MakeLabel(this, pnlHeader, "lblCustomer", "Customer", 8, 10, 80);
  edtCustomer = MakeEdit(this, pnlHeader, "edtCustomer", 132, 6, 190);
  // The customer comes from the pick dialog or from the single invoice, since the loaded invoices
  // and deposits belong to that name.
  edtCustomer->SetReadOnly(true);
  coreui::MakeLabel(this, pnlHeader, "lblPayDate", "Pay Date", 8, 36, 80);
  edtPayDate = MakeDate(this, pnlHeader, "edtPayDate", 132, 32);
  lblPayRef = coreui::MakeLabel(this, pnlHeader, "lblPayRef", "Pay Ref", 8, 62, 122);
  edtPayRef = MakeEdit(this, pnlHeader, "edtPayRef", 132, 58, 150);
  edtPayRef->SetMaxLength(25);
  coreui::MakeLabel(this, pnlHeader, "lblPayType", "Payment Type", 8, 88, 86);
  cmbPayType = ui::Create<ui::TComboBox>(this);
  cmbPayType->SetName("cmbPayType");
  cmbPayType->SetParent(pnlHeader);
  cmbPayType->SetBounds(132, 84, 150, 22);
  cmbPayType->SetStyle(ui::TComboBoxStyle::csDropDownList);
  coreui::MakeLabel(this, pnlHeader, "lblBankCode", "Bank Account", 8, 114, 86);
  // Its button opens the bank account lookup; it shows only while a new receipt is entered.
  edtBankCode = ui::Create<ui::TButtonEdit>(this);
  edtBankCode->SetName("edtBankCode");
  edtBankCode->SetParent(pnlHeader);
  edtBankCode->SetBounds(132, 110, 150, 22);
  edtBankCode->Buttons(0).Hint = "Bank Account Lookup";
  coreui::MakeLabel(this, pnlHeader, "lblAmount", "Payment Amount", 330, 10, 130);
  edtAmount = MakeMoney(this, pnlHeader, "edtAmount", 476, 6);
  coreui::MakeLabel(this, pnlHeader, "lblAmtMatched", "Amount Matched", 330, 36, 130);
  edtAmtMatched = MakeMoney(this, pnlHeader, "edtAmtMatched", 476, 32);
  edtAmtMatched->SetReadOnly(true);
  coreui::MakeLabel(this, pnlHeader, "lblAmtToMatch", "Balance to be Matched", 330, 62, 140);
  edtAmtToMatch = MakeMoney(this, pnlHeader, "edtAmtToMatch", 476, 58);
  edtAmtToMatch->SetReadOnly(true);
  lblStatus = coreui::MakeLabel(this, pnlHeader, "lblStatus", "", 330, 88, 200);
  lblStatus->SetFontColor(ui::clMaroon);
  lblStatus->SetFontStyle(ui::fsBold);
  rgselection = ui::Create<ui::TRadioGroup>(this);
  rgselection->SetName("rgselection");
  rgselection->SetParent(pnlHeader);
  rgselection->SetBounds(330, 106, 200, 40);
  rgselection->Columns = 2;
  // The order of these two items matters: the code tests ItemIndex, with 0 for a payment and 1 for
  // a deposit.
  rgselection->Items().Add("Payment");
  rgselection->Items().Add("Deposit");
  memNotes = ui::Create<ui::TMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(pnlHeader);
  memNotes->SetBounds(540, 6, 80, 140);
  // Kept hidden here, yet Post stores its text in the NOTES column of the receipt.
  memNotes->SetVisible(false);

  pnlDeposit = coreui::MakePanel(this, tsDetails, "pnlDeposit", ui::TAlign::alTop, 120);
  lblDeposit = coreui::MakeLabel(this, pnlDeposit, "lblDeposit", "Please enter the amount of Deposit to be applied", 8,
                                 4, 320);
  dsDeposits.SetDataSet(&qryDeposits);
  grdDeposits = MakeDataGrid(*this, pnlDeposit, "grdDeposits", "Open Deposits", &dsDeposits, ui::TAlign::alNone);
  grdDeposits->SetBounds(8, 22, 440, 94);
  grdDeposits->CreateColumn("DEPOSITNO", "Dep No", "colDepNo")->SetWidth(60);
  grdDeposits->CreateColumn("JOBNO", "SO No", "colDepJob")->SetWidth(70);
  grdDeposits->CreateColumn("DEPOSITREF", "Reference", "colDepRef")->SetWidth(100);
  grdDeposits->CreateColumn("TYPES", "Payment Type", "colDepType")->SetWidth(80);
  grdDeposits->CreateColumn("REMAINING", "Remaining", "colDepRemaining")->SetWidth(80);
  coreui::MakeLabel(this, pnlDeposit, "lblApplyAmount", "Amount to apply", 460, 26, 110);
  edtApplyAmount = MakeMoney(this, pnlDeposit, "edtApplyAmount", 460, 46);
  Button1 = coreui::MakeButton(this, pnlDeposit, "Button1", "Apply Amount", "", 460, 76, 110);

  // Working copy of the invoices in memory. What the user types stays here until Post writes it to
  // the database, so emptying the table drops the entry. For a stored receipt the same table holds
  // its payment rows.
  mdInvoices.Name = "mdInvoices";
  for (const char* f : {"RefNo", "Amount", "Tax", "Nett", "SerNo", "ActPerc", "Percent", "Balance", "PaidAmount",
                        "Discount", "RoundValue"})
    mdInvoices.FieldDefs.Add(f, db::TFieldType::ftFloat);
  mdInvoices.FieldDefs.Add("Jobno", db::TFieldType::ftString, 10);
  mdInvoices.FieldDefs.Add("SubNo", db::TFieldType::ftString, 10);
  mdInvoices.FieldDefs.Add("InvNo", db::TFieldType::ftString, 30);
  mdInvoices.FieldDefs.Add("Status", db::TFieldType::ftString, 20);
  mdInvoices.FieldDefs.Add("Print", db::TFieldType::ftString, 1);
  mdInvoices.FieldDefs.Add("CustName", db::TFieldType::ftString, 50);
  mdInvoices.FieldDefs.Add("Reversed", db::TFieldType::ftString, 1);
  mdInvoices.FieldDefs.Add("PAYMENT_TYPE", db::TFieldType::ftString, 20);
  mdInvoices.FieldDefs.Add("InvDate", db::TFieldType::ftDate);
  mdInvoices.FieldDefs.Add("DueDate", db::TFieldType::ftDate);
  mdInvoices.CreateDataSet();
  dsInvoices.SetDataSet(&mdInvoices);
  grdInvoices = MakeDataGrid(*this, tsDetails, "grdInvoices", "Payments", nullptr);
  grdInvoices->CreateColumn("Jobno", "SO No", "colJobno")->SetWidth(70);
  colSubNo = grdInvoices->CreateColumn("SubNo", "Sub No", "colSubNo");
  colInvNo = grdInvoices->CreateColumn("InvNo", "Inv No", "colInvNo");
  grdInvoices->CreateColumn("InvDate", "Inv Date", "colInvDate")->SetWidth(80);
  grdInvoices->CreateColumn("DueDate", "Due Date", "colDueDate")->SetWidth(80);
  colInvAmount = grdInvoices->CreateColumn("Amount", "Invoice Amount", "colAmount");
  colBalance = grdInvoices->CreateColumn("Balance", "Balance to Pay", "colBalance");
  colDiscount = grdInvoices->CreateColumn("Discount", "Discount", "colDiscount");
  colPaidAmount = grdInvoices->CreateColumn("PaidAmount", "Amount to Pay", "colPaidAmount");
  colRounding = grdInvoices->CreateColumn("RoundValue", "Rounding", "colRounding");
  colRounding->SetVisible(false);
  // Shown for stored receipts only; ShowInvoiceColumns swaps it with the entry columns.
  colPayType = grdInvoices->CreateColumn("PAYMENT_TYPE", "Payment Type", "colPayType");
  // Bound to no field: the column exists for its button, which runs PayRow on the current row.
  colPay = grdInvoices->CreateColumn("", "Pay", "colPay");
  colPay->Kind = ui::TColumnKind::ckButton;
  ui::TEditButton payButton;
  payButton.Caption = "Pay";
  payButton.Kind = ui::TEditButtonKind::bkText;
  colPay->Buttons.push_back(payButton);
  colPay->OnButtonClick = [this](ui::TGridColumn&, int) { PayRow(); };
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  for (ui::TGridColumn* c : {grdList->ColumnByFieldName("AMOUNT"), grdDeposits->ColumnByFieldName("REMAINING")}) {
    c->Kind = ui::TColumnKind::ckCurrency;
    decimals.SetHomeCurrencyFormat(c);
    c->Alignment = ui::TAlignment::taRightJustify;
  }
  for (ui::TGridColumn* c : {colInvAmount, colBalance, colDiscount, colPaidAmount}) {
    c->Kind = ui::TColumnKind::ckCurrency;
    decimals.SetHomeCurrencyFormat(c);
    c->Alignment = ui::TAlignment::taRightJustify;
    c->SetWidth(90);
  }
  colPay->SetWidth(40);
  // Columns 0, 3 and 4 are the job number, the invoice date and the due date, taken by position,
  // so inserting a column before them shifts this list. Discount and PaidAmount are left out
  // because the user types into them.
  for (ui::TGridColumn* c : {grdInvoices->Columns(0), colSubNo, colInvNo, grdInvoices->Columns(3),
                             grdInvoices->Columns(4), colInvAmount, colBalance, colPayType})
    c->ReadOnly = true;
  // Invoices are told apart either by their own number or by job and sub-number, so one of the two
  // columns is shown.
  const bool invoiceNumbers = core::SequentialInvoiceNumbers;
  colInvNo->SetVisible(invoiceNumbers);
  colSubNo->SetVisible(!invoiceNumbers);
  grdInvoices->SetDataSource(&dsInvoices);  // after its columns, so that it makes none of its own

  qryPayTypes.SQL = "select PTAR_PTYPE, PTAR_DESCRIP, PTAR_METHOD from PAYTYPE_AR order by PTAR_PTYPE";
  // What remains of a deposit is its amount less what was applied and returned: 500 less 120 less
  // 30 leaves 350. Null parts count as 0, and reversed or used-up deposits are left out.
  qryDeposits.SQL =
      "select D.DEPOSITNO, D.UNIID, D.JOBNO, D.DEPOSITREF, D.BANKCODE, D.TYPES, "
      "(select D_RESULT from ROUND_NUM(coalesce(D.DEPOSITAMOUNT, 0) - coalesce(D.APPLIEDAMOUNT, 0) - "
      "coalesce(D.RETURNAMOUNT, 0), 2)) REMAINING from CUSTDEPOSIT D "
      "where D.CUSTNAME = :CUSTNAME and D.CUDP_REVERSED = 'F' and (select COMPARE_RESULT from COMPARE_CURRENCY("
      "coalesce(D.DEPOSITAMOUNT, 0) - coalesce(D.APPLIEDAMOUNT, 0) - coalesce(D.RETURNAMOUNT, 0), 0)) <> 0 "
      "order by D.DEPOSITNO";
  // Both queries share one statement and differ in the condition: a whole customer, or the one
  // invoice of single mode.
  qryOpenInvCust_.SQL = OpenInvoiceSql("I.CUSTNAME = :CUSTNAME");
  qryOpenInvSingle_.SQL = OpenInvoiceSql("I.REFNO = :REFNO");

  // ---- Events
  pgMain->OnChanging = [this](ui::TComponent*, bool& allow) { pgMainChanging(allow); };
  pgMain->OnChange = [this](ui::TComponent*) { pgMainChange(); };
  edtDateFrom->OnChange = [this](ui::TComponent*) { RefreshList(); };
  edtDateThru->OnChange = [this](ui::TComponent*) { RefreshList(); };
  chkShowReversals->OnClick = [this](ui::TComponent*) { RefreshList(); };
  chkShowZeroAuto->OnClick = [this](ui::TComponent*) { RefreshList(); };
  // An empty list has no receipt to show, so the double click is ignored then.
  grdList->OnDblClick = [this](ui::TComponent*) {
    if (!qryList.IsEmpty()) ChangePage(tsDetails);
  };
  // Moving through the list changes which receipt the buttons and the reference caption refer to.
  qryList.AfterScroll = [this](db::TDataSet&) { UpdateControls(); };
  cmbPayType->OnChange = [this](ui::TComponent*) { UpdateControls(); };
  rgselection->OnClick = [this](ui::TComponent*) { rgselectionClick(); };
  // Return and leaving the edit both take over the typed amount, so it counts whichever way the
  // user finishes.
  edtAmount->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) edtAmountEntered();
  };
  edtAmount->OnExit = [this](ui::TComponent*) { edtAmountEntered(); };
  // Each deposit the user moves to proposes its full remainder as the amount to apply.
  qryDeposits.AfterScroll = [this](db::TDataSet& d) {
    if (!d.IsEmpty()) edtApplyAmount->SetValue(core::MathUtils().RoundHalfAway(2, d.FieldByName("REMAINING").AsFloat()));
  };
  // A changed figure cancels what was applied before. The amount falls back to 0 until Apply
  // Amount is pressed again, so Post cannot use an outdated one.
  edtApplyAmount->OnChange = [this](ui::TComponent*) {
    if (rgselection->ItemIndex() == 1) SetAmount(0);
  };
  Button1->OnClick = [this](ui::TComponent*) { Button1Click(); };
  mdInvoices.AfterPost = [this](db::TDataSet&) { InvoicePosted(); };
  // Leaving the grid posts a row still being edited, which brings its figures into the totals.
  grdInvoices->OnExit = [this](ui::TComponent*) { mdInvoices.CheckBrowseMode(); };
  // The window keeps its designed width: narrower, the header's edits would overlap.
  Constraints.MinWidth = 742;

  // ---- Opening
  coreui::ApplyReadOnlyEditLook(*this);
  edtDateThru->SetDate(base::Date());
  // The list starts one month back, so on 31 May it runs from 30 April.
  edtDateFrom->SetDate(base::IncMonth(base::Date(), -1));
  qryPayTypes.Open();
  for (; !qryPayTypes.Eof(); qryPayTypes.Next()) cmbPayType->Items().Add(qryPayTypes.FieldByName("PTAR_PTYPE").AsString());
  BankLookup = ui::Create<coreui::TFrmPopDrpBankAcctLook>(this);
  BankLookup->SetAllowedAccountTypes("BM");
  BankLookup->SetAccountTypes("BM");
  BankLookup->SetDropDownOnNoMatch(true);
  BankLookup->BindEdit(edtBankCode);
  RefreshList();
  pgMain->SetActivePage(tsList);
  ShowListPage();
}

TfrmPayWithDeposit::~TfrmPayWithDeposit() {
  // The handlers are detached first, because closing the data sets could otherwise call back into
  // a form that is being destroyed.
  qryList.AfterScroll = nullptr;
  qryDeposits.AfterScroll = nullptr;
  mdInvoices.AfterPost = nullptr;
  CloseDataSets({&qryList, &qryDeposits, &qryPayTypes, &mdInvoices, &qryOpenInvCust_, &qryOpenInvSingle_});
}

// ---- Opening the screen

void TfrmPayWithDeposit::ShowCustomerPayments() {
  // An instance that is already open is brought forward instead of making a second one. The fields
  // of single mode are cleared, so that New asks for a customer again, and the system's default
  // bank account and payment type are read afresh.
  auto* form = FindInstance<TfrmPayWithDeposit>();
  if (form)
    ActivateInstance<TfrmPayWithDeposit>();
  else
    form = CreateSingleInstance<TfrmPayWithDeposit>();
  form->mode_.clear();
  form->singleRefNo_ = 0;
  form->singleCustomer_.clear();
  form->creditCardTerms_ = false;
  form->DefaultBankAccount = core::TSysDefUtils::GetSystemDefString("CUSTBANKACC");
  form->DefaultPayType = core::TSysDefUtils::GetSystemDefString("CUSTPAYTYPE");
  form->Show();
}

// Pays one invoice in a modal screen. An open payments screen is refused, because there is a
// single instance and taking it over would disturb the receipt in progress.
void TfrmPayWithDeposit::PaySingleInvoice(double refNo) {
  if (FindInstance<TfrmPayWithDeposit>()) {
    Warn("Payment processing is in use.  Please try again later.");
    return;
  }
  // The main menu opens the screen only for users with the right to it; this road asks the same.
  if (!MayTakeCustomerPayments()) {
    Warn("You do not have access to Customer Payments.");
    return;
  }
  // The owner object frees the form on each return below, including the refusals.
  ui::TOwned<TfrmPayWithDeposit> form(CreateSingleInstance<TfrmPayWithDeposit>());
  form->mode_ = "SINGLE";
  form->singleRefNo_ = refNo;
  auto q = core::OpenRoutineQuery("select STATUS, CUSTNAME, TERMSDESC from INVOICE where REFNO = :REFNO",
                                  {{"REFNO", refNo}});
  if (q->Eof()) {
    Warn("Unable to locate the invoice to be paid.");
    return;
  }
  // Refuses a blank status only. Other statuses are sorted out by the open invoice query, which
  // accepts Printed and Credited; an invoice it leaves out leads to the message that nothing is
  // unpaid.
  if (base::Trim(q->FieldByName("STATUS").AsString()).empty()) {
    Warn("Cannot pay the invoice - its status must be PRINTED or CREDITED.");
    return;
  }
  form->singleCustomer_ = q->FieldByName("CUSTNAME").AsString();
  const std::string terms = q->FieldByName("TERMSDESC").AsString();
  // The query has given its values and is released before the modal screen runs.
  q.reset();
  form->creditCardTerms_ = core::TCustUtils::CustTermsAreCreditCard(terms);
  // Credit card terms bring their own bank account and payment type; other terms use the system
  // defaults.
  if (form->creditCardTerms_) {
    form->DefaultBankAccount = core::TCustUtils::GetBankAcctFromCustTerms(terms);
    form->DefaultPayType = core::TCustUtils::GetPayTypeFromCustTerms(terms);
  } else {
    form->DefaultBankAccount = core::TSysDefUtils::GetSystemDefString("CUSTBANKACC");
    form->DefaultPayType = core::TSysDefUtils::GetSystemDefString("CUSTPAYTYPE");
  }
  // Customer and payment kind are fixed in this mode, so neither can be changed.
  form->edtCustomer->SetEnabled(false);
  form->rgselection->SetEnabled(false);
  // Must come after the mode, invoice number, customer and defaults are set, since starting the
  // receipt reads them.
  form->nfBtnnewClick();
  form->ShowModal();
}

// ---- Pages

bool TfrmPayWithDeposit::ChangePage(ui::TTabSheet* page) {
  // Moves the page from code with the same check and follow-up as a click on the tab, by calling
  // both handlers itself. False means that the change was refused; a page already shown returns
  // true and is not loaded again.
  if (pgMain->ActivePage() == page) return true;
  bool allow = true;
  pgMainChanging(allow);
  if (!allow) return false;
  pgMain->SetActivePage(page);
  pgMainChange();
  return true;
}

// Details may be opened from the list for a new receipt or when there is a row to show. That is
// why StartReceipt sets newPayment_ before it changes the page: with an empty list the change
// would be refused.
void TfrmPayWithDeposit::pgMainChanging(bool& allow) {
  if (pgMain->ActivePage() == tsList) {
    allow = newPayment_ || !qryList.IsEmpty();
    return;
  }
  // Single mode has no list to go back to; the window is closed instead.
  if (SingleMode()) {
    allow = false;
    return;
  }
  // Leaving Details during entry discards the receipt without asking. With nothing being entered,
  // leaving is allowed even if the customer is blank.
  allow = !base::Trim(edtCustomer->Text()).empty() || !entering_;
  if (allow && entering_) CancelReceipt();
}

// A new receipt is not loaded here, because StartReceipt fills the page itself after the change.
void TfrmPayWithDeposit::pgMainChange() {
  if (pgMain->ActivePage() == tsList)
    ShowListPage();
  else if (!newPayment_)
    ShowStoredReceipt();
  UpdateControls();
}

// Returns the screen to its resting state: no receipt in progress, totals at 0, entry rows gone
// and the deposit controls hidden.
void TfrmPayWithDeposit::ShowListPage() {
  newPayment_ = false;
  entering_ = false;
  amtMatched_ = amtToMatch_ = 0;
  edtAmtMatched->SetValue(0);
  edtAmtToMatch->SetValue(0);
  // RefreshList reopens the query and loses the current row, so its key is kept to find the
  // receipt again. If the filters now exclude it, the cursor stays where the reopened query puts
  // it.
  const base::Variant key = qryList.Active() && !qryList.IsEmpty() ? qryList.FieldByName("PAYMASTNO").Value() : base::Variant();
  RefreshList();
  if (!key.IsNull()) qryList.Locate("PAYMASTNO", key);
  mdInvoices.EmptyTable();
  pnlDeposit->SetVisible(false);
  rgselection->SetVisible(false);
  UpdateControls();
}

// The statement is built anew because the check boxes add conditions to it. For applied deposits
// the display columns for type and bank are blank, while PTYPE and BANKCODE keep the stored values
// that the Details page shows.
void TfrmPayWithDeposit::RefreshList() {
  std::string sql =
      "select M.PAYMASTNO, M.CUSTOMER, M.PAYREF, M.PAYDATE, M.AMOUNT, M.PTYPE, M.BANKCODE, M.DEPOSITNO, "
      "M.PMST_PAY_METHOD, M.PMST_DEPOSIT_APPLY, M.PMST_REVERSED, M.PMST_REVERSAL, M.PMST_NSF, M.AUTOGEN_ZERO_INVC, "
      "M.AMTTOMATCH, M.AMTMATCHED, "
      "(select S.CUST_PMT_STATUS from SP_CUST_PAYMENT_STATUS(M.PMST_REVERSED, M.PMST_REVERSAL, M.PMST_NSF) S) "
      "STATUS, "
      "cast(iif(M.PMST_DEPOSIT_APPLY = 'T', 'Deposit App', 'Payment') as varchar(11)) TRXNTYPE, "
      "iif(M.PMST_DEPOSIT_APPLY = 'T', '', M.PTYPE) PTYPE_DISP, "
      "iif(M.PMST_DEPOSIT_APPLY = 'T', '', M.BANKCODE) BANKCODE_DISP "
      "from PAYMASTER M where M.PAYDATE >= :DATEFROM and M.PAYDATE < :DATETHRU";
  // Hides both sides of a reversal: the receipt that was reversed and the entry that reverses it.
  if (!chkShowReversals->Checked()) sql += " and M.PMST_REVERSED = 'F' and M.PMST_REVERSAL = 'F'";
  if (!chkShowZeroAuto->Checked()) sql += " and M.AUTOGEN_ZERO_INVC = 'F'";
  sql += " order by M.PAYDATE desc";
  qryList.Close();
  qryList.SQL = sql;
  qryList.ParamByName("DATEFROM").SetAsDateTime(edtDateFrom->Date());
  // One day is added because the query compares with <, so payments made at any hour of the last
  // day are listed.
  qryList.ParamByName("DATETHRU").SetAsDateTime(edtDateThru->Date() + 1);
  qryList.Open();
}

void TfrmPayWithDeposit::bbnDeleteClick() {
  if (!qryList.Active() || qryList.IsEmpty()) return;
  // The reversal is done elsewhere by receipt number. The list is read again whatever the outcome,
  // as the status or the visible rows may have changed.
  ReverseCustomerPayment(qryList.FieldByName("PAYMASTNO").AsFloat());
  RefreshList();
}

// Fills Details from the current list row and the payments stored under its PAYMASTNO. Totals come
// from the stored receipt and are not worked out again.
void TfrmPayWithDeposit::ShowStoredReceipt() {
  ShowInvoiceColumns(false);
  mdInvoices.EmptyTable();
  if (qryList.IsEmpty()) return;
  edtCustomer->SetText(qryList.FieldByName("CUSTOMER").AsString());
  edtPayRef->SetText(qryList.FieldByName("PAYREF").AsString());
  edtPayDate->SetDate(qryList.FieldByName("PAYDATE").AsDateTime());
  cmbPayType->SetText(qryList.FieldByName("PTYPE").AsString());
  edtBankCode->SetText(qryList.FieldByName("BANKCODE").AsString());
  amount_ = qryList.FieldByName("AMOUNT").AsFloat();
  amtMatched_ = qryList.FieldByName("AMTMATCHED").AsFloat();
  amtToMatch_ = qryList.FieldByName("AMTTOMATCH").AsFloat();
  edtAmount->SetValue(amount_);
  edtAmtMatched->SetValue(amtMatched_);
  edtAmtToMatch->SetValue(amtToMatch_);
  lblStatus->SetCaption(qryList.FieldByName("STATUS").AsString());
  auto q = core::OpenRoutineQuery(
      "select I.REFNO, I.JOBNO, I.SUBNO, I.INVDATE, I.INVUNINO, I.DUEDATE, P.AMOUNT, P.POSTED, P.RECONNO, "
      "P.DEPOSITNO, P.TYPES, M.DEPOSITNO APPLIED_DEP_NO from INVOICE I join PAYMENT P on P.REFNO = I.REFNO "
      "join PAYMASTER M on M.PAYMASTNO = P.PAYMASTNO where P.PAYMASTNO = :PAYMASTNO",
      {{"PAYMASTNO", qryList.FieldByName("PAYMASTNO").AsFloat()}});
  // Each Post would otherwise run Recalc. PaidAmount is not filled for stored rows, so the matched
  // total just loaded would be overwritten with 0.
  mdInvoices.AfterPost = nullptr;
  // ShowInvoiceColumns(false) has locked the table, so it must be opened for the appends and is
  // locked again after the loop.
  mdInvoices.ReadOnly = false;
  mdInvoices.DisableControls();
  for (; !q->Eof(); q->Next()) {
    mdInvoices.Append();
    mdInvoices.FieldByName("RefNo").SetAsFloat(q->FieldByName("REFNO").AsFloat());
    mdInvoices.FieldByName("Jobno").SetAsString(q->FieldByName("JOBNO").AsString());
    mdInvoices.FieldByName("SubNo").SetAsString(q->FieldByName("SUBNO").AsString());
    mdInvoices.FieldByName("InvNo").SetAsString(q->FieldByName("INVUNINO").AsString());
    mdInvoices.FieldByName("InvDate").SetValue(q->FieldByName("INVDATE").Value());
    mdInvoices.FieldByName("DueDate").SetValue(q->FieldByName("DUEDATE").Value());
    // For a stored receipt this field carries the payment's amount and not the invoice's, which is
    // why the column's caption changes.
    mdInvoices.FieldByName("Amount").SetAsFloat(q->FieldByName("AMOUNT").AsFloat());
    // The deposit number is taken from the receipt, under its own alias because PAYMENT has a
    // DEPOSITNO as well. Null and 0 both mean that no deposit was applied.
    const bool applied = !q->FieldByName("APPLIED_DEP_NO").IsNull() && q->FieldByName("APPLIED_DEP_NO").AsFloat() != 0;
    mdInvoices.FieldByName("PAYMENT_TYPE").SetAsString(applied ? "Deposit Applied" : q->FieldByName("TYPES").AsString());
    mdInvoices.Post();
  }
  mdInvoices.AfterPost = [this](db::TDataSet&) { InvoicePosted(); };
  mdInvoices.ReadOnly = true;
  mdInvoices.EnableControls();
  mdInvoices.First();
}

// Switches the shared grid between entry and display. The lock is set on the table itself, so a
// stored receipt cannot be edited through the grid.
void TfrmPayWithDeposit::ShowInvoiceColumns(bool entering) {
  colInvAmount->SetCaption(entering ? "Invoice Amount" : "Payment Amount");
  colPayType->SetVisible(!entering);
  for (ui::TGridColumn* c : {colBalance, colDiscount, colPaidAmount, colPay}) c->SetVisible(entering);
  colRounding->SetVisible(false);
  mdInvoices.ReadOnly = !entering;
}

// ---- Rules of the controls

std::string TfrmPayWithDeposit::PayMethod() {
  // A new receipt takes the method from the chosen payment type, a stored one from its own record,
  // so a later change to the type does not alter how it reads. No current row gives an empty text.
  if (newPayment_) return core::TCustUtils::GetPayMethodFromCustPayType(cmbPayType->Text());
  return qryList.Active() && !qryList.IsEmpty() ? base::Trim(qryList.FieldByName("PMST_PAY_METHOD").AsString())
                                                : std::string();
}

// Sets the state of buttons and edits from the page, the two flags and the totals. Handlers call
// it after changing one of these, so it must not depend on who called.
void TfrmPayWithDeposit::UpdateControls() {
  const bool onList = pgMain->ActivePage() == tsList;
  lblPayRef->SetCaption(PayRefCaption(PayMethod()));
  // With the choice hidden the receipt is a payment. For a deposit, type and bank account are
  // locked because they are copied from the deposit.
  const bool payment = !rgselection->Visible() || rgselection->ItemIndex() == 0;
  cmbPayType->SetEnabled(entering_ && payment);
  edtBankCode->SetEnabled(entering_ && payment);
  // The edit is told to rebuild its buttons only when the visibility really changes, as this
  // method runs on each scroll and recalculation.
  if (edtBankCode->Buttons(0).Visible != newPayment_) {
    edtBankCode->Buttons(0).Visible = newPayment_;
    edtBankCode->ButtonsChanged();
  }
  edtPayDate->SetEnabled(entering_);
  edtPayRef->SetEnabled(entering_);
  edtAmount->SetEnabled(entering_);
  lblStatus->SetVisible(!onList && !newPayment_ && !lblStatus->Caption().empty());
  nfBtnnew->SetEnabled(onList);
  bbnDelete->SetEnabled(onList && qryList.Active() && !qryList.IsEmpty());
  bbnCancel->SetEnabled(entering_);
  // A balance of 0 is not enough, since a fresh receipt also starts at 0. There must be an amount,
  // a paid row or a discount too.
  bool matched = entering_ && IsZeroAt2(Round2(amtToMatch_));
  if (matched) {
    bool anyPaid = false;
    // Rows are read by number, so the user's current row in the grid stays where it is. The loop
    // ends at the first row with a paid amount.
    for (int row = 0; mdInvoices.FetchTo(row) && !anyPaid; ++row)
      anyPaid = !IsZeroAt2(mdInvoices.ValueAt(row, mdInvoices.FieldByName("PaidAmount")).AsFloat());
    // An amount of 0 can be a real receipt: paying 100 on an invoice and -100 on a credit matches
    // nothing in cash, yet has to be saved.
    matched = !IsZeroAt2(amount_) || anyPaid || !IsZeroAt2(SumOf("Discount"));
  }
  btnUpdate->SetEnabled(matched);
}

// Adds one column over the rows without moving the cursor. Null values are skipped and an empty
// table gives 0; rounding is left to the caller.
double TfrmPayWithDeposit::SumOf(const std::string& field) {
  double sum = 0;
  const db::TField& f = mdInvoices.FieldByName(field);
  for (int row = 0; mdInvoices.FetchTo(row); ++row) {
    const base::Variant v = mdInvoices.ValueAt(row, f);
    if (!v.IsNull()) sum += v.AsFloat();
  }
  return sum;
}

// Discounts count as matched but are not part of the money received, so they are added back in the
// balance. With 95 received, 95 paid and a discount of 5, matched is 100 and the balance is 95 -
// 100 + 5 = 0.
void TfrmPayWithDeposit::Recalc() {
  const double discounts = Round2(SumOf("Discount"));
  amtMatched_ = Round2(Round2(SumOf("PaidAmount")) + discounts);
  amtToMatch_ = Round2(Round2(amount_) - Round2(amtMatched_) + discounts);
  edtAmtMatched->SetValue(amtMatched_);
  edtAmtToMatch->SetValue(amtToMatch_);
  UpdateControls();
}

void TfrmPayWithDeposit::SetAmount(double amount) {
  amount_ = amount;
  // The edit is written only when it differs, which avoids needless change events when the amount
  // came from the edit itself.
  if (edtAmount->Value() != amount) edtAmount->SetValue(amount);
  // Once a payment has an amount, the choice of a deposit disappears. It comes back when deposits
  // are loaded for a new receipt. This is done before Recalc, since UpdateControls looks at the
  // visibility.
  if (amount_ > 0 && rgselection->Visible() && rgselection->ItemIndex() == 0) rgselection->SetVisible(false);
  Recalc();
}

void TfrmPayWithDeposit::edtAmountEntered() {
  // In deposit mode the edit is read-only and the amount comes from Button1Click, so merely
  // leaving the edit must not set it.
  if (!entering_ || edtAmount->ReadOnly()) return;
  const double typed = edtAmount->Value();
  // The last accepted amount is put back before the error is raised. Zero is accepted, because
  // invoices and credits may cancel out.
  if (typed < 0) {
    edtAmount->SetValue(amount_);
    throw core::EVyxError("The total payment amount cannot be less than zero.");
  }
  SetAmount(Round2(typed));
}

// Runs after a grid row is saved, so figures still being typed do not count in the totals yet.
void TfrmPayWithDeposit::InvoicePosted() { Recalc(); }

void TfrmPayWithDeposit::PayRow() {
  if (!entering_ || mdInvoices.IsEmpty()) return;
  // A row already in edit keeps what was typed in its other columns, and the balance is added to
  // the same edit.
  if (!mdInvoices.IsEditing()) mdInvoices.Edit();
  // Takes the full balance, replacing a paid amount typed before. A credit of -50 gives -50, which
  // lowers the money needed. The Post that follows brings the totals up to date.
  mdInvoices.FieldByName("PaidAmount").SetAsFloat(Round2(mdInvoices.FieldByName("Balance").AsFloat()));
  mdInvoices.Post();
}

// ---- A new receipt

void TfrmPayWithDeposit::nfBtnnewClick() {
  const std::string customer = SingleMode() ? singleCustomer_ : SelectARCustomer();
  // An empty name means that no customer was picked, and the screen stays as it was.
  if (customer.empty()) return;
  StartReceipt(customer);
}

void TfrmPayWithDeposit::StartReceipt(const std::string& customer) {
  // Set before the page changes: it lets Details open from an empty list and keeps pgMainChange
  // from loading a stored receipt over the new one.
  newPayment_ = true;
  ChangePage(tsDetails);
  entering_ = true;
  ShowInvoiceColumns(true);
  lblStatus->SetCaption("");
  edtPayDate->SetDate(base::Date());
  cmbPayType->SetText(DefaultPayType);
  edtBankCode->SetText(DefaultBankAccount);
  edtCustomer->SetText(customer);
  edtPayRef->SetText("");
  amount_ = amtMatched_ = amtToMatch_ = 0;
  edtAmount->SetValue(0);
  edtAmount->SetReadOnly(false);
  LoadOpenInvoices(customer);
  // Without open invoices the deposits are not loaded. The receipt still counts as being entered,
  // so Cancel stays enabled and leads back.
  if (mdInvoices.IsEmpty()) {
    Inform("There are no unpaid invoices for this customer.");
    UpdateControls();
    return;
  }
  // The one invoice is proposed for payment in full, with the amount and the reference filled in.
  // The Recalc below then finds a balance of 0.
  if (SingleMode()) {
    mdInvoices.First();
    amount_ = Round2(mdInvoices.FieldByName("PaidAmount").AsFloat());
    edtAmount->SetValue(amount_);
    edtPayRef->SetText("Credit Card Payment");
  }
  // Comes before Recalc, which also updates the controls and needs to know whether the deposit
  // choice is shown.
  LoadDeposits(customer);
  Recalc();
  if (!SingleMode()) coreui::SetFocusIfPossible(grdInvoices);
}

void TfrmPayWithDeposit::LoadOpenInvoices(const std::string& customer) {
  db::TQuery& q = SingleMode() ? qryOpenInvSingle_ : qryOpenInvCust_;
  q.Close();
  // The query stays prepared between receipts; the parameters are bound on each load.
  if (!q.Prepared()) q.Prepare();
  if (SingleMode())
    q.ParamByName("REFNO").SetAsFloat(singleRefNo_);
  else
    q.ParamByName("CUSTNAME").SetAsString(customer);
  q.Open();
  // Detached so that the totals are not worked out for each loaded row. The handler is put back
  // after the loop, and StartReceipt calls Recalc once at the end.
  mdInvoices.AfterPost = nullptr;
  mdInvoices.DisableControls();
  mdInvoices.EmptyTable();
  mdInvoices.ReadOnly = false;
  for (; !q.Eof(); q.Next()) {
    mdInvoices.Append();
    mdInvoices.FieldByName("RefNo").SetAsFloat(q.FieldByName("REFNO").AsFloat());
    // These fields are copied as raw values, so a null date stays null; Validate relies on that
    // when it compares dates.
    for (const auto& [to, from] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Jobno", "JOBNO"}, {"SubNo", "SUBNO"}, {"InvNo", "INVUNINO"}, {"Status", "STATUS"}, {"Print", "PRINT"},
             {"CustName", "CUSTNAME"}, {"Reversed", "REVERSED"}, {"InvDate", "INVDATE"}, {"DueDate", "DUEDATE"},
             {"SerNo", "SERNO"}, {"ActPerc", "ACTPERC"}, {"Percent", "PERCENT"}})
      mdInvoices.FieldByName(to).SetValue(q.FieldByName(from).Value());
    const double amount = Round2(q.FieldByName("AMOUNT").AsFloat());
    mdInvoices.FieldByName("Amount").SetAsFloat(amount);
    mdInvoices.FieldByName("Tax").SetAsFloat(Round2(q.FieldByName("TAX").AsFloat()));
    mdInvoices.FieldByName("Nett").SetAsFloat(Round2(q.FieldByName("NETT").AsFloat()));
    mdInvoices.FieldByName("Discount").SetAsFloat(0);
    // An invoice of 250.00 with 100.00 already paid leaves 150.00. In single mode that balance is
    // also the proposed paid amount, otherwise the row starts at 0.
    const double balance = Round2(amount - Round2(q.FieldByName("AMOUNTPAID").AsFloat()));
    mdInvoices.FieldByName("Balance").SetAsFloat(balance);
    mdInvoices.FieldByName("PaidAmount").SetAsFloat(SingleMode() ? balance : 0);
    mdInvoices.Post();
  }
  q.Close();
  mdInvoices.First();
  mdInvoices.EnableControls();
  mdInvoices.AfterPost = [this](db::TDataSet&) { InvoicePosted(); };
}

// The choice between payment and deposit appears only for a customer with open deposits, and
// starts on payment with the deposit panel hidden.
void TfrmPayWithDeposit::LoadDeposits(const std::string& customer) {
  qryDeposits.Close();
  qryDeposits.ParamByName("CUSTNAME").SetAsString(customer);
  qryDeposits.Open();
  const bool any = !qryDeposits.IsEmpty();
  rgselection->SetVisible(any);
  pnlDeposit->SetVisible(false);
  // Setting the index can fire the click handler, which would clear the reference, type, bank
  // account and amount just filled in. The flag makes it return at once.
  settingSelection_ = true;
  rgselection->SetItemIndex(0);
  settingSelection_ = false;
}

// Switching the kind starts the header again: reference, type, bank account and amount are
// cleared, because a deposit brings its own. Paid amounts in the grid are kept.
void TfrmPayWithDeposit::rgselectionClick() {
  if (settingSelection_ || !entering_) return;
  const bool deposit = rgselection->ItemIndex() == 1;
  pnlDeposit->SetVisible(deposit);
  edtAmount->SetReadOnly(deposit);
  edtPayRef->SetText("");
  cmbPayType->SetText("");
  edtBankCode->SetText("");
  if (deposit && !qryDeposits.IsEmpty())
    edtApplyAmount->SetValue(core::MathUtils().RoundHalfAway(2, qryDeposits.FieldByName("REMAINING").AsFloat()));
  // In deposit mode the receipt has no amount until Apply Amount is pressed.
  SetAmount(0);
}

// Makes the chosen deposit the source of the receipt's amount. Nothing is taken from the deposit
// yet; Post does that when the receipt is saved.
void TfrmPayWithDeposit::Button1Click() {
  if (qryDeposits.IsEmpty()) return;
  const double apply = core::MathUtils().RoundHalfAway(2, edtApplyAmount->Value());
  // With 350.00 remaining, 350.00 is accepted and 350.01 is refused. The figure was read when the
  // receipt was started, so Post tests it again.
  if (core::CompareAtDecimals(apply, qryDeposits.FieldByName("REMAINING").AsFloat(), 2) > 0) {
    Warn("The amount to apply exceeds the deposit amount.");
    return;
  }
  if (!(apply > 0)) {
    Warn("The amount to apply must be greater than zero.");
    return;
  }
  // Type and bank account follow the deposit, and the user cannot edit them in this mode.
  cmbPayType->SetText(qryDeposits.FieldByName("TYPES").AsString());
  edtBankCode->SetText(qryDeposits.FieldByName("BANKCODE").AsString());
  edtPayRef->SetText("Applied cust deposit");
  SetAmount(Round2(apply));
}

void TfrmPayWithDeposit::CancelReceipt() {
  // A row in edit is abandoned first, so that its unfinished values are not posted while the table
  // is emptied.
  if (mdInvoices.IsEditing()) mdInvoices.Cancel();
  entering_ = false;
  mdInvoices.EmptyTable();
  amount_ = 0;
  UpdateControls();
}

void TfrmPayWithDeposit::bbnCancelClick() {
  if (SingleMode()) {
    Close();
    return;
  }
  // Clears entering_ before the page change, so pgMainChanging lets the user leave and does not
  // cancel a second time.
  CancelReceipt();
  newPayment_ = false;
  ChangePage(tsList);
}

void TfrmPayWithDeposit::bbnPrintListClick() {
  // Posts a row still in edit, so the output shows the figures on the screen.
  mdInvoices.CheckBrowseMode();
  if (pgMain->ActivePage() == tsDetails) {
    grdInvoices->Bands(0).Caption = "Payments for (" + edtCustomer->Text() + ")";
    coreui::ShowGridOutputMenu("PaymentsList", grdInvoices, bbnPrintList);
  } else {
    coreui::ShowGridOutputMenu("PaymentsList", grdList, bbnPrintList);
  }
}

// ---- Posting

bool TfrmPayWithDeposit::Validate() {
  // Checks run from missing entries to rules on amounts, dates and bank account. The first failure
  // ends them, so the user sees one message at a time.
  if (base::Trim(cmbPayType->Text()).empty()) {
    Inform("Sorry - A payment type is required");
    return false;
  }
  if (base::Trim(edtPayRef->Text()).empty()) {
    Inform("Sorry - A reference is required");
    return false;
  }
  if (edtBankCode->Text().empty()) {
    Inform("Sorry - A Bank Account is required");
    return false;
  }
  for (int row = 0; mdInvoices.FetchTo(row); ++row) {
    auto value = [&](const char* f) { return mdInvoices.ValueAt(row, mdInvoices.FieldByName(f)).AsFloat(); };
    const double p = Round2(value("PaidAmount") + value("Discount")), b = Round2(value("Balance"));
    // Payment and discount together may not go past the balance, in the direction of its sign. On
    // 100, paying 98 with a discount of 3 makes 101 and is refused; on a credit of -50, -50 passes
    // and -60 does not.
    if ((p > b && b > 0) || (p < b && b < 0)) {
      Inform("Sorry - You may not over pay any invoices");
      return false;
    }
  }
  // A result other than 0 means that the ledger does not accept the date. The cursor goes back to
  // the date for correction.
  if (core::IsGlTrxnDateValid(true, edtPayDate->Date()) != 0) {
    coreui::SetFocusIfPossible(edtPayDate);
    return false;
  }
  const std::string method = core::TCustUtils::GetPayMethodFromCustPayType(cmbPayType->Text());
  bool blameAccount = false;
  const std::string refusal = BankAccountRefusesMethod(edtBankCode->Text(), method, blameAccount);
  if (!refusal.empty()) {
    ErrorBox(refusal);
    // The check reports which of the two entries is at fault, and the cursor goes there.
    coreui::SetFocusIfPossible(blameAccount ? static_cast<ui::TControl*>(edtBankCode) : cmbPayType);
    return false;
  }
  const base::TDateTime payDate = edtPayDate->Date();
  for (int row = 0; mdInvoices.FetchTo(row); ++row) {
    auto value = [&](const char* f) { return mdInvoices.ValueAt(row, mdInvoices.FieldByName(f)); };
    // Invoices that receive nothing do not restrict the payment date.
    if (IsZeroAt2(value("PaidAmount").AsFloat()) && IsZeroAt2(value("Discount").AsFloat())) continue;
    const base::Variant invDate = value("InvDate");
    // The invoice's time is dropped first: an invoice of 10 May 14:00 can be paid on 10 May, but
    // not on 9 May. A missing invoice date is accepted.
    if (!invDate.IsNull() && base::DateOf(invDate.AsDateTime()) > payDate) {
      Warn("The payment date selected occurs before one or more of your invoice dates.");
      return false;
    }
  }
  // Asked last, so the user confirms only a receipt that has passed the checks.
  return Ask("Are you sure you wish to save this Customer Payment record");
}

void TfrmPayWithDeposit::btnUpdateClick() {
  // Posting the open row runs Recalc, which may disable Update. The state is therefore tested
  // after this line: a paid amount changed from 100 to 80 but not yet saved would otherwise slip
  // through unmatched.
  mdInvoices.CheckBrowseMode();
  if (!btnUpdate->Enabled() || !Validate()) return;
  // A refusal in Post leaves the rows and the header as they are, so the user can correct them and
  // try again.
  if (!Post()) return;
  // Cleared before the page change, so pgMainChanging does not treat the saved receipt as one to
  // be cancelled.
  entering_ = false;
  mdInvoices.EmptyTable();
  btnUpdate->SetEnabled(false);
  ChangePage(tsList);
  UpdateControls();
}

bool TfrmPayWithDeposit::Post() {
  // A deposit is applied only if the choice is visible, since a hidden radio group says nothing
  // about this receipt.
  const bool depositApply = rgselection->Visible() && rgselection->ItemIndex() == 1 && !qryDeposits.IsEmpty();
  const std::string customer = edtCustomer->Text(), payRef = edtPayRef->Text(), payType = cmbPayType->Text(),
                    bankCode = edtBankCode->Text();
  const base::TDateTime payDate = edtPayDate->Date();
  const double amount = Round2(amount_);
  const std::string method = core::TCustUtils::GetPayMethodFromCustPayType(payType);
  const double depositNo = depositApply ? qryDeposits.FieldByName("DEPOSITNO").AsFloat() : 0;

  // From here on, each way out must end the transaction: the refusals roll back before they
  // return, and exceptions roll back in the handler.
  core::BeginQueryTransaction();
  try {
    // Another user may have paid the invoices or used the deposit since the receipt was started: the balances
    // and the deposit are read again in this transaction.
    auto balanceQuery = core::NewRoutineQuery(
        "select (select D_RESULT from ROUND_NUM(I.AMOUNT, 2)) - (select D_RESULT from ROUND_NUM("
        "(select sum(P.AMOUNT) from PAYMENT P where P.REFNO = I.REFNO), 2)) BALANCE from INVOICE I "
        "where I.REFNO = :REFNO");
    // Compares with the stored balance and not with the grid's copy. Rows that receive nothing are
    // skipped.
    for (int row = 0; mdInvoices.FetchTo(row); ++row) {
      auto value = [&](const char* f) { return mdInvoices.ValueAt(row, mdInvoices.FieldByName(f)).AsFloat(); };
      const double p = Round2(value("PaidAmount") + value("Discount"));
      if (IsZeroAt2(p)) continue;
      balanceQuery->ParamByName("REFNO").SetAsFloat(value("RefNo"));
      const double b = Round2(core::QueryFirstValue(*balanceQuery).AsFloat());
      // Unlike Validate, a balance of 0 counts here, because the invoice may have been paid in
      // full meanwhile: paying 100 on a balance that is now 0 is refused.
      if ((p > b && b >= 0) || (p < b && b <= 0)) {
        core::RollbackQueryTransaction();
        Inform("Sorry - You may not over pay any invoices");
        return false;
      }
    }
    // Test and change are one statement, so the deposit cannot shrink between them. With 350 left,
    // applying 400 matches no row, and a count of 0 is taken as the refusal. The amount is bound
    // under two names because it appears twice.
    if (depositApply &&
        core::ExecRoutineSql(
            "update CUSTDEPOSIT set APPLIEDAMOUNT = coalesce(APPLIEDAMOUNT, 0) + :AMOUNT where DEPOSITNO = :DEPOSITNO "
            "and CUDP_REVERSED = 'F' and (select COMPARE_RESULT from COMPARE_CURRENCY(:AMOUNT2, coalesce(DEPOSITAMOUNT, 0) "
            "- coalesce(APPLIEDAMOUNT, 0) - coalesce(RETURNAMOUNT, 0))) <= 0",
            {{"AMOUNT", amount}, {"DEPOSITNO", depositNo}, {"AMOUNT2", amount}}) == 0) {
      core::RollbackQueryTransaction();
      Warn("The amount to apply exceeds the deposit amount.");
      return false;
    }
    // This number ties the receipt to its payment rows; the Details page finds them through it.
    const double payMastNo = shell::GetNextUniqueNo();
    // The receipt itself, one row with the totals as shown on the screen. DEPOSITNO stays null
    // unless a deposit is applied, and ShowStoredReceipt uses that to label the rows.
    core::ExecRoutineSql(
        "insert into PAYMASTER (PAYMASTNO, CUSTOMER, PAYREF, PAYDATE, AMOUNT, PTYPE, BANKCODE, AMTTOMATCH, AMTMATCHED, "
        "PMST_PAY_METHOD, DEPOSITNO, PMST_DEPOSIT_APPLY, CREATEDATE, NOTES) values (:PAYMASTNO, :CUSTOMER, :PAYREF, "
        ":PAYDATE, :AMOUNT, :PTYPE, :BANKCODE, :AMTTOMATCH, :AMTMATCHED, :METHOD, :DEPOSITNO, :APPLY, :CREATEDATE, "
        ":NOTES)",
        {{"PAYMASTNO", payMastNo},
         {"CUSTOMER", customer},
         {"PAYREF", payRef},
         {"PAYDATE", payDate},
         {"AMOUNT", amount},
         {"PTYPE", payType},
         {"BANKCODE", bankCode},
         {"AMTTOMATCH", Round2(amtToMatch_)},
         {"AMTMATCHED", Round2(amtMatched_)},
         {"METHOD", method},
         {"DEPOSITNO", depositApply ? base::Variant(depositNo) : base::Variant()},
         {"APPLY", depositApply ? "T" : "F"},
         {"CREATEDATE", base::Date()},
         {"NOTES", memNotes->Text()}});
    // One number shared by the payment rows written for this receipt.
    const double group = shell::GetNextUniqueNo();
    auto insert = core::NewRoutineQuery(
        "insert into PAYMENT (PAYMENTNO, REFNO, JOBNO, AMOUNT, DESCRIPT, PAYREF, TYPES, BANKCODE, PAYDATE, TAX, NETT, "
        "PGROUP, PAYMASTNO, DISCOUNTREF, CREATEDATE, POSTED) values (:PAYMENTNO, :REFNO, :JOBNO, :AMOUNT, :DESCRIPT, "
        ":PAYREF, :TYPES, :BANKCODE, :PAYDATE, :TAX, :NETT, :PGROUP, :PAYMASTNO, :DISCOUNTREF, :CREATEDATE, :POSTED)");
    // Prepared once and run for each payment row with new parameter values.
    insert->Prepare();
    auto deposits = core::NewRoutineQuery("execute procedure AR_INVOICE_UPDATE_DEPOSITS(:REFNO)");
    if (depositApply) deposits->Prepare();
    const base::TDateTime today = base::Date();
    for (int row = 0; mdInvoices.FetchTo(row); ++row) {
      auto value = [&](const char* f) { return mdInvoices.ValueAt(row, mdInvoices.FieldByName(f)); };
      const double refNo = value("RefNo").AsFloat();
      const double invAmount = value("Amount").AsFloat();
      // An invoice of amount 0 carries no tax.
      const double share = invAmount != 0 ? Round2(value("Tax").AsFloat()) / Round2(invAmount) * 100 : 0;
      const std::string subNo = value("SubNo").AsString();
      // The payment stores job and sub-number as one text: job 1042 with sub-number 2 becomes
      // 1042-2, and without a sub-number it stays 1042.
      const std::string jobNo = subNo.empty() ? value("Jobno").AsString() : value("Jobno").AsString() + "-" + subNo;
      // Writes one payment row for the current invoice. Money and discount use the same steps and
      // differ in description and type.
      auto write = [&](double paid, const char* descript, const std::string& types) {
        const double amt = Round2(paid);
        // The payment carries tax in the invoice's proportion. On an invoice of 110 with tax 10,
        // paying 55 gives a share of about 9.09 percent, a tax of 5.00 and a net of 50.00.
        const double tax = Round2(amt * share / 100);
        insert->ParamByName("PAYMENTNO").SetAsFloat(shell::GetNextUniqueNo());
        insert->ParamByName("REFNO").SetAsFloat(refNo);
        insert->ParamByName("JOBNO").SetAsString(jobNo);
        insert->ParamByName("AMOUNT").SetAsFloat(amt);
        insert->ParamByName("DESCRIPT").SetAsString(descript);
        insert->ParamByName("PAYREF").SetAsString(payRef);
        insert->ParamByName("TYPES").SetAsString(types);
        insert->ParamByName("BANKCODE").SetAsString(bankCode);
        insert->ParamByName("PAYDATE").SetAsDateTime(payDate);
        insert->ParamByName("TAX").SetAsFloat(tax);
        // Net is the remainder and not a second share, so tax and net add up to the amount after
        // rounding.
        insert->ParamByName("NETT").SetAsFloat(Round2(amt - tax));
        insert->ParamByName("PGROUP").SetAsFloat(group);
        insert->ParamByName("PAYMASTNO").SetAsFloat(payMastNo);
        // A discount row has Discount as its type, so the receipt's payment type is kept here.
        insert->ParamByName("DISCOUNTREF").SetAsString(payType);
        insert->ParamByName("CREATEDATE").SetAsDateTime(today);
        // Payments made from a deposit are stored as posted already; others get a null.
        if (depositApply)
          insert->ParamByName("POSTED").SetAsString("T");
        else
          insert->ParamByName("POSTED").Clear();
        insert->ExecSQL();
      };
      const double paid = value("PaidAmount").AsFloat(), discount = value("Discount").AsFloat();
      if (paid != 0) write(paid, "Customer Payment", payType);
      // The discount is a payment row of its own. Paying 95 with a discount of 5 stores two rows
      // that sum to 100, which is what the balance queries subtract.
      if (discount != 0) write(discount, "Customer Payment Discount", "Discount");
      // Run for each invoice in the table, including those that received nothing, and inside the
      // transaction so that it sees the new rows.
      if (depositApply) {
        deposits->ParamByName("REFNO").SetAsFloat(refNo);
        deposits->ExecSQL();
      }
    }
    core::CommitQueryTransaction();
  } catch (...) {
    // Undoes the deposit update together with the rows, then passes the error on, so that no
    // half-written receipt remains.
    core::RollbackQueryTransaction();
    throw;
  }
  return true;
}

}  // namespace receivables
