#pragma once
// Helpers of the registry tests, and the fixture of settings stored for "the current login": the
// program-wide System database object is connected to the test's System database with the test's company
// database registered, and the logged-in user is the fixture's User.
#include <string>

#include "core/data/modules/program_state.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace core_test {

// The first column of the first row as a number.
inline int CountRows(db::TDatabase& database, const std::string& sql) {
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL.SetText(sql);
  q.Open();
  return q.Fields(0).AsInteger();
}

// Every stored value as key name, ".", value name, in that order, joined by ",".
inline std::string StoredValues(db::TDatabase& system) {
  db::TQuery q;
  q.SetDatabase(&system);
  q.SQL.SetText(
      "SELECT LIST(X, ',') FROM (SELECT R.KEY_NAME || '.' || V.VAL_NAME X FROM VYX_REGI_VALUES V "
      "JOIN VYX_REGI_GRANTS G ON G.GRANT_ID = V.GRANT_ID JOIN VYX_REGISTRY R ON R.KEY_ID = G.KEY_ID ORDER BY 1)");
  q.Open();
  return q.Fields(0).AsString();
}

// The program-wide System database object connected to a test's System database, with its company
// database registered, for as long as the scope lives.
struct TConnectedSysDB {
  explicit TConnectedSysDB(testing_support::TempDatabases& dbs) {
    core::FreeSysDBObj();
    core::TSysDBObj& sys = core::GetSysDBObj();
    Connected = sys.ConnectSystemDB(dbs.SystemPath(), false);
    if (!Connected) return;
    sys.AssignMainDatabase(dbs.Company());
    sys.GetFingerPrint();
  }
  ~TConnectedSysDB() { core::FreeSysDBObj(); }
  TConnectedSysDB(const TConnectedSysDB&) = delete;
  TConnectedSysDB& operator=(const TConnectedSysDB&) = delete;
  bool Connected = false;
};

class RegiLoginTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    core::FreeSysDBObj();
    core::TSysDBObj& sys = core::GetSysDBObj();
    ASSERT_TRUE(sys.ConnectSystemDB(Dbs().SystemPath(), false));
    sys.AssignMainDatabase(Company());
    sys.GetFingerPrint();
    CompanyID = sys.GetDBRegID();
    core::SetCurrentUserNameSource([this] { return User; });
  }
  void TearDown() override {
    core::SetCurrentUserNameSource(nullptr);
    core::FreeSysDBObj();
    DbTest::TearDown();
  }
  int Count(const std::string& sql) { return CountRows(System(), sql); }
  std::string StoredValues() { return core_test::StoredValues(System()); }
  std::string User = "ANN";
  double CompanyID = -1;
};

}  // namespace core_test
