#pragma once
// The fixed definitions of the stock data views: the item list, stock on hand (all and basic fields) and
// the stock transactions detail.
#include "core/ui/dataviews/dv_def.h"

namespace reports {

class TInventoryListDVDef : public coreui::TDVDef {
 public:
  TInventoryListDVDef();
};

class TInventoryOHBasicDVDef : public coreui::TDVDef {
 public:
  TInventoryOHBasicDVDef();
};

class TInventoryOHDVDef : public coreui::TDVDef {
 public:
  TInventoryOHDVDef();
};

class TInventoryTrxnsDetailDVDef : public coreui::TDVDef {
 public:
  TInventoryTrxnsDetailDVDef();
};

// The six user-defined item fields of module "Items" on ADFIELDn / ADDATEn, as far as they are in use.
void AddItemUserFields(coreui::TDVDef& def);

}  // namespace reports
