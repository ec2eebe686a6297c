/*
 * Reads one column of the current user's USETUP row per call, by a fresh query with nothing
 * cached, so each getter costs a database round trip.
 */
#include "areas/shell/users/usetup_utils.h"

#include "areas/shell/startup/login_utils.h"
#include "platform/db/query.h"

namespace shell {

namespace {

// The column of the user's row; false when the user has none.
bool ReadUserSetup(const std::string& expression, std::string& value) {
  db::TQuery q;
  q.SQL.SetText("select " + expression + " from USETUP where USET_UNAM_UNIQNO = :USERNUM");
  q.ParamByName("USERNUM").SetAsFloat(TLoginUtils::GetCurrentUserNum());
  q.Open();
  if (q.Eof()) return false;
  value = q.Fields(0).AsString();
  return true;
}

}  // namespace

bool TUSetupUtils::GetCanInvoice() {
  std::string value;
  return ReadUserSetup("CANINVOICE", value) && value != "F";
}

bool TUSetupUtils::GetGridDef() {
  std::string value;
  // coalesce turns a null into blank, which reads as off.
  return ReadUserSetup("coalesce(GRIDDEF, '')", value) && value == "T";
}

std::string TUSetupUtils::GetJobTypes() {
  std::string value;
  // Without a row value stays empty, and that is what callers get.
  ReadUserSetup("JOBTYPES", value);
  return value;
}

}  // namespace shell
