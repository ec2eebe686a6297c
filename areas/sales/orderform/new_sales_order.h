#pragma once
// The "New Sales Order" dialog ("New Quote" in quote mode): the order type, the customer, promise date and PO
// number, and whether the new order starts empty, copies an order, template or quote, or is a new template.
#include <string>

#include "areas/sales/orderform/garage_create.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpCustActiveOnly;
class TFrmPopDrpSOLook;
class TFrmPopDrpSOQuoteLook;
class TFrmPopDrpSOTemplateLook;
}  // namespace coreui

namespace sales {

class TfrmNewSalesOrder : public coreui::TVyxForm {
 public:
  explicit TfrmNewSalesOrder(ui::TComponent* owner = nullptr);
  // Shows the dialog for the current mode; on OK the request and the info hold what was chosen.
  static bool Execute(TNewOrderRequest& request, TNewSOInfo& info);

  bool QuoteMode() const { return quoteMode_; }
  void rbOrderEntryClick();
  void edtCustomerChange();
  void btnOkClick();
  // The request of the chosen options; raises on an impossible status.
  void SetGlobals(TNewOrderRequest& request) const;
  std::string ChosenJobType() const;

  ui::TGroupBox *gbType, *gbTemplateInfo, *gbOrderInfo, *gbCopyTemplate, *gbCopySO, *gbCopyQuote;
  ui::TLabel* lblType;
  ui::TComboBox* cbxSOTypes;
  ui::TRadioButton *rbOrderEntry, *rbCopySO, *rbCopyTemp, *rbCreateTemp, *rbCopyQuote;
  ui::TRadioButton *rbTempTypeNormal, *rbTempTypeSO, *rbTempTypeTemp;
  ui::TEdit *edtTemplateName, *edtCustomer, *edtPONumber, *edtTempCopy, *edtSOCopy, *edtQuoteCopy;
  ui::TDateTimePicker* dtpPromise;
  ui::TSpinEdit *edtTempFactor, *edtSOFactor, *edtQuoteFactor;
  ui::TButton *btnOk, *btnCancel;
  TNewSOInfo Info;
  coreui::TFrmPopDrpCustActiveOnly* CustomerLookup;
  coreui::TFrmPopDrpSOTemplateLook* TemplateLookup;
  coreui::TFrmPopDrpSOLook* OrderLookup;
  coreui::TFrmPopDrpSOQuoteLook* QuoteLookup;

 private:
  void ResetHidden();
  bool quoteMode_ = false;
  int accountingConfig_ = 0;
};

}  // namespace sales
