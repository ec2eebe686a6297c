#pragma once
// "Customer Payments Data View": the payment lines applied to invoices by payment date, payment type, SO type,
// customer type, customer and commission code, with deposits applied, discounts, reversals and zero-amount
// payments on request. Each list offers only what still has payments under the groups before it.
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/std_controls.h"

namespace receivables {

class TfrmCustPaymentsDView : public coreui::TVyxForm {
 public:
  explicit TfrmCustPaymentsDView(ui::TComponent* owner = nullptr);
  ~TfrmCustPaymentsDView() override;
  static void ShowCustPaymentsDataView();

  void btnViewClick();
  void btnResetClick();
  void btnCloseClick() { Close(); }
  void UpdateVisibility();
  // Every check runs; the last failure is shown with the focus on its control.
  bool ValidateCriteria();
  // The chain of refills, each from its list to the last.
  void LoadPaymentTypes();
  void LoadSOTypes();
  void LoadCustTypes();
  void LoadCustomers();
  void LoadCommCodes();
  void BuildQuery(coreui::TDVSQL& sql);

  coreui::TDVDateGroup PmtDate;
  coreui::TDVValueGroup PmtType, SOType, CustType, Customer, CommCode;
  ui::TCheckBox *chkInclDeposits, *chkInclDiscounts, *chkShowReversals, *chkShowZeroAuto;
  coreui::TDVButtons Buttons;
  coreui::TDVSessionList Sessions;
  coreui::TDVCritControls DateFilter, PmtTypeFilter, SOTypeFilter, CustTypeFilter, CustomerFilter, CommCodeFilter;
  // The customer and commission-code look-ups, searching under the groups before their own.
  coreui::TFrmPopDrpSQLLookup* CustLookup = nullptr;
  coreui::TFrmPopDrpSQLLookup* CommLookup = nullptr;

 private:
  void ResetCriteria();
};

}  // namespace receivables
