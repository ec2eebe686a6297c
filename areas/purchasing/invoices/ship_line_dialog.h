#pragma once
// "Add & Match Shipping Line": a shipping charge that the supplier's invoice carries but no purchase order
// holds: the order to put it on, the charge and its tax, proposed from the order's tax code for shipping.
#include <string>

#include "core/data/ledger/tax_utils.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace purchasing {

// The tax information of a shipping line on the order; the empty code's (non-taxable, rate 0) when the order
// does not exist.
core::TTaxInfo ShippingTaxOfOrder(const std::string& poNumber);

class TfrmAddShipLineToPOInvoice : public coreui::TVyxForm {
 public:
  explicit TfrmAddShipLineToPOInvoice(ui::TComponent* owner = nullptr);

  ui::TLabel *lblPONumber, *lblShipCharges, *lblShipTax, *lblTaxCode;
  ui::TComboBox* PONumberPickEdit;
  ui::TEdit *edtShipCharges, *edtShipTax;
  ui::TButton *btnOK, *btnCancel;

  core::TTaxInfo Tax;
  std::string CurrencyCode;

  double Charge() const;
  double TypedTax() const;
  void OrderChanged();
  void RecalcTax();

  // True when OK was pressed: charge, tax, tax code and PO number then hold the answer; unchanged otherwise.
  static bool Execute(const std::string& poNumbers, const std::string& currencyCode, double& charge, double& tax,
                      std::string& taxCode, std::string& poNumber, int selectedIndex);
};

}  // namespace purchasing
