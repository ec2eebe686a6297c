#pragma once
// "Customer Aging Data View": the receivables open at a date, by customer or by invoice, aged over periods the
// user chooses, in the grid screen.
#include "core/ui/dataviews/aging_dv_screen.h"

namespace receivables {

class TfrmARAgingDataView : public coreui::TfrmAgingDataView {
 public:
  explicit TfrmARAgingDataView(ui::TComponent* owner = nullptr);
  static void ShowARAgingDataView();

  void BuildDetailQuery(coreui::TDVSQL& sql) override;
  void BuildSummaryQuery(coreui::TDVSQL& sql) override;
};

}  // namespace receivables
