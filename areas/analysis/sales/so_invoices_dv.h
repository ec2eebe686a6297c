#pragma once
// "Sales Order Invoices Data View": the printed invoices of sales orders by invoice date, order type, customer type,
// customer and commission code, one row per invoice (summary) or per invoice line (detail, further narrowed by item
// category, line type, item and descriptor); the two standard definitions are here.
#include <string>

#include "areas/analysis/sales/cascade_dv_frame.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/dv_sql.h"

namespace analysis {

class TSalesOrderInvoicesSummaryDVDef : public coreui::TDVDef {
 public:
  TSalesOrderInvoicesSummaryDVDef();
};

class TSalesOrderInvoicesDetailDVDef : public coreui::TDVDef {
 public:
  TSalesOrderInvoicesDetailDVDef();
};

class TfrmSalesOrderInvoicesDataView : public TfrmCascadeDVFrame {
 public:
  explicit TfrmSalesOrderInvoicesDataView(ui::TComponent* owner = nullptr);
  static void ShowSalesOrderInvoicesDataView();

  void LoadOrderTypes() override;
  void LoadCustomerTypes() override;
  void LoadLastGroup() override { LoadCommissionCodes(); }
  void LoadCommissionCodes();
  // Whether a free-form invoice line matches the first page's choices.
  bool HasFreeformLines();
  void UpdateControls() override;

  void BuildSummaryQuery(coreui::TDVSQL& sql);
  void BuildDetailQuery(coreui::TDVSQL& sql);

  ui::TCheckBox *chkShipping = nullptr, *chkFreeform = nullptr;
  // Set at every Next; the Freeform box shows on the line page only while it is.
  bool FreeformLines = false;

 protected:
  void ShowView(bool summary) override;
  const cascade_dv::TCascadeSource& Source() const override;
  std::string CategoryUnion() const override { return " UNION "; }
  void ResetLineTypes() override;
  bool AnyLineType() const override;
  void PrepareSecondPage() override { FreeformLines = HasFreeformLines(); }

 private:
  void AddSharedWhere(coreui::TDVSQL& sql);
};

}  // namespace analysis
