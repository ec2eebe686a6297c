#pragma once
// The first code-table data module: the tables of the program's simple code tables, each guarded by its
// dataset events (blank, duplicate, renamed and deleted codes). Screens edit them in the table editor or bind
// to them directly. Created once at start-up after the company database is open.
#include "core/data/tables/code_table_guard.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace core {

class TdmTblEdt : public TCodeTableModule {
 public:
  TdmTblEdt();  // opens INVENTTYPES, SREGION, WARRANTY, NOTETYPE and LEAD
  ~TdmTblEdt() override;

  db::TTable tblInventTypes;  // read-only: the lookup of the category's inventory type
  db::TTable tblICATEG, tblSREGION, tblWARRANTY, tblSUREGION, tblSUPPCODE, tblNOTETYPE, tblLEAD, tblASTYPES,
      tblCONTYPES, tblASSETCHAR, tblNOTECODES, tblCUSTDISC, tblCUSTTYPEDISC, tblGLBUDGETNO, tblREPTYPE, tblTAXGRPS,
      tblSHIPZONES;
  db::TQuery qryScratch;
  // The lists the discount tables pick their customer and customer type from.
  db::TQuery qryCustomers, qryCustTypes;
};

}  // namespace core
