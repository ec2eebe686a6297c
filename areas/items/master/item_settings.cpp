/*
 * Reads single settings columns: text from the system defaults, and flags from MRPSETUP turned
 * into a bool.
 */
#include "areas/items/master/item_settings.h"

#include "core/data/settings/setup_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/settings/sysdef_utils.h"

namespace items {

std::string GetInventorySetting(const std::string &column) {
  return core::TSysDefUtils::GetSystemDefString(column);
}

bool GetMrpFlag(const std::string &column) {
  base::Variant value;
  // If the read reports failure, the value is not looked at.
  return core::ReadSettingColumn("MRPSETUP", column, core::TSettingKind::skFlag,
                                 "GetMrpFlag", value) &&
         core::TFToBool(value.AsString());
}

} // namespace items
