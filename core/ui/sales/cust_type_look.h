#pragma once
// The lookup of customer types that are not make-job types; a typed key
// counts any customer type.
#include <memory>

#include "core/ui/lookups/code_list_crit.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"

namespace coreui {

class TCustomerTypeCrit
    : public TLookupCriteriaOf<TCustomerTypeCrit, TCodeListCrit> {
protected:
  const TCodeListColumns &Columns() const override;
};

class TFrmPopDrpCustTypeLook : public TFrmPopDrpSQLLookup {
public:
  explicit TFrmPopDrpCustTypeLook(ui::TComponent *owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override {
    return NewCriteria<TCustomerTypeCrit>();
  }
};

} // namespace coreui
