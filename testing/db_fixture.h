#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/db/database.h"

namespace testing_support {

// A fresh copy of the template company and System databases in a folder of its own, opened as
// JOBDATA2 and "SystemDB" (the System database when first used); both are closed and removed after the test.
//
// With a server (host/port) the company is opened through it instead, so that other processes can open it at the
// same time; Server() and CompanyPath() then name it for them.
class TempDatabases {
 public:
  explicit TempDatabases(const std::string& server = "");
  ~TempDatabases();
  TempDatabases(const TempDatabases&) = delete;
  TempDatabases& operator=(const TempDatabases&) = delete;

  db::TDatabase& Company() { return *company_; }
  db::TDatabase& System();
  const std::string& Folder() const { return folder_; }
  std::string CompanyPath() const { return folder_ + "/company.fdb"; }
  const std::string& Server() const { return server_; }
  // Where another process opens the company: the path, or the server and the path.
  std::string CompanyLocation() const { return server_.empty() ? CompanyPath() : server_ + ":" + CompanyPath(); }
  std::string SystemPath() const { return folder_ + "/System.fdb"; }
  // A connection of its own to the company, as another user's program has (through the server when there is one).
  std::unique_ptr<db::TDatabase> OpenOtherUser() const;
  // Runs and commits the statement on a connection of its own to the company, as another user saves a change.
  void ExecAsAnotherUser(const std::string& sql);

 private:
  std::string folder_, server_;
  std::unique_ptr<db::TDatabase> company_, system_;
};

// The folder of the template databases the build made.
std::string TemplateFolder();
// Why the tests of several users cannot run (no server of the test command, or no user and password for it), or
// empty when they can.
std::string NoTestServer();
// The run's test server when the tests of several users can run on it, else empty (the embedded engine).
std::string TestServerOrNone();
// The server's text of the database failure the work raised ("Record not found or changed by another user"), or
// empty when it went through.
std::string DatabaseRefusal(const std::function<void()>& work);
// A new empty folder under the system's temporary folder; the caller removes it.
std::string MakeTempFolder(const std::string& prefix = "brul-test");

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override { dbs_ = std::make_unique<TempDatabases>(CompanyServer()); }
  void TearDown() override { dbs_.reset(); }
  db::TDatabase& Company() { return dbs_->Company(); }
  db::TDatabase& System() { return dbs_->System(); }
  TempDatabases& Dbs() { return *dbs_; }
  // The server the company is opened through; empty for the embedded engine.
  virtual std::string CompanyServer() const { return {}; }

 private:
  std::unique_ptr<TempDatabases> dbs_;
};

}  // namespace testing_support
