/*
 * Makes the item criteria frame work on a TBomDMCriteria object.
 */
#include "areas/bom/bom_list_criteria.h"

#include "areas/bom/bom_dm_criteria.h"

namespace bom {

std::unique_ptr<core::TCriteriaObj> TfraItemCritBom::CreateCriteriaObj() { return std::make_unique<TBomDMCriteria>(); }

}  // namespace bom
