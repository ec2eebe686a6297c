#pragma once
// "Set Filter": asks for a search value and whether a list's key should start with it or contain it, and
// hands back the value with its LIKE pattern (escaped with '^').
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

struct TRenameFilterPopupRec {
  bool Confirmed = false;
  std::string FieldDescription;
  int MatchMode = 0;  // 0 starts with, 1 contains
  std::string SearchValue;
  std::string LikePattern;
};

class TfrmRenameFilterPopup : public TVyxForm {
 public:
  explicit TfrmRenameFilterPopup(ui::TComponent* owner = nullptr);

  ui::TLabel *lblFilterWhere, *lblFieldDescription, *lblSearchValue;
  ui::TRadioButton *rbStartsWith, *rbContains;
  ui::TEdit* edtSearch;
  ui::TButton *btnOK, *btnCancel;

  // Shown modally; only Confirmed is meaningful when the user cancels.
  static TRenameFilterPopupRec Execute(const std::string& fieldDescription, int matchMode,
                                       const std::string& initialValue, const std::string& caption, int maxLength);

  void ApplySettings(const std::string& fieldDescription, int matchMode, const std::string& initialValue,
                     const std::string& caption, int maxLength);
  int MatchMode() const { return rbContains->Checked() ? 1 : 0; }
  void btnOKClick();
  void btnCancelClick();

 private:
  bool initialising_ = true;
};

}  // namespace coreui
