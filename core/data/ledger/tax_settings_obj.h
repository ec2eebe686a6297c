#pragma once
// The tax settings of the SETUP row: default purchase and sales codes, the tax group matrix, the tax name
// and number, the sales tax basis and the non-taxable shipping code.
#include <memory>
#include <string>

#include "core/data/settings/one_row_settings_obj.h"

namespace core {

class TTaxSettingsObj : public TOneRowSettingsObj {
 public:
  enum { colDefETac, colDefJTac, colTaxMatrix, colTaxName, colTaxNo, colSaleTaxBas, colNonTaxShipTaxCode };
  std::string GetTableName() const override { return "SETUP"; }
  std::string DefaultPurchaseTaxCode() const { return GetColumnString(colDefETac); }
  std::string DefaultSalesTaxCode() const { return GetColumnString(colDefJTac); }
  std::string NonTaxShippingTaxCode() const { return GetColumnString(colNonTaxShipTaxCode); }

  // The default codes' rates as fractions (0.15 for 15 %).
  double GetDefaultSalesTaxRate() const;
  double GetDefaultPurchaseTaxRate() const;
  bool IsTaxBasisBilling() const { return GetColumnString(colSaleTaxBas) == "B"; }
  bool IsTaxBasisDelivery() const { return GetColumnString(colSaleTaxBas) == "D"; }
  void SetTaxBasis(bool delivery) { SetColumnString(colSaleTaxBas, delivery ? "D" : "B"); }

 protected:
  void DefineColumns() override;
  bool Validate(std::string& reason, bool& show) override;
  // A new default sales code first clears the customers and delivery addresses that named it, in the
  // transaction of the row's write, so a failed save leaves them as they were.
  void WriteRow() override;

 private:
  std::string newDefaultSalesCode_;
};

// The program-wide instance, created and loaded on first use; later calls do not reload it.
TTaxSettingsObj& GetTaxSettings();
// The program-wide instance, loaded again (after a screen saved the settings through its own object).
TTaxSettingsObj& ReloadTaxSettings();
// Frees it (at the end of the program, or before its database closes); the next use loads it again.
void FreeTaxSettings();
// False, after a warning, while no non-taxable shipping code is set; new sales orders need one.
bool CheckNonTaxShipCodeSet();

}  // namespace core
