/*
 * Writes small update scripts, loads them into the tag manager and runs them on a test database,
 * then checks the inserted rows, the stored build, the log and the callbacks. Loading turns the
 * text into tags that hold blocks of SQL; updating runs the tags whose version lies above the
 * given build, together with the ALL tags. The build passed in is only the starting point: SETUP
 * holds 769 until an update stores a new version. The last fixture checks the rounding and
 * comparing procedures of the database directly.
 */
#include "apps/bruldbupd/sql_tags.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/bruldbupd/tests/upgrade_test_host.h"
#include "platform/base/exception.h"
#include "testing/ui/ui_script.h"

// Given by the build (brul_build_paths).
extern const char* const BRUL_DBUPD_SCRIPT_DIR;

namespace {

using dbupd::TSQLTagMgr;

// The callbacks add to events and errors, and the update adds to log. All three keep growing over
// several updates in one test, so a test that wants only the later entries clears them first.
class SqlTags : public dbupd_testing::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    Exec("CREATE TABLE T_RUN (N VARCHAR(40))");
  }
  // A script file of the lines, loaded into the manager; steps are recorded as "PRE 701".
  void Load(const std::vector<std::string>& lines) {
    path_ = Dbs().Folder() + "/DBUpdate.txt";
    // Binary mode writes the CR LF line ends exactly as given, on each platform.
    std::ofstream out(path_, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
    // Closing flushes the buffered lines; without it the manager could read a file that is cut
    // short.
    out.close();
    mgr.LoadFromFile(path_);
    mgr.Host = &Host();
    // The step result is false only when phase and version match failingStep, for example "POST
    // 701". The name is looked up at the time of the call, so a test may set it after Load.
    mgr.OnCodeStep = [this](const std::string& phase, const std::string& version, bool) {
      events.push_back(phase + " " + version);
      return !failingStep.empty() && failingStep == phase + " " + version ? false : true;
    };
    mgr.OnTagStart = [this](const std::string& name) { events.push_back(name); };
    mgr.OnError = [this](const std::string& name) { errors.push_back(name); };
  }
  bool Update(int build) { return mgr.UpdateDatabase(build, &Company(), &log); }
  // Returns the message of a failed load, or an empty string when the script was accepted. A bad
  // line that slips through therefore shows up as a mismatch with the expected message.
  std::string LoadError(const std::vector<std::string>& lines) {
    try {
      Load(lines);
    } catch (const base::Exception& e) {
      return e.what();
    }
    return {};
  }
  std::string BuildNo() { return Text("SELECT BUILDNO FROM SETUP"); }
  std::vector<std::string> Run() { return Column("SELECT N FROM T_RUN"); }

  TSQLTagMgr mgr;
  std::string path_, failingStep;
  std::vector<std::string> events, errors, log;
};

TEST_F(SqlTags, AnEmptyScriptKeepsTheBuildAndSucceeds) {
  // Even without a tag the update succeeds. The build stays 769 although 700 was passed, because
  // there is no version to store.
  Load({});
  EXPECT_TRUE(mgr.Tags.empty());
  EXPECT_EQ(mgr.CountSteps(0), 0);
  EXPECT_TRUE(Update(700));
  EXPECT_EQ(mgr.ErrorCount, 0);
  EXPECT_EQ(BuildNo(), "769");
  EXPECT_TRUE(events.empty());
}

TEST_F(SqlTags, AllTagsRunEveryTimeAndSetNoVersion) {
  Load({"--TAG NAME=Always DBVER=ALL", "INSERT INTO T_RUN VALUES ('all');"});
  EXPECT_TRUE(Update(700));
  EXPECT_TRUE(Update(769));
  EXPECT_EQ(Run(), (std::vector<std::string>{"all", "all"}));
  EXPECT_EQ(BuildNo(), "769");
  EXPECT_EQ(events, (std::vector<std::string>{"Always", "Always"}));
}

TEST_F(SqlTags, VersionsRunInOrderWithTheirStepsAndTheLastBecomesTheBuild) {
  // The tag b701 has no DBVER of its own and takes 701 from the tag before it, so both belong to
  // one version.
  Load({"--TAG DBVER=699 NAME=a699", "INSERT INTO T_RUN VALUES ('699');",
        "--TAG DBVER=701 NAME=a701", "INSERT INTO T_RUN VALUES ('701a');",
        "--TAG NAME=b701", "INSERT INTO T_RUN VALUES ('701b');",
        "--TAG DBVER=702 NAME=a702", "INSERT INTO T_RUN VALUES ('702');",
        "--TAG DBVER=ALL NAME=all", "INSERT INTO T_RUN VALUES ('all');"});
  // Each tag holds one block. Above 700 these are a701, b701, a702 and all, which makes 4;
  // starting at 698 adds a699 and makes 5.
  EXPECT_EQ(mgr.CountSteps(700), 4);
  EXPECT_EQ(mgr.CountSteps(698), 5);
  EXPECT_TRUE(Update(700));
  // The PRE step comes once before the first tag of a version and the POST step once after its
  // last, not around each tag. The ALL tag has neither.
  EXPECT_EQ(events, (std::vector<std::string>{"PRE 701", "a701", "b701", "POST 701", "PRE 702", "a702", "POST 702",
                                              "all"}));
  EXPECT_EQ(Run(), (std::vector<std::string>{"701a", "701b", "702", "all"}));
  EXPECT_EQ(BuildNo(), "702");
  EXPECT_EQ(log, (std::vector<std::string>{"DBVer: 701", "  a701...", "  b701...", "DBVer: 702", "  a702...",
                                           "DBVer: ALL", "  all...", "Updating database version to 702"}));
  // At its own build only the ALL tag runs: no step, no version update.
  events.clear();
  log.clear();
  EXPECT_TRUE(Update(702));
  EXPECT_EQ(events, (std::vector<std::string>{"all"}));
  EXPECT_EQ(log, (std::vector<std::string>{"DBVer: ALL", "  all..."}));
}

TEST_F(SqlTags, ItemsApplyInTheOrderOfTheLine) {
  // On the second line NAME comes first and opens a tag that still has version 701; DBVER=702 then
  // opens another, which gets the default name. "Two words" is thus left with no block. On the
  // third line DBVER comes first, so the name goes to the new tag. The fourth line repeats version
  // 703 and adds its block to the tag already open.
  Load({"--TAG DBVER=701 NAME=First", "INSERT INTO T_RUN VALUES ('1');",
        "--TAG NAME='Two words' DBVER=702", "INSERT INTO T_RUN VALUES ('2');",
        "--tag dbver=703 name='Three words' commit=false ignore_errors=true", "INSERT INTO T_RUN VALUES ('3');",
        "--TAG DBVER=703", "INSERT INTO T_RUN VALUES ('3b');"});
  ASSERT_EQ(mgr.Tags.size(), 4u);
  auto tag = [&](size_t i) {
    const auto& t = *mgr.Tags[i];
    return t.Name + "|" + t.DBVer + "|" + std::to_string(t.BlockCount()) + "|" + (t.Commit ? "C" : "-") +
           (t.IgnoreErrors ? "I" : "-");
  };
  EXPECT_EQ(tag(0), "First|701|1|C-");
  EXPECT_EQ(tag(1), "Two words|701|0|C-");
  EXPECT_EQ(tag(2), "Database Update|702|1|C-");
  EXPECT_EQ(tag(3), "Three words|703|2|-I");
}

TEST_F(SqlTags, BadTagLinesFailTheLoad) {
  // Each script has one bad item: a version that is no number, a switch that is neither TRUE nor
  // FALSE (twice), a quote left open, and an unknown key. All of them must end in the same
  // message, which names the file.
  const std::vector<std::vector<std::string>> scripts = {
      {"--tag dbver=abc", "SELECT 1 FROM RDB$DATABASE;"},
      {"--TAG COMMIT=YES", "SELECT 1 FROM RDB$DATABASE;"},
      {"--TAG IGNORE_ERRORS=1", "SELECT 1 FROM RDB$DATABASE;"},
      {"--TAG NAME='open", "SELECT 1 FROM RDB$DATABASE;"},
      {"--TAG COLOUR=blue", "SELECT 1 FROM RDB$DATABASE;"},
  };
  for (const auto& script : scripts) {
    // One manager serves all scripts, so tags left from the script before are dropped first.
    mgr.Tags.clear();
    EXPECT_EQ(LoadError(script), "Failed to load Database Update file \"" + Dbs().Folder() + "/DBUpdate.txt\"")
        << script[0];
  }
  TSQLTagMgr missing;
  EXPECT_THROW(missing.LoadFromFile(Dbs().Folder() + "/none.txt"), base::Exception);
}

// Each item of a tag line upper-cased the rest of the line (20,000 items took 6.4 s); the items are read
// from left to right once, in letter case as written.
TEST(SqlTagLines, ManyItemsOnOneLineAreReadInLinearTime) {
  const std::string folder = testing_support::MakeTempFolder("brul-sql-tags");
  const std::string path = folder + "/DBUpdate.txt";
  {
    // The inner block destroys the stream, which writes out the whole line before the manager
    // opens the file.
    std::ofstream out(path, std::ios::binary);
    out << "--TAG";
    // The version alternates between ALL for even i and 7 for odd i, so each DBVER item is a real
    // change and has to open a tag.
    for (int i = 0; i < 60000; ++i) out << " name=n" << i << (i % 2 ? " DBVER=7" : " dbver=all") << " Commit=false";
    out << "\r\nSELECT 1 FROM RDB$DATABASE;\r\n";
  }
  TSQLTagMgr mgr;
  mgr.LoadFromFile(path);
  std::filesystem::remove_all(folder);
  // After the first two items, each change of DBVER starts a tag that the next NAME names.
  ASSERT_EQ(mgr.Tags.size(), 60001u);
  // Tag 59999 carries the name n59999 but the version written just before that name, at i = 59998,
  // which is even and so ALL. The closing DBVER=7 then opens tag 60000, which alone receives the
  // statement.
  EXPECT_EQ(mgr.Tags[59999]->Name, "n59999");
  EXPECT_EQ(mgr.Tags[59999]->DBVer, "ALL");
  EXPECT_EQ(mgr.Tags.back()->DBVer, "7");
  EXPECT_FALSE(mgr.Tags.back()->Commit);
  EXPECT_EQ(mgr.Tags.back()->BlockCount(), 1);
}

TEST_F(SqlTags, TheTextReachesTheServerAsTheFormatSays) {
  // The script makes three blocks: the first INSERT with its comment line, the procedure, and the
  // INSERT that calls it. While the terminator is ^ the semicolons of the body end nothing. The
  // SET TERM lines are not blocks themselves, and the last INSERT has no terminator, so it is not
  // run.
  Load({"--TAG DBVER=701", "-- TAG a comment line is sent with its block",
        "INSERT INTO T_RUN VALUES ('He said \"x\"');", "SET TERM ^ ;", "CREATE PROCEDURE T_PROC RETURNS (R INTEGER)",
        "AS", "BEGIN", "  R = 7;", "  SUSPEND;", "END", "^", "SET TERM ; ^",
        "INSERT INTO T_RUN SELECT CAST(R AS VARCHAR(40)) FROM T_PROC;", "INSERT INTO T_RUN VALUES ('never')"});
  ASSERT_EQ(mgr.Tags.size(), 1u);
  EXPECT_EQ(mgr.Tags[0]->BlockCount(), 3);
  EXPECT_EQ(mgr.Tags[0]->Blocks[0]->Text(),
            "-- TAG a comment line is sent with its block\nINSERT INTO T_RUN VALUES ('He said \"x\"');\n");
  EXPECT_TRUE(Update(700)) << ::testing::PrintToString(log);
  EXPECT_EQ(Run(), (std::vector<std::string>{"He said \"x\"", "7"}));
}

// A procedure re-created by a script keeps its text as written, the double quotes of its comments too.
TEST_F(SqlTags, AProcedureKeepsItsTextCharacterForCharacter) {
  const std::vector<std::string> body = {"AS", "  -- the \"Don't post\" mark, as the lists show it", "BEGIN",
                                         "  R = 'T'; /* \"T\" or \"F\" */", "  SUSPEND;", "END"};
  // The body contains semicolons, so the terminator has to be changed around it for the procedure
  // to arrive as one block.
  std::vector<std::string> script = {"--TAG DBVER=ALL", "SET TERM ^ ;",
                                     "CREATE OR ALTER PROCEDURE T_QUOTED RETURNS (R CHAR(1))"};
  script.insert(script.end(), body.begin(), body.end());
  script.push_back("^");
  script.push_back("SET TERM ; ^");
  Load(script);
  EXPECT_TRUE(Update(700)) << ::testing::PrintToString(log);
  // The same statement sent as it stands, as the schema scripts make the template's procedures.
  std::string direct = "CREATE PROCEDURE T_DIRECT RETURNS (R CHAR(1))";
  // These lines are joined with a plain line feed while the script file has CR LF. Equal sources
  // therefore also show that the manager joins the lines of a block with a line feed.
  for (const std::string& line : body) direct += "\n" + line;
  Exec(direct);
  const std::string source = "SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ";
  // Firebird stores the procedure body apart from its name, so the two sources can be compared
  // although the procedures are named differently.
  EXPECT_EQ(Text(source + "'T_QUOTED'"), Text(source + "'T_DIRECT'"));
  // Guards against two empty or equally altered sources passing the comparison above.
  EXPECT_NE(Text(source + "'T_QUOTED'").find("-- the \"Don't post\" mark"), std::string::npos);
}

// A column whose name begins with TERM after SET is an update, not a change of terminator.
TEST_F(SqlTags, AnUpdateSettingATermColumnKeepsTheTerminator) {
  Exec("ALTER TABLE T_RUN ADD TERMID INTEGER");
  // The blocks are the two INSERTs, the UPDATE and the EXECUTE BLOCK, four in all. The indented
  // SET TERM must still count as a change of terminator. The literals "  INSERT INTO " and
  // "T_RUN..." have no comma between them and form one script line.
  Load({"--TAG DBVER=701", "INSERT INTO T_RUN (N) VALUES ('a');", "UPDATE T_RUN SET TERMID = 1;",
        "INSERT INTO T_RUN (N, TERMID) VALUES ('b', 2);", "  SET TERM ^ ;", "EXECUTE BLOCK AS BEGIN", "  INSERT INTO "
        "T_RUN (N) VALUES ('c');", "END", "^", "SET TERM ; ^"});
  ASSERT_EQ(mgr.Tags.size(), 1u);
  EXPECT_EQ(mgr.Tags[0]->BlockCount(), 4);
  EXPECT_TRUE(Update(700)) << ::testing::PrintToString(log);
  // The UPDATE runs when only row a exists, so a gets 1, b brings its own 2, and c has a null
  // TERMID that COALESCE shows as 0.
  EXPECT_EQ(Column("SELECT N || '/' || COALESCE(TERMID, 0) FROM T_RUN ORDER BY N"),
            (std::vector<std::string>{"a/1", "b/2", "c/0"}));
}

TEST_F(SqlTags, AnIgnoredFailureLeavesNoTraceAndTheNextBlockRuns) {
  // The tag has no NAME, so the log shows the default one. The ignored failure adds no log line
  // and no error count, and version 701 is still stored.
  Load({"--TAG DBVER=701 IGNORE_ERRORS=TRUE COMMIT=TRUE", "INSERT INTO NO_SUCH_TABLE VALUES (1);",
        "INSERT INTO T_RUN VALUES ('next');"});
  EXPECT_TRUE(Update(700));
  EXPECT_EQ(Run(), (std::vector<std::string>{"next"}));
  EXPECT_EQ(log, (std::vector<std::string>{"DBVer: 701", "  Database Update...", "Updating database version to 701"}));
  EXPECT_EQ(mgr.ErrorCount, 0);
}

TEST_F(SqlTags, AFailingBlockEndsTheUpdateWithoutPostStepOrVersion) {
  // Blocks are committed one by one by default, so 'first' stays in the table after the second
  // block fails. The third block and the whole of version 702 are not reached.
  Load({"--TAG DBVER=701 NAME=Broken", "INSERT INTO T_RUN VALUES ('first');", "INSERT INTO NO_SUCH_TABLE VALUES (1);",
        "INSERT INTO T_RUN VALUES ('third');", "--TAG DBVER=702", "INSERT INTO T_RUN VALUES ('702');"});
  EXPECT_FALSE(Update(700));
  EXPECT_EQ(mgr.ErrorCount, 1);
  EXPECT_EQ(errors, (std::vector<std::string>{"Broken"}));
  EXPECT_EQ(events, (std::vector<std::string>{"PRE 701", "Broken"}));
  EXPECT_EQ(Run(), (std::vector<std::string>{"first"}));
  EXPECT_EQ(BuildNo(), "769");
  ASSERT_GE(log.size(), 4u);
  // Entries 0 and 1 are the version and the tag name, so the error starts at index 2. Statements
  // are counted from 1 within the tag.
  EXPECT_EQ(log[2], "    Error in statement #2:");
  // A search with rfind from position 0 finds the six blanks only at the start of the line, so
  // this checks the indent of each line of the server's message.
  for (size_t i = 3; i < log.size(); ++i) EXPECT_EQ(log[i].rfind("      ", 0), 0u) << log[i];
  EXPECT_NE(log.back().find("NO_SUCH_TABLE"), std::string::npos) << ::testing::PrintToString(log);
}

TEST_F(SqlTags, AFalseCodeStepIsLoggedAndFailsTheUpdate) {
  Load({"--TAG DBVER=701 NAME=Steps", "INSERT INTO T_RUN VALUES ('701');"});
  // The POST step runs after the SQL of its version, so the row is already in the table when the
  // step fails; only the stored build is held back.
  failingStep = "POST 701";
  EXPECT_FALSE(Update(700));
  EXPECT_EQ(Run(), (std::vector<std::string>{"701"}));
  EXPECT_EQ(BuildNo(), "769");
  EXPECT_EQ(log.back(), "    Error: 701: Post-SQL external code returned FALSE.");
  EXPECT_EQ(errors, (std::vector<std::string>{"Steps"}));
}

TEST_F(SqlTags, WithoutADatabaseARunTextFails) {
  Load({});
  try {
    mgr.ExecSQL(nullptr, "COMMIT;");
    FAIL();
  } catch (const base::Exception& e) {
    EXPECT_STREQ(e.what(), "TSQLTagMgr.ExecSQL error, Database object not initialized");
  }
}

// The scripts the build ships: on a new database only their ALL tag runs, re-creating the procedures,
// triggers and views the schema made, without changing the build.
TEST_F(SqlTags, TheShippedScriptsRunOnANewDatabase) {
  TSQLTagMgr company;
  company.LoadFromFile(std::string(BRUL_DBUPD_SCRIPT_DIR) + "/DBUpdate.txt");
  company.Host = &Host();
  ASSERT_FALSE(company.Tags.empty());
  EXPECT_EQ(company.Tags.back()->DBVer, "ALL");
  int all = 0;
  for (const auto& tag : company.Tags)
    if (tag->IsAll()) all += tag->BlockCount();
  // The count above build 769 equals the blocks of the ALL tags, which means that no shipped tag
  // has a version higher than 769.
  EXPECT_EQ(company.CountSteps(769), all);
  // Keeps the test from passing on a script that is nearly empty.
  EXPECT_GT(all, 100);
  company.OnTagStart = [this](const std::string& name) { events.push_back(name); };
  EXPECT_TRUE(company.UpdateDatabase(769, &Company(), &log)) << ::testing::PrintToString(log);
  EXPECT_EQ(company.ErrorCount, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"Procedures, triggers and views"}));
  EXPECT_EQ(BuildNo(), "769");
  EXPECT_EQ(Text("SELECT D_RESULT FROM ROUND_NUM(2.5, 0)"), "3");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'PORECS_LEDGERTRANS'"), "1");

  // The system script runs through its own manager and a host on the system database. The host is
  // declared before the manager that points to it, so it is destroyed after it.
  dbupd_testing::TTestHost systemHost(System(), Dbs().SystemPath());
  TSQLTagMgr system;
  system.IsSystem = true;
  system.LoadFromFile(std::string(BRUL_DBUPD_SCRIPT_DIR) + "/DBUpdateSystem.txt");
  system.Host = &systemHost;
  EXPECT_TRUE(system.UpdateDatabase(9, &System(), &log)) << ::testing::PrintToString(log);
  EXPECT_EQ(system.ErrorCount, 0);
}

// A note in a script is no statement: a block of comments alone is left out, where the server would refuse it
// and fail the update.
TEST_F(SqlTags, ABlockOfCommentsAloneIsNotRun) {
  // The two notes end with a semicolon, the first inside its comment and the second after it.
  // Neither may become a block, so only the INSERT is counted.
  Load({"--TAG DBVER=701 NAME=Notes", "-- what the next step is for;", "/* a longer note", "   over lines */;",
        "INSERT INTO T_RUN VALUES ('701');"});
  ASSERT_EQ(mgr.Tags.size(), 1u);
  EXPECT_EQ(mgr.Tags[0]->BlockCount(), 1);
  EXPECT_TRUE(Update(700)) << ::testing::PrintToString(log);
  EXPECT_EQ(mgr.ErrorCount, 0);
  EXPECT_EQ(Run(), (std::vector<std::string>{"701"}));
  EXPECT_EQ(BuildNo(), "701");
}

// Error returns the message of a failing query, or an empty string when the query succeeds.
// Searching an empty string finds nothing, so a call that should have been refused fails its
// check.
class RoundingProcedures : public dbupd_testing::UpdateTest {
 protected:
  std::string Error(const std::string& sql) {
    try {
      Text(sql);
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
};

TEST_F(RoundingProcedures, RoundNumRoundsHalfAwayFromZeroAndRefusesWhatItCannotDo) {
  // Each pair is an argument list and the expected text. A half moves away from zero, 2.5 to 3 and
  // -2.5 to -3; 1.005001 lies just above the half at two decimals and gives 1.01; a null value
  // counts as 0.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2.5, 0", "3"}, {"-2.5, 0", "-3"}, {"1.2345, 2", "1.23"}, {"NULL, 2", "0"}, {"1.005001, 2", "1.01"}};
  for (const auto& [args, expected] : cases)
    EXPECT_EQ(Text("SELECT D_RESULT FROM ROUND_NUM(" + args + ")"), expected) << args;
  EXPECT_NE(Error("SELECT D_RESULT FROM ROUND_NUM(1.5, -1)").find("EXCEPTION_ROUNDNUM"), std::string::npos);
  EXPECT_NE(Error("SELECT D_RESULT FROM ROUND_NUM(1e20, 2)").find("EXCEPTION_ROUNDNUM2"), std::string::npos);
}

TEST_F(RoundingProcedures, CompareDoublesKeepsItsResultsAndGuardsItsScale) {
  // At two decimals 1.004 and 1.001 count as equal, while 1.01 and 1.001 do not. A negative scale
  // is not refused outright: 7 against 7 gives 0 and 9 against 2 gives 1, but 1.5 against 1.2
  // raises COMPARE_SCALE below.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1.004, 1.001, 2", "0"}, {"NULL, 0, 2", "0"}, {"5, 3.5, 2", "1"},  {"3.5, 5, 2", "-1"},
      {"1.01, 1.001, 2", "1"},  {"7, 7, -1", "0"},   {"9, 2, -3", "1"}};
  for (const auto& [args, expected] : cases)
    EXPECT_EQ(Text("SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(" + args + ")"), expected) << args;
  EXPECT_NE(Error("SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(1.5, 1.2, -1)").find("COMPARE_SCALE"), std::string::npos);
  EXPECT_NE(Error("SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(1.5, 1.2, 19)").find("COMPARE_OVERFLOW"),
            std::string::npos);
}

}  // namespace
