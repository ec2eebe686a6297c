#pragma once
// The demo programs' company and System databases: fresh copies of the templates, registered as the
// program's System database and main company database.
#include <stdexcept>

#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "testing/db_fixture.h"

namespace demos {

inline core::TSysDBObj& ConnectDemoDatabases(testing_support::TempDatabases& databases) {
  core::TSysDBObj& sys = core::GetSysDBObj();
  if (!sys.ConnectSystemDB(databases.SystemPath(), false)) throw std::runtime_error("no System database");
  sys.AssignMainDatabase(databases.Company());
  sys.GetFingerPrint();
  return sys;
}

// What the program-wide objects hold of the databases goes before the databases do.
inline void ReleaseDemoDatabases() {
  core::SetCurrentUserNameSource(nullptr);
  core::TVyxQueryObj::ReleaseAllQueries();
  core::FreeDecimalSettings();
  core::FreeSysDBObj();
}

}  // namespace demos
