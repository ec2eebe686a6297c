#pragma once
// The update of one database as the tests stand in for it: the fixture's company connection on its file,
// the log in the test's folder, the status lines kept.
#include <string>
#include <vector>

#include "apps/bruldbupd/dbupd_log.h"
#include "apps/bruldbupd/upgrade_host.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace dbupd_testing {

class TTestHost : public dbupd::TUpgradeHost {
 public:
  TTestHost(db::TDatabase& database, std::string path) : database_(database), path_(std::move(path)) {}
  db::TDatabase* GetDatabase() override { return &database_; }
  std::string GetWorkingPath() override { return path_; }
  void SetStatus(const std::string& text) override { Statuses.push_back(text); }
  std::vector<std::string> Statuses;

 private:
  db::TDatabase& database_;
  std::string path_;
};

class UpdateTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    dbupd::SetLogFolder(Dbs().Folder());
    host_ = std::make_unique<TTestHost>(Company(), Dbs().CompanyPath());
  }
  void TearDown() override {
    host_.reset();
    dbupd::SetLogFolder({});
    DbTest::TearDown();
  }
  TTestHost& Host() { return *host_; }
  std::string Text(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    return q.Eof() ? std::string("<none>") : q.Fields(0).AsString();
  }
  std::vector<std::string> Column(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    std::vector<std::string> values;
    for (q.Open(); !q.Eof(); q.Next()) values.push_back(q.Fields(0).AsString());
    return values;
  }
  void Exec(const std::string& sql) { Company().ExecuteImmediate(sql); }
  // A column an old database had, added where the schema of today does not hold it.
  void AddLegacyColumn(const std::string& table, const std::string& column, const std::string& type) {
    if (Text("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '" + table +
             "' AND RDB$FIELD_NAME = '" + column + "'") == "0")
      Exec("ALTER TABLE " + table + " ADD " + column + " " + type);
  }

 private:
  std::unique_ptr<TTestHost> host_;
};

}  // namespace dbupd_testing
