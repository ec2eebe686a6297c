/*
 * Narrows a SETUP flag to exactly T or F; a lower-case t counts as ticked.
 */
#include "core/data/modules/email_utils.h"

#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"

namespace core {

std::string TEmailUtils::GetEmailDocsSetting() {
  return base::SameText(RoutineFirstText("select EMALDOCS from SETUP"), "T") ? "T" : "F";
}

}  // namespace core
