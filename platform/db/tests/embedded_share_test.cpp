// Several programs of one user on one database file through the embedded engine: the second program
// (db_server_helper) is a process of its own, as brulmain and its companions are.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/tests/helper_process.h"
#include "testing/db_fixture.h"

// Given by the build (brul_build_paths).
extern const char* const BRUL_DB_SERVER_HELPER;

using namespace db;
namespace fs = std::filesystem;
using testing_support::HelperProcess;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

HelperProcess::Options RunIn(const std::string& runtimeFolder, std::optional<uid_t> uid = {}) {
  HelperProcess::Options o;
  o.env["XDG_RUNTIME_DIR"] = runtimeFolder;
  o.uid = uid;
  return o;
}

constexpr uid_t Nobody = 65534;

class EmbeddedShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_support::MakeTempFolder("brul-shared");
    path_ = folder_ + "/company.fdb";
    fs::copy_file(fs::path(testing_support::TemplateFolder()) / "company.fdb", path_);
    first_ = std::make_unique<TDatabase>("FIRST");
    first_->Location = path_;
    first_->Params["LOCK TIMEOUT"] = "2";
    first_->Open();
    first_->ExecuteImmediate("CREATE TABLE BIN_COUNTS (ID INTEGER NOT NULL PRIMARY KEY, QTY INTEGER NOT NULL)");
    first_->Execute("INSERT INTO BIN_COUNTS (ID, QTY) VALUES (1, 10)");
  }

  void TearDown() override {
    first_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // The quantity of a bin as this process sees it; -1 when there is no such row.
  int Qty(int id) {
    TQuery q;
    q.DatabaseName = first_->DatabaseName;
    q.SQL = "SELECT QTY FROM BIN_COUNTS WHERE ID = " + std::to_string(id);
    q.Open();
    return q.Eof() ? -1 : q.Fields(0).AsInteger();
  }

  // A folder of this test to stand for another lock folder (XDG_RUNTIME_DIR of the helper).
  std::string RuntimeFolder(const std::string& name) {
    std::string f = folder_ + "/" + name;
    fs::create_directory(f);
    fs::permissions(f, fs::perms::owner_all);
    return f;
  }

  std::string folder_, path_;
  std::unique_ptr<TDatabase> first_;
};

// Both programs keep the database open: what one commits, the other reads at once.
TEST_F(EmbeddedShareTest, WhatOneProgramCommitsTheOtherReads) {
  HelperProcess writer({"write", path_});
  ASSERT_TRUE(writer.Started());
  EXPECT_EQ(writer.ReadLine(), "committed");
  EXPECT_EQ(writer.Wait(), 0);
  EXPECT_EQ(Qty(1), 25);
  EXPECT_EQ(Qty(2), 20);

  first_->Execute("UPDATE BIN_COUNTS SET QTY = 31 WHERE ID = 2");
  HelperProcess reader({"read", path_, "2"});
  EXPECT_EQ(reader.ReadLine(), "qty 31");
  EXPECT_EQ(reader.Wait(), 0);
}

// The engine's lock files are in a folder of this user's alone.
TEST_F(EmbeddedShareTest, LockFilesAreInAFolderOfTheUsersOwn) {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  std::string expected = run && *run ? std::string(run) + "/brul-firebird"
                                     : (fs::temp_directory_path() / ("brul-firebird-" + std::to_string(geteuid())))
                                           .string();
  const char* lock = std::getenv("FIREBIRD_LOCK");
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(std::string(lock), expected);
  struct stat st {};
  ASSERT_EQ(lstat(expected.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A record the other program's open transaction holds: the change waits for the lock timeout and
// fails naming the table, as on the server. Once that program is ended (as the desktop or `kill` ends
// it) the record is free, its change is gone, and further programs open the database.
TEST_F(EmbeddedShareTest, RecordHeldByTheOtherProgramWaitsTheLockTimeoutAndNamesTheTable) {
  HelperProcess holder({"hold", path_});
  ASSERT_EQ(holder.ReadLine(), "written");
  first_->StartTransaction();
  auto started = std::chrono::steady_clock::now();
  std::string message;
  LockFailure lock = LockFailure::None;
  std::string table;
  try {
    first_->Execute("UPDATE BIN_COUNTS SET QTY = 11 WHERE ID = 1");
    ADD_FAILURE() << "changed a record another program holds";
  } catch (const EDatabaseError& e) {
    message = e.what();
    lock = e.Lock();
    table = e.Table();
  }
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GE(waited, 0.95) << "failed without waiting for the lock";  // whole seconds of the engine's clock
  EXPECT_EQ(lock, LockFailure::Timeout) << message;
  EXPECT_EQ(table, "BIN_COUNTS");
  EXPECT_TRUE(Contains(message, "The record of table BIN_COUNTS is still locked by another user's unfinished change "
                                "(transaction "))
      << message;
  EXPECT_TRUE(Contains(message, "after waiting the lock timeout of 2 s")) << message;

  EXPECT_TRUE(holder.Stop(SIGTERM)) << "the program went on after SIGTERM";
  // The engine learns of the ended owner when it next probes the lock; under a heavy load that can take
  // one more lock timeout.
  for (int attempt = 1;; ++attempt) {
    try {
      first_->Execute("UPDATE BIN_COUNTS SET QTY = 11 WHERE ID = 1");
      break;
    } catch (const EDatabaseError& e) {
      if (e.Lock() != LockFailure::Timeout || attempt == 5) throw;
    }
  }
  first_->Commit();
  EXPECT_EQ(Qty(1), 11);
  EXPECT_EQ(Qty(2), -1) << "the ended program's row must not exist";
  HelperProcess reader({"read", path_, "1"});
  EXPECT_EQ(reader.ReadLine(), "qty 11");
  EXPECT_EQ(reader.Wait(), 0);
}

// A program that may not open the database is told which one and why, never "I/O error" alone.
TEST_F(EmbeddedShareTest, ProgramThatCannotOpenTheDatabaseIsToldWhy) {
  bool root = geteuid() == 0;
  std::string othersFolder = RuntimeFolder("others-run");
  fs::create_directory(othersFolder + "/brul-firebird");
  std::string sharedFolder = RuntimeFolder("shared-run");
  fs::create_directory(sharedFolder + "/brul-firebird");
  fs::permissions(sharedFolder + "/brul-firebird", fs::perms::all);
  std::string anotherFolder = RuntimeFolder("another-run");

  struct Case {
    std::string what;
    HelperProcess::Options options;
    std::string reason;
    bool readOnlyFile = false;
  };
  std::vector<Case> cases = {
      {"lock folder writable by others", RunIn(sharedFolder),
       "its lock folder " + sharedFolder + "/brul-firebird may be written by other users (mode 0777)"},
      {"the file open through another lock folder", RunIn(anotherFolder),
       "another program has it open with the embedded engine through another lock folder"},
  };
  if (root) {
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    std::string nobodyRun = RuntimeFolder("nobody-run");
    ASSERT_EQ(chown(nobodyRun.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(chown((othersFolder + "/brul-firebird").c_str(), Nobody, Nobody), 0);
    // The other user runs a copy of the helper in the test's folder: the build folder may lie below
    // folders only root can enter, as a fresh clone in a private temporary folder does.
    const std::string helperCopy = folder_ + "/db_server_helper";
    fs::copy_file(BRUL_DB_SERVER_HELPER, helperCopy);
    // Readable as well: a program its user may not read runs undumpable, and a checked build's run-time then
    // cannot read the process's own environment (its options and leak suppressions).
    fs::permissions(helperCopy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    HelperProcess::Options asNobody = RunIn(nobodyRun, Nobody);
    asNobody.program = helperCopy;
    cases.push_back({"lock folder of another user", RunIn(othersFolder),
                     "its lock folder " + othersFolder + "/brul-firebird belongs to another user ("});
    // The other user reads the file but may not write it (0644). This process closes it first: its
    // lock folder is not that user's, and the refusal looked for here is the file's.
    cases.push_back({"file without write permission", asNobody,
                     "may not read and write the file (it belongs to root, mode 0644)", true});
  } else {
    cases.push_back({"file without write permission", HelperProcess::Options(), "may not read and write the file", true});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.readOnlyFile) {
      first_->Close();
      fs::permissions(path_, root ? fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::others_read
                                  : fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    HelperProcess helper({"read", path_, "1"}, c.options);
    ASSERT_TRUE(helper.Started());
    std::string said = helper.ReadLine();
    EXPECT_EQ(helper.Wait(), 1) << said;
    EXPECT_TRUE(Contains(said, "failed: Cannot open database '" + path_ + "' (HELPER): ")) << said;
    EXPECT_TRUE(Contains(said, c.reason)) << said;
    if (c.readOnlyFile) {
      fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
      first_->Open();
    }
  }
  // Refused programs leave the database as it was for the one that has it.
  EXPECT_EQ(Qty(1), 10);
}

}  // namespace
