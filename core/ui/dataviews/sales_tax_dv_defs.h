#pragma once
// The sales-tax data views of the ledger's tax menu: tax by invoice line, by invoice and code, by invoice and
// authority, and by authority and code. Their names are the analysis types of their stored layouts.
#include "core/ui/dataviews/dv_def.h"

namespace coreui {

class TSalesTaxDetailDVDef : public TDVDef {
 public:
  TSalesTaxDetailDVDef();
};

class TSalesTaxSummaryDVDef : public TDVDef {
 public:
  TSalesTaxSummaryDVDef();
};

class TSalesTaxAuthInvDVDef : public TDVDef {
 public:
  TSalesTaxAuthInvDVDef();
};

class TSalesTaxAuthSumDVDef : public TDVDef {
 public:
  TSalesTaxAuthSumDVDef();
};

}  // namespace coreui
