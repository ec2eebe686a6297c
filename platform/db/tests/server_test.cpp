// Several users on one company database through the Firebird server: locations, logins, record
// locks between connections, generators drawn in parallel, and a user whose program dies.
//
// These tests need a running server: BRUL_TEST_SERVER=host/port and the server's user and password
// in BRUL_DB_USER / BRUL_DB_PASSWORD (bash scripts/test.sh starts a private one and sets them).
// Without them they skip.
#include <gtest/gtest.h>
#include <signal.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <latch>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/tests/helper_process.h"
#include "testing/db_fixture.h"

// Given by the build (brul_build_paths).
extern const char* const BRUL_SOURCE_DIR;

using namespace db;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// An unset variable and an empty one both come back as "", so callers need only test empty().
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// "host/port" -> host and port (0 when the server's default port is meant).
std::pair<std::string, int> SplitServer(const std::string& server) {
  // "localhost/3051" gives {"localhost", 3051} and "localhost" gives {"localhost", 0}. atoi also
  // yields 0 when no number follows the slash, so such text counts as the default port.
  size_t slash = server.find('/');
  if (slash == std::string::npos) return {server, 0};
  return {server.substr(0, slash), std::atoi(server.c_str() + slash + 1)};
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What a statement run on another thread came to.
struct Outcome {
  // Stays false until the statement has returned without throwing. After a success the other
  // fields keep their defaults, so they mean something only when ok is false.
  bool ok = false;
  LockFailure lock = LockFailure::None;
  long gds = 0;
  std::string table, message;
};

// Turns a database error into a value, so a statement can run on another thread while the test's
// own thread makes the checks. Only EDatabaseError is caught: another exception passes through,
// and under std::async it comes out again at the future's get().
template <class F>
Outcome Attempt(F&& f) {
  Outcome o;
  try {
    f();
    o.ok = true;
  } catch (const EDatabaseError& e) {
    o.lock = e.Lock();
    o.gds = e.GdsCode();
    o.table = e.Table();
    o.message = e.what();
  }
  return o;
}

// Gives each test its own copy of the template database in its own folder, with the table
// BIN_COUNTS holding the single row (1, 10). The quantities expected in the tests are worked out
// from that 10. Connections are made with Connect, and the static helpers read through whichever
// connection they are given.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, but TearDown is still
    // called. Both checks therefore come before the folder is made.
    server_ = Env("BRUL_TEST_SERVER");
    if (server_.empty())
      GTEST_SKIP() << "No Firebird server for this run: set BRUL_TEST_SERVER=host/port and BRUL_DB_USER / "
                      "BRUL_DB_PASSWORD (bash scripts/test.sh starts a server and sets them)";
    ServerCredentials c = InstallationCredentials();
    if (c.user.empty() || c.password.empty())
      GTEST_SKIP() << "BRUL_TEST_SERVER is set but the server's user and password are not (BRUL_DB_USER, "
                      "BRUL_DB_PASSWORD)";
    folder_ = testing_support::MakeTempFolder("brul-server");
    // The server may run as a user of its own: it must reach the folder and write the file.
    fs::permissions(folder_, fs::perms::all);
    path_ = folder_ + "/company.fdb";
    fs::copy_file(fs::path(testing_support::TemplateFolder()) / "company.fdb", path_);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    // For the server "localhost/3051" this gives "localhost/3051:" followed by the absolute path
    // of the copy.
    location_ = server_ + ":" + path_;
    // A local connection, gone when SetUp returns, so it holds nothing while a test runs. No
    // transaction is started here: each statement is committed by itself, which is why the
    // connections of the tests see the table and its row.
    auto setup = Connect("SETUP");
    setup->ExecuteImmediate("CREATE TABLE BIN_COUNTS (ID INTEGER NOT NULL PRIMARY KEY, QTY INTEGER NOT NULL)");
    setup->Execute("INSERT INTO BIN_COUNTS (ID, QTY) VALUES (1, 10)");
  }

  void TearDown() override {
    // folder_ is still empty when SetUp skipped the test, and then there is nothing to remove.
    if (folder_.empty()) return;
    // With an error code remove_all reports a failure instead of throwing, so a file that cannot
    // be removed does not fail the test.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // lockTimeout is in seconds: 0 fails at once on a held record, -1 waits without a limit. The
  // location and the parameter are set before Open. Queries find the connection by its name, so
  // connections alive at the same time in a test get different names.
  std::unique_ptr<TDatabase> Connect(const std::string& name, int lockTimeout = 10) {
    auto d = std::make_unique<TDatabase>(name);
    d->Location = location_;
    d->Params["LOCK TIMEOUT"] = std::to_string(lockTimeout);
    d->Open();
    return d;
  }

  static std::string Scalar(TDatabase& d, const std::string& sql) {
    TQuery q;
    q.DatabaseName = d.DatabaseName;
    q.SQL = sql;
    q.Open();
    return q.Eof() ? "<none>" : q.Fields(0).AsString();
  }

  // The quantity of a bin as the connection sees it; -1 when there is no such row.
  static int Qty(TDatabase& d, int id) {
    // -1 can stand for a missing row because no test here stores a negative quantity.
    std::string v = Scalar(d, "SELECT QTY FROM BIN_COUNTS WHERE ID = " + std::to_string(id));
    return v == "<none>" ? -1 : std::stoi(v);
  }

  // The number is that of the transaction running this SELECT. Call it between StartTransaction
  // and Commit or Rollback, on the connection that holds the lock, or it will not match the number
  // in the other user's error message. RDB$DATABASE serves as a table with exactly one row.
  static std::string TransactionOf(TDatabase& d) { return Scalar(d, "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"); }

  std::string server_, folder_, path_, location_;
};

// ---- locations ------------------------------------------------------------------------------

TEST(ServerLocation, HostBeforeThePathSendsTheLocationToTheServer) {
  // The cases fix where a host ends and a path begins. A single letter before the colon is a drive
  // ("C:/Brul/company.fdb" is local), a longer name is a host, also with "/port" after it, and a
  // colon further inside a path ("./data/a:b.fdb") does not make it remote.
  struct Case {
    const char* location;
    bool remote;
  } cases[] = {
      {"localhost:/srv/brul/company.fdb", true},
      {"localhost/3051:/srv/brul/company.fdb", true},
      {"localhost:company", true},  // an alias of the server's databases.conf
      {"fileserver:C:\\Brul\\Data\\company.fdb", true},
      {"fileserver/3050:D:/Brul/company.fdb", true},
      {"10.0.0.5:/data/company.fdb", true},
      {"/srv/brul/company.fdb", false},
      {"./data/a:b.fdb", false},
      {"C:\\Brul\\Data\\company.fdb", false},
      {"C:/Brul/company.fdb", false},
      {"company.fdb", false},
  };
  for (const Case& c : cases) {
    // The database is not opened: IsRemote must answer from the text of the location alone, so
    // this test needs no server.
    TDatabase d("LOCATION");
    d.Location = c.location;
    EXPECT_EQ(d.IsRemote(), c.remote) << c.location;
  }
}

TEST_F(ServerTest, EveryFormOfLocationOpensTheDatabaseThroughTheServer) {
  auto [host, port] = SplitServer(server_);
  std::string aliasFile = folder_ + "/aliases.ini";
  std::ofstream(aliasFile) << "[LIVE]\nSERVER NAME=" << location_ << "\n";
  // The alias file belongs to the session, not to one TDatabase. It is set back to "" at the end
  // because the file goes away with the test's folder.
  Session().SetAliasFile(aliasFile);

  // Either location or alias is filled, the other stays empty. file is the database file the
  // server should turn out to have opened.
  struct Form {
    std::string what, location, alias, file;
  };
  std::vector<Form> forms = {
      {"host/port:path", location_, "", path_},
      {"client alias file", "", "LIVE", path_},
  };
  if (host == "localhost" && port)
    forms.push_back({"address/port:path", "127.0.0.1/" + std::to_string(port) + ":" + path_, "", path_});
  // A location without a port goes to Firebird's default port 3050, so this form is left out when
  // the server listens elsewhere, for example on 3051.
  if (port == 0 || port == 3050) forms.push_back({"host:path", host + ":" + path_, "", path_});
  std::string serverAlias = Env("BRUL_TEST_SERVER_ALIAS"), serverAliasFile = Env("BRUL_TEST_SERVER_ALIAS_FILE");
  if (!serverAlias.empty() && !serverAliasFile.empty()) {
    // The alias is resolved by the server to a file outside the test's folder, so the template is
    // copied there as well. A copy left by an earlier run is overwritten.
    fs::copy_file(fs::path(testing_support::TemplateFolder()) / "company.fdb", serverAliasFile,
                  fs::copy_options::overwrite_existing);
    forms.push_back({"host/port:server alias", server_ + ":" + serverAlias, "", serverAliasFile});
  }
  for (const Form& f : forms) {
    SCOPED_TRACE(f.what);
    TDatabase d("VIA");
    d.Location = f.location;
    d.AliasName = f.alias;
    EXPECT_TRUE(d.IsRemote());
    d.Open();
    EXPECT_EQ(Scalar(d, "SELECT BUILDNO FROM SETUP"), "769");
    // canonical resolves symbolic links in the expected path, so that the same file does not look
    // different only because of the way it was written.
    EXPECT_EQ(Scalar(d, "SELECT MON$DATABASE_NAME FROM MON$DATABASE"), fs::canonical(f.file).string());
    // Reached over the network protocol, not opened by the embedded engine of this process.
    EXPECT_TRUE(Contains(Scalar(d, "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                                   "CURRENT_CONNECTION"),
                         "TCP"));
    EXPECT_EQ(Scalar(d, "SELECT CURRENT_USER FROM RDB$DATABASE"), InstallationCredentials().user);
  }
  Session().SetAliasFile("");
  // This copy lies outside folder_, so TearDown does not remove it.
  if (!serverAliasFile.empty()) fs::remove(serverAliasFile);
}

TEST_F(ServerTest, PathAndAliasReachTheSameDatabaseAndSeeEachOthersCommits) {
  std::string aliasFile = folder_ + "/aliases.ini";
  std::ofstream(aliasFile) << "[SHOP]\nSERVER NAME=" << location_ << "\n";
  Session().SetAliasFile(aliasFile);
  auto office = Connect("OFFICE");
  TDatabase shop("SHOP");
  shop.AliasName = "SHOP";
  shop.Open();
  office->StartTransaction();
  office->Execute("UPDATE BIN_COUNTS SET QTY = 25 WHERE ID = 1");
  EXPECT_EQ(Qty(shop, 1), 10);  // not committed yet
  office->Commit();
  EXPECT_EQ(Qty(shop, 1), 25);
  // Without StartTransaction the insert is committed by itself, so the other connection can read
  // it straight away.
  shop.Execute("INSERT INTO BIN_COUNTS (ID, QTY) VALUES (7, 70)");
  EXPECT_EQ(Qty(*office, 7), 70);
  Session().SetAliasFile("");
}

TEST_F(ServerTest, MissingOrWrongPasswordIsRefusedWithAClearMessage) {
  // The cases change the environment of the whole test process, so the old values are kept and put
  // back after each case. The tests that follow need them to log in.
  std::string savedPassword = Env("BRUL_DB_PASSWORD"), savedConfig = Env("BRUL_CONFIG");
  std::string emptySettings = folder_ + "/brul.ini";
  // A settings file with an empty section: with BRUL_CONFIG pointing to it, the first case cannot
  // pick up a password from the settings of the machine.
  std::ofstream(emptySettings) << "[Database]\n";
  struct Case {
    const char* what;
    bool unsetPassword;
    const char* password;  // Params["PASSWORD"]
    std::vector<std::string> expected;
  } cases[] = {
      {"no password anywhere", true, "", {"Your user name and password are not defined", "BRUL_DB_PASSWORD"}},
      {"wrong password", false, "not-the-password", {"Your user name and password are not defined"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unsetPassword) {
      unsetenv("BRUL_DB_PASSWORD");
      setenv("BRUL_CONFIG", emptySettings.c_str(), 1);
    }
    // Built by hand instead of with Connect, so that the object outlives the failed Open and
    // Connected() can be asked afterwards.
    TDatabase d("LOGIN");
    d.Location = location_;
    // In the second case the environment still holds the right password. The login must fail all
    // the same, which shows that the password in Params is the one used.
    if (*c.password) d.Params["PASSWORD"] = c.password;
    try {
      d.Open();
      ADD_FAILURE() << "opened without the right password";
    } catch (const EDatabaseError& e) {
      for (const std::string& part : c.expected) EXPECT_TRUE(Contains(e.what(), part)) << e.what();
      EXPECT_TRUE(Contains(e.what(), path_)) << e.what();
    }
    EXPECT_FALSE(d.Connected());
    setenv("BRUL_DB_PASSWORD", savedPassword.c_str(), 1);
    // An empty saved value is taken as "was not set", so the variable is removed rather than left
    // behind empty.
    if (savedConfig.empty()) unsetenv("BRUL_CONFIG");
    else setenv("BRUL_CONFIG", savedConfig.c_str(), 1);
  }
}

// ---- record locks between connections -------------------------------------------------------

// The second writer waits for the first; when the first commits, the second is told its record
// changed (no lost update): it rolls back, reads the committed value and applies its change to it.
TEST_F(ServerTest, WaitingWriterIsToldOfTheCommittedChangeAndRereadsIt) {
  auto first = Connect("FIRST"), second = Connect("SECOND");
  first->StartTransaction();
  first->Execute("UPDATE BIN_COUNTS SET QTY = QTY + 5 WHERE ID = 1");
  std::string firstTra = TransactionOf(*first);
  second->StartTransaction();
  // The statement blocks inside the server, so it runs on its own thread while this one watches
  // and commits. The future is declared after both connections: if an ASSERT leaves the test
  // early, its destructor waits for the statement before the connections are destroyed.
  auto waiting = std::async(std::launch::async, [&] {
    return Attempt([&] { second->Execute("UPDATE BIN_COUNTS SET QTY = QTY - 3 WHERE ID = 1"); });
  });
  ASSERT_EQ(waiting.wait_for(500ms), std::future_status::timeout) << "the second writer did not wait";
  first->Commit();
  // 30 s is more than the lock timeout of 10 s, so a writer that is not woken by the commit still
  // ends, with a timeout failure that the checks below tell apart from a conflict.
  ASSERT_EQ(waiting.wait_for(30s), std::future_status::ready);
  Outcome o = waiting.get();
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.lock, LockFailure::UpdateConflict) << o.message;
  EXPECT_EQ(o.gds, gds::UpdateConflict);
  EXPECT_EQ(o.table, "BIN_COUNTS");
  EXPECT_TRUE(Contains(o.message, "The record of table BIN_COUNTS was changed by another user (transaction " +
                                      firstTra + ", committed)"))
      << o.message;
  EXPECT_TRUE(Contains(o.message, "read the record again")) << o.message;
  EXPECT_TRUE(Contains(o.message, "update conflicts with concurrent update")) << "the server's text is kept";

  second->Rollback();
  second->StartTransaction();
  EXPECT_EQ(Qty(*second, 1), 15);  // the committed value
  // 10 + 5 = 15 was committed by the first, and 15 - 3 = 12. Had the second overwritten the row
  // from the value it first saw, 10 - 3 = 7 would be left and the first's change lost.
  second->Execute("UPDATE BIN_COUNTS SET QTY = QTY - 3 WHERE ID = 1");
  second->Commit();
  EXPECT_EQ(Qty(*first, 1), 12);  // both changes count
}

TEST_F(ServerTest, WaitingWriterGoesOnWhenTheFirstRollsBack) {
  auto first = Connect("FIRST"), second = Connect("SECOND");
  first->StartTransaction();
  first->Execute("UPDATE BIN_COUNTS SET QTY = 500 WHERE ID = 1");
  auto waiting = std::async(std::launch::async, [&] {
    return Attempt([&] { second->Execute("UPDATE BIN_COUNTS SET QTY = QTY + 1 WHERE ID = 1"); });  // its own commit
  });
  ASSERT_EQ(waiting.wait_for(500ms), std::future_status::timeout) << "the second writer did not wait";
  first->Rollback();
  ASSERT_EQ(waiting.wait_for(30s), std::future_status::ready);
  Outcome o = waiting.get();
  EXPECT_TRUE(o.ok) << o.message;
  // 10 + 1 = 11. A result of 501 would mean that the second had built on the value the first took
  // back.
  EXPECT_EQ(Qty(*first, 1), 11);
}

TEST_F(ServerTest, LockTimeoutFailsNamingTheTableAndKeepsTheTransaction) {
  // The short timeout of 2 s belongs to the second connection, the one that will wait. The same
  // number appears in the message checked below.
  auto first = Connect("FIRST"), second = Connect("SECOND", 2);
  first->StartTransaction();
  first->Execute("UPDATE BIN_COUNTS SET QTY = 0 WHERE ID = 1");
  std::string firstTra = TransactionOf(*first);
  second->StartTransaction();
  // Gives the second's transaction some work of its own before the failure. Row 5 shows later that
  // a lock timeout undoes only the failed statement.
  second->Execute("INSERT INTO BIN_COUNTS (ID, QTY) VALUES (5, 50)");
  auto started = std::chrono::steady_clock::now();
  // Runs on this thread without a future, because the lock timeout itself ends the wait.
  Outcome o = Attempt([&] { second->Execute("UPDATE BIN_COUNTS SET QTY = 99 WHERE ID = 1"); });
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_FALSE(o.ok);
  // The server counts the timeout in whole seconds of its clock: 2 s wait between 1 and 2 s.
  EXPECT_GE(waited, 0.95) << "failed without waiting for the lock";
  EXPECT_EQ(o.lock, LockFailure::Timeout) << o.message;
  EXPECT_EQ(o.gds, gds::LockTimeout);
  EXPECT_EQ(o.table, "BIN_COUNTS");
  EXPECT_TRUE(Contains(o.message, "The record of table BIN_COUNTS is still locked by another user's unfinished "
                                  "change (transaction " + firstTra + ") after waiting the lock timeout of 2 s"))
      << o.message;
  EXPECT_TRUE(Contains(o.message, "Statement: UPDATE BIN_COUNTS SET QTY = 99 WHERE ID = 1")) << o.message;

  // The failed statement changed nothing; the rest of the transaction stands.
  ASSERT_TRUE(second->InTransaction());
  second->Commit();
  EXPECT_EQ(Qty(*second, 5), 50);
  EXPECT_EQ(Qty(*second, 1), 10);  // the first's change is still uncommitted
  first->Commit();
  EXPECT_EQ(Qty(*second, 1), 0);
  // Once the lock is gone the same change goes through.
  second->Execute("UPDATE BIN_COUNTS SET QTY = 99 WHERE ID = 1");
  EXPECT_EQ(Qty(*first, 1), 99);
}

// A user who meets a held record again after a lock timeout, by a write or by a read that locks it, is told
// the same: the engine answers the locking read with a read conflict, not an update conflict.
TEST_F(ServerTest, ALockingReadOfAHeldRecordAfterALockTimeoutNamesTheTable) {
  auto first = Connect("FIRST"), second = Connect("SECOND", 1);
  first->StartTransaction();
  first->Execute("UPDATE BIN_COUNTS SET QTY = 0 WHERE ID = 1");
  const std::string firstTra = TransactionOf(*first);
  // WITH LOCK makes the SELECT ask for the record lock, as an UPDATE would. The query names the
  // connection "SECOND" and so runs in the transaction started below.
  auto lockingRead = [&] {
    TQuery q;
    q.DatabaseName = "SECOND";
    q.SQL = "SELECT QTY FROM BIN_COUNTS WHERE ID = 1 WITH LOCK";
    q.Open();
  };
  auto write = [&] { second->Execute("UPDATE BIN_COUNTS SET QTY = 5 WHERE ID = 1"); };
  // Reads and writes alternate so that each kind is also tried after an earlier timeout of the
  // other kind. Each try waits for its own timeout of about 1 s.
  const std::vector<std::pair<const char*, std::function<void()>>> tries = {
      {"locking read", lockingRead}, {"write", write}, {"locking read again", lockingRead}, {"write again", write}};
  // One transaction spans all four tries: the later ones must meet the record after a timeout in
  // the same transaction, which a new transaction for each try would not test.
  second->StartTransaction();
  for (const auto& [what, attempt] : tries) {
    SCOPED_TRACE(what);
    Outcome o = Attempt(attempt);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.lock, LockFailure::Timeout) << o.message;
    EXPECT_EQ(o.gds, gds::LockTimeout);
    EXPECT_EQ(o.table, "BIN_COUNTS");
    EXPECT_TRUE(Contains(o.message, "The record of table BIN_COUNTS is still locked by another user's unfinished "
                                    "change (transaction " + firstTra + ")"))
        << o.message;
  }
  second->Rollback();
  first->Commit();
  EXPECT_EQ(Qty(*second, 1), 0);
}

// Every kind of statement that needs the record fails at once when the transaction does not wait
// (LOCK TIMEOUT=0), and says what it could not lock.
TEST_F(ServerTest, EveryStatementThatNeedsALockedRecordSaysWhichTable) {
  auto setup = Connect("SETUP2");
  setup->ExecuteImmediate(
      "CREATE PROCEDURE BUMP_BIN AS BEGIN UPDATE BIN_COUNTS SET QTY = QTY + 1 WHERE ID = 1; END");
  auto first = Connect("FIRST"), second = Connect("SECOND", 0);
  first->StartTransaction();
  first->Execute("UPDATE BIN_COUNTS SET QTY = 1 WHERE ID = 1");
  std::string firstTra = TransactionOf(*first);

  // table is empty for the procedure call: its text names only BUMP_BIN, so the message names the
  // procedure instead of a table. says is the start of the expected message, and the loop adds the
  // common rest.
  struct Case {
    const char* sql;
    bool select;
    const char* table;
    const char* says;
  } cases[] = {
      {"UPDATE BIN_COUNTS SET QTY = 0 WHERE ID = 1", false, "BIN_COUNTS", "The record of table BIN_COUNTS"},
      {"update /* count again */ bin_counts set qty = 7 where id = 1", false, "BIN_COUNTS",
       "The record of table BIN_COUNTS"},
      {"DELETE FROM BIN_COUNTS WHERE ID = 1", false, "BIN_COUNTS", "The record of table BIN_COUNTS"},
      {"UPDATE OR INSERT INTO BIN_COUNTS (ID, QTY) VALUES (1, 5) MATCHING (ID)", false, "BIN_COUNTS",
       "The record of table BIN_COUNTS"},
      {"MERGE INTO BIN_COUNTS b USING RDB$DATABASE ON b.ID = 1 WHEN MATCHED THEN UPDATE SET QTY = 6", false,
       "BIN_COUNTS", "The record of table BIN_COUNTS"},
      {"UPDATE \"BIN_COUNTS\" SET QTY = CHAR_LENGTH('it''s (from) ''x''') WHERE ID = 1", false, "BIN_COUNTS",
       "The record of table BIN_COUNTS"},
      {"SELECT QTY FROM BIN_COUNTS WHERE ID = 1 WITH LOCK", true, "BIN_COUNTS", "The record of table BIN_COUNTS"},
      {"EXECUTE PROCEDURE BUMP_BIN", false, "", "A record written by procedure BUMP_BIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    // Each case has a transaction of its own, rolled back at the end, so no case starts with what
    // another left behind.
    second->StartTransaction();
    auto started = std::chrono::steady_clock::now();
    Outcome o = Attempt([&] {
      if (c.select) {
        TQuery q;
        q.DatabaseName = "SECOND";
        q.SQL = c.sql;
        q.Open();
      } else {
        second->Execute(c.sql);
      }
    });
    // 5 s lies well under the 10 s that Connect uses by default, so a connection that ignored the
    // 0 and waited that long would be noticed.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "waited though LOCK TIMEOUT is 0";
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.lock, LockFailure::Locked) << o.message;
    EXPECT_EQ(o.gds, gds::LockConflict);
    EXPECT_EQ(o.table, c.table);
    EXPECT_TRUE(Contains(o.message, std::string(c.says) + " is locked by another user's unfinished change " +
                                        "(transaction " + firstTra + ")"))
        << o.message;
    second->Rollback();
  }
  first->Rollback();
  EXPECT_EQ(Qty(*second, 1), 10);
}

// Two transactions each waiting for the other's record: the server cancels one, which is told it
// was a deadlock; the other then goes through. (Waits with a lock timeout are not searched for
// deadlocks by the server: both would end at the timeout, so both wait without one here.)
TEST_F(ServerTest, DeadlockIsReportedAsSuchAndTheOtherGoesOn) {
  auto setup = Connect("SETUP2");
  setup->Execute("INSERT INTO BIN_COUNTS (ID, QTY) VALUES (2, 20)");
  auto a = Connect("A", -1), b = Connect("B", -1);
  a->StartTransaction();
  b->StartTransaction();
  a->Execute("UPDATE BIN_COUNTS SET QTY = 11 WHERE ID = 1");
  b->Execute("UPDATE BIN_COUNTS SET QTY = 22 WHERE ID = 2");
  // Each side must end its transaction on its own thread as soon as its statement returns. The
  // victim's rollback frees the record the other is waiting for. Without it the other, which waits
  // without a limit, would not go on.
  auto run = [](TDatabase& d, const char* sql) {
    Outcome o = Attempt([&] { d.Execute(sql); });
    if (o.ok) d.Commit();
    else d.Rollback();
    return o;
  };
  auto fa = std::async(std::launch::async, [&] { return run(*a, "UPDATE BIN_COUNTS SET QTY = 21 WHERE ID = 2"); });
  // A must already be waiting for row 2 before B asks for row 1. This order closes the circle: A
  // holds 1 and wants 2, B holds 2 and wants 1.
  ASSERT_EQ(fa.wait_for(300ms), std::future_status::timeout) << "A did not wait for B's record";
  auto fb = std::async(std::launch::async, [&] { return run(*b, "UPDATE BIN_COUNTS SET QTY = 12 WHERE ID = 1"); });
  // The server looks for a deadlock only after a lock has been waited for some time, so the limit
  // is generous.
  ASSERT_EQ(fa.wait_for(60s), std::future_status::ready);
  ASSERT_EQ(fb.wait_for(60s), std::future_status::ready);
  Outcome oa = fa.get(), ob = fb.get();
  // Exactly one side must succeed. Which one the server cancels is not fixed, so the checks below
  // accept either.
  ASSERT_NE(oa.ok, ob.ok) << "A: " << oa.message << "\nB: " << ob.message;
  const Outcome& victim = oa.ok ? ob : oa;
  EXPECT_EQ(victim.lock, LockFailure::Deadlock) << victim.message;
  EXPECT_EQ(victim.gds, gds::Deadlock);
  EXPECT_EQ(victim.table, "BIN_COUNTS");
  EXPECT_TRUE(Contains(victim.message, "Deadlock on table BIN_COUNTS: this change and another user's unfinished "
                                       "change (transaction "))
      << victim.message;
  // Only the winner's two changes are in the database.
  if (oa.ok) {
    // If A wins, rows 1 and 2 hold 11 and 21; if B wins, 12 and 22. A mixture such as 11 and 22
    // would mean that part of the victim's work had stayed.
    EXPECT_EQ(Qty(*setup, 1), 11);
    EXPECT_EQ(Qty(*setup, 2), 21);
  } else {
    EXPECT_EQ(Qty(*setup, 1), 12);
    EXPECT_EQ(Qty(*setup, 2), 22);
  }
}

// Connections that retry on an update conflict lose no increment.
TEST_F(ServerTest, ConcurrentIncrementsWithRetryLoseNothing) {
  constexpr int Users = 5, Increments = 20;
  std::vector<std::future<std::string>> users;
  // Holds the users back until all five are connected, so that they start together and really
  // collide on the one row.
  std::latch start(Users);
  for (int u = 0; u < Users; ++u)
    users.push_back(std::async(std::launch::async, [&, u]() -> std::string {
      auto d = Connect("USER" + std::to_string(u));
      start.arrive_and_wait();
      for (int i = 0; i < Increments; ++i) {
        for (int attempt = 0;; ++attempt) {
          // The limit holds for one increment, not for the whole run, and keeps a user who loses
          // again and again from looping without end.
          if (attempt == 200) return "gave up after 200 conflicts";
          // Each attempt needs a new transaction, so that QTY + 1 is worked out from the value the
          // others have committed by then.
          d->StartTransaction();
          Outcome o = Attempt([&] { d->Execute("UPDATE BIN_COUNTS SET QTY = QTY + 1 WHERE ID = 1"); });
          if (o.ok) {
            d->Commit();
            break;
          }
          d->Rollback();
          // Only an update conflict is worth a retry. Another failure ends this user, and its
          // message becomes the result that the main thread compares with "".
          if (o.lock != LockFailure::UpdateConflict) return o.message;
        }
      }
      return "";
    }));
  for (auto& u : users) EXPECT_EQ(u.get(), "");
  auto check = Connect("CHECK");
  // 5 users with 20 increments each make 100, so the row ends at 110. A lost update would leave
  // less.
  EXPECT_EQ(Qty(*check, 1), 10 + Users * Increments);
}

// ---- generators -----------------------------------------------------------------------------

TEST_F(ServerTest, TenConnectionsDrawDistinctNumbersFromTheGenerator) {
  constexpr int Connections = 10, Draws = 1000;
  // Both vectors get their full size before the threads start, and each thread touches only its
  // own element, so no mutex is needed. The main thread reads them after the joins.
  std::vector<std::vector<int64_t>> drawn(Connections);
  std::vector<std::string> failures(Connections);
  std::latch start(Connections);
  std::vector<std::thread> threads;
  for (int t = 0; t < Connections; ++t)
    threads.emplace_back([&, t] {
      try {
        TDatabase d("GEN" + std::to_string(t));
        d.Location = location_;
        d.Open();
        TQuery q;
        q.DatabaseName = d.DatabaseName;
        // GEN_ID with step 1 moves the generator on and returns the new value. With step 0, as at
        // the end of the test, it reads the value without moving it.
        q.SQL = "SELECT GEN_ID(NEXTUNIID, 1) FROM RDB$DATABASE";
        start.arrive_and_wait();
        for (int i = 0; i < Draws; ++i) {
          q.Open();
          drawn[static_cast<size_t>(t)].push_back(q.Fields(0).AsLargeInt());
          q.Close();
        }
      } catch (const std::exception& e) {
        // An exception that left the thread's function would end the whole program, so its text is
        // kept for the main thread to report.
        failures[static_cast<size_t>(t)] = e.what();
      }
    });
  for (auto& th : threads) th.join();
  for (const std::string& f : failures) EXPECT_EQ(f, "");
  std::set<int64_t> all;
  for (const auto& d : drawn) {
    EXPECT_EQ(d.size(), static_cast<size_t>(Draws));
    // Between two numbers of one connection there may be gaps, where the others drew. They must
    // still rise strictly.
    for (size_t i = 1; i < d.size(); ++i) EXPECT_LT(d[i - 1], d[i]) << "one connection's numbers go up";
    all.insert(d.begin(), d.end());
  }
  // A set keeps equal numbers once, so the count reaches 10 * 1000 = 10000 only if no number was
  // handed out twice.
  EXPECT_EQ(all.size(), static_cast<size_t>(Connections * Draws));
  auto check = Connect("CHECK");
  // The generator must stand at the highest number drawn: a higher value would mean steps that
  // reached none of the connections.
  EXPECT_EQ(std::stoll(Scalar(*check, "SELECT GEN_ID(NEXTUNIID, 0) FROM RDB$DATABASE")), *all.rbegin());
}

// ---- a user whose program dies ---------------------------------------------------------------

TEST_F(ServerTest, KilledConnectionLeavesNothingAndTheOthersCarryOn) {
  auto other = Connect("OTHER", 30);
  testing_support::HelperProcess helper({"hold", location_});
  ASSERT_TRUE(helper.Started());
  // Waiting for this line makes sure that the helper has set row 1 to 999 and added row 2 before
  // the other user tries the record.
  ASSERT_EQ(helper.ReadLine(), "written");  // its change is made, in a transaction it keeps open

  other->StartTransaction();
  auto waiting = std::async(std::launch::async, [&] {
    return Attempt([&] { other->Execute("UPDATE BIN_COUNTS SET QTY = QTY + 1 WHERE ID = 1"); });
  });
  EXPECT_EQ(waiting.wait_for(500ms), std::future_status::timeout) << "the helper's write did not hold the record";
  helper.Kill();
  // 29 s stays below this connection's lock timeout of 30 s, so an answer within it comes from the
  // freed lock and not from the timeout running out.
  ASSERT_EQ(waiting.wait_for(29s), std::future_status::ready);
  Outcome o = waiting.get();
  EXPECT_TRUE(o.ok) << o.message;  // the dead transaction's lock is gone
  other->Commit();

  // 10 + 1 = 11. If the helper's uncommitted 999 had counted, the row would show 1000.
  EXPECT_EQ(Qty(*other, 1), 11) << "the dead transaction's change must not count";
  EXPECT_EQ(Qty(*other, 2), -1) << "the dead transaction's row must not exist";
  auto newcomer = Connect("NEWCOMER", 1);
  EXPECT_EQ(Qty(*newcomer, 1), 11);
  newcomer->Execute("INSERT INTO BIN_COUNTS (ID, QTY) VALUES (2, 200)");  // the key the dead one held is free
  EXPECT_EQ(Qty(*other, 2), 200);
}

// A companion a program started must not keep the program's connection: killed, its locks go at once.
TEST_F(ServerTest, KilledProgramWithARunningCompanionFreesItsLocksAtOnce) {
  const std::string pidFile = folder_ + "/companion.pid";
  testing_support::HelperProcess helper({"hold", location_, pidFile});
  ASSERT_TRUE(helper.Started());
  ASSERT_EQ(helper.ReadLine(), "written");
  pid_t companion = 0;
  // At most 500 tries 10 ms apart, about 5 s. A read from a file that is not there yet leaves
  // companion at 0 and the loop goes on. The helper's script writes to another name and then
  // renames the file, so a half-written number is not seen here.
  for (int i = 0; i < 500 && companion == 0; ++i) {
    std::ifstream in(pidFile);
    if (!(in >> companion)) std::this_thread::sleep_for(10ms);
  }
  ASSERT_GT(companion, 0) << "the companion did not start";
  // The companion runs for as long as its file exists. The destructor removes the file on each way
  // out of the test, also after a failed ASSERT, so the companion does not outlive the test for
  // long.
  struct EndCompanion {
    std::string file;
    ~EndCompanion() { fs::remove(file); }
  } endCompanion{pidFile};

  helper.Kill();
  auto other = Connect("OTHER", 1);
  // The clock starts after Connect, so the time of logging in does not count towards the 1 s
  // allowed below.
  auto killed = std::chrono::steady_clock::now();
  other->StartTransaction();
  Outcome o = Attempt([&] { other->Execute("UPDATE BIN_COUNTS SET QTY = QTY + 1 WHERE ID = 1"); });
  const auto waited = std::chrono::steady_clock::now() - killed;
  EXPECT_TRUE(o.ok) << o.message;
  EXPECT_LT(waited, 1s) << "the record stayed locked after its program died";
  // Signal 0 sends nothing and only asks whether the process exists. If the companion had already
  // ended, the freed lock would prove nothing about a connection it might have kept.
  EXPECT_EQ(kill(companion, 0), 0) << "the companion should still run while the lock is tried";
  other->Commit();
  EXPECT_EQ(Qty(*other, 1), 11);
}

// ---- the test server itself -------------------------------------------------------------------

// The server of a test run must not be reachable from other machines.
TEST_F(ServerTest, TestServerListensOnLoopbackOnly) {
  auto [host, port] = SplitServer(server_);
  // The tables read below describe this machine alone and can say nothing about a server
  // elsewhere.
  if (host != "localhost" && host != "127.0.0.1") GTEST_SKIP() << "the server is not on this machine";
  if (port == 0) port = 3050;
  int listening = 0;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // heading
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      size_t colon = local.rfind(':');
      if (state != "0A" || colon == std::string::npos) continue;  // 0A: listening
      if (std::stoi(local.substr(colon + 1), nullptr, 16) != port) continue;
      ++listening;
      // Eight digits are an IPv4 address: "0100007F" ends in 7F (127) and passes, while
      // "00000000", which means all interfaces, fails.
      std::string address = local.substr(0, colon);
      // IPv4 127.x.x.x (stored in host byte order: the last byte printed is the first octet), IPv6 ::1
      bool loopback = address.size() == 8 ? address.substr(6, 2) == "7F"
                                          : address == "00000000000000000000000001000000";
      EXPECT_TRUE(loopback) << table << ": listening on " << address;
    }
  }
  // Without this the test would pass when no line matched the port and so no address was checked.
  EXPECT_GT(listening, 0) << "nothing listens on port " << port;
}

// The run's password lives only in the run's environment, never in the source tree.
TEST_F(ServerTest, PasswordAppearsNowhereInTheSources) {
  std::string password = InstallationCredentials().password;
  // An empty password would be found in each file, and a very short one could turn up by chance.
  ASSERT_GE(password.size(), 8u);
  std::error_code ec;
  int files = 0;
  for (auto it = fs::recursive_directory_iterator(BRUL_SOURCE_DIR, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    std::string name = p.filename().string();
    if (it->is_directory(ec)) {
      // Build output and the repository's own data are not sources. This keeps the walk from
      // entering such a folder, and the continue below passes over the folder itself.
      if (name.rfind("build", 0) == 0 || name == ".git") it.disable_recursion_pending();
      continue;
    }
    // 4u << 20 is 4 MiB (4194304 bytes). Larger files are passed over, as is whatever is not a
    // regular file.
    if (!it->is_regular_file(ec) || it->file_size(ec) > (4u << 20)) continue;
    std::ifstream in(p, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failure prints the path of the file but not the password itself.
    EXPECT_FALSE(Contains(text, password)) << p;
    ++files;
  }
  // Shows that the walk really found the source tree: with a wrong or unreadable folder no file
  // would be searched and the check above would not run at all.
  EXPECT_GT(files, 10);
}

}  // namespace
