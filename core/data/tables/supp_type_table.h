#pragma once
// The supplier-type code table (SUPPTYPE), guarded like the other code tables: type and description
// required, no duplicate type in any case, the default type's code kept, no delete while a supplier has
// the type. The supplier types screen and the order-entry side edit it through this module.
#include "core/data/tables/code_table_guard.h"
#include "platform/db/table.h"

namespace core {

class TdmSuppTypeTable : public TCodeTableModule {
 public:
  TdmSuppTypeTable();
  ~TdmSuppTypeTable() override;
  db::TTable tblSUPPTYPE;
};

}  // namespace core
