#pragma once
// A company and System database of their own per test, registered as the program finds them: the alias
// file names the company database under the live alias, DBPath.txt the System database's folder. The
// instance locks live in the test's folder, so tests that run side by side do not see each other.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/users/user_messages.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/crypto/crypto.h"
#include "platform/db/query.h"
#include "platform/os/instance_lock.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace shell_test {

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class ShellDbTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    shell::ResetShellState();
    // A program run by a test listens for user messages on loopback only.
    shell::TfrmMessage::ListenAddress = "127.0.0.1";
    shell::TLoginUtils::ClearCurrentUser();
    core::FreeSysDBObj();
    const std::string folder = Dbs().Folder();
    std::filesystem::create_directory(folder + "/locks");
    os::SetLockFolder(folder + "/locks");
    aliasFile_ = folder + "/aliases.ini";
    WriteFile(aliasFile_, "");
    previousAliases_ = db::Session().AliasFile();
    db::Session().SetAliasFile(aliasFile_);
    WriteFile(folder + "/DBPath.txt", folder + "\n");
    core::GetSysDBObj().BaseFolder = folder + "/";
    connectionModule_ = std::make_unique<core::TdmVyx_IBO>();
  }
  void TearDown() override {
    connectionModule_.reset();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeSysDBObj();
    db::Session().SetAliasFile(previousAliases_);
    os::SetLockFolder("");
    DbTest::TearDown();
  }

  void AddAlias(const std::string& alias, const std::string& location) {
    std::ofstream out(aliasFile_, std::ios::app);
    out << "[" << alias << "]\nSERVER NAME=" << location << "\n";
  }

  void Exec(db::TDatabase& database, const std::string& sql, const std::vector<base::Variant>& values = {}) {
    database.Execute(sql, values);
  }
  std::string Text(db::TDatabase& database, const std::string& sql, const std::vector<base::Variant>& values = {}) {
    db::TQuery q;
    q.SetDatabase(&database);
    q.SQL.SetText(sql);
    for (size_t i = 0; i < values.size(); ++i) q.Params[static_cast<int>(i)].Value = values[i];
    q.Open();
    return q.IsEmpty() ? std::string() : q.Fields(0).AsString();
  }
  int Count(db::TDatabase& database, const std::string& sql) { return std::stoi(Text(database, sql)); }

  // A user with a password (hashed with few iterations: the check uses the count the value carries).
  double AddUser(const std::string& name, const std::string& password, const std::string& level = "F",
                 const std::string& active = "T") {
    const double number = 5000 + ++users_;
    Exec(Company(),
         "insert into UNAMES (UNAM_UNIQNO, USERNAME, PWORD, FIRSTNAME, LASTNAME, ADLEVEL, ACTIVEUSER) values (?, ?, ?, ?, "
         "?, ?, ?)",
         {number, name, password.empty() ? std::string() : crypto::HashPassword(password, 1000), "First" + name,
          "Last" + name, level, active});
    return number;
  }
  void SetAdminPassword(const std::string& password) {
    Exec(Company(), "update UNAMES set PWORD = ? where USERNAME = 'ADMIN'", {crypto::HashPassword(password, 1000)});
  }

  std::string aliasFile_, previousAliases_;
  int users_ = 0;
  std::unique_ptr<core::TdmVyx_IBO> connectionModule_;
};

// The arguments a started probe program wrote, once it has written them.
inline std::vector<std::string> ReadProbeArgs(const std::string& file) {
  for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> args;
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return args;
}

}  // namespace shell_test
