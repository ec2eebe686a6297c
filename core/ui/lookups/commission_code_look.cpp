/*
 * Supplies the table and column names from which the inherited code-list criteria build their
 * statements, and captions the lookup form.
 */
#include "core/ui/lookups/commission_code_look.h"

namespace coreui {

const TCodeListColumns& TCommissionCodeCrit::Columns() const {
  static const TCodeListColumns columns{"SALECODE", "C", "CODE", "Commission Code", "DESCRIPT", "Description", ""};
  return columns;
}

TFrmPopDrpCommissionCodeLook::TFrmPopDrpCommissionCodeLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Commission Code Lookup");
}

}  // namespace coreui
