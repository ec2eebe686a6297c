#pragma once
// The "One-Off Item Defaults" dialog: the DEFAULTMJ row order entry makes
// one-off items with, and the next one-off item number, which it can raise but
// never lower.
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

class TfrmCustomItemDefaults : public coreui::TVyxForm {
public:
  explicit TfrmCustomItemDefaults(ui::TComponent *owner = nullptr);

  ui::TEdit *edtPrefix, *edtCategory, *edtUM;
  ui::TSpinEdit *seNextIDNo, *seLeadDays, *seJobDays;
  ui::TButton *btnOK, *btnClose;

  void FormCreate();
  void btnOKClick();
  void btnCloseClick();
  // Raises CUST_ITEM_NO_GEN to the number; a number at or below its current
  // value changes nothing.
  static void SetCustomItemNoGenerator(int64_t number);
  static int64_t PeekCustomerItemNo();
};

// The DEFAULTMJ row, made with prefix "Z", no lead or job days and category
// "Z-CUSTOM" when the table is empty.
void EnsureCustomItemDefaults();

// Opens the dialog modally and releases it when it closes.
void ShowCustomItemDefaults();

} // namespace items
