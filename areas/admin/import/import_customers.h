#pragma once
// The customer import (type 10): customers by name, as every party import, with their price level, discount
// code, credit limit and purchase-order flag.
#include "areas/admin/import/import_party.h"

namespace admin {

class TfrmImportCustomers : public TfrmImportPartyBase {
 public:
  explicit TfrmImportCustomers(ui::TComponent* owner = nullptr);
  std::string ClassName() const override { return "TfrmImportCustomers"; }

  enum TFieldId {
    fidName = 0,
    fidTradingName = 1,
    fidTerms = 2,
    fidNotes = 3,
    fidPriceLevel = 4,
    fidDiscCode = 5,
    fidCurrency = 6,
    fidType = 7,
    fidRegion = 8,
    fidCommission = 9,
    fidLead = 10,
    fidTaxCode = 22,
    fidCreditLimit = 23,
    fidShipMethod = 27,
    fidUdfBase = 30,
    fidXRef = 37,
    fidPONeeded = 38,
    fidCreateDate = 39
  };

 protected:
  void DefineImport() override;
  TPartyDefaults ReadDefaults() override;
  void AddOwnColumns(core::TSQLStatementMaker& maker, bool exists) override;
};

void ShowImportCustomers();

}  // namespace admin
