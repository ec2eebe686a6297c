#pragma once
// "Shipments Data View": the shipments of sales orders by ship date, order type, customer type, customer and shipment
// number, one row per shipment (summary) or per shipped line (detail, further narrowed by item category, line type,
// item and descriptor); the two views are defined here.
#include <string>

#include "areas/analysis/sales/cascade_dv_frame.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/dv_sql.h"

namespace analysis {

class TfrmShipmentsDV : public TfrmCascadeDVFrame {
 public:
  explicit TfrmShipmentsDV(ui::TComponent* owner = nullptr);
  static void ShowShipmentsDV();

  void LoadOrderTypes() override;
  void LoadCustomerTypes() override;
  void LoadLastGroup() override { LoadShipments(); }
  void LoadShipments();

  static void DefineSummaryFields(coreui::TDVDef& def);
  static void DefineDetailFields(coreui::TDVDef& def);
  void BuildSummaryQuery(coreui::TDVSQL& sql);
  void BuildDetailQuery(coreui::TDVSQL& sql);
  // The sales-order types SO Type All stands for in the views, as literals; empty when there is none.
  static std::string GetSalesJobTypes();

 protected:
  void ShowView(bool summary) override;
  const cascade_dv::TCascadeSource& Source() const override;

 private:
  // The conditions both views share.
  void AddSharedWhere(coreui::TDVSQL& sql);
};

}  // namespace analysis
