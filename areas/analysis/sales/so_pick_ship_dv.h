#pragma once
// "Pick/Ship not Invoiced": order lines whose goods have moved further than their paperwork, picked but
// not invoiced, picked but not shipped, or shipped but not invoiced, in the ticked order statuses.
#include <string>

#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/screens/vyx_form.h"

namespace analysis {

class TfrmSalesOrderPickShipInvDataView : public coreui::TVyxForm {
 public:
  explicit TfrmSalesOrderPickShipInvDataView(ui::TComponent* owner = nullptr);
  static void ShowSalesOrderPickShipInvDataView();

  void FormCreate() { SetDefaults(); }
  void btnResetClick() { SetDefaults(); }
  void btnViewClick();
  void btnCloseClick() { Close(); }

  void SetDefaults();
  bool ValidateCriteria();
  // The quoted statuses of the ticked boxes, comma-separated, in their fixed order.
  std::string GetStatusList() const;
  void BuildPickNotInvQuery(coreui::TDVSQL& sql);
  void BuildPickNotShipQuery(coreui::TDVSQL& sql);
  void BuildShipNotInvQuery(coreui::TDVSQL& sql);

  ui::TRadioButton *rbPickNotInv = nullptr, *rbPickNotShip = nullptr, *rbShipNotInv = nullptr;
  ui::TCheckBox *chkSOStatusOrdered = nullptr, *chkSOStatusInvoiced = nullptr, *chkSOStatusFinished = nullptr,
                *chkSOStatusClosed = nullptr;
  ui::TCheckBox* chkIncludeDescriptFreeform = nullptr;
  coreui::TDVButtons Buttons;

 private:
  // The order, its sales-order job type, its lines and its bill-to customer, in the ticked statuses.
  void AddOrderLines(coreui::TDVSQL& sql);
  void AddHead(coreui::TDVSQL& sql, bool shipTo);
  void AddPrintedInvoices(coreui::TDVSQL& sql);
};

}  // namespace analysis
