#pragma once
// "PO Print / Reprint": one purchase order chosen from the list, or given by the caller, printed.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace purchasing {

class TfrmPOReprint : public coreui::TVyxForm {
 public:
  explicit TfrmPOReprint(ui::TComponent* owner = nullptr);
  ui::TComboBox* cboPONumber;
  ui::TButton *btnOk, *btnCancel;
  // The order numbers (only the given one when given); false when there is none.
  bool Fill(const std::string& poNumber);
  void btnOkClick();
};

// With a number: prints it at once; without: the dialog for the user to choose. "No purchase order available"
// when there is nothing to print; the warning of an open PO screen instead of printing.
void PrintPOByNumber(const std::string& poNumber);
void InstallPOReprintCommands();

}  // namespace purchasing
