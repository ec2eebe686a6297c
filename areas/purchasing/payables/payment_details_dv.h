#pragma once
// "Payment Details": supplier payments with their invoices by payment date, bank account, payment type and
// supplier, voided payments on request; each pick list offers only what the payments matching the groups
// above it hold.
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/std_controls.h"

namespace purchasing {

namespace payment_dv {
class TFrmPopDrpBankDVLook;
class TFrmPopDrpPaymentTypeDVLook;
class TFrmPopDrpSuppDVLook;
}  // namespace payment_dv

class TfrmPaymentDetailsDataView : public coreui::TVyxForm {
 public:
  explicit TfrmPaymentDetailsDataView(ui::TComponent* owner = nullptr);
  ~TfrmPaymentDetailsDataView() override;
  static void ShowPaymentDetails();

  void btnViewClick();
  void btnResetClick();
  void btnCloseClick() { Close(); }
  void UpdateVisibility();
  // Every check runs; the last failure is shown with the focus on its control.
  bool ValidateCriteria();
  void RefreshBankList();
  void RefreshPaymentTypeList();
  void RefreshSupplierList();
  void BuildQuery(coreui::TDVSQL& sql);

  coreui::TDVDateGroup Date;
  coreui::TDVValueGroup Bank, PaymentType, Supplier;
  ui::TGroupBox* gbVoided;
  ui::TCheckBox* chkIncludeVoided;
  coreui::TDVButtons Buttons;
  coreui::TDVSessionList Sessions;
  coreui::TDVCritControls DateRec, BankRec, PaymentTypeRec, SupplierRec;
  payment_dv::TFrmPopDrpBankDVLook* BankLookup = nullptr;
  payment_dv::TFrmPopDrpPaymentTypeDVLook* PaymentTypeLookup = nullptr;
  payment_dv::TFrmPopDrpSuppDVLook* SuppLookup = nullptr;

 private:
  void ResetCriteria();
};

}  // namespace purchasing
