#pragma once
// The customer import (type 10): a row whose name exists (without regard to case) updates that customer in
// the mapped columns only; any other row inserts a customer with the company's defaults for the rest.
#include <string>
#include <vector>

#include "core/ui/imports/import_gui.h"

namespace admin {

class TfrmImportCustomers : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  std::string ClassName() const override { return "TfrmImportCustomers"; }

  std::string HomeCurrency;  // read when the screen opens

  enum TFieldId {
    fidName = 0, fidTradingName = 1, fidTerms = 2, fidNotes = 3, fidPriceLevel = 4, fidDiscCode = 5,
    fidCurrency = 6, fidType = 7, fidRegion = 8, fidCommission = 9, fidLead = 10, fidTaxCode = 22,
    fidCreditLimit = 23, fidShipMethod = 27, fidUdfBase = 30, fidXRef = 37, fidPONeeded = 38, fidCreateDate = 39
  };

 protected:
  void DefineImport() override;
  void PrepareRecord() override;
  void ImportRecord() override;

 private:
  struct TUdf {
    int Number = 0;  // 1 to 6
    bool IsText = true;
    std::vector<std::string> List;
    core::TImportField* Field = nullptr;
  };
  // The company defaults, read once per run (with the first row's preparation).
  struct TDefaults {
    std::string SalesTaxCode, TermsDesc, TermsEOM, CustType, EmailDocs;
    int TermsDays = 0;
    bool TermsExist = false;
  };
  void ReadDefaults();
  core::TImportField* FieldById(int id) const;
  std::string CurrencyOfRow() const;

  TDefaults defaults_;
  std::vector<TUdf> udfs_;
  std::vector<std::pair<core::TImportField*, std::string>> plainColumns_;  // string fields and their CUST column
};

void ShowImportCustomers();

}  // namespace admin
