/*
 * Describes the CUSTTI price table in one static object, which the shared price classes refer to
 * throughout.
 */
#include "core/data/sales/cust_type_item.h"

namespace core {

const TCustPriceTable &CustTypeItemTable() {
  static const TCustPriceTable table{
      "CUSTTI",   "cti", "CUSTTYPE", "ITEMID", "AITEM",
      "ITEM I on i.itemcode = cti.aitem", "i",
      "Please enter the Customer Type", "Please enter the Item ID",
      "memCustTypeItem_"};
  return table;
}

} // namespace core
