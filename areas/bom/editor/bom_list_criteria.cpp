/*
 * Sets up the bill list's criteria frame: the quick panels are cut to bill types, the values kept
 * in TBomDMCriteria.
 */
#include "areas/bom/editor/bom_list_criteria.h"

#include "areas/bom/editor/bom_dm_criteria.h"

namespace bom {

void TfraItemCritBom::CreateCheckPanels() {
  items::TfraBomItemCrit::CreateCheckPanels();
  // Done after the base call, which may fill these lists itself.
  CopyKinds.clear();
  CopyOnly.assign(1, BomTypePanel);
}

std::unique_ptr<core::TCriteriaObj> TfraItemCritBom::CreateCriteriaObj() { return std::make_unique<TBomDMCriteria>(); }

}  // namespace bom
