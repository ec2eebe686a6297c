#pragma once
// The tax settings of the SETUP row that the tax lookups read (the ledger's own screens edit them).
#include <memory>
#include <string>

#include "core/data/settings/one_row_settings_obj.h"

namespace coreui {

class TTaxSettingsObj : public core::TOneRowSettingsObj {
 public:
  enum { colDefETac, colDefJTac, colTaxMatrix, colTaxName, colTaxNo, colSaleTaxBas, colNonTaxShipTaxCode };
  std::string GetTableName() const override { return "SETUP"; }
  std::string DefaultPurchaseTaxCode() const { return GetColumnString(colDefETac); }
  std::string DefaultSalesTaxCode() const { return GetColumnString(colDefJTac); }
  std::string NonTaxShippingTaxCode() const { return GetColumnString(colNonTaxShipTaxCode); }

 protected:
  void DefineColumns() override;
};

// The program-wide instance, created and loaded on first use.
TTaxSettingsObj& GetTaxSettings();
// Frees it (at the end of the program, or before its database closes); the next use loads it again.
void FreeTaxSettings();

}  // namespace coreui
