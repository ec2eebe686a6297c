// The numbered update steps against the program's builds and the template's shape, and databases of an
// older shape brought up by them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "apps/bruldbupd/schema_shape.h"
#include "apps/bruldbupd/sql_tags.h"
#include "apps/bruldbupd/tests/old_shape.h"
#include "apps/bruldbupd/tests/upgrade_test_host.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"

// Given by the build (brul_build_paths).
extern const char* const BRUL_DBUPD_SCRIPT_DIR;
extern const char* const BRUL_DBUPD_SOURCE_SCRIPTS;
extern const char* const BRUL_DBUPD_SCRIPT_TOOL;

namespace {

namespace fs = std::filesystem;
using dbupd::TSQLTagMgr;

// The two folders are not interchangeable here: tag versions and the .shape files are read from
// kSources, while each run of the updater loads its script from kShipped, because only there does
// the ALL tag follow the numbered ones.
const std::string kSources = BRUL_DBUPD_SOURCE_SCRIPTS;  // the numbered tags and the recorded shapes
const std::string kShipped = BRUL_DBUPD_SCRIPT_DIR;      // the scripts with the generated ALL tag

// Each tag that is not ALL overwrites the result, so what comes back is the last such tag in the
// order of mgr.Tags, not the greatest number. Tags 768, 769, ALL give "769"; a script with no
// numbered tag gives an empty string, which then fails the comparison with the build.
std::string LastNumericVersion(const std::string& script) {
  TSQLTagMgr mgr;
  mgr.LoadFromFile(script);
  std::string last;
  for (const auto& tag : mgr.Tags)
    if (!tag->IsAll()) last = tag->DBVer;
  return last;
}

std::string ScalarOf(db::TDatabase& database, const std::string& sql) {
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL = sql;
  q.Open();
  return q.Eof() ? std::string("<none>") : q.Fields(0).AsString();
}

// The strings in this record end up in the failure message, where they tell a developer which tag,
// constant, template and shape file to touch. The paths are therefore relative to the source tree
// and are not opened by these tests, which find the files through kSources.
// AColumnAddedWithoutATagIsNamedWithWhatToDo checks several of them word for word.
const dbupd::TShapeRecord kCompanyRecord{"apps/bruldbupd/scripts/DBUpdate.txt", shell::ExpectedDatabaseBuild,
                                         "ExpectedDatabaseBuild (areas/shell/startup/app_db_dm.h)",
                                         "build/templates/company.fdb", "apps/bruldbupd/scripts/company.shape"};
// Counterpart of kCompanyRecord for the System database. It must name the system script, template
// and shape file, or a failure would send the reader to the company ones.
const dbupd::TShapeRecord kSystemRecord{"apps/bruldbupd/scripts/DBUpdateSystem.txt", core::CurrentSysDBBuild,
                                        "core::CurrentSysDBBuild (core/data/registry/sys_db_obj.h)",
                                        "build/templates/system.fdb", "apps/bruldbupd/scripts/system.shape"};

// Gives an empty string when the database and the recorded file agree, otherwise the whole
// instruction text. The live shape is the first argument of CompareShapes and the record the
// second, which decides what the message calls the present state. The false leaves the code of
// procedures, triggers and views out of the shape; the OldShape tests pass true to have it in.
std::string ShapeMessage(db::TDatabase& database, const std::string& shapeFile, const dbupd::TShapeRecord& record) {
  return dbupd::ShapeChangeMessage(
      dbupd::CompareShapes(dbupd::ReadSchemaShape(database, false), dbupd::ReadShapeFile(shapeFile)), record);
}

// These tests start from the databases as the fixture hands them out, already at the current
// build, and ask whether scripts, constants, templates and recorded shapes agree with each other.
class UpdateScripts : public dbupd_testing::UpdateTest {};

// Three places carry each build number: the last numbered tag, the constant in the program and
// BUILDNO in the template. Raising one of them alone fails here. All are compared as text, so the
// spelling has to match and not just the value.
TEST_F(UpdateScripts, TheirLastVersionIsTheBuildOfTheProgramAndOfTheTemplates) {
  EXPECT_EQ(LastNumericVersion(kSources + "/DBUpdate.txt"), shell::ExpectedDatabaseBuild);
  EXPECT_EQ(Text("SELECT BUILDNO FROM SETUP"), shell::ExpectedDatabaseBuild);
  EXPECT_EQ(LastNumericVersion(kSources + "/DBUpdateSystem.txt"), core::CurrentSysDBBuild);
  EXPECT_EQ(ScalarOf(System(), "SELECT BUILDNO FROM SETUP"), core::CurrentSysDBBuild);
}

// A change to the schema scripts without its update step, or without recording the shape, fails here.
TEST_F(UpdateScripts, TheTemplatesHaveTheShapeRecordedBesideTheScripts) {
  // Comparing with an empty text, and not just testing a flag, makes a failure print the full
  // message with its instructions.
  EXPECT_EQ(ShapeMessage(Company(), kSources + "/company.shape", kCompanyRecord), "");
  EXPECT_EQ(ShapeMessage(System(), kSources + "/system.shape", kSystemRecord), "");
}

// The statements name no column in double quotes (a quoted name is case-sensitive, and none of ours needs one)
// and spell a double quote in a text as ASCII_CHAR(34); comments may hold them, and reach the server as written.
TEST_F(UpdateScripts, NoStatementOfTheShippedScriptsHoldsADoubleQuote) {
  // Both shipped scripts are read line by line, including the generated ALL tag, so a quote that
  // came in from a schema script is caught as well.
  for (const char* file : {"/DBUpdate.txt", "/DBUpdateSystem.txt"}) {
    std::ifstream in(kShipped + file);
    // A file that cannot be opened would yield no lines and let the test pass without having
    // checked anything, so it ends the test at once.
    ASSERT_TRUE(in) << file;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      // Counted before blank lines and comments are skipped, so the number in a failure is the
      // line's number in the file.
      ++number;
      const size_t text = line.find_first_not_of(" \t");
      // Only a line whose first visible characters are -- counts as a comment. A quote in a remark
      // that follows a statement on the same line is still reported, as is one inside a block
      // comment.
      if (text == std::string::npos || line.compare(text, 2, "--") == 0) continue;
      // The text shown is cut to 160 characters, because a generated statement can fill a very
      // long line.
      EXPECT_EQ(line.find('"'), std::string::npos) << file << ":" << number << ": " << line.substr(0, 160);
    }
  }
}

// The texts of the procedures, triggers and views, by kind and name.
std::map<std::string, std::string> CodeTexts(db::TDatabase& database) {
  // The kind is put before the name, as in "VIEW X", so that objects of different kinds with one
  // name do not overwrite each other in the map. System objects are left out, and so are the
  // triggers the server makes for CHECK constraints, which belong to their constraint and are not
  // written as triggers by a script. A relation counts as a view when it has view code.
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL =
      "SELECT 'PROCEDURE ' || TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
      "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 UNION ALL SELECT 'TRIGGER ' || TRIM(T.RDB$TRIGGER_NAME), T.RDB$TRIGGER_SOURCE "
      "FROM RDB$TRIGGERS T WHERE COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
      "RDB$CHECK_CONSTRAINTS CC WHERE CC.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME) UNION ALL SELECT 'VIEW ' || "
      "TRIM(RDB$RELATION_NAME), RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL AND "
      "COALESCE(RDB$SYSTEM_FLAG, 0) = 0";
  std::map<std::string, std::string> texts;
  // The query has no ORDER BY; the map sorts by kind and name, so two readings can be compared
  // whatever order the server returns.
  for (q.Open(); !q.Eof(); q.Next()) texts[q.Fields(0).AsString()] = q.Fields(1).AsString();
  return texts;
}

// What the shipped script re-creates reads as the template made it, character for character.
TEST_F(UpdateScripts, EveryProcedureTriggerAndViewKeepsTheTemplatesText) {
  // Read before the update runs over the same database, since afterwards the template's texts
  // could no longer be told from the re-created ones.
  const auto made = CodeTexts(Company());
  // Guards against an empty pass: if the query found nothing, the loop below would have nothing to
  // compare and the test would succeed. The figure is a floor, not the exact count.
  ASSERT_GT(made.size(), 100u);
  TSQLTagMgr mgr;
  mgr.LoadFromFile(kShipped + "/DBUpdate.txt");
  mgr.Host = &Host();
  std::vector<std::string> log;
  // The run starts from the build the database already has, so this shows what the script does to
  // an up-to-date database. The build constant is text and the updater takes a number, hence the
  // conversion.
  ASSERT_TRUE(mgr.UpdateDatabase(std::stoi(shell::ExpectedDatabaseBuild), &Company(), &log))
      << ::testing::PrintToString(log);
  const auto updated = CodeTexts(Company());
  // Together with the lookup by name below, equal counts mean the same set of objects: a lost one
  // fails the lookup, and an extra one shows only here.
  EXPECT_EQ(updated.size(), made.size());
  for (const auto& [name, text] : made) {
    auto it = updated.find(name);
    // Must stop the test, because the next line dereferences the iterator.
    ASSERT_NE(it, updated.end()) << name;
    if (it->second == text) continue;
    // Walks to the first character that differs, so a failure in a long procedure shows the spot
    // and 60 characters from there. "BEGIN END" against "BEGIN  END" stops at 6. If one text is
    // the start of the other, the index ends at the shorter length, where substr gives an empty
    // string and does not throw.
    size_t at = 0;
    while (at < text.size() && at < it->second.size() && text[at] == it->second[at]) ++at;
    ADD_FAILURE() << name << " differs at character " << at << ": template \"" << text.substr(at, 60)
                  << "\", updated \"" << it->second.substr(at, 60) << "\"";
  }
}

// Plays a developer who changed the schema and forgot the update step: a new column on REPS and a
// new index on CUST, with the recorded shape left as it was. Both changes have to appear, the
// index under the name of its table.
TEST_F(UpdateScripts, AColumnAddedWithoutATagIsNamedWithWhatToDo) {
  Exec("ALTER TABLE REPS ADD REPS_REGION VARCHAR(20)");
  Exec("CREATE INDEX IX_CUST_TEST_NAME ON CUST (CUSTNAME)");
  const std::string message = ShapeMessage(Company(), kSources + "/company.shape", kCompanyRecord);
  // rfind with position 0 matches only at the very start, so this is a test for the message's
  // opening line, which has to name both tables in this order.
  EXPECT_EQ(message.rfind("The schema scripts changed REPS, CUST without an update step for existing databases:\n",
                          0),
            0u)
      << message;
  // The column was added without a character set, yet the shape line spells one out: the shape
  // records what the database made of the column, not the words of the statement.
  EXPECT_NE(message.find("  now:      COLUMN REPS.REPS_REGION VARCHAR(20) CHARACTER SET UTF8\n"), std::string::npos);
  // Tag number and script path come from kCompanyRecord, so the expectation follows the build
  // constant when it is raised.
  EXPECT_NE(message.find("to tag " + shell::ExpectedDatabaseBuild + " of apps/bruldbupd/scripts/DBUpdate.txt"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("brul_dbcompare --record build/templates/company.fdb apps/bruldbupd/scripts/company.shape"),
            std::string::npos);
}

// A database of the shape the tables had before build 769, as the template made it, with rows.
class OldShape : public dbupd_testing::UpdateTest {
 protected:
  // Runs one script with a new tag manager, so nothing carries over from an earlier run in the
  // same test. The starting build is the caller's to give and should match the number Reshape
  // wrote. Log and error count are left in the members for the caller, because the return value
  // alone does not tell how many statements failed; the log is emptied first, so it shows the
  // latest run only.
  bool RunScript(db::TDatabase& database, dbupd::TUpgradeHost& host, const std::string& script, int build,
                 bool isSystem) {
    TSQLTagMgr mgr;
    mgr.IsSystem = isSystem;
    mgr.LoadFromFile(script);
    mgr.Host = &host;
    log.clear();
    const bool ok = mgr.UpdateDatabase(build, &database, &log);
    errors = mgr.ErrorCount;
    return ok;
  }
  // The shape, with the code, of a fresh copy of the template.
  std::vector<std::string> TemplateShape(const std::string& file) {
    // Works on a copy, so the shared template is not opened itself. copy_file without options
    // throws when the target exists, so a test can ask for each template's shape once per folder;
    // the second runs compare with the shape kept from the first run instead.
    const std::string copy = Dbs().Folder() + "/fresh-" + file;
    fs::copy_file(fs::path(testing_support::TemplateFolder()) / file, copy);
    db::TDatabase fresh;
    fresh.Location = copy;
    fresh.Open();
    // The lines are read into a vector of their own before the copy is closed, so the result does
    // not depend on the connection.
    auto shape = dbupd::ReadSchemaShape(fresh, true);
    fresh.Close();
    return shape;
  }
  // Writes one line per difference and an empty string when there is none. The labels assume the
  // order used by the callers: the database under test as the first argument of CompareShapes,
  // what it is measured against as the second. Swapped arguments would turn the labels round.
  static std::string Differences(const std::vector<dbupd::TShapeDifference>& differences) {
    std::string text;
    for (const auto& d : differences) text += (d.OnlyInFirst ? "updated: " : "template: ") + d.Line + "\n";
    return text;
  }
  // The shipped script run over a database marked as build 768: no errors, and today's shape, which it returns.
  std::vector<std::string> UpdateToTodaysShape() {
    // gtest's ASSERT macros need a function returning void, so this helper, which returns the
    // shape, uses EXPECT: after a failed run it still goes on to report the error count and the
    // differences. The test must have marked the database as build 768 through Reshape beforehand.
    EXPECT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
    EXPECT_EQ(errors, 0);
    // Read with the code included, so a trigger, procedure or view left in its old wording counts
    // as a difference just as a missing column does.
    auto updated = dbupd::ReadSchemaShape(Company(), true);
    EXPECT_EQ(Differences(dbupd::CompareShapes(updated, TemplateShape("company.fdb"))), "");
    return updated;
  }
  // A second run over the updated database changes nothing of its shape.
  void RunAgainKeepingTheShape(const std::vector<std::string>& updated) {
    // The first run raised the stored number to 769. It is put back to match the 768 passed below,
    // so that the step is due again over tables that already have their new form.
    Exec("UPDATE SETUP SET BUILDNO = '768'");
    EXPECT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
    // Measured against the first run's result and not the template, so in a failure here the lines
    // marked "template:" come from the first run. Rows are no part of a shape; the tests compare
    // those themselves.
    EXPECT_EQ(Differences(dbupd::CompareShapes(dbupd::ReadSchemaShape(Company(), true), updated)), "");
  }
  // Filled by RunScript and printed when a run fails.
  std::vector<std::string> log;
  // The tag manager's ErrorCount after the latest run, to be read before the next one replaces it.
  int errors = 0;
};

TEST_F(OldShape, RekeyedTablesKeepTheirRowsAndTheDatabaseTakesTodaysShape) {
  // The old table definitions come first and the rows after them in one list, because the inserts
  // name columns that exist only in the old form, such as REPNAME, TRDATE and LEDPOSTUID.
  std::vector<std::string> shape = dbupd_testing::OldShapeTables();
  shape.insert(
      shape.end(),
      {"INSERT INTO REPS (REPNAME, REPTYPE) VALUES ('North', 'Agent')",
       "INSERT INTO REPS (REPNAME, REPTYPE) VALUES ('South', NULL)",
       "INSERT INTO LEDGERTRANS (UNIID, TRDATE, SOURCE, REFNO, FULL_ACCOUNT, AMOUNT, LEDPOSTUID) VALUES (11, "
       "'2026-03-01 10:00:00', 'Invoice', 'INV-7', '4000', 125.5, 900)",
       "INSERT INTO LEDGERTRANS (UNIID, TRDATE, SOURCE, FULL_ACCOUNT, AMOUNT) VALUES (12, '2026-03-02 00:00:00', "
       "'Receipt', '1100', -125.5)",
       "INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, DESCRIPT, ACCT_TYPE, ACCT_CLASS) VALUES ('4000', 'Sales', 'Income', "
       "'Revenue')",
       "INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) VALUES ('1100', 'Debtors', 'Assets')"});
  // Carries out the statements in order and leaves the database marked with the build given as
  // text. Everything the update is meant to find must be in place by now.
  dbupd_testing::Reshape(Company(), shape, "768");

  const auto updated = UpdateToTodaysShape();
  EXPECT_EQ(Text("SELECT BUILDNO FROM SETUP"), "769");

  // One lambda gives the same reading after the first and the second run. Nullable columns go
  // through COALESCE, since in SQL joining a NULL to a text makes the whole line NULL. Numbers and
  // times are cast so that the expected texts do not depend on how a double or a timestamp is
  // printed.
  const auto rows = [this] {
    return std::vector<std::vector<std::string>>{
        Column("SELECT REPSID || '/' || COALESCE(REPTYPE, '-') FROM REPS ORDER BY REPSID"),
        Column("SELECT CAST(UNID AS INTEGER) || '/' || CAST(DATETRANS AS DATE) || '/' || TRANSTYPE || '/' || "
               "COALESCE(OTHERREF, '-') || '/' || FULL_ACCOUNT || '/' || CAST(AMOUNT AS NUMERIC(12, 2)) || '/' || "
               "COALESCE(CAST(POSTINGUID AS INTEGER), 0) FROM LEDGERTRANS ORDER BY UNID"),
        Column("SELECT FULL_ACCOUNT || '/' || DESCRIPTION || '/' || ACCT_TYPE FROM GLSTRUCTURE ORDER BY "
               "FULL_ACCOUNT"),
        Column("SELECT COUNT(DISTINCT UNIQUENO) FROM GLSTRUCTURE")};
  };
  const auto before = rows();
  // REPNAME has become REPSID, and the rep without a type is still without one, shown as "-".
  EXPECT_EQ(before[0], (std::vector<std::string>{"North/Agent", "South/-"}));
  // Each value is found under its new column: UNIID as UNID, TRDATE as DATETRANS, SOURCE as
  // TRANSTYPE, REFNO as OTHERREF, LEDPOSTUID as POSTINGUID. The second row had neither a reference
  // nor a posting number, which shows as "-" and 0.
  EXPECT_EQ(before[1], (std::vector<std::string>{"11/2026-03-01/Invoice/INV-7/4000/125.50/900",
                                                 "12/2026-03-02/Receipt/-/1100/-125.50/0"}));
  // The old table had two description columns. 4000 had its text in DESCRIPT and 1100 in
  // DESCRIPTION; both must arrive in DESCRIPTION.
  EXPECT_EQ(before[2], (std::vector<std::string>{"1100/Debtors/Assets", "4000/Sales/Income"}));
  // COUNT(DISTINCT) skips NULLs, so 2 for two accounts means that each was given a number and that
  // the numbers differ.
  EXPECT_EQ(before[3], std::vector<std::string>{"2"});

  // Run again from the old build: every block finds its change made and leaves the database as it is.
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

// Process tasks keyed on their number, machines that needed a work centre: the rows come across re-keyed.
TEST_F(OldShape, ProcessTasksAreReKeyedOnTheirTypeWithTheirRowsKept) {
  // The four tasks cover the cases of the new key: a type used once (10), the same type twice in
  // one process (20 and 30) and no type at all (5). The old MACHINES table demands a work centre,
  // and WORKCENTER loses two columns the update has to bring back.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE WC_PRCS_TASK", "DROP TABLE MACHINES", "ALTER TABLE WORKCENTER DROP WORKCENTERUNINO",
       "ALTER TABLE WORKCENTER DROP CALENDARNAME",
       "CREATE TABLE WC_PRCS_TASK (WORKCENTERNAME VARCHAR(30) NOT NULL, PROCESS_ID VARCHAR(30) NOT NULL, TASKNO "
       "INTEGER NOT NULL, TASKTYPE VARCHAR(30), DESCRIPT VARCHAR(100), NOTES BLOB SUB_TYPE TEXT, CONSTRAINT "
       "PK_WC_PRCS_TASK PRIMARY KEY (WORKCENTERNAME, PROCESS_ID, TASKNO))",
       "CREATE TABLE MACHINES (MACHINESID VARCHAR(30) NOT NULL, WORKCENTERNAME VARCHAR(30) NOT NULL, MCHN_ACTIVE "
       "CHAR(1) DEFAULT 'T', CONSTRAINT PK_MACHINES PRIMARY KEY (MACHINESID))",
       "CREATE INDEX IX_MACHINES_WORKCENTERNAME ON MACHINES (WORKCENTERNAME)",
       "INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT) VALUES ('SAW', 'CUT', 10, "
       "'SETUP', 'Set up')",
       "INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT) VALUES ('SAW', 'CUT', 20, "
       "'CHECK', 'Measure')",
       "INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT) VALUES ('SAW', 'CUT', 30, "
       "'CHECK', 'Measure again')",
       "INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, DESCRIPT) VALUES ('SAW', 'CUT', 5, 'No type')",
       "INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME) VALUES ('M1', 'SAW')"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    return Column("SELECT TASKNO || '/' || TASKTYPE || '/' || DESCRIPT || '/' || TASK_ACTIVE FROM WC_PRCS_TASK ORDER "
                  "BY TASKNO");
  };
  const auto before = rows();
  // Task numbers become text padded to three digits, so 5 turns into "005" and still sorts before
  // "010". The type is now in the key and must differ within a process: the first CHECK keeps its
  // name, the second becomes CHECK-030 after its number, and the task without a type becomes
  // TASK-005. Each row is marked active.
  EXPECT_EQ(before, (std::vector<std::string>{"005/TASK-005/No type/T", "010/SETUP/Set up/T", "020/CHECK/Measure/T",
                                              "030/CHECK-030/Measure again/T"}));
  EXPECT_EQ(Text("SELECT MACHINESID || '=' || WORKCENTERNAME FROM MACHINES"), "M1=SAW");
  // The old column was NOT NULL, so this statement succeeds only if the update lifted that. It
  // runs before the second pass, which therefore also meets a machine without a work centre.
  Exec("UPDATE MACHINES SET WORKCENTERNAME = NULL");  // a machine of no work centre
  // Run again: nothing changes.
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

// A job's task order was a number: it becomes text, whole numbers with three digits as tasks are numbered.
TEST_F(OldShape, JobTaskNumbersBecomeTextWithTheirRowsKept) {
  // The numbers are chosen by case: 10 needs padding, 1250 is already longer than three digits,
  // 2.5 is not whole, and the last task has none.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE TASK",
       "CREATE TABLE TASK (UNINO DOUBLE PRECISION NOT NULL, REFNO DOUBLE PRECISION, TASKNO DOUBLE PRECISION, STAGENO "
       "VARCHAR(30), TASKTYPE VARCHAR(20), DESCRIPT VARCHAR(100), STATUS VARCHAR(20), NOTES BLOB SUB_TYPE TEXT, "
       "FOLLOWUP TIMESTAMP, CONSTRAINT PK_TASK PRIMARY KEY (UNINO))",
       "CREATE INDEX IX_TASK_REFNO ON TASK (REFNO)",
       "INSERT INTO TASK (UNINO, REFNO, TASKNO, DESCRIPT) VALUES (1, 7, 10, 'Mark')",
       "INSERT INTO TASK (UNINO, REFNO, TASKNO, DESCRIPT) VALUES (2, 7, 1250, 'Saw')",
       "INSERT INTO TASK (UNINO, REFNO, TASKNO, DESCRIPT) VALUES (3, 7, 2.5, 'Deburr')",
       "INSERT INTO TASK (UNINO, REFNO, DESCRIPT) VALUES (4, 7, 'Pack')"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    // UNINO is a double and is cast to print plainly. A missing TASKNO shows as "-", so that it
    // can be told from an empty text.
    return Column("SELECT CAST(UNINO AS INTEGER) || '/' || COALESCE(TASKNO, '-') || '/' || DESCRIPT FROM TASK ORDER BY UNINO");
  };
  const auto before = rows();
  EXPECT_EQ(before.size(), 4u);
  // The whole number 10 is padded to "010".
  EXPECT_EQ(before[0], "1/010/Mark");
  // Padding fills up to three digits and does not cut: 1250 keeps its four.
  EXPECT_EQ(before[1], "2/1250/Saw");
  // Only the start is compared, because the text of a double may carry further zeros after 2.5.
  EXPECT_EQ(before[2].substr(0, 5), "3/2.5");
  // A task without a number stays without one and does not turn into "000".
  EXPECT_EQ(before[3], "4/-/Pack");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

TEST_F(OldShape, CustomerTermsKeyedByTheirNameGainANumberAndKeepTheirDefault) {
  // Terms had their description as key. SETUP points at one of them by that description, so the
  // text must outlive the change of key for the default to stay valid.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE CUSTTERMS",
       "CREATE TABLE CUSTTERMS (DESCRIPT VARCHAR(50) NOT NULL, TERMDAYS INTEGER, EOM CHAR(1), CTERMS_CCARD CHAR(1) "
       "DEFAULT 'F', CTERMS_BANKCODE VARCHAR(30), CTERMS_PTYPE VARCHAR(30), CONSTRAINT PK_CUSTTERMS PRIMARY KEY "
       "(DESCRIPT))",
       "INSERT INTO CUSTTERMS (DESCRIPT, TERMDAYS, EOM) VALUES ('30 Days', 30, 'T')",
       "INSERT INTO CUSTTERMS (DESCRIPT, TERMDAYS, EOM, CTERMS_CCARD) VALUES ('Card', 0, 'F', 'T')",
       "UPDATE SETUP SET DEFCUSTTERMS = '30 Days'"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    // The subselect counts the rows that share this row's TERMID. 1 means the number is there and
    // is the row's own; 0 would mean it is NULL, since NULL equals nothing, and 2 that two rows
    // share it. This checks the new numbers without fixing their values.
    return Column("SELECT DESCRIPT || '/' || TERMDAYS || '/' || CAST(DISCPERCENT AS INTEGER) || '/' || DISCDAYS || '/' "
                  "|| (SELECT COUNT(*) FROM CUSTTERMS O WHERE O.TERMID = T.TERMID) FROM CUSTTERMS T ORDER BY DESCRIPT");
  };
  const auto before = rows();
  // DISCPERCENT and DISCDAYS did not exist in the old table, and the existing rows get 0 in both,
  // not NULL, which would have emptied the whole line.
  EXPECT_EQ(before, (std::vector<std::string>{"30 Days/30/0/0/1", "Card/0/0/0/1"}));
  EXPECT_EQ(Text("SELECT DEFCUSTTERMS FROM SETUP"), "30 Days");
  // Two rows may now share a description.
  Exec("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS) VALUES (-1, '30 Days', 7)");
  // The probe row has to go before the second run, or the final comparison with the rows read
  // earlier would find one too many.
  Exec("DELETE FROM CUSTTERMS WHERE TERMID = -1");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

TEST_F(OldShape, TaxAuthoritiesGainANumberInvoiceTaxRowsTheirCodeAndTheTaxSummaryItsWorkTable) {
  // Builds three gaps at once: authorities without a number, an invoice tax row without its tax
  // code, and no EXPSUM table. The invoice line and its tax row share ITEMHUNO 71, JOBNO J1 and
  // SERNO 1, and the code GST is given on the line only.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TRIGGER INVDETL_TAX_AI", "DROP INDEX IX_INVDETLTAX_TAXACTC", "ALTER TABLE INVDETLTAX DROP TAXACTC",
       "DROP TABLE EXPSUM", "DROP TABLE TAXAUTHRT",
       "CREATE TABLE TAXAUTHRT (TAXAUTH VARCHAR(50) NOT NULL, DESCRIPT VARCHAR(100), POD CHAR(1) DEFAULT 'F', "
       "SUPPNAME VARCHAR(50), CONSTRAINT PK_TAXAUTHRT PRIMARY KEY (TAXAUTH))",
       "INSERT INTO TAXAUTHRT (TAXAUTH, POD) VALUES ('State', 'T')",
       "INSERT INTO TAXAUTHRT (TAXAUTH, POD) VALUES ('City', 'F')",
       "INSERT INTO INVDETL (ITEMHUNO, JOBNO, SERNO, TAXACTC) VALUES (71, 'J1', 1, 'GST')",
       "INSERT INTO INVDETLTAX (INVDETLTAX_ID, ITEMHUNO, JOBNO, SERNO, TAXAUTH, TAXAUTHTAX) VALUES (1, 71, 'J1', 1, "
       "'State', 5)"},
      "768");
  // Run in the test body with ASSERT, so a failed update ends the test here instead of letting the
  // queries below fail on missing columns.
  ASSERT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
  EXPECT_EQ(errors, 0);
  const auto updated = dbupd::ReadSchemaShape(Company(), true);
  EXPECT_EQ(Differences(dbupd::CompareShapes(updated, TemplateShape("company.fdb"))), "");
  const auto rows = [this] {
    // As with the customer terms, the counting subselect shows 1 only for a UID that is present
    // and not shared.
    std::vector<std::string> r = Column(
        "SELECT TAXAUTH || '/' || POD || '/' || (SELECT COUNT(*) FROM TAXAUTHRT O WHERE O.UID = T.UID) FROM TAXAUTHRT T "
        "ORDER BY TAXAUTH");
    // The column was dropped before the tax row was inserted, so a value here can only have been
    // filled in by the update from the invoice line.
    r.push_back(Text("SELECT TAXACTC FROM INVDETLTAX WHERE INVDETLTAX_ID = 1"));
    return r;
  };
  const auto before = rows();
  // City sorts before State; each keeps its POD flag, and GST from the invoice line comes last.
  EXPECT_EQ(before, (std::vector<std::string>{"City/F/1", "State/T/1", "GST"}));
  // The name stays unique; the work table takes rows.
  Exec("INSERT INTO EXPSUM (EORDATE, ENETT) VALUES ('2026-01-02', 5)");
  // UID -1 is used by no other row, so the refusal is about the name City: the name is no longer
  // the key but must still be unique.
  EXPECT_THROW(Exec("INSERT INTO TAXAUTHRT (TAXAUTH, UID) VALUES ('City', -1)"), std::exception);
  // The same second pass as in RunAgainKeepingTheShape, with ASSERT so that a failed run stops the
  // test. The EXPSUM row added above stays, since neither the shape nor rows() looks at it.
  Exec("UPDATE SETUP SET BUILDNO = '768'");
  ASSERT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
  EXPECT_EQ(Differences(dbupd::CompareShapes(dbupd::ReadSchemaShape(Company(), true), updated)), "");
  EXPECT_EQ(rows(), before);
}

TEST_F(OldShape, GLAnalysisSelectionsGainTheirAnalysisAndGoWithIt) {
  // The old selection names the analysis Sales, but no table of analyses exists. The update has to
  // make that table and add the missing master row, or the selection would belong to nothing.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE GLANALCOLS", "DROP TABLE GLANALSEL", "DROP TABLE GLANALYSIS",
       "CREATE TABLE GLANALSEL (UID DOUBLE PRECISION NOT NULL, ANALYSISID VARCHAR(20), CODETYPE VARCHAR(20), CODEFROM "
       "VARCHAR(40), CODETO VARCHAR(40), CONSTRAINT PK_GLANALSEL PRIMARY KEY (UID))",
       "CREATE INDEX IX_GLANALSEL_ANALYSISID ON GLANALSEL (ANALYSISID)",
       "INSERT INTO GLANALSEL (UID, ANALYSISID, CODETYPE, CODEFROM, CODETO) VALUES (1, 'Sales', 'Account', '4000', "
       "'4999')"},
      "768");
  ASSERT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
  EXPECT_EQ(errors, 0);
  const auto updated = dbupd::ReadSchemaShape(Company(), true);
  EXPECT_EQ(Differences(dbupd::CompareShapes(updated, TemplateShape("company.fdb"))), "");
  // LIST joins all values with commas, so "Sales" alone says both that the row was made and that
  // it is the only one.
  EXPECT_EQ(Text("SELECT LIST(ANALYSISID) FROM GLANALYSIS"), "Sales");
  EXPECT_EQ(Text("SELECT CODEFROM || '-' || CODETO FROM GLANALSEL"), "4000-4999");
  Exec("UPDATE SETUP SET BUILDNO = '768'");
  ASSERT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
  EXPECT_EQ(Differences(dbupd::CompareShapes(dbupd::ReadSchemaShape(Company(), true), updated)), "");
  // Comes last because it empties both tables: deleting the analyses must take the selections with
  // them.
  Exec("DELETE FROM GLANALYSIS");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM GLANALSEL"), "0");
}

// Process categories: the table comes, and the category joins the key of its processes, so a process may be in
// two. A row without a category names no membership and goes; a category named only by its processes is added.
TEST_F(OldShape, CategoryProcessesAreKeyedOnTheirCategoryTooWithTheirRowsKept) {
  // The table of processes is dropped before the table of categories. The three rows stand for the
  // cases: two with a category that no master row describes, and one whose category is NULL.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE STAGE_CTGRY_PRCS", "DROP TABLE STAGE_CTGRY",
       "CREATE TABLE STAGE_CTGRY_PRCS (WORKCENTERNAME VARCHAR(30) NOT NULL, PROCESS_ID VARCHAR(30) NOT NULL, "
       "STAGE_CTGRY_ID VARCHAR(30), CONSTRAINT PK_STAGE_CTGRY_PRCS PRIMARY KEY (WORKCENTERNAME, PROCESS_ID))",
       "CREATE INDEX IX_STAGE_CTGRY_PRCS_CTGRY ON STAGE_CTGRY_PRCS (STAGE_CTGRY_ID)",
       "INSERT INTO STAGE_CTGRY_PRCS (WORKCENTERNAME, PROCESS_ID, STAGE_CTGRY_ID) VALUES ('SAW', 'CUT', 'ROUGH')",
       "INSERT INTO STAGE_CTGRY_PRCS (WORKCENTERNAME, PROCESS_ID, STAGE_CTGRY_ID) VALUES ('SAW', 'FINE', 'FINISH')",
       "INSERT INTO STAGE_CTGRY_PRCS (WORKCENTERNAME, PROCESS_ID, STAGE_CTGRY_ID) VALUES ('LATHE', 'TURN', NULL)"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    return Column("SELECT STAGE_CTGRY_ID || '/' || WORKCENTERNAME || '/' || PROCESS_ID FROM STAGE_CTGRY_PRCS ORDER BY 1");
  };
  const auto before = rows();
  // LATHE/TURN had no category and is gone. The other two now begin with their category, the new
  // part of the key.
  EXPECT_EQ(before, (std::vector<std::string>{"FINISH/SAW/FINE", "ROUGH/SAW/CUT"}));
  // Both categories were known only from their processes, so the update made their rows: the id
  // doubles as the description, and each is active.
  EXPECT_EQ(Column("SELECT STAGE_CTGRY_ID || '/' || STAGE_CTGRY_DESCR || '/' || STAGE_CTGRY_ACTIVE FROM STAGE_CTGRY "
                   "ORDER BY 1"),
            (std::vector<std::string>{"FINISH/FINISH/T", "ROUGH/ROUGH/T"}));
  // A process may now be in two categories.
  Exec("INSERT INTO STAGE_CTGRY_PRCS (STAGE_CTGRY_ID, WORKCENTERNAME, PROCESS_ID) VALUES ('FINISH', 'SAW', 'CUT')");
  // Names category and process together, so only the probe row goes and FINISH/SAW/FINE stays for
  // the comparison below.
  Exec("DELETE FROM STAGE_CTGRY_PRCS WHERE STAGE_CTGRY_ID = 'FINISH' AND PROCESS_ID = 'CUT'");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

// Process replacements take their batch as their key, the old number becoming the batch, with the processes
// replaced and their sequences; the shop-rate history gains its date and rates. The rows stay.
TEST_F(OldShape, ProcessReplacementsAreKeyedByTheirBatchAndShopRateChangesKeepTheirRows) {
  // The batches have the old ids 4 and 9 with a gap between them, so a update that simply numbered
  // the rows afresh would be noticed. The history row has an id and a user but none of the columns
  // added later.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE BOM_PROCESS_SWAP_LINES", "DROP TABLE BOM_PROCESS_SWAP", "DROP TABLE SHOPRATESHIST",
       "DROP TABLE LABOR_ACCTS", "DROP TABLE OVERHEAD_ACCTS",
       "CREATE TABLE BOM_PROCESS_SWAP (BOM_PROCESS_SWAP_ID BIGINT NOT NULL, BOM_PROCESS_SWAP_USERNUM DOUBLE PRECISION, "
       "CONSTRAINT PK_BOM_PROCESS_SWAP PRIMARY KEY (BOM_PROCESS_SWAP_ID))",
       "CREATE TABLE SHOPRATESHIST (SHOPRATESHIST_ID BIGINT NOT NULL, SHOPRATESHIST_USERNUM DOUBLE PRECISION, "
       "CONSTRAINT PK_SHOPRATESHIST PRIMARY KEY (SHOPRATESHIST_ID))",
       "INSERT INTO BOM_PROCESS_SWAP (BOM_PROCESS_SWAP_ID, BOM_PROCESS_SWAP_USERNUM) VALUES (4, 7)",
       "INSERT INTO BOM_PROCESS_SWAP (BOM_PROCESS_SWAP_ID, BOM_PROCESS_SWAP_USERNUM) VALUES (9, 8)",
       "INSERT INTO SHOPRATESHIST (SHOPRATESHIST_ID, SHOPRATESHIST_USERNUM) VALUES (5, 7)"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    // Batches are read in order and the single history row is added at the end, so the last
    // element is always the shop-rate one.
    auto out = Column("SELECT SWAP_BATCH || '/' || CAST(BOM_PROCESS_SWAP_USERNUM AS INTEGER) FROM BOM_PROCESS_SWAP "
                      "ORDER BY SWAP_BATCH");
    out.push_back(Text("SELECT SHOPRATESHIST_ID || '/' || CAST(SHOPRATESHIST_USERNUM AS INTEGER) FROM SHOPRATESHIST"));
    return out;
  };
  const auto before = rows();
  // Old ids 4 and 9 reappear as SWAP_BATCH with their users 7 and 8; the third entry is the
  // history row, id 5 of user 7.
  EXPECT_EQ(before, (std::vector<std::string>{"4/7", "9/8", "5/7"}));
  // This and the following inserts and the update show that the new columns and tables take data.
  // Batch 10 is above the kept 4 and 9.
  Exec("INSERT INTO BOM_PROCESS_SWAP (SWAP_BATCH, SWAP_DT, WORKCENTERNAME, PROCESS_ID, SWAP_WC_NAME, SWAP_PRCS_ID) "
       "VALUES (10, CURRENT_TIMESTAMP, 'SAW', 'CUT', 'SAW', 'FINE')");
  Exec("INSERT INTO BOM_PROCESS_SWAP_LINES (SWAP_BATCH, BOMMNO, STAGEUID) VALUES (10, 1, 2)");
  Exec("INSERT INTO LABOR_ACCTS (FULL_ACCOUNT) VALUES ('5000-00')");
  Exec("INSERT INTO OVERHEAD_ACCTS (FULL_ACCOUNT) VALUES ('5100-00')");
  Exec("UPDATE SHOPRATESHIST SET CHANGED = CURRENT_DATE, LABORRATE = 40, OVERHEADRATE = 20");
  // The lines go before their batch. The probe rows are cleared so that rows() reads the same
  // after the second run; the values written to SHOPRATESHIST may stay, since only its id and user
  // are compared.
  Exec("DELETE FROM BOM_PROCESS_SWAP_LINES");
  Exec("DELETE FROM BOM_PROCESS_SWAP WHERE SWAP_BATCH = 10");
  Exec("DELETE FROM LABOR_ACCTS");
  Exec("DELETE FROM OVERHEAD_ACCTS");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

TEST_F(OldShape, ShipMethodsKeyedByTheirNameGainANumberAndKeepTheirFreight) {
  // SMUNIID could be empty or repeated in the old table because the name was the key. POST and
  // TRUCK have none and AIR and SEA share 7, so the update must fill in numbers and also separate
  // a pair before the number can become the key.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE SHIPMETHODS",
       "CREATE TABLE SHIPMETHODS (SHIPMETHOD VARCHAR(30) NOT NULL, METHODDESC VARCHAR(60), SUPPNAME VARCHAR(50), "
       "FIXEDAMOUNT DOUBLE PRECISION, FREIGHTRULES CHAR(1), CALCRULES BLOB SUB_TYPE TEXT, TAXCODE VARCHAR(10), "
       "TAXINCLUDED CHAR(1), SMUNIID DOUBLE PRECISION, CONSTRAINT PK_SHIPMETHODS PRIMARY KEY (SHIPMETHOD))",
       "INSERT INTO SHIPMETHODS (SHIPMETHOD, METHODDESC, FREIGHTRULES, FIXEDAMOUNT) VALUES ('POST', 'Parcel', 'F', 9)",
       "INSERT INTO SHIPMETHODS (SHIPMETHOD, METHODDESC, FREIGHTRULES, CALCRULES) VALUES ('TRUCK', 'Weight', 'T', "
       "'SHIPWEIGHT * 2')",
       // two methods once given one number by hand
       "INSERT INTO SHIPMETHODS (SHIPMETHOD, METHODDESC, FREIGHTRULES, FIXEDAMOUNT, SMUNIID) VALUES ('AIR', 'Air', "
       "'F', 40, 7)",
       "INSERT INTO SHIPMETHODS (SHIPMETHOD, METHODDESC, FREIGHTRULES, FIXEDAMOUNT, SMUNIID) VALUES ('SEA', 'Sea', "
       "'F', 20, 7)"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    // The last part counts the methods with the same SMUNIID and must be 1. Amount and rules are
    // each empty for one kind of freight, and COALESCE keeps such a row from turning into NULL.
    return Column("SELECT SHIPMETHOD || '/' || FREIGHTRULES || '/' || COALESCE(CAST(FIXEDAMOUNT AS INTEGER), '') || "
                  "'/' || COALESCE(CALCRULES, '') || '/' || (SELECT COUNT(*) FROM SHIPMETHODS O WHERE O.SMUNIID = "
                  "M.SMUNIID) FROM SHIPMETHODS M ORDER BY SHIPMETHOD");
  };
  const auto before = rows();
  // POST has a fixed amount and no rules, which gives two slashes in a row after the 9; TRUCK has
  // rules and no amount, which gives them before the formula.
  EXPECT_EQ(before, (std::vector<std::string>{"AIR/F/40//1", "POST/F/9//1", "SEA/F/20//1", "TRUCK/T//SHIPWEIGHT * 2/1"}));
  // Of the two that shared 7, AIR keeps it. With the count of 1 above, this means SEA was the one
  // given another number.
  EXPECT_EQ(Text("SELECT SMUNIID FROM SHIPMETHODS WHERE SHIPMETHOD = 'AIR'"), "7");
  // A name is unique; a name of 50 characters is taken.
  EXPECT_ANY_THROW(Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD) VALUES (-1, 'POST')"));
  // The old column held 30 characters, so this insert succeeds only if the update widened it.
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD) VALUES (-1, '" + std::string(50, 'X') + "')");
  Exec("DELETE FROM SHIPMETHODS WHERE SMUNIID = -1");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

// Some builds keyed delivery addresses on the customer and name and left their number nullable and empty: each
// address gains a number of its own and the number becomes the key.
TEST_F(OldShape, DeliveryAddressesWithoutANumberAreNumberedAndKeyedByIt) {
  // The key on the number goes first, because a primary key column cannot allow NULL; only then
  // can the number be made nullable and the key be set on customer and name. Two addresses are
  // left without a number and one has 5, to see that an existing number is respected.
  dbupd_testing::Reshape(
      Company(),
      {"ALTER TABLE CUSTDEL DROP CONSTRAINT PK_CUSTDEL", "ALTER TABLE CUSTDEL ALTER CUSTDELID DROP NOT NULL",
       "ALTER TABLE CUSTDEL ADD CONSTRAINT PK_CUSTDEL PRIMARY KEY (CUSTNAME, DELNAME)",
       "INSERT INTO CUSTDEL (CUSTNAME, DELNAME, CUSTADD1) VALUES ('Harbour', 'Quay', '1 Quay St')",
       "INSERT INTO CUSTDEL (CUSTNAME, DELNAME, CUSTADD1) VALUES ('Harbour', 'Depot', '9 Depot Rd')",
       "INSERT INTO CUSTDEL (CUSTNAME, DELNAME, CUSTDELID) VALUES ('Northfield', 'Plant', 5)"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    return Column("SELECT CUSTNAME || '/' || DELNAME || '/' || COALESCE(CUSTADD1, '-') FROM CUSTDEL ORDER BY CUSTNAME, "
                  "DELNAME");
  };
  const auto before = rows();
  EXPECT_EQ(before, (std::vector<std::string>{"Harbour/Depot/9 Depot Rd", "Harbour/Quay/1 Quay St", "Northfield/Plant/-"}));
  // NULLs are not counted, so 3 for three addresses means that none is still without a number and
  // that no two are alike.
  EXPECT_EQ(Text("SELECT COUNT(DISTINCT CUSTDELID) FROM CUSTDEL"), "3");
  // An address that had a number keeps it, and the ones filled in must avoid it.
  EXPECT_EQ(Text("SELECT CAST(CUSTDELID AS INTEGER) FROM CUSTDEL WHERE DELNAME = 'Plant'"), "5");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

// Component replacements were numbered by a key of their own: the number becomes the batch, which is the key now.
TEST_F(OldShape, ComponentReplacementsKeepTheirNumberAsTheirBatch) {
  // The same change as for process replacements, on the component side: the lines table is dropped
  // before its head table, and the ids 4 and 9 leave a gap that fresh numbering would close.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE BOM_COMP_SWAP_LINES", "DROP TABLE BOM_COMP_SWAP",
       "CREATE TABLE BOM_COMP_SWAP (BOM_COMP_SWAP_ID BIGINT NOT NULL, BOM_COMP_SWAP_USERNUM DOUBLE PRECISION, "
       "CONSTRAINT PK_BOM_COMP_SWAP PRIMARY KEY (BOM_COMP_SWAP_ID))",
       "INSERT INTO BOM_COMP_SWAP (BOM_COMP_SWAP_ID, BOM_COMP_SWAP_USERNUM) VALUES (4, 7)",
       "INSERT INTO BOM_COMP_SWAP (BOM_COMP_SWAP_ID, BOM_COMP_SWAP_USERNUM) VALUES (9, 8)"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    return Column("SELECT SWAP_BATCH || '/' || CAST(BOM_COMP_SWAP_USERNUM AS INTEGER) FROM BOM_COMP_SWAP ORDER BY "
                  "SWAP_BATCH");
  };
  const auto before = rows();
  // Each id is found again as SWAP_BATCH, still with the user it belonged to.
  EXPECT_EQ(before, (std::vector<std::string>{"4/7", "9/8"}));
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

// A table the update makes whole, with a column named by a reserved word.
TEST_F(OldShape, AssetContractsAreMadeWithTheirStartColumn) {
  // No old version of the table is put in its place, so the update has to create it from nothing.
  dbupd_testing::Reshape(Company(), {"DROP TABLE ASSETCONTRACT"}, "768");
  UpdateToTodaysShape();
  // START is a reserved word and can be named only in double quotes, which also makes the name
  // case-sensitive. The statement therefore works only if the update made the column as START in
  // capitals.
  Exec("INSERT INTO ASSETCONTRACT (ASSETCONTRACT_ID, ASSETID, CONTRACTID, \"START\") VALUES (1, 'A1', 'C1', "
       "'2026-12-01 00:00:00')");
  EXPECT_EQ(Text("SELECT CAST(\"START\" AS DATE) FROM ASSETCONTRACT"), "2026-12-01");
}

TEST_F(OldShape, ResourceTypesTakeTheirNewShapeAndAnalysisCodesTheirKeysWithTheirRowsKept) {
  // Trigger, constraints and the unique index on the code are removed before the rows go in, since
  // they would refuse what the test needs: two codes that differ only in case, the same item twice
  // under one code, and an item and a history row whose code 99 does not exist. The resource types
  // have ids that are too long, that become equal when cut, or that hold an apostrophe.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE RSPNTYPE", "DROP TABLE SETUPPLAN", "ALTER TABLE SETUP DROP MRPHORIZON",
       "ALTER TABLE SETUP DROP ORDERPOLICY",
       "CREATE TABLE RSPNTYPE (TYPEID VARCHAR(30) NOT NULL, DESCRIPT VARCHAR(100), CONSTRAINT PK_RSPNTYPE PRIMARY KEY "
       "(TYPEID))",
       "INSERT INTO RSPNTYPE (TYPEID, DESCRIPT) VALUES ('MACHINES-LONG-ID', 'Machines')",
       "INSERT INTO RSPNTYPE (TYPEID, DESCRIPT) VALUES ('MACHINES-LONG-ID2', 'More machines')",
       "INSERT INTO RSPNTYPE (TYPEID, DESCRIPT) VALUES ('O''NEIL', 'Welders')",
       "INSERT INTO RSPNTYPE (TYPEID, DESCRIPT) VALUES ('LEAD HAND', 'Leads')",
       "DROP TRIGGER MRPSETAN_CODE_UPPER", "ALTER TABLE MRPSETAN_ITEM DROP CONSTRAINT FK_MRPSETAN_ITEM_MAST",
       "ALTER TABLE MRPSETAN_ITEM DROP CONSTRAINT UQ_MRPSETAN_ITEM",
       "ALTER TABLE MRPSETAN_HIST DROP CONSTRAINT FK_MRPSETAN_HIST_MAST", "DROP INDEX IX_MRPSETAN_CODE_UPPER",
       "ALTER TABLE MRPSETAN DROP MRPSETAN_CODE_UPPER",
       "CREATE INDEX IX_MRPSETAN_ITEM_MASTID ON MRPSETAN_ITEM (MRPSETAN_ITEM_MASTID)",
       "CREATE INDEX IX_MRPSETAN_HIST_MASTID ON MRPSETAN_HIST (MRPSETAN_HIST_MASTID)",
       "INSERT INTO MRPSETAN (MRPSETAN_ID, MRPSETAN_CODE, MRPSETAN_MORP) VALUES (1, 'REVIEW', 'M')",
       "INSERT INTO MRPSETAN (MRPSETAN_ID, MRPSETAN_CODE, MRPSETAN_MORP) VALUES (2, 'review', 'P')",
       "INSERT INTO MRPSETAN_ITEM (MRPSETAN_ITEM_ID, MRPSETAN_ITEM_MASTID, MRPSETAN_ITEM_ITEMCODE) VALUES (10, 1, 'A')",
       "INSERT INTO MRPSETAN_ITEM (MRPSETAN_ITEM_ID, MRPSETAN_ITEM_MASTID, MRPSETAN_ITEM_ITEMCODE) VALUES (11, 1, 'A')",
       "INSERT INTO MRPSETAN_ITEM (MRPSETAN_ITEM_ID, MRPSETAN_ITEM_MASTID, MRPSETAN_ITEM_ITEMCODE) VALUES (12, 2, 'A')",
       "INSERT INTO MRPSETAN_ITEM (MRPSETAN_ITEM_ID, MRPSETAN_ITEM_MASTID, MRPSETAN_ITEM_ITEMCODE) VALUES (13, 99, 'B')",
       "INSERT INTO MRPSETAN_HIST (MRPSETAN_HIST_ID, MRPSETAN_HIST_MASTID) VALUES (20, 1)",
       "INSERT INTO MRPSETAN_HIST (MRPSETAN_HIST_ID, MRPSETAN_HIST_MASTID) VALUES (21, 99)"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    // Types, codes, items and history are put into one list, the last two with a word in front so
    // that an item id cannot be taken for a history id.
    auto all = Column("SELECT TYPEID || '/' || DESCRPT || '/' || ISLABOUR FROM RSPNTYPE ORDER BY DESCRPT");
    for (const std::string& row : Column("SELECT CAST(MRPSETAN_ID AS INTEGER) || '/' || MRPSETAN_CODE || '/' || "
                                         "MRPSETAN_CODE_UPPER FROM MRPSETAN ORDER BY MRPSETAN_ID"))
      all.push_back(row);
    for (const std::string& row : Column("SELECT CAST(MRPSETAN_ITEM_ID AS INTEGER) FROM MRPSETAN_ITEM ORDER BY 1"))
      all.push_back("item " + row);
    for (const std::string& row : Column("SELECT CAST(MRPSETAN_HIST_ID AS INTEGER) FROM MRPSETAN_HIST ORDER BY 1"))
      all.push_back("history " + row);
    return all;
  };
  const auto before = rows();
  // Type ids are cut to ten characters: MACHINES-LONG-ID becomes MACHINES-L, and the second, which
  // would become the same, ends in 2 instead. The apostrophe turns into a backquote. Code 2
  // clashed with REVIEW in capitals and becomes review-2. Item 11 repeated item 10 under code 1,
  // and item 13 and history 21 belonged to no code, so these three are gone; item 12 has the same
  // item under another code and stays.
  EXPECT_EQ(before, (std::vector<std::string>{"LEAD HAND/Leads/F", "MACHINES-L/Machines/F", "MACHINES-2/More machines/F", "O`NEIL/Welders/F",
                                              "1/REVIEW/REVIEW", "2/review-2/REVIEW-2", "item 10", "item 12",
                                              "history 20"}));
  // A code is kept unique without regard to case, and a code's items and history go with it.
  EXPECT_ANY_THROW(Exec("INSERT INTO MRPSETAN (MRPSETAN_ID, MRPSETAN_CODE) VALUES (3, 'Review')"));
  // Type ids too are unique whatever the case: machines-l collides with the shortened MACHINES-L.
  EXPECT_ANY_THROW(Exec("INSERT INTO RSPNTYPE (TYPEID, DESCRPT) VALUES ('machines-l', 'Again')"));
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
  // Left until after the second run and its comparison, because it removes rows. Item 10 and
  // history 20 belong to code 1 and must go with it.
  Exec("DELETE FROM MRPSETAN WHERE MRPSETAN_ID = 1");
  EXPECT_EQ(Column("SELECT COUNT(*) FROM MRPSETAN_ITEM WHERE MRPSETAN_ITEM_MASTID = 1"), std::vector<std::string>{"0"});
  // History 20 was the only row left after the update, so the whole table must be empty, whereas
  // the items are counted for code 1 only because item 12 belongs to code 2.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM MRPSETAN_HIST"), std::vector<std::string>{"0"});
}

TEST_F(OldShape, PriceLevelsAndDiscountCodesKeyedByTheirCodesGainANumberAndKeepTheirRows) {
  // Price and discount codes were the keys of their tables. The TRADE level states its rounding,
  // while LIST leaves it to the old default of 0, which must not be replaced by the new default.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE PRICECODE", "DROP TABLE DISCCODE", "DROP TABLE ITEMCATDISC",
       "CREATE TABLE PRICECODE (PRICECODE VARCHAR(20) NOT NULL, DESCRIPT VARCHAR(60), PERCENTBASE DOUBLE PRECISION "
       "DEFAULT 0, ROUNDTO DOUBLE PRECISION DEFAULT 0, CONSTRAINT PK_PRICECODE PRIMARY KEY (PRICECODE))",
       "CREATE TABLE DISCCODE (DISCCODE VARCHAR(20) NOT NULL, DESCRIPT VARCHAR(60), DISCBASIS VARCHAR(20), "
       "CONSTRAINT PK_DISCCODE PRIMARY KEY (DISCCODE))",
       "CREATE TABLE ITEMCATDISC (UNIQNUM DOUBLE PRECISION NOT NULL, ITEMCODE VARCHAR(30), DISCCODE VARCHAR(20), "
       "CATEGORY VARCHAR(20), DISCBASIS VARCHAR(10), DISCNUM DOUBLE PRECISION DEFAULT 0, CONSTRAINT PK_ITEMCATDISC "
       "PRIMARY KEY (UNIQNUM))",
       "CREATE INDEX IX_ITEMCATDISC_ITEMCODE ON ITEMCATDISC (ITEMCODE)",
       "CREATE INDEX IX_ITEMCATDISC_DISCCODE ON ITEMCATDISC (DISCCODE)",
       "DROP TABLE DISCBASIS", "DROP TABLE CUSTDISCDETAIL", "DROP TABLE CUSTDISCMASTER",
       "DROP INDEX CUSTTYICATID",
       "INSERT INTO PRICECODE (PRICECODE, DESCRIPT, PERCENTBASE, ROUNDTO) VALUES ('TRADE', 'Trade', 90, 0.25)",
       "INSERT INTO PRICECODE (PRICECODE, PERCENTBASE) VALUES ('LIST', 100)",
       "INSERT INTO DISCCODE (DISCCODE, DESCRIPT, DISCBASIS) VALUES ('BULK', 'Bulk', 'Units')",
       "INSERT INTO ITEMCATDISC (UNIQNUM, DISCCODE, CATEGORY, DISCBASIS, DISCNUM) VALUES (1, 'BULK', 'PARTS', "
       "'Units', 3)"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    // ROUNDTO is multiplied by 100 and cast, so 0.25 is compared as the whole number 25 and not as
    // the text of a double. The final count must be 1, showing a UNIQNUM that is present and not
    // shared.
    auto codes = Column("SELECT PRICECODE || '/' || CAST(PERCENTBASE AS INTEGER) || '/' || CAST(ROUNDTO * 100 AS INTEGER) || "
                        "'/' || (SELECT COUNT(*) FROM PRICECODE O WHERE O.UNIQNUM = P.UNIQNUM) FROM PRICECODE P ORDER "
                        "BY PRICECODE");
    for (const std::string& row : Column("SELECT DISCCODE || '/' || DISCBASIS FROM DISCCODE")) codes.push_back(row);
    for (const std::string& row : Column("SELECT DISCCODE || '/' || CATEGORY || '/' || CAST(DISCNUM AS INTEGER) FROM ITEMCATDISC"))
      codes.push_back(row);
    return codes;
  };
  const auto before = rows();
  // LIST keeps its rounding of 0 and TRADE its 0.25. The discount code and the category discount
  // follow with their own values unchanged.
  EXPECT_EQ(before, (std::vector<std::string>{"LIST/100/0/1", "TRADE/90/25/1", "BULK/Units", "BULK/PARTS/3"}));
  // The code stays unique; a new level rounds to cents unless told otherwise.
  EXPECT_THROW(Exec("INSERT INTO PRICECODE (UNIQNUM, PRICECODE) VALUES (-1, 'TRADE')"), std::exception);
  Exec("INSERT INTO PRICECODE (UNIQNUM, PRICECODE) VALUES (-2, 'NEW')");
  // The new row gave no ROUNDTO, so 1 here is the new default of 0.01 times 100.
  EXPECT_EQ(Text("SELECT CAST(ROUNDTO * 100 AS INTEGER) FROM PRICECODE WHERE UNIQNUM = -2"), "1");
  Exec("DELETE FROM PRICECODE WHERE UNIQNUM = -2");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

TEST_F(OldShape, CommissionCodesGainTheirPayTimeAndTheCommissionTablesAreMade) {
  // The commission tables are dropped and SALECODE is put back without a pay time, so the update
  // must add the column, give the existing code a value and fill the list of pay times.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE SALECODE", "DROP TABLE SALESPAYTIME", "DROP TABLE COMMISSION", "DROP TABLE COMMISSIONPAY",
       "DROP INDEX IX_REPCOMMISSION_CODE",
       "CREATE TABLE SALECODE (CODE VARCHAR(20) NOT NULL, DESCRIPT VARCHAR(60), CONSTRAINT PK_SALECODE PRIMARY KEY "
       "(CODE))",
       "INSERT INTO SALECODE (CODE, DESCRIPT) VALUES ('NORTH', 'Northern region')"},
      "768");
  const auto updated = UpdateToTodaysShape();
  EXPECT_EQ(Text("SELECT CODE || '/' || DESCRIPT || '/' || PAYTIME FROM SALECODE"), "NORTH/Northern region/INVOICING");
  // Exactly one pay time exists, the one the existing code was given.
  EXPECT_EQ(Text("SELECT LIST(PAYTIME) FROM SALESPAYTIME"), "INVOICING");
  RunAgainKeepingTheShape(updated);
  // The second run must find the pay time already there and not add it again.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM SALESPAYTIME"), "1");
}

// Purchase lines that kept a stock line's item in ITEMCODE, read by the receipts' ledger trigger.
TEST_F(OldShape, PurchaseLinesKeepTheirItemInTheReferenceAndReceiptsBookByIt) {
  dbupd_testing::Reshape(
      Company(),
      {"DROP TRIGGER PORECS_LEDGERTRANS", "ALTER TABLE PODETL ADD ITEMCODE VARCHAR(30)",
       "CREATE TRIGGER PORECS_LEDGERTRANS FOR PORECS ACTIVE AFTER INSERT POSITION 10 AS DECLARE VARIABLE I "
       "VARCHAR(30); BEGIN SELECT FIRST 1 ITEMCODE FROM PODETL WHERE UNIQU_ = NEW.UNIQU_ INTO :I; END",
       "INSERT INTO ITEM (ITEMCODE, CATEGORY) VALUES ('BOLT', 'HARDWARE')",
       "INSERT INTO PODETL (UNIQU_, PONUM, TYPES, ITEMCODE) VALUES (1, 'P1', 'Stock', 'BOLT')",
       "INSERT INTO PODETL (UNIQU_, PONUM, TYPES, ITEMCODE, REFERENCE) VALUES (2, 'P1', 'Stock', 'OLD', 'BOLT')"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    return Column("SELECT CAST(UNIQU_ AS INTEGER) || '/' || REFERENCE FROM PODETL ORDER BY UNIQU_");
  };
  EXPECT_EQ(rows(), (std::vector<std::string>{"1/BOLT", "2/BOLT"}));
  // Fires the trigger on PORECS. The old one only read a value and wrote nothing, so a ledger row
  // for this receipt shows that today's trigger is in place.
  Exec("INSERT INTO PORECS (UNUM, UNIQU_, UNIQFORREC, PONUM, PRICE, QTYR) VALUES (10, 1, 10, 'P1', 2, 3)");
  EXPECT_EQ(Text("SELECT REFTYPE2 || '/' || REFID2 FROM LEDGERTRANS WHERE SOURCEID = 10"), "ITEM CATEGORY/HARDWARE");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), (std::vector<std::string>{"1/BOLT", "2/BOLT"}));
}

TEST_F(OldShape, DeliveryAddressesKeepTheirLinesUnderTheCustomersColumnNames) {
  // The address lines are called DELADD1 to DELADD4 here and CUSTADD1 to CUSTADD4 afterwards. Each
  // of the four has a different text, so a mix-up in the copying would show.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE CUSTDEL",
       "CREATE TABLE CUSTDEL (CUSTNAME VARCHAR(50) NOT NULL, DELNAME VARCHAR(50) NOT NULL, SHIPMETHOD VARCHAR(50), "
       "CONTACT VARCHAR(30), PHONE VARCHAR(20), FAX VARCHAR(20), DELADD1 VARCHAR(50), DELADD2 VARCHAR(50), DELADD3 "
       "VARCHAR(50), DELADD4 VARCHAR(50), CUSTACODE VARCHAR(15), CUSTSTATE VARCHAR(30), TAXCODE VARCHAR(10), "
       "CUSTDELID DOUBLE PRECISION NOT NULL, CUSTID VARCHAR(15), DEFAULTD CHAR(1) DEFAULT 'F', MAPREFID VARCHAR(20), "
       "TRAVELDIST DOUBLE PRECISION, CONSTRAINT PK_CUSTDEL PRIMARY KEY (CUSTDELID))",
       "CREATE INDEX IX_CUSTDEL_CUSTNAME ON CUSTDEL (CUSTNAME, DELNAME)",
       "INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, DELADD1, DELADD2, DELADD3, DELADD4, CUSTACODE) VALUES (1, "
       "'Acme', 'Depot', '9 Dock Rd', 'Harbour', 'Hull', 'UK', 'HU1 1AA')"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto row = [this] {
    // Joined without COALESCE: a single line lost in the change would make the whole result NULL
    // and fail the comparison.
    return Text("SELECT CUSTADD1 || '/' || CUSTADD2 || '/' || CUSTADD3 || '/' || CUSTADD4 || '/' || CUSTACODE FROM "
                "CUSTDEL WHERE CUSTDELID = 1");
  };
  EXPECT_EQ(row(), "9 Dock Rd/Harbour/Hull/UK/HU1 1AA");
  // The old column held 15 characters, so 20 fit only after widening. The long value is stored
  // before the second run, which must neither narrow the column nor cut the text.
  Exec("UPDATE CUSTDEL SET CUSTACODE = '" + std::string(20, '9') + "' WHERE CUSTDELID = 1");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(row(), "9 Dock Rd/Harbour/Hull/UK/" + std::string(20, '9'));
}

// Activity notes keyed by an earlier number take JOBNOTSID as their key (the earlier number where a note has
// none, a new one for a note that shares one); a project's description comes across under its new name.
TEST_F(OldShape, NotesAreKeyedByTheirNoteIdAndProjectsKeepTheirDescriptions) {
  // The three notes stand for the cases of the new key: an id of its own (501), none, and one
  // already taken by an earlier note.
  dbupd_testing::Reshape(
      Company(),
      {"DROP TABLE JOBNOTES",
       "CREATE TABLE JOBNOTES (UNIQNO DOUBLE PRECISION NOT NULL, SOURCE VARCHAR(30), REFERENCE VARCHAR(50), "
       "JNOT_UNAM_UNIQNO DOUBLE PRECISION, NOTETYPE VARCHAR(30), NOTECODE VARCHAR(30), DESCRIP VARCHAR(100), CDATE "
       "TIMESTAMP, JOBNO VARCHAR(10), EMPLOYEENO INTEGER, NOTES BLOB SUB_TYPE TEXT, STATUS VARCHAR(10), STAGEID "
       "VARCHAR(30), RESPONS VARCHAR(50), DAYFROM INTEGER, NDATE TIMESTAMP, JOBNOTSID DOUBLE PRECISION, CONSTRAINT "
       "PK_JOBNOTES PRIMARY KEY (UNIQNO))",
       "CREATE INDEX IX_JOBNOTES_REFERENCE ON JOBNOTES (REFERENCE, SOURCE)",
       "INSERT INTO JOBNOTES (UNIQNO, JOBNOTSID, DESCRIP) VALUES (1, 501, 'Kept id')",
       "INSERT INTO JOBNOTES (UNIQNO, DESCRIP) VALUES (2, 'Takes its number')",
       "INSERT INTO JOBNOTES (UNIQNO, JOBNOTSID, DESCRIP) VALUES (3, 501, 'Shares an id')",
       "DROP TABLE PROJECTS",
       "CREATE TABLE PROJECTS (PROJECTID VARCHAR(20) NOT NULL, DESCRIPT VARCHAR(100), CONSTRAINT PK_PROJECTS "
       "PRIMARY KEY (PROJECTID))",
       "INSERT INTO PROJECTS (PROJECTID, DESCRIPT) VALUES ('P1', 'Harbour crane')"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    return std::vector<std::vector<std::string>>{
        Column("SELECT DESCRIP || '/' || TRIM(IIF(JOBNOTSID = 501, '501', IIF(JOBNOTSID = 2, '2', 'new'))) FROM JOBNOTES "
               "ORDER BY DESCRIP"),
        Column("SELECT COUNT(DISTINCT JOBNOTSID) FROM JOBNOTES"),
        Column("SELECT PROJECTID || '/' || DESCRIPION FROM PROJECTS")};
  };
  const auto before = rows();
  EXPECT_EQ(before[0], (std::vector<std::string>{"Kept id/501", "Shares an id/new", "Takes its number/2"}));
  // A NULL id would also have been printed as "new". Three distinct values among three notes rule
  // that out, since NULLs are not counted.
  EXPECT_EQ(before[1], std::vector<std::string>{"3"});
  EXPECT_EQ(before[2], std::vector<std::string>{"P1/Harbour crane"});
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

// Time-sheet batch and worker numbers had plain indexes: a batch number stored twice stays on its first batch
// and the later one takes the next free number; then both numbers may be stored only once.
TEST_F(OldShape, BatchNumbersStoredTwiceAreRenumberedAndBatchAndWorkerNumbersBecomeUnique) {
  // The unique indexes are replaced by plain ones so that batch number 5 can be stored three
  // times. A batch with 6 lies between the repeats, to see that the new numbers avoid it.
  dbupd_testing::Reshape(
      Company(),
      {"DROP INDEX UX_TIMESHTMST_BATCHNO", "CREATE INDEX IX_TIMESHTMST_BATCHNO ON TIMESHTMST (BATCHNO)",
       "DROP INDEX UX_EMPLOYEES_EMPLOYEENO", "CREATE INDEX IX_EMPLOYEES_EMPLOYEENO ON EMPLOYEES (EMPLOYEENO)",
       "INSERT INTO TIMESHTMST (UNIMID, BATCHNO, DESCRIPT) VALUES (1, 5, 'First')",
       "INSERT INTO TIMESHTMST (UNIMID, BATCHNO, DESCRIPT) VALUES (2, 5, 'Second')",
       "INSERT INTO TIMESHTMST (UNIMID, BATCHNO, DESCRIPT) VALUES (3, 6, 'Third')",
       "INSERT INTO TIMESHTMST (UNIMID, BATCHNO, DESCRIPT) VALUES (4, 5, 'Fourth')",
       "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME) VALUES (1, 1000, 'Ng')",
       "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME) VALUES (2, 1001, 'Ortiz')"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    return Column("SELECT DESCRIPT || '/' || BATCHNO FROM TIMESHTMST ORDER BY UNIMID");
  };
  const auto before = rows();
  // In the order of UNIMID the first batch keeps 5 and Third its 6. The highest number in use is
  // 6, so Second gets 7 and Fourth 8.
  EXPECT_EQ(before, (std::vector<std::string>{"First/5", "Second/7", "Third/6", "Fourth/8"}));
  // UNIMID 5 is free, so the refusal comes from batch number 8, which Fourth was just given.
  EXPECT_THROW(Exec("INSERT INTO TIMESHTMST (UNIMID, BATCHNO) VALUES (5, 8)"), db::EDatabaseError);
  EXPECT_THROW(Exec("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO) VALUES (3, 1001)"), db::EDatabaseError);
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

// Purchase-order lines had no key on their number: a number stored twice on an order stays on its first line and
// each later one takes the order's next free number; then a number may be stored only once per order.
TEST_F(OldShape, POLineNumbersStoredTwiceAreRenumberedAndBecomeUniquePerOrder) {
  // Order P1 has both 10 and 20 twice, P2 has a 10 of its own and two lines without a number. This
  // tells numbering per order from numbering over the whole table and shows what happens to NULL.
  dbupd_testing::Reshape(
      Company(),
      {"DROP INDEX UX_PODETL_PONUM_LINE",
       "INSERT INTO PODETL (UNIQU_, PONUM, LINE, DESCRIPT) VALUES (1, 'P1', 10, 'First')",
       "INSERT INTO PODETL (UNIQU_, PONUM, LINE, DESCRIPT) VALUES (2, 'P1', 20, 'Second')",
       "INSERT INTO PODETL (UNIQU_, PONUM, LINE, DESCRIPT) VALUES (3, 'P1', 20, 'Third')",
       "INSERT INTO PODETL (UNIQU_, PONUM, LINE, DESCRIPT) VALUES (4, 'P1', 10, 'Fourth')",
       "INSERT INTO PODETL (UNIQU_, PONUM, LINE, DESCRIPT) VALUES (5, 'P2', 10, 'Other order')",
       "INSERT INTO PODETL (UNIQU_, PONUM, LINE, DESCRIPT) VALUES (6, 'P2', NULL, 'No number')",
       "INSERT INTO PODETL (UNIQU_, PONUM, LINE, DESCRIPT) VALUES (7, 'P2', NULL, 'No number either')"},
      "768");
  const auto updated = UpdateToTodaysShape();
  const auto rows = [this] {
    return Column("SELECT DESCRIPT || '/' || COALESCE(CAST(LINE AS INTEGER), 0) FROM PODETL ORDER BY UNIQU_");
  };
  const auto before = rows();
  // The highest number on P1 is 20, so Third moves to 30 and Fourth to 40. The 10 on P2 is no
  // repeat, being on another order, and the two lines without a number, shown as 0, stay so
  // without clashing.
  EXPECT_EQ(before, (std::vector<std::string>{"First/10", "Second/20", "Third/30", "Fourth/40", "Other order/10",
                                              "No number/0", "No number either/0"}));
  // 40 is refused on P1, where Fourth now has it, and accepted on P3 by the next statement: the
  // number is unique within its order only.
  EXPECT_THROW(Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE) VALUES (8, 'P1', 40)"), db::EDatabaseError);
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE) VALUES (9, 'P3', 40)");
  RunAgainKeepingTheShape(updated);
  // The line added for P3 is still there, so the rows cannot equal the earlier reading; the count
  // must have grown by exactly that one.
  EXPECT_EQ(rows().size(), before.size() + 1);
}

// Workers that already share a number keep the plain index, and their rows, until they are told apart by hand.
TEST_F(OldShape, WorkersSharingANumberKeepThePlainIndex) {
  dbupd_testing::Reshape(
      Company(),
      {"DROP INDEX UX_EMPLOYEES_EMPLOYEENO", "CREATE INDEX IX_EMPLOYEES_EMPLOYEENO ON EMPLOYEES (EMPLOYEENO)",
       "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME) VALUES (1, 1000, 'Ng')",
       "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME) VALUES (2, 1000, 'Ortiz')"},
      "768");
  // Not run through UpdateToTodaysShape, because the result is meant to differ from the template
  // here: the unique index cannot be made while two workers share 1000. That must not count as an
  // error either.
  ASSERT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
  EXPECT_EQ(errors, 0);
  // The pattern fits the plain and the unique index alike, so a list holding just the plain one
  // shows that the other was not added beside it.
  EXPECT_EQ(Column("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'EMPLOYEES' AND "
                   "TRIM(RDB$INDEX_NAME) LIKE '%EMPLOYEENO' ORDER BY 1"),
            std::vector<std::string>{"IX_EMPLOYEES_EMPLOYEENO"});
  EXPECT_EQ(Column("SELECT LASTNAME || '/' || EMPLOYEENO FROM EMPLOYEES ORDER BY UNIID"),
            (std::vector<std::string>{"Ng/1000", "Ortiz/1000"}));
}

TEST_F(OldShape, ASystemDatabaseOfBuild8GainsTheDataViews) {
  dbupd_testing::Reshape(System(), {"DROP TABLE DATAVIEWS"}, "8");
  // Host() goes with the company database, so the System database needs a host built on its own
  // connection and path.
  dbupd_testing::TTestHost systemHost(System(), Dbs().SystemPath());
  ASSERT_TRUE(RunScript(System(), systemHost, kShipped + "/DBUpdateSystem.txt", 8, true))
      << ::testing::PrintToString(log);
  EXPECT_EQ(ScalarOf(System(), "SELECT BUILDNO FROM SETUP"), "9");
  // Measured against the system template; the company shape would differ in nearly everything.
  EXPECT_EQ(Differences(dbupd::CompareShapes(dbupd::ReadSchemaShape(System(), true), TemplateShape("system.fdb"))),
            "");
  System().ExecuteImmediate("INSERT INTO DATAVIEWS (DATAVIEWS_VIEW) VALUES ('Stock Status')");
  EXPECT_EQ(ScalarOf(System(), "SELECT COUNT(*) FROM DATAVIEWS"), "1");
}

// Lines of hundreds of kilobytes in a schema script (a long view, a SET TERM with a long run of blanks) are read
// like short ones by the tool that writes the ALL tag.
TEST(UpdateScriptTool, LongLinesOfASchemaScriptAreReadLikeShortOnes) {
  // The process id in the name keeps two test runs on one machine out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("brul-dbupd-tool-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string columns = [] {
    std::string out = "1 AS C0";
    // The length is tested before each addition, so the list ends with a whole column once it has
    // reached 200000 characters.
    for (int i = 1; out.size() < 200000; ++i) out += ", 1 AS C" + std::to_string(i);
    return out;
  }();
  const std::string schema = (folder / "schema.sql").string(), numbered = (folder / "numbered.txt").string(),
                    output = (folder / "out.txt").string();
  // The stream is a temporary and is closed at the end of the statement, so the file is complete
  // before the tool reads it. The long run of blanks appears on a SET TERM line and inside a
  // CREATE TABLE, and the view is written in small letters to see that keywords are found in
  // either case.
  std::ofstream(schema) << "SET TERM ^ ;" << std::string(200000, ' ') << "\n"
                        << "create view LONG_VIEW as select " << columns << " from RDB$DATABASE^\n"
                        << "SET TERM ; ^\n"
                        << "CREATE TABLE T (A INTEGER" << std::string(200000, ' ') << ");\n";
  std::ofstream(numbered) << "--TAG DBVER=1\n";
  // Output file first, then the numbered tags, the name for the ALL tag and the schema script. The
  // quotes keep a path with blanks in one piece for the shell, and error output is joined to the
  // normal output so that it lands in the test log.
  const std::string command = std::string(BRUL_DBUPD_SCRIPT_TOOL) + " '" + output + "' '" + numbered +
                              "' 'Definitions' '" + schema + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(output);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The numbered tags come first and unchanged, then the ALL tag. The blanks after SET TERM are
  // gone, the view's opening words have become CREATE OR ALTER VIEW with the rest as written, its
  // ^ stands on a line of its own, and the CREATE TABLE is left out.
  EXPECT_EQ(text, "--TAG DBVER=1\n--TAG DBVER=ALL NAME='Definitions'\nSET TERM ^ ;\nCREATE OR ALTER VIEW LONG_VIEW as select " +
                      columns + " from RDB$DATABASE\n^\nSET TERM ; ^\n");
  fs::remove_all(folder);
}

}  // namespace
