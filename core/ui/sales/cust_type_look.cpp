/*
 * Supplies the table, key, captions and condition that make the shared code list offer customer
 * types whose MAKEJOB_TYPE is 'F'.
 */
#include "core/ui/sales/cust_type_look.h"

namespace coreui {

const TCodeListColumns &TCustomerTypeCrit::Columns() const {
  static const TCodeListColumns columns{
      "CUSTTYPE", "CT", "CUSTTYPE", "Customer Type", "DESCRPT", "Description",
      "CT.MAKEJOB_TYPE = 'F'"};
  return columns;
}

TFrmPopDrpCustTypeLook::TFrmPopDrpCustTypeLook(ui::TComponent *owner)
    : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Customer Type Lookup");
}

} // namespace coreui
