#pragma once
// "Projected Shortage": an item moving from To Order to a reorder point above its stock on hand; the user
// chooses whether to keep the change.
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace mrp {

class TfrmReorderPointShortage : public ui::TForm {
 public:
  explicit TfrmReorderPointShortage(ui::TComponent* owner = nullptr);

  // True when the changes are to be cancelled (also when the dialog is closed without "&OK").
  static bool AskReorderPointShortage(const std::string& itemCode, double reorderPoint, double qtyOnHand);

  void Setup(const std::string& itemCode, double reorderPoint, double qtyOnHand);
  void btnOKClick();
  void btnStockStatusClick();
  bool CancelChanges() const { return cancelChanges_; }

  ui::TLabel *lblHeading, *lblQtyOH, *lblMinus, *lblReorderPoint, *lblEquals;
  ui::TEdit *edtQtyOH, *edtReorderPoint, *edtDifference;
  ui::TGroupBox* grpAction;
  ui::TRadioButton *rbCancelChanges, *rbIgnoreSuggestion;
  ui::TMemo* memExplanation;
  ui::TButton *btnStockStatus, *btnOK;

 private:
  std::string itemCode_;
  double qtyOnHand_ = 0, reorderPoint_ = 0;
  bool cancelChanges_ = true;
};

}  // namespace mrp
