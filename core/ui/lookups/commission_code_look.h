#pragma once
// The commission-code lookup over SALECODE; a sales order carries its code in JOBS.UFIELD2. Data-view screens
// derive their commission-code lookups from it with criteria of their own.
#include <memory>

#include "core/ui/lookups/code_list_crit.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"

namespace coreui {

class TCommissionCodeCrit : public TLookupCriteriaOf<TCommissionCodeCrit, TCodeListCrit> {
 protected:
  const TCodeListColumns& Columns() const override;
};

class TFrmPopDrpCommissionCodeLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpCommissionCodeLook(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TCommissionCodeCrit>(); }
};

}  // namespace coreui
