/*
 * Checks the System database object against real database files in a temporary folder: finding the
 * path from DBPath.txt, connecting, and registering the company database by its fingerprint. The
 * object has to be used in order, first the system connection, then the main database, then the
 * fingerprint, and only then the register number; the guard tests pin this down. The registration
 * tests alter SETUP and DBREG directly to stage copied, moved and unregistered databases. Helpers
 * collect error boxes, watch a local port for connections and supply a private alias file.
 */
#include "core/data/registry/sys_db_obj.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace core;
namespace fs = std::filesystem;

namespace {

// Replaces existing content. The stream closes on return, so the text is in the file before the
// caller has it read.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
}

// Collects the error boxes shown while it lives.
class ErrorBoxes {
 public:
  // The handler captures this object, so it has to be taken down before the object goes; the
  // destructor does that by putting the previous handler back.
  ErrorBoxes() {
    previous_ = SetErrorBoxHandler([this](const std::string& m) { shown.push_back(m); });
  }
  ~ErrorBoxes() { SetErrorBoxHandler(previous_); }
  std::vector<std::string> shown;

 private:
  TErrorBoxHandler previous_;
};

// A TCP port on this computer that counts the connections made to it.
class ListeningPort {
 public:
  // The port number is left at 0, so the system picks a free one, and getsockname reads back
  // which. Nothing accepts connections: the system completes them into the waiting queue, which is
  // enough to notice them.
  ListeningPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 4);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~ListeningPort() { close(fd_); }
  std::string Server() const { return "127.0.0.1/" + std::to_string(port_); }
  // A listening socket becomes readable when a connection is waiting. The timeout of 0 makes this
  // a look at the present state without waiting.
  bool WasContacted() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class SysDBObj : public testing_support::DbTest {
 protected:
  // The alias file is a setting of the shared session, so the previous one is remembered and put
  // back in TearDown; otherwise later tests would look up aliases in this test's folder.
  void SetUp() override {
    DbTest::SetUp();
    aliasFile_ = Dbs().Folder() + "/aliases.ini";
    WriteFile(aliasFile_, "");
    previousAliases_ = db::Session().AliasFile();
    db::Session().SetAliasFile(aliasFile_);
  }
  void TearDown() override {
    db::Session().SetAliasFile(previousAliases_);
    DbTest::TearDown();
  }
  // Appends a section, so one test can add several aliases.
  void AddAlias(const std::string& alias, const std::string& path) {
    std::ofstream out(aliasFile_, std::ios::app);
    out << "[" << alias << "]\nSERVER NAME=" << path << "\n";
  }
  // An object connected to the test's System database with the company database as main database.
  std::unique_ptr<TSysDBObj> Connected(db::TDatabase* main) {
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The object keeps a plain pointer to the main database, which must therefore
    // outlive it.
    auto obj = std::make_unique<TSysDBObj>();
    EXPECT_TRUE(obj->ConnectSystemDB(Dbs().SystemPath(), false));
    if (main) obj->AssignMainDatabase(*main);
    return obj;
  }
  int DbRegRows() {
    db::TQuery q;
    q.SetDatabase(&System());
    q.SQL.SetText("SELECT COUNT(*) AS N FROM DBREG");
    q.Open();
    return q.FieldByName("N").AsInteger();
  }
  std::string previousAliases_, aliasFile_;
};

// ServerName replaces the server part of the file's path or adds one. Just the first line of the
// file counts, a trailing separator is not doubled, and the separator added follows the path's
// style. Without a path the result is empty, even when ServerName is set.
TEST(SysDBPaths, SystemDatabasePathFromDBPathFile) {
  struct Case {
    const char* dbpath;  // nullptr: no file
    const char* serverName;
    const char* expected;
  } cases[] = {
      {"SRV1:D:\\DATA", "", "SRV1:D:\\DATA\\System.fdb"},
      {"SRV1:D:\\DATA", "SRV2", "SRV2:D:\\DATA\\System.fdb"},
      {"SRV1:/data", "", "SRV1:/data/System.fdb"},
      {"SRV1:/data/\r\nsecond line", "", "SRV1:/data/System.fdb"},
      {"/srv/brul", "", "/srv/brul/System.fdb"},
      {"/srv/brul", "SRV3", "SRV3:/srv/brul/System.fdb"},
      {"", "", ""},
      {nullptr, "SRV2", ""},
  };
  for (const Case& c : cases) {
    // A new folder for each row, so the row without a file cannot pick up the DBPath.txt of the
    // row before.
    std::string folder = testing_support::MakeTempFolder();
    if (c.dbpath) WriteFile(folder + "/DBPath.txt", c.dbpath);
    TSysDBObj obj;
    obj.BaseFolder = folder + "/";
    obj.ServerName = c.serverName;
    EXPECT_EQ(obj.GetSystemDBPath(), c.expected) << (c.dbpath ? c.dbpath : "(no file)") << " / " << c.serverName;
    fs::remove_all(folder);
  }
}

// Qualifying puts this computer's name before a path without a server and upper-cases a given
// server, leaving the path's case alone. The "C:" of a drive is not taken for a server.
TEST(SysDBPaths, QualifyingAndComparingLocations) {
  std::string host = LocalComputerName();
  EXPECT_EQ(TSysDBObj::QualifyDatabasePath("C:\\DATA\\X.FDB"), host + ":C:\\DATA\\X.FDB");
  EXPECT_EQ(TSysDBObj::QualifyDatabasePath("/data/x.fdb"), host + ":/data/x.fdb");
  EXPECT_EQ(TSysDBObj::QualifyDatabasePath("srv1:C:\\DATA\\X.FDB"), "SRV1:C:\\DATA\\X.FDB");
  EXPECT_EQ(TSysDBObj::QualifyDatabasePath("srv1:/data/x.fdb"), "SRV1:/data/x.fdb");

  TSysDBObj obj;
  // Makes SRV1 the configured server, which a location without a server part is then taken to lie
  // on.
  obj.SetSystemDBPath("SRV1:/data/System.fdb");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"/data/x.fdb", "SRV1:/data/x.fdb", true},  // no server part: the System database's server
      {"srv1:/DATA/X.FDB", "SRV1:/data/x.fdb", true},
      {"SRV2:/data/x.fdb", "SRV1:/data/x.fdb", false},
      {"/data/y.fdb", "/data/x.fdb", false},
  };
  for (const Case& c : cases) EXPECT_EQ(obj.SameDatabaseLocation(c.a, c.b), c.same) << c.a << " / " << c.b;

  // With a local System database the configured server is this computer, so no server part,
  // "localhost" and the network name all mean the same place.
  TSysDBObj local;
  local.SetSystemDBPath("/data/System.fdb");
  EXPECT_TRUE(local.SameDatabaseLocation("/data/x.fdb", host + ":/data/x.fdb"));
  EXPECT_TRUE(local.SameDatabaseLocation("localhost:/data/x.fdb", "/data/x.fdb"));
}

// Three spellings of the same folder, all of which must open with the embedded engine. The
// reported path keeps the spelling from the file. Once connected, neither a second connection nor
// another path is accepted.
TEST_F(SysDBObj, EmbeddedDBPathOpensTheLocalFile) {
  for (std::string line : {Dbs().Folder(), LocalComputerName() + ":" + Dbs().Folder(), "localhost:" + Dbs().Folder()}) {
    WriteFile(Dbs().Folder() + "/DBPath.txt", line + "\n");
    TSysDBObj obj;
    obj.BaseFolder = Dbs().Folder() + "/";
    ASSERT_TRUE(obj.ConnectSystemDB({}, false)) << line;
    EXPECT_EQ(obj.GetSystemDBPath(), line + "/System.fdb");
    EXPECT_FALSE(obj.SystemDatabase()->IsRemote());
    EXPECT_TRUE(obj.IsCurrentSysDBBuild());
    EXPECT_THROW(obj.ConnectSystemDB({}, false), base::Exception);
    EXPECT_THROW(obj.SetSystemDBPath("/elsewhere/System.fdb"), base::Exception);
  }
}

// Having neither a server nor a path raises an exception, whereas a server without a path counts
// as a failed connection: a message box and false.
TEST_F(SysDBObj, FailedConnectionShowsTheMessageAndMayBeRepeated) {
  ErrorBoxes boxes;
  TSysDBObj obj;
  obj.BaseFolder = Dbs().Folder() + "/";  // no DBPath.txt there
  EXPECT_THROW(obj.ConnectSystemDB({}, true), base::Exception);  // neither a server nor a path

  obj.ServerName = "SRV1";
  EXPECT_FALSE(obj.ConnectSystemDB({}, true));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], TSysDBObj::ConnectionMessage("Database path not specified"));
  EXPECT_NE(boxes.shown[0].find("Possible causes include:\r\n    1. Windows file permissions\r\n"), std::string::npos);
  EXPECT_NE(boxes.shown[0].find("ticket.\r\n\r\nActual Error:\r\nDatabase path not specified"), std::string::npos);

  EXPECT_FALSE(obj.ConnectSystemDB(Dbs().Folder() + "/missing.fdb", false));  // silent
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_FALSE(obj.Connected());
  // Earlier failures leave the object usable, and a successful connection adds no box.
  EXPECT_TRUE(obj.ConnectSystemDB(Dbs().SystemPath(), true));
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(SysDBObj, GuardsStopQuestionsBeforeTheirConnection) {
  TSysDBObj obj;
  try {
    obj.GetSysDBBuildNo();
    FAIL();
  } catch (const base::Exception& e) {
    // The text is compared whole, so a change to a guard's wording or to the entry point name it
    // receives shows up here.
    EXPECT_STREQ(e.what(), "TSysDBObj failed system database connection validation.GetSysDBBuildNo");
  }
  ASSERT_TRUE(obj.ConnectSystemDB(Dbs().SystemPath(), false));
  try {
    obj.GetFingerPrint();
    FAIL();
  } catch (const base::Exception& e) {
    EXPECT_STREQ(e.what(), "TSysDBObj failed main database connection validation.  Entry Point: GetFingerPrint");
  }
  EXPECT_THROW(obj.GetDBRegID(), base::Exception);  // no fingerprint yet
  // AssignMainDatabase takes a database that is already open, and ConnectMainDatabase refuses one
  // that is. A second assignment is refused as well, even of the same database.
  db::TDatabase closed("CLOSED");
  closed.Location = Dbs().CompanyPath();
  EXPECT_THROW(obj.AssignMainDatabase(closed), base::Exception);
  EXPECT_THROW(obj.ConnectMainDatabase(Company()), base::Exception);  // already open
  EXPECT_TRUE(obj.AssignMainDatabase(Company()));
  EXPECT_THROW(obj.AssignMainDatabase(Company()), base::Exception);
  // The two calls run from left to right, so b is the number drawn after a.
  double a = obj.GetNextRefNo(), b = obj.GetNextRefNo();
  EXPECT_EQ(b, a + 1);
}

// Build numbers are compared as text, not as values: "9.0" is not "9". A SETUP table without rows
// gives an empty build number instead of an error.
TEST_F(SysDBObj, BuildNumberMustBeExactlyTheCurrentOne) {
  auto obj = Connected(nullptr);
  for (auto [stored, current] : std::vector<std::pair<std::string, bool>>{{"9", true}, {"9.0", false}, {"", false}}) {
    System().Execute("UPDATE SETUP SET BUILDNO = ?", {stored});
    EXPECT_EQ(obj->IsCurrentSysDBBuild(), current) << stored;
  }
  System().Execute("DELETE FROM SETUP");
  EXPECT_EQ(obj->GetSysDBBuildNo(), "");
}

TEST_F(SysDBObj, CompanyDatabaseIsRegisteredOnceByFingerprint) {
  // With no fingerprint in SETUP the first GetFingerPrint has to assign one; the second call must
  // return the same.
  Company().Execute("UPDATE SETUP SET COMPANY = 'Acme', FINGERPRINT = NULL");
  auto obj = Connected(&Company());
  int32_t fp = obj->GetFingerPrint();
  EXPECT_GT(fp, 0);
  EXPECT_EQ(obj->GetFingerPrint(), fp);
  // Needs the fingerprint from the calls above, by which the DBREG row is found.
  double id = obj->GetDBRegID();
  EXPECT_EQ(DbRegRows(), 1);
  db::TQuery q;
  q.SetDatabase(&System());
  q.SQL.SetText("SELECT DBREG_FINGERPRINT, DBREG_LOCATION, DBREG_BLOCKLOGIN, DBREG_COMPANY FROM DBREG");
  q.Open();
  EXPECT_EQ(q.FieldByName("DBREG_FINGERPRINT").AsInteger(), fp);
  EXPECT_EQ(q.FieldByName("DBREG_LOCATION").AsString(), Dbs().CompanyPath());
  EXPECT_EQ(q.FieldByName("DBREG_BLOCKLOGIN").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("DBREG_COMPANY").AsString(), "Acme");
  // Closed so that the Open further down runs the query again and sees the refreshed company name.
  q.Close();

  // The next run finds the same row and refreshes the company name.
  Company().Execute("UPDATE SETUP SET COMPANY = 'Acme Ltd'");
  auto again = Connected(&Company());
  EXPECT_EQ(again->GetFingerPrint(), fp);
  EXPECT_EQ(again->GetDBRegID(), id);
  EXPECT_EQ(DbRegRows(), 1);
  q.Open();
  EXPECT_EQ(q.FieldByName("DBREG_COMPANY").AsString(), "Acme Ltd");
}

TEST_F(SysDBObj, CopyOfARegisteredDatabaseGetsItsOwnRowWhileTheOriginalIsReachable) {
  auto original = Connected(&Company());
  int32_t fp = original->GetFingerPrint();
  double originalId = original->GetDBRegID();

  std::string copyPath = Dbs().Folder() + "/copy.fdb";
  // The company database is closed while its file is copied, so that the copy is a complete
  // database. It carries the original's fingerprint with it.
  Company().Close();
  fs::copy_file(Dbs().CompanyPath(), copyPath);
  Company().Open();
  db::TDatabase copy("COPYDB");
  copy.Location = copyPath;
  copy.Open();
  auto second = Connected(&copy);
  // Two databases now share a fingerprint, and the location registered for it still opens. The
  // newcomer is therefore a copy and gets a new fingerprint and its own row.
  int32_t copyFp = second->GetFingerPrint();
  EXPECT_NE(copyFp, fp);
  EXPECT_NE(second->GetDBRegID(), originalId);
  EXPECT_EQ(DbRegRows(), 2);
}

TEST_F(SysDBObj, MovedDatabaseTakesOverItsRowWhenTheOldPlaceIsGone) {
  auto original = Connected(&Company());
  int32_t fp = original->GetFingerPrint();
  double id = original->GetDBRegID();
  // Stages the move from the other side: the database stays put and its row is pointed at a file
  // that does not exist. As the old place cannot be opened, the row is taken over and its location
  // rewritten, with fingerprint and number unchanged.
  System().Execute("UPDATE DBREG SET DBREG_LOCATION = ?", {std::string(Dbs().Folder() + "/gone.fdb")});

  auto moved = Connected(&Company());
  EXPECT_EQ(moved->GetFingerPrint(), fp);
  EXPECT_EQ(moved->GetDBRegID(), id);
  EXPECT_EQ(DbRegRows(), 1);
  db::TQuery q;
  q.SetDatabase(&System());
  q.SQL.SetText("SELECT DBREG_LOCATION FROM DBREG");
  q.Open();
  EXPECT_EQ(q.FieldByName("DBREG_LOCATION").AsString(), Dbs().CompanyPath());
}

TEST_F(SysDBObj, ServerCredentialsGoOnlyToTheConfiguredServer) {
  ListeningPort foreign;
  auto obj = Connected(&Company());
  // The refusal must come before any network traffic, so the port is checked as well as the
  // result.
  EXPECT_FALSE(obj->CanConnectToServer(foreign.Server() + ":/data/x.fdb"));
  EXPECT_FALSE(foreign.WasContacted());
  EXPECT_TRUE(obj->CanConnectToServer(Dbs().SystemPath()));

  // A DBREG row naming a foreign server with this database's fingerprint: the old place is looked for on the
  // configured server (here this computer), never on the server the row names.
  Company().Execute("UPDATE SETUP SET FINGERPRINT = 4242");
  // Apart from its server, the row's location is the System database's path, which does open on
  // this computer. That makes the old place reachable, so a new fingerprint is assigned and a
  // second row added.
  System().Execute("INSERT INTO DBREG (DBREG_FINGERPRINT, DBREG_LOCATION) VALUES (4242, ?)",
                   {std::string(foreign.Server() + ":" + Dbs().SystemPath())});
  EXPECT_NE(obj->GetFingerPrint(), 4242);  // the row's path exists here: this database is a copy
  EXPECT_FALSE(foreign.WasContacted());
  EXPECT_EQ(DbRegRows(), 2);
}

// Opened through the alias VRDBDEMO, the database must report 0 in spite of the 77 written to its
// SETUP. Asking for a new fingerprint gives 0 too.
TEST_F(SysDBObj, DemoDatabaseAlwaysHasFingerprintZero) {
  AddAlias("VRDBDEMO", Dbs().CompanyPath());
  Company().Execute("UPDATE SETUP SET FINGERPRINT = 77");
  db::TDatabase demo("JOBDATA2DEMO");
  demo.AliasName = "VRDBDEMO";
  demo.Open();
  auto obj = Connected(&demo);
  EXPECT_EQ(obj->AssignNewFingerprint(), 0);
  TSysDBObj fresh;
  ASSERT_TRUE(fresh.ConnectSystemDB(Dbs().SystemPath(), false));
  fresh.AssignMainDatabase(demo);
  EXPECT_EQ(fresh.GetFingerPrint(), 0);
}

// Locked works from the alias alone, so no main database is assigned. The alias's path is matched
// with the row's location, where a missing server part, "localhost" and this computer's name are
// equal; another server or another file does not lock LIVE, nor does a block value of 0.
TEST_F(SysDBObj, LoginBlockAppliesToTheDatabaseItNames) {
  AddAlias("LIVE", Dbs().CompanyPath());
  AddAlias("OTHER", Dbs().Folder() + "/other.fdb");
  auto obj = Connected(nullptr);
  struct Case {
    std::string rowLocation;
    int block;
    bool liveLocked;
  } cases[] = {
      {Dbs().CompanyPath(), 1, true},  // as the registration writes it: the path alone
      {LocalComputerName() + ":" + Dbs().CompanyPath(), 1, true},
      {"localhost:" + Dbs().CompanyPath(), 1, true},
      {Dbs().CompanyPath(), 0, false},
      {"OTHERSRV:" + Dbs().CompanyPath(), 1, false},
      {Dbs().Folder() + "/other.fdb", 1, false},
  };
  for (const Case& c : cases) {
    // One row at a time, so the answer can come from no other.
    System().Execute("DELETE FROM DBREG");
    System().Execute("INSERT INTO DBREG (DBREG_FINGERPRINT, DBREG_LOCATION, DBREG_BLOCKLOGIN) VALUES (1, ?, ?)",
                     {c.rowLocation, c.block});
    EXPECT_EQ(obj->Locked("LIVE"), c.liveLocked) << c.rowLocation << " " << c.block;
  }
}

// The fingerprint is read first, as GetDBRegID depends on it, and the row is removed afterwards.
// The failure is not remembered: once a row with that fingerprint exists, the same object finds
// its number, 55.
TEST_F(SysDBObj, UnregisteredCompanyDatabaseIsAnErrorNotIdZero) {
  auto obj = Connected(&Company());
  obj->GetFingerPrint();
  System().Execute("DELETE FROM DBREG");
  EXPECT_THROW(obj->GetDBRegID(), EVyxError);
  System().Execute("INSERT INTO DBREG (DBREG_ID, DBREG_FINGERPRINT) VALUES (55, ?)", {obj->Fingerprint()});
  EXPECT_EQ(obj->GetDBRegID(), 55);
}

// The walk is refused before the system connection is made. On an empty register it ends at once
// with -1 and leaves all three outputs untouched.
TEST_F(SysDBObj, TheRegisterWalkReturnsEachRowOnceThenMinusOne) {
  TSysDBObj obj;
  std::string location = "unchanged", company = "unchanged";
  double id = -5;
  EXPECT_THROW(obj.LoopDBReg(-1, location, id, company), base::Exception);
  ASSERT_TRUE(obj.ConnectSystemDB(Dbs().SystemPath(), false));
  EXPECT_EQ(obj.LoopDBReg(-1, location, id, company), -1);
  EXPECT_EQ(location + company + std::to_string(static_cast<int>(id)), "unchangedunchanged-5");
  System().ExecuteImmediate("INSERT INTO DBREG (DBREG_ID, DBREG_LOCATION, DBREG_COMPANY) VALUES (7, 'PC1:/d/a.fdb', 'A')");
  System().ExecuteImmediate("INSERT INTO DBREG (DBREG_ID, DBREG_LOCATION, DBREG_COMPANY) VALUES (8, '/d/b.fdb', '')");
  std::vector<std::string> rows;
  std::vector<int> indexes;
  // With a server name set, "PC1:/d/a.fdb" comes back as "HERE:/d/a.fdb", and "/d/b.fdb" gains the
  // same server.
  obj.ServerName = "HERE";
  // Each call is given the index the previous one returned; -1 both starts the walk and ends it.
  for (int index = obj.LoopDBReg(-1, location, id, company); index != -1;
       index = obj.LoopDBReg(index, location, id, company)) {
    indexes.push_back(index);
    rows.push_back(location + " " + std::to_string(static_cast<int>(id)) + " " + company);
  }
  // The order of the rows is not promised, so they are sorted before comparing; the indexes must
  // still run 0, 1.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(indexes, (std::vector<int>{0, 1}));
  EXPECT_EQ(rows, (std::vector<std::string>{"HERE:/d/a.fdb 7 A", "HERE:/d/b.fdb 8 "}));
  // Without a server name the location comes back as stored. Either row may be the first, hence
  // the two accepted values.
  obj.ServerName.clear();
  EXPECT_EQ(obj.LoopDBReg(-1, location, id, company), 0);
  EXPECT_TRUE(location == "PC1:/d/a.fdb" || location == "/d/b.fdb") << location;
}

}  // namespace
