#pragma once
// The page size (rows read at a time) of the paged list screens.
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TfrmEditPageSize : public TVyxForm {
 public:
  explicit TfrmEditPageSize(ui::TComponent* owner = nullptr);

  // The size the user entered, or `current` after Cancel.
  static int AskPageSize(int current);

  void btnOkClick();
  void btnCancelClick();

  int PageSize = 0;
  ui::TLabel* Label1;
  ui::TEdit* edtPageSize;
  ui::TButton *btnOk, *btnCancel;
};

}  // namespace coreui
