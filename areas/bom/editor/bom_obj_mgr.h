#pragma once
// The bill-of-material editor's pop-ups, one per role, made on first use and kept as long as the editor: the
// process pick lists of new and replaced sequences and the routing generator.
#include "core/ui/trees/object_mgr.h"

namespace bom {

enum class TBomFrmObjType { bftPpDrpWcPrc, bftPpDrpSubPrc, bftRoutGen, bftPpDrpSwapWcPrc, bftPpDrpSwapSubPrc };

class TBomFrmObjMgr : public coreui::TObjectMgr {
 public:
  TBomFrmObjMgr();
};

}  // namespace bom
