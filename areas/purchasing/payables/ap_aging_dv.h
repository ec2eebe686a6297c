#pragma once
// "Supplier Aging Data View": the payables open at a date, by supplier or by invoice, aged over 30, 60 and 90
// days, in the grid screen.
#include "core/ui/dataviews/aging_dv_screen.h"

namespace purchasing {

class TfrmAPAgingDataView : public coreui::TfrmAgingDataView {
 public:
  explicit TfrmAPAgingDataView(ui::TComponent* owner = nullptr);
  static void ShowSupplierAging();

  void BuildDetailQuery(coreui::TDVSQL& sql) override;
  void BuildSummaryQuery(coreui::TDVSQL& sql) override;

 private:
  // The supplier's columns; the detail view adds NOTES.
  void AddSupplierColumns(coreui::TDVSQL& sql, bool detail);
};

}  // namespace purchasing
