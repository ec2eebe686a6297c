#pragma once
// "PO Receipts Data View": the receipt rows of purchase-order lines, receipts and returns alike, one grid
// row per stock-history row of the posting, with its characteristic values and the delivery performance.
#include "areas/analysis/operations/po_dv_screen.h"

namespace analysis {

class TfrmPOReceiptsDV : public TfrmPODVScreen {
 public:
  explicit TfrmPOReceiptsDV(ui::TComponent* owner = nullptr);
  static void ShowPOReceiptsDV();

  void DefineFields(coreui::TDVDef& def) override;
  void BuildQuery(coreui::TDVSQL& sql) override;
};

}  // namespace analysis
