#pragma once
// The supplier import (type 7): suppliers by name, as every party import; their names go into the statements as
// quoted literals.
#include "areas/admin/import/import_party.h"

namespace admin {

class TfrmImportSuppliers : public TfrmImportPartyBase {
 public:
  explicit TfrmImportSuppliers(ui::TComponent* owner = nullptr);
  std::string ClassName() const override { return "TfrmImportSuppliers"; }

  enum TFieldId {
    fidName = 0,
    fidTradingName = 1,
    fidTerms = 2,
    fidNotes = 3,
    fidCurrency = 4,
    fidType = 5,
    fidRegion = 6,
    fidCode = 7,
    fidTaxCode = 19,
    fidShipMethod = 22,
    fidUdfBase = 25,
    fidXRef = 32,
    fidCreateDate = 33
  };

 protected:
  void DefineImport() override;
  TPartyDefaults ReadDefaults() override;
};

void ShowImportSuppliers();

}  // namespace admin
