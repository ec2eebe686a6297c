#pragma once
// The lookup of item categories (ICATEG), bound to item-category edits as a
// drop-down.
#include <memory>

#include "core/ui/lookups/code_list_crit.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"

namespace items {

class TItemCatCrit
    : public coreui::TLookupCriteriaOf<TItemCatCrit, coreui::TCodeListCrit> {
protected:
  const coreui::TCodeListColumns &Columns() const override;
};

class TFrmPopDrpItemCatLook : public coreui::TFrmPopDrpSQLLookup {
public:
  explicit TFrmPopDrpItemCatLook(ui::TComponent *owner = nullptr);
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
};

} // namespace items
