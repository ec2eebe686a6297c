#include "areas/ledger/setup/gl_account_dialogs.h"

#include "areas/ledger/ledger_screen_parts.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

TfrmGLAccountDialog::TfrmGLAccountDialog(ui::TComponent* owner, const std::string& caption,
                                         const std::string& prompt, const TExistingAccount& existing)
    : ui::TForm(owner) {
  SetCaption(caption);
  SetBounds(0, 0, 430, 300);
  coreui::MakeLabel(this, this, "lblExisting", "Existing Account", 8, 8, 200);
  lblOldAccount = coreui::MakeLabel(this, this, "lblOldAccount", existing.Code, 16, 28, 380);
  lblOldDesc = coreui::MakeLabel(this, this, "lblOldDesc", existing.Description, 16, 46, 380);
  lblOldType = coreui::MakeLabel(this, this, "lblOldType", existing.Type, 16, 64, 380);
  lblOldClass = coreui::MakeLabel(this, this, "lblOldClass", existing.Class, 16, 82, 380);
  lblOldGroup = coreui::MakeLabel(this, this, "lblOldGroup", existing.Group, 16, 100, 380);
  lblPrompt = coreui::MakeLabel(this, this, "lblPrompt", prompt, 8, 126, 300);
  bbnOK = coreui::MakeButton(this, this, "bbnOK", "&OK", "", 240, 236, 75);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 324, 236, 75);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
  bbnOK->OnClick = [this](ui::TComponent*) { bbnOKClick(); };
}

void TfrmGLAccountDialog::Refuse(const std::string& text) { Warn(text); }

TfrmGLChange::TfrmGLChange(ui::TComponent* owner, const TExistingAccount& existing)
    : TfrmGLAccountDialog(owner, "Change GL Account", "Change GL Account to:", existing) {
  SetName("frmGLChange");
  edtNewAccount = new ui::TEdit(this);
  edtNewAccount->SetName("edtNewAccount");
  edtNewAccount->SetParent(this);
  edtNewAccount->SetBounds(8, 146, 250, 22);
  edtNewAccount->SetMaxLength(40);
}

void TfrmGLChange::bbnOKClick() {
  const std::string refusal = CheckChangeToAccount(edtNewAccount->Text());
  if (!refusal.empty()) return Refuse(refusal);
  SetModalResult(ui::mrOk);
}

TfrmGLMerge::TfrmGLMerge(ui::TComponent* owner, const TExistingAccount& existing)
    : TfrmGLAccountDialog(owner, "Merge GL Account", "Merge into GL Account:", existing) {
  SetName("frmGLMerge");
  edtNewAccount = new ui::TComboBox(this);
  edtNewAccount->SetName("edtNewAccount");
  edtNewAccount->SetParent(this);
  edtNewAccount->SetBounds(8, 146, 250, 22);
  // The list shows each code with its description and type; choosing one leaves the code in the edit.
  auto q = core::OpenRoutineQuery("select FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE from GLSTRUCTURE \norder by FULL_ACCOUNT");
  for (; !q->Eof(); q->Next()) {
    codes_.push_back(q->Fields(0).AsString());
    edtNewAccount->Items().Add(q->Fields(0).AsString() + "  " + q->Fields(1).AsString() + "  (" +
                               q->Fields(2).AsString() + ")");
  }
  edtNewAccount->OnSelect = [this](ui::TComponent*) {
    const int i = edtNewAccount->ItemIndex();
    if (i >= 0 && i < static_cast<int>(codes_.size())) edtNewAccount->SetText(codes_[static_cast<size_t>(i)]);
  };
  lblWarning = coreui::MakeLabel(this, this, "lblWarning",
                                 "The existing GL account will be deleted.\nAll of its transactions and balances will be "
                                 "transferred\nto the \"merge into\" account.",
                                 8, 176, 400);
}

std::string TfrmGLMerge::ChosenAccount() const { return base::Trim(edtNewAccount->Text()); }

void TfrmGLMerge::bbnOKClick() {
  const std::string refusal = CheckMergeIntoAccount(lblOldAccount->Caption(), edtNewAccount->Text());
  if (!refusal.empty()) return Refuse(refusal);
  SetModalResult(ui::mrOk);
}

TfrmGLMfgXRefsChange::TfrmGLMfgXRefsChange(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmGLMfgXRefsChange");
  SetCaption("Set Absorbed Mfg Costs X-Ref Account");
  SetBounds(0, 0, 480, 420);
  Accounts = AbsorbedCostAccounts();
  dxDBGridGLACCT = new ui::TDBGrid(this);
  dxDBGridGLACCT->SetName("dxDBGridGLACCT");
  dxDBGridGLACCT->SetParent(this);
  dxDBGridGLACCT->SetBounds(8, 8, 456, 280);
  dxDBGridGLACCT->ReadOnly = true;
  dxDBGridGLACCT->CreateColumn({}, "GL Account", "colAccount")->SetWidth(130);
  dxDBGridGLACCT->CreateColumn({}, "Description", "colDescription")->SetWidth(200);
  dxDBGridGLACCT->CreateColumn({}, "Current X-Ref Acct", "colXRef")->SetWidth(120);
  for (const auto& a : Accounts) dxDBGridGLACCT->AddRow({a.FullAccount, a.Description, a.XRef});
  coreui::MakeLabel(this, this, "lblPrompt", "Set X-Ref Account for the above GL Accounts to:", 8, 298, 300);
  edtNewAccount = new ui::TEdit(this);
  edtNewAccount->SetName("edtNewAccount");
  edtNewAccount->SetParent(this);
  edtNewAccount->SetBounds(8, 318, 250, 22);
  edtNewAccount->SetMaxLength(40);
  bbnOK = coreui::MakeButton(this, this, "bbnOK", "&OK", "", 300, 356, 75);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 388, 356, 75);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
  bbnOK->OnClick = [this](ui::TComponent*) { bbnOKClick(); };
  OnShow = [this](ui::TComponent*) { FormPaint(); };
}

void TfrmGLMfgXRefsChange::FormPaint() {
  if (warned_) return;
  warned_ = true;
  if (static_cast<int>(Accounts.size()) != kExpectedAbsorbedCostAccounts)
    Warn(AbsorbedCostCountWarning(static_cast<int>(Accounts.size())));
}

void TfrmGLMfgXRefsChange::bbnOKClick() {
  const std::string refusal = CheckXRefAccount(edtNewAccount->Text(), static_cast<int>(Accounts.size()));
  if (!refusal.empty()) {
    Warn(refusal);
    return;
  }
  coreui::ShowPleaseWait("Updating X-Ref accounts....");
  try {
    SetAbsorbedCostXRef(Accounts, edtNewAccount->Text());
  } catch (...) {
    coreui::HidePleaseWait();
    throw;
  }
  coreui::HidePleaseWait();
  Inform("The X-Ref accounts were successfully changed.");
  SetModalResult(ui::mrOk);
}

}  // namespace ledger
