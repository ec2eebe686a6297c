#pragma once
// A company and System database for the screen benchmarks: the company filled by one statement, the System
// database connected and registered as the program does at login, the user "BENCH".
#include <string>

#include "core/data/modules/program_state.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace bench_support {

struct TCompanyEnv {
  testing_support::TempDatabases dbs;
  explicit TCompanyEnv(const std::string& fillStatement) {
    db::TDatabase& company = dbs.Company();
    company.ExecuteImmediate(fillStatement);
    core::TSysDBObj& sys = core::GetSysDBObj();
    sys.ConnectSystemDB(dbs.SystemPath(), false);
    sys.AssignMainDatabase(company);
    sys.GetFingerPrint();
    sys.GetDBRegID();
    core::SetCurrentUserNameSource([] { return std::string("BENCH"); });
  }
};

}  // namespace bench_support
