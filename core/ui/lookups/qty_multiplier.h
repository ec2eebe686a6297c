#pragma once
// Turns a stock quantity and a purchase quantity into the unit-of-measure multiplier.
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TfrmQtyMultiplier : public ui::TForm {
 public:
  explicit TfrmQtyMultiplier(ui::TComponent* owner = nullptr);

  // On OK the multiplier is written back; returns the modal result.
  static ui::TModalResult AskMultiplier(double& multiplier, const std::string& stockUnit, double stockQty,
                                        double buyQty, const std::string& buyUnit, const std::string& qtyWord);

  void FormCreate();
  void edtStockQtyChange();
  void edtBuyQtyChange();
  void edtStockQtyExit();
  void edtBuyQtyExit();
  double Multiplier() const;  // buy quantity / stock quantity, 0 without a stock quantity above 0

  std::string QtyWord;
  ui::TLabel *lblFirstQty, *lblSecondQty, *lblStockUMHead, *lblBuyUMHead, *lblStockUM, *lblBuyUM, *lblMultiplier;
  ui::TCurrencyEdit *edtStockQty, *edtBuyQty, *edtMultiplier;
  ui::TButton *btnOk, *btnCancel;
  ui::TPanel* pnlExample;

 private:
  std::string StockQtyMessage() const { return "The " + QtyWord + " Qty must be greater than zero."; }
  void ShowMultiplier();
};

}  // namespace coreui
