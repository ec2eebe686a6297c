/*
 * Shows that TdmVyx_IBO works on a connection of its own, apart from JOBDATA2, although both open
 * the same company database. A cursor or procedure is first bound to one transaction; whether that
 * transaction is started then decides if a statement waits for Commit or takes effect at once. The
 * tests count JOBTYPE rows from several sides to see who sees what. Two more tests cover how
 * server and login settings become connection parameters, and what a failed connect leaves behind.
 */
#include "core/data/modules/dm_vyx_ibo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/data/modules/data_spc.h"
#include "platform/db/db_error.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

class DmVyxIBOTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    module_ = std::make_unique<TdmVyx_IBO>();
    // An empty server name means the local file. The settings must be in place before Connect uses
    // them.
    module_->ConfigureConnection("", Dbs().CompanyPath());
    module_->IB_Vyx_Connection.Connect();
  }
  void TearDown() override {
    module_.reset();  // its attachments go before the database files
    DbTest::TearDown();
  }
  TdmVyx_IBO& M() { return *module_; }

  // How many job types JOBDATA2, outside every transaction of the second connection, sees.
  int TypesOnJobData2() {
    db::TQuery q;
    // The INCOME type is left out, so a new test database counts 0.
    q.SQL = "SELECT COUNT(*) FROM JOBTYPE WHERE JOBTYPE <> 'INCOME'";
    q.Open();
    return q.Fields(0).AsInteger();
  }
  static void Insert(db::TQuery& cursor, const std::string& type) {
    cursor.SQL = "INSERT INTO JOBTYPE (JOBTYPE) VALUES (:T)";
    cursor.ParamByName("T").SetAsString(type);
    cursor.ExecSQL();
  }
  // Counts inside the cursor's own transaction and therefore includes its uncommitted rows. The
  // cursor is closed before its SQL changes and again at the end, so that Insert can reuse it.
  static int Count(db::TQuery& cursor) {
    cursor.Close();
    cursor.SQL = "SELECT COUNT(*) FROM JOBTYPE WHERE JOBTYPE <> 'INCOME'";
    cursor.Open();
    int n = cursor.Fields(0).AsInteger();
    cursor.Close();
    return n;
  }

 private:
  std::unique_ptr<TdmVyx_IBO> module_;
};

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string because the pointer from getenv may no longer hold once setenv has run.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty optional means the variable was not set at all, so the destructor removes it instead of
  // setting it to an empty text.
  std::optional<std::string> old_;
};

TEST_F(DmVyxIBOTest, TransactionsCommitAndRollBackApartFromEachOtherAndFromJobData2) {
  TIB_Transaction other("Other");
  db::TQuery mine, theirs;
  M().BindCursor(mine, M().IB_Transaction1);
  M().BindCursor(theirs, other);

  EXPECT_TRUE(M().StartTransaction(M().IB_Transaction1));
  EXPECT_FALSE(M().StartTransaction(M().IB_Transaction1));  // already started: it stays started
  EXPECT_TRUE(M().IB_Transaction1.Started());
  Insert(mine, "A");
  EXPECT_EQ(Count(mine), 1);
  // The row A is still uncommitted: only its own transaction counts it, neither the other
  // transaction nor JOBDATA2 does.
  EXPECT_EQ(Count(theirs), 0);
  EXPECT_EQ(TypesOnJobData2(), 0);
  EXPECT_TRUE(M().Commit(M().IB_Transaction1));
  EXPECT_FALSE(M().IB_Transaction1.Started());
  EXPECT_EQ(Count(theirs), 1);
  EXPECT_EQ(TypesOnJobData2(), 1);

  EXPECT_TRUE(M().StartTransaction(M().IB_Transaction1));
  Insert(mine, "B");
  EXPECT_TRUE(M().Rollback(M().IB_Transaction1));
  // B is gone and A, committed earlier, remains. With C added below, JOBDATA2 sees 2.
  EXPECT_EQ(Count(mine), 1);
  EXPECT_EQ(TypesOnJobData2(), 1);

  // Not started: each statement commits on its own, and there is nothing to end.
  Insert(theirs, "C");
  EXPECT_EQ(TypesOnJobData2(), 2);
  EXPECT_TRUE(M().Commit(other));
  EXPECT_TRUE(M().Rollback(other));
}

TEST_F(DmVyxIBOTest, ABoundProcedureRunsInTheTransaction) {
  db::TStoredProc draw("draw");
  draw.StoredProcName = "GETNXINVNO";
  M().BindStoredProc(draw, M().IB_Transaction1);
  ASSERT_TRUE(M().StartTransaction(M().IB_Transaction1));
  draw.ExecProc();
  EXPECT_EQ(draw.ParamByName("NEXTINVNO").AsFloat(), 1);
  // Has to come before the draw on JOBDATA2: only once this draw is undone can the other
  // connection be given 1 as well.
  M().Rollback(M().IB_Transaction1);

  TDataSpc spc;  // on JOBDATA2
  spc.SpcGetInvno.ExecProc();
  EXPECT_EQ(spc.SpcGetInvno.ParamByName("NEXTINVNO").AsFloat(), 1);  // the rolled-back draw is given again
  spc.SpcGetInvno.Unprepare();
}

TEST_F(DmVyxIBOTest, AServerIsReachedAsTheInstallationsAdministratorAndTheLocalFileWithoutCredentials) {
  ScopedEnv user("BRUL_DB_USER", "installer"), password("BRUL_DB_PASSWORD", "from-settings");
  struct Case {
    const char* server;
    const char* location;
    const char* user;
    const char* password;
  };
  const Case cases[] = {{"dbhost", "dbhost:/data/company.fdb", "installer", "from-settings"},
                        {"", "/data/company.fdb", nullptr, nullptr}};
  // One module takes both cases in turn, server first, so the local case also proves that the
  // earlier user name and password are removed from Params.
  TdmVyx_IBO module;
  for (const Case& c : cases) {
    module.ConfigureConnection(c.server, "/data/company.fdb");
    const db::TConnectionParams& p = module.IB_Vyx_Connection.Params;
    EXPECT_EQ(module.IB_Vyx_Connection.Location(), c.location);
    // A null user in the table means the parameters must be absent, not merely empty.
    if (c.user) {
      EXPECT_EQ(p.at("USER NAME"), c.user);
      EXPECT_EQ(p.at("PASSWORD"), c.password);
    } else {
      EXPECT_EQ(p.count("USER NAME"), 0u) << "the embedded engine needs no credentials";
      EXPECT_EQ(p.count("PASSWORD"), 0u);
    }
    EXPECT_EQ(p.at("PROTOCOL"), "TCP/IP");
  }
}

TEST_F(DmVyxIBOTest, AConnectionThatCannotOpenFailsAndStaysClosed) {
  TdmVyx_IBO module;
  module.ConfigureConnection("", Dbs().Folder() + "/missing.fdb");
  EXPECT_THROW(module.IB_Vyx_Connection.Connect(), db::EDatabaseError);
  EXPECT_FALSE(module.IB_Vyx_Connection.Connected());
  // The fixture's module stays connected: a failure in one module does not touch the connection of
  // another.
  EXPECT_TRUE(M().IB_Vyx_Connection.Connected());
}

}  // namespace
