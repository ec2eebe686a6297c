#pragma once
// The small modal dialogs of the chart of accounts: a new code for an account, the account to merge into,
// and the cross-reference account of the absorbed manufacturing-cost accounts. Each checks its input on OK
// and closes with mrOk only when it may be used.
#include <string>
#include <vector>

#include "areas/ledger/setup/gl_account_change.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace ledger {

// The focused account as the dialogs show it under "Existing Account".
struct TExistingAccount {
  std::string Code, Description, Type, Class, Group;
};

class TfrmGLAccountDialog : public ui::TForm {
 public:
  TfrmGLAccountDialog(ui::TComponent* owner, const std::string& caption, const std::string& prompt,
                      const TExistingAccount& existing);
  ui::TLabel *lblOldAccount, *lblOldDesc, *lblOldType, *lblOldClass, *lblOldGroup, *lblPrompt;
  ui::TButton *bbnOK, *btnCancel;
  virtual void bbnOKClick() = 0;

 protected:
  void Refuse(const std::string& text);
};

class TfrmGLChange : public TfrmGLAccountDialog {
 public:
  TfrmGLChange(ui::TComponent* owner, const TExistingAccount& existing);
  ui::TEdit* edtNewAccount;
  void bbnOKClick() override;
};

class TfrmGLMerge : public TfrmGLAccountDialog {
 public:
  TfrmGLMerge(ui::TComponent* owner, const TExistingAccount& existing);
  ui::TComboBox* edtNewAccount;
  ui::TLabel* lblWarning;
  void bbnOKClick() override;
  std::string ChosenAccount() const;

 private:
  std::vector<std::string> codes_;  // the code of each item of the list
};

class TfrmGLMfgXRefsChange : public ui::TForm {
 public:
  explicit TfrmGLMfgXRefsChange(ui::TComponent* owner = nullptr);
  ui::TDBGrid* dxDBGridGLACCT;
  ui::TEdit* edtNewAccount;
  ui::TButton *bbnOK, *btnCancel;
  std::vector<TXRefAccount> Accounts;
  void FormPaint();
  void bbnOKClick();

 private:
  bool warned_ = false;
};

}  // namespace ledger
