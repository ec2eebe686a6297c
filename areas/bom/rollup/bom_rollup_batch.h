#pragma once
// The batch roll-up of every manufactured item computed in the program from the structure read set-wise,
// to the same ITEMCOST rows the roll-up procedures write, for structures the procedures' short way holds for.
#include "platform/db/database.h"

namespace bom {

// In the caller's transaction, with ITEMCOST already emptied: writes the seven ITEMCOST rows of every
// manufactured item with a default revision, carries them into ITEM.COST and stamps the revisions, as
// SP_ROLLUP_ALL and SP_ROLL_UPD_ALL would. Returns false, having written nothing, where an item has two
// bills, a bill two revisions of one name, or the structure a loop: the procedures then do the work and
// raise what they raise.
bool RollUpAllItemsAtOnce(db::TDatabase& database);

}  // namespace bom
