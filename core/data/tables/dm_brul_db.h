#pragma once
// The second code-table data module: document and workflow groups, BOM revisions, stock classes, job deletion
// and closing reasons, labour codes and features, each guarded by its dataset events; and two unguarded
// tables other screens use (operation types, models).
#include "core/data/tables/code_table_guard.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace core {

class TdmBrul : public TCodeTableModule {
 public:
  TdmBrul();
  ~TdmBrul() override;

  db::TTable tblDOCGROUPS, tblWFGROUPS, tblBOMMDTYPE, tblLOCCLASS, tblLABOURCODE, tblFEATURES, tblOPTYPES, tblMODEL;
  // DELETIONCODES of one module type each.
  db::TQuery qryJobDeletionCodes, qryJobCloseCodes;
};

}  // namespace core
