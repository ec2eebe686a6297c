#pragma once
// The delivery-address import (type 13): addresses of existing customers, inserted or updated by customer and
// delivery name, keeping exactly one default address per customer that has addresses.
#include "core/ui/imports/import_gui.h"

namespace admin {

class TfrmImportCustomerDelAddr : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  std::string ClassName() const override { return "TfrmImportCustomerDelAddr"; }

  enum TFieldId {
    fidCustomer = 0,
    fidDelName = 1,
    fidAdd1 = 2,
    fidAdd2 = 3,
    fidAdd3 = 4,
    fidState = 5,
    fidPostCode = 6,
    fidAdd4 = 7,
    fidContact = 8,
    fidPhone = 9,
    fidFax = 10,
    fidShipMethod = 13,
    fidTaxCode = 14,
    fidDefault = 15
  };

 protected:
  void DefineImport() override;
  void ImportRecord() override;

 private:
  // The DEFAULTD this address takes ("T", "F", or empty for unchanged), after moving the default where needed.
  std::string DefaultFlag(const std::string& customer, double id, bool isNew);
};

void ShowImportCustomerDelAddr();

}  // namespace admin
