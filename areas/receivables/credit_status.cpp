/*
 * Shows one customer's credit position in a window built as a vertical stack of panels. ShowStatus
 * creates the window, has LoadStatus fill it and runs it modally; InstallCreditStatusWindow
 * registers ShowStatus with TCustUtils, so that core code can open the window without depending on
 * this screen. LoadStatus gathers the figures, then uses the mode, the customer's warning flag and
 * the accounting configuration to choose the caption and to drop panels that do not apply. Loading
 * can also write: in the limit-exceeded mode it adds an alert row.
 */
#include "areas/receivables/credit_status.h"

#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/program_state.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/application.h"

namespace receivables {

namespace {

// Panels are placed by explicit tops rather than by alignment, which is what lets HidePanel close
// a gap by moving the ones below.
ui::TPanel* Panel(TfrmCreditStatus* form, const std::string& name, int top, int height) {
  auto* panel = ui::Create<ui::TPanel>(form);
  panel->SetName(name);
  panel->SetParent(form);
  panel->BevelOuter = ui::TBevelCut::bvNone;
  panel->SetBounds(0, top, 360, height);
  return panel;
}

ui::TCurrencyEdit* Amount(TfrmCreditStatus* form, ui::TPanel* panel, const std::string& name, int top) {
  auto* edit = ui::Create<ui::TCurrencyEdit>(form);
  edit->SetName(name);
  edit->SetParent(panel);
  edit->SetBounds(130, top, 120, 22);
  edit->SetReadOnly(true);
  edit->Alignment = ui::TAlignment::taRightJustify;
  return edit;
}

void ShowBlock(ui::TLabel* label, bool blocked) {
  label->SetCaption(blocked ? "Blocked" : "Allowed");
  label->SetFontColor(blocked ? ui::clRed : ui::clWindowText);
}

}  // namespace

TfrmCreditStatus::TfrmCreditStatus(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCreditStatus");
  SetCaption("Credit Status");
  AccountingConfig = core::GetLedgerSettings().GetAccountingConfig();

  // The five panels must join without gaps: 0+36=36, 36+150=186, 186+52=238, 238+100=338, and
  // 338+40=378 is the client height set at the end. Changing one height means changing the tops
  // after it and that total.
  pnlCustomer = Panel(this, "pnlCustomer", 0, 36);
  coreui::MakeLabel(this, pnlCustomer, "lblCustomer", "Customer", 8, 10, 80);
  edtCustomer = ui::Create<ui::TEdit>(this);
  edtCustomer->SetName("edtCustomer");
  edtCustomer->SetParent(pnlCustomer);
  edtCustomer->SetBounds(90, 7, 260, 22);
  edtCustomer->SetReadOnly(true);

  pnlCredit = Panel(this, "pnlCredit", 36, 150);
  lblCreditLimit = coreui::MakeLabel(this, pnlCredit, "lblCreditLimit", "Credit Limit", 8, 6, 120);
  edtCreditLimit = Amount(this, pnlCredit, "edtCreditLimit", 3);
  lblNoLimit1 = coreui::MakeLabel(this, pnlCredit, "lblNoLimit1", "No Limit", 258, 6, 90);
  lblOpenInvoiceTot = coreui::MakeLabel(this, pnlCredit, "lblOpenInvoiceTot", "-  Open Invoices", 8, 32, 120);
  edtOpenInvoiceTot = Amount(this, pnlCredit, "edtOpenInvoiceTot", 29);
  lblOpenSOTot = coreui::MakeLabel(this, pnlCredit, "lblOpenSOTot", "-  Uninvoiced SOs", 8, 58, 120);
  edtOpenSOTot = Amount(this, pnlCredit, "edtOpenSOTot", 55);
  lblOpenDepositTot = coreui::MakeLabel(this, pnlCredit, "lblOpenDepositTot", "+ Open Deposits", 8, 84, 120);
  edtOpenDepositTot = Amount(this, pnlCredit, "edtOpenDepositTot", 81);
  lblAvailableCredit = coreui::MakeLabel(this, pnlCredit, "lblAvailableCredit", "= Available Credit", 8, 110, 120);
  edtAvailableCredit = Amount(this, pnlCredit, "edtAvailableCredit", 107);
  lblNoLimit2 = coreui::MakeLabel(this, pnlCredit, "lblNoLimit2", "No Limit", 258, 110, 90);
  lblOverLimit = coreui::MakeLabel(this, pnlCredit, "lblOverLimit", "Warning! Over Credit Limit", 130, 132, 220);
  lblOverLimit->SetFontColor(ui::clRed);
  lblOverLimit->SetFontStyle(ui::fsBold);

  pnlBlocks = Panel(this, "pnlBlocks", 186, 52);
  lblSOEntry = coreui::MakeLabel(this, pnlBlocks, "lblSOEntry", "SO Entry:", 8, 6, 120);
  lblSOEntryValue = coreui::MakeLabel(this, pnlBlocks, "lblSOEntryValue", "Allowed", 130, 6, 120);
  lblOrderPicking = coreui::MakeLabel(this, pnlBlocks, "lblOrderPicking", "Order Picking:", 8, 28, 120);
  lblOrderPickingValue = coreui::MakeLabel(this, pnlBlocks, "lblOrderPickingValue", "Allowed", 130, 28, 120);

  pnlWarning = Panel(this, "pnlWarning", 238, 100);
  lblWarning = coreui::MakeLabel(this, pnlWarning, "lblWarning", "WARNING!", 8, 4, 120);
  lblWarning->SetFontColor(ui::clRed);
  lblWarning->SetFontStyle(ui::fsBold);
  memoSOWarning = ui::Create<ui::TMemo>(this);
  memoSOWarning->SetName("memoSOWarning");
  memoSOWarning->SetParent(pnlWarning);
  memoSOWarning->SetBounds(8, 22, 342, 72);
  memoSOWarning->SetReadOnly(true);

  pnlButtons = Panel(this, "pnlButtons", 338, 40);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 266, 8, 84);
  btnClose->SetModalResult(ui::mrOk);
  btnClose->SetCancel(true);
  // In a modal run the modal result ends the window; the explicit Close serves a window that was
  // shown non-modally.
  btnClose->OnClick = [this](ui::TComponent*) {
    if (!IsModal()) Close();
  };
  SetBounds(0, 0, 366, 406);
  // Comes after SetBounds so that the inner area, not the outer frame, ends up exactly as high as
  // the stack of panels.
  SetClientHeight(378);
}

void TfrmCreditStatus::HidePanel(ui::TPanel* panel) {
  // Makes a repeated call harmless. LoadStatus can ask for the same panel twice, and without this
  // test the window would shrink twice.
  if (!panel->Visible()) return;
  panel->Hide();
  // The panels below move up into its place and the window shrinks by its height.
  for (ui::TPanel* below : {pnlCredit, pnlBlocks, pnlWarning, pnlButtons})
    if (below->Top() > panel->Top()) below->SetTop(below->Top() - panel->Height());
  SetClientHeight(ClientHeight() - panel->Height());
}

// Meant for a freshly built window, since panels are hidden here but not shown again. In the
// limit-exceeded mode each call inserts another alert.
void TfrmCreditStatus::LoadStatus(const std::string& customer, unsigned char mode) {
  double limit = 0;
  bool checkLimit = false, blockSO = false, blockPick = false, warnSO = false;
  std::string warning;
  {
    auto q = core::OpenRoutineQuery(
        "select CREDITLIMIT, CHECK_CREDIT_LIMIT, BLOCK_SO, BLOCK_PICK, WARN_SO, WARN_SO_MSG from CUST "
        "where CUSTNAME = :CUSTNAME",
        {{"CUSTNAME", customer}});
    // A customer that is not found keeps the defaults: limit 0, no checking, no blocks and no
    // warning.
    if (!q->Eof()) {
      limit = q->Fields(0).IsNull() ? 0 : q->Fields(0).AsFloat();
      checkLimit = q->Fields(1).AsString() == "T";
      blockSO = q->Fields(2).AsString() == "T";
      blockPick = q->Fields(3).AsString() == "T";
      warnSO = q->Fields(4).AsString() == "T";
      warning = q->Fields(5).IsNull() ? std::string() : q->Fields(5).AsString();
    }
  }
  const double openSO = core::TCustUtils::GetOpenSOTotal(customer);
  const double openInvoices = core::TCustUtils::GetUnpaidInvoicesTotal(customer);
  const double openDeposits = core::TCustUtils::GetOpenDepositsTotal(customer);
  // Limit 10000, uninvoiced orders 2000, unpaid invoices 9000 and deposits 500 give 10000 - 2000 -
  // 9000 + 500 = -500, which is over the limit. With checking off the result is 0 and the "No
  // Limit" labels explain it.
  AvailableCredit = checkLimit ? limit - openSO - openInvoices + openDeposits : 0;

  edtCustomer->SetText(customer);
  edtCreditLimit->SetValue(limit);
  edtOpenInvoiceTot->SetValue(openInvoices);
  edtOpenSOTot->SetValue(openSO);
  edtOpenDepositTot->SetValue(openDeposits);
  edtAvailableCredit->SetValue(AvailableCredit);
  memoSOWarning->SetText(warning);
  lblNoLimit1->SetVisible(!checkLimit);
  lblNoLimit2->SetVisible(!checkLimit);
  // Exactly 0 left still counts as within the limit.
  const bool over = checkLimit && AvailableCredit < 0;
  lblOverLimit->SetVisible(over);
  edtAvailableCredit->SetFontColor(over ? ui::clRed : ui::clWindowText);
  edtAvailableCredit->SetFontStyle(over ? ui::TFontStyles{ui::fsBold} : ui::TFontStyles{0});
  ShowBlock(lblSOEntryValue, blockSO);
  ShowBlock(lblOrderPickingValue, blockPick);

  // The mode sets the caption and hides panels that do not bear on the reason for opening; an
  // unknown mode keeps the plain "Credit Status" caption and the panels.
  switch (mode) {
    case core::csmStatus:
      HidePanel(pnlWarning);
      break;
    case core::csmCreditLimitExceeded:
      SetCaption("Credit Limit Exceeded");
      break;
    case core::csmCreditWarning:
      SetCaption("Credit Warning");
      break;
    case core::csmPickBlocked:
      SetCaption("Credit Warning: Order Picking Blocked");
      HidePanel(pnlWarning);
      HidePanel(pnlCredit);
      break;
    case core::csmSOEntryBlocked:
      SetCaption("Credit Warning: SO Entry Blocked");
      break;
    default:
      break;
  }
  // Applied after the switch and in every mode, so even a credit warning shows no warning panel if
  // the customer's flag is off.
  if (!warnSO) HidePanel(pnlWarning);
  if (AccountingConfig == 0) HidePanel(pnlCredit);

  // The clear date is not filled in, so the new row counts as uncleared in the Credit Manager. It
  // is written before the window appears and does not depend on how the user closes it.
  if (mode == core::csmCreditLimitExceeded && (AccountingConfig == 1 || AccountingConfig == 2))
    core::ExecRoutineSql(
        "insert into CUST_CREDIT_ALERT (CCALERT_CUSTNAME, CCALERT_DATE, CCALERT_USERNUM) "
        "values (:CUSTNAME, current_timestamp, :USERNUM)",
        {{"CUSTNAME", customer}, {"USERNUM", core::CurrentUserNum()}});
}

// The form is freed on both paths; if loading or showing throws, the exception goes on to the
// caller after the form is gone.
void TfrmCreditStatus::ShowStatus(const std::string& customer, unsigned char mode) {
  auto* form = ui::Create<TfrmCreditStatus>(&ui::Application());
  try {
    form->LoadStatus(customer, mode);
    form->ShowModal();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

void InstallCreditStatusWindow() { core::TCustUtils::SetCreditStatusProc(&TfrmCreditStatus::ShowStatus); }

}  // namespace receivables
