/*
 * Supplies the column description for item categories and plugs it into a generic SQL lookup form,
 * whose CreateCriteria hands back a new TItemCatCrit carrying the ICATEG columns.
 */
#include "areas/items/master/item_cat_look.h"

namespace items {

const coreui::TCodeListColumns &TItemCatCrit::Columns() const {
  static const coreui::TCodeListColumns columns{
      "ICATEG", "IC", "CATEGORY", "Item Category", "DESCRIPT", "Description",
      ""};
  return columns;
}

TFrmPopDrpItemCatLook::TFrmPopDrpItemCatLook(ui::TComponent *owner)
    : coreui::TFrmPopDrpSQLLookup(owner) {
  SetName("FrmPopDrpItemCatLook");
}

std::unique_ptr<coreui::TLookupCriteria>
TFrmPopDrpItemCatLook::CreateCriteria() {
  return coreui::NewCriteria<TItemCatCrit>();
}

} // namespace items
