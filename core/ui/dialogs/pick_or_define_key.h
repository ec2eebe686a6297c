#pragma once
// The sub-key picker with an edit in which the user may instead type a new name and, where allowed, mark it
// as a system default.
#include <string>

#include "core/ui/dialogs/regi_subkey_picker.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TFrmPickOrDefineKey : public TFrmSubKeyGrants {
 public:
  explicit TFrmPickOrDefineKey(ui::TComponent* owner = nullptr);
  void InitForm() override;

  ui::TPanel *pnlKeyName, *pnlSystemDefault;
  ui::TLabel* lblKeyName;
  ui::TEdit* edtKeyName;
  ui::TCheckBox* chkSystemDefault;

  std::string GetKeyName() const;
  bool IsSystemDefault() const { return chkSystemDefault->Checked(); }
  const std::string& LabelText() const { return labelText_; }
  void SetLabelText(const std::string& text);
  bool AllowSystemDefault() const { return allowSystemDefault_; }
  void SetAllowSystemDefault(bool allow);

  void SetCategories(int mask) override;
  void SetKeyKind(const std::string& text) override;
  void SelectionChanged(TKeyNode* node) override;

  void edtKeyNameChange();
  void tvKeysDblClick();

 private:
  void UpdateLabel();
  void UpdateOK();
  std::string labelText_;
  bool allowSystemDefault_ = true;
};

}  // namespace coreui
