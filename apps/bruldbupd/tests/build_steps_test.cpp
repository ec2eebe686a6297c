// The numbered update steps against the program's builds and the template's shape, and databases of an
// older shape brought up by them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/bruldbupd/schema_shape.h"
#include "apps/bruldbupd/sql_tags.h"
#include "apps/bruldbupd/tests/old_shape.h"
#include "apps/bruldbupd/tests/upgrade_test_host.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/db/database.h"

namespace {

namespace fs = std::filesystem;
using dbupd::TSQLTagMgr;

const std::string kSources = BRUL_DBUPD_SOURCE_SCRIPTS;  // the numbered tags and the recorded shapes
const std::string kShipped = BRUL_DBUPD_SCRIPT_DIR;      // the scripts with the generated ALL tag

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

const dbupd::TShapeRecord kCompanyRecord{"apps/bruldbupd/scripts/DBUpdate.txt", shell::ExpectedDatabaseBuild,
                                         "ExpectedDatabaseBuild (areas/shell/startup/app_db_dm.h)",
                                         "build/templates/company.fdb", "apps/bruldbupd/scripts/company.shape"};
const dbupd::TShapeRecord kSystemRecord{"apps/bruldbupd/scripts/DBUpdateSystem.txt", core::CurrentSysDBBuild,
                                        "core::CurrentSysDBBuild (core/data/registry/sys_db_obj.h)",
                                        "build/templates/system.fdb", "apps/bruldbupd/scripts/system.shape"};

std::string ShapeMessage(db::TDatabase& database, const std::string& shapeFile, const dbupd::TShapeRecord& record) {
  return dbupd::ShapeChangeMessage(
      dbupd::CompareShapes(dbupd::ReadSchemaShape(database, false), dbupd::ReadShapeFile(shapeFile)), record);
}

class UpdateScripts : public dbupd_testing::UpdateTest {};

TEST_F(UpdateScripts, TheirLastVersionIsTheBuildOfTheProgramAndOfTheTemplates) {
  EXPECT_EQ(LastNumericVersion(kSources + "/DBUpdate.txt"), shell::ExpectedDatabaseBuild);
  EXPECT_EQ(Text("SELECT BUILDNO FROM SETUP"), shell::ExpectedDatabaseBuild);
  EXPECT_EQ(LastNumericVersion(kSources + "/DBUpdateSystem.txt"), core::CurrentSysDBBuild);
  EXPECT_EQ(ScalarOf(System(), "SELECT BUILDNO FROM SETUP"), core::CurrentSysDBBuild);
}

// A change to the schema scripts without its update step, or without recording the shape, fails here.
TEST_F(UpdateScripts, TheTemplatesHaveTheShapeRecordedBesideTheScripts) {
  EXPECT_EQ(ShapeMessage(Company(), kSources + "/company.shape", kCompanyRecord), "");
  EXPECT_EQ(ShapeMessage(System(), kSources + "/system.shape", kSystemRecord), "");
}

TEST_F(UpdateScripts, AColumnAddedWithoutATagIsNamedWithWhatToDo) {
  Exec("ALTER TABLE REPS ADD REPS_REGION VARCHAR(20)");
  Exec("CREATE INDEX IX_CUST_TEST_NAME ON CUST (CUSTNAME)");
  const std::string message = ShapeMessage(Company(), kSources + "/company.shape", kCompanyRecord);
  EXPECT_EQ(message.rfind("The schema scripts changed REPS, CUST without an update step for existing databases:\n",
                          0),
            0u)
      << message;
  EXPECT_NE(message.find("  now:      COLUMN REPS.REPS_REGION VARCHAR(20) CHARACTER SET UTF8\n"), std::string::npos);
  EXPECT_NE(message.find("to tag " + shell::ExpectedDatabaseBuild + " of apps/bruldbupd/scripts/DBUpdate.txt"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("brul_dbcompare --record build/templates/company.fdb apps/bruldbupd/scripts/company.shape"),
            std::string::npos);
}

// A database of the shape the tables had before build 769, as the template made it, with rows.
class OldShape : public dbupd_testing::UpdateTest {
 protected:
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
    const std::string copy = Dbs().Folder() + "/fresh-" + file;
    fs::copy_file(fs::path(testing_support::TemplateFolder()) / file, copy);
    db::TDatabase fresh;
    fresh.Location = copy;
    fresh.Open();
    auto shape = dbupd::ReadSchemaShape(fresh, true);
    fresh.Close();
    return shape;
  }
  static std::string Differences(const std::vector<dbupd::TShapeDifference>& differences) {
    std::string text;
    for (const auto& d : differences) text += (d.OnlyInFirst ? "updated: " : "template: ") + d.Line + "\n";
    return text;
  }
  // The shipped script run over a database marked as build 768: no errors, and today's shape, which it returns.
  std::vector<std::string> UpdateToTodaysShape() {
    EXPECT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
    EXPECT_EQ(errors, 0);
    auto updated = dbupd::ReadSchemaShape(Company(), true);
    EXPECT_EQ(Differences(dbupd::CompareShapes(updated, TemplateShape("company.fdb"))), "");
    return updated;
  }
  // A second run over the updated database changes nothing of its shape.
  void RunAgainKeepingTheShape(const std::vector<std::string>& updated) {
    Exec("UPDATE SETUP SET BUILDNO = '768'");
    EXPECT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
    EXPECT_EQ(Differences(dbupd::CompareShapes(dbupd::ReadSchemaShape(Company(), true), updated)), "");
  }
  std::vector<std::string> log;
  int errors = 0;
};

TEST_F(OldShape, RekeyedTablesKeepTheirRowsAndTheDatabaseTakesTodaysShape) {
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
  dbupd_testing::Reshape(Company(), shape, "768");

  ASSERT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(Text("SELECT BUILDNO FROM SETUP"), "769");
  const auto updated = dbupd::ReadSchemaShape(Company(), true);
  EXPECT_EQ(Differences(dbupd::CompareShapes(updated, TemplateShape("company.fdb"))), "");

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
  EXPECT_EQ(before[0], (std::vector<std::string>{"North/Agent", "South/-"}));
  EXPECT_EQ(before[1], (std::vector<std::string>{"11/2026-03-01/Invoice/INV-7/4000/125.50/900",
                                                 "12/2026-03-02/Receipt/-/1100/-125.50/0"}));
  EXPECT_EQ(before[2], (std::vector<std::string>{"1100/Debtors/Assets", "4000/Sales/Income"}));
  EXPECT_EQ(before[3], std::vector<std::string>{"2"});

  // Run again from the old build: every block finds its change made and leaves the database as it is.
  Exec("UPDATE SETUP SET BUILDNO = '768'");
  ASSERT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
  EXPECT_EQ(Differences(dbupd::CompareShapes(dbupd::ReadSchemaShape(Company(), true), updated)), "");
  EXPECT_EQ(rows(), before);
}

// Process tasks keyed on their number, machines that needed a work centre: the rows come across re-keyed.
TEST_F(OldShape, ProcessTasksAreReKeyedOnTheirTypeWithTheirRowsKept) {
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
  ASSERT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
  EXPECT_EQ(errors, 0);
  const auto updated = dbupd::ReadSchemaShape(Company(), true);
  EXPECT_EQ(Differences(dbupd::CompareShapes(updated, TemplateShape("company.fdb"))), "");
  const auto rows = [this] {
    return Column("SELECT TASKNO || '/' || TASKTYPE || '/' || DESCRIPT || '/' || TASK_ACTIVE FROM WC_PRCS_TASK ORDER "
                  "BY TASKNO");
  };
  const auto before = rows();
  EXPECT_EQ(before, (std::vector<std::string>{"005/TASK-005/No type/T", "010/SETUP/Set up/T", "020/CHECK/Measure/T",
                                              "030/CHECK-030/Measure again/T"}));
  EXPECT_EQ(Text("SELECT MACHINESID || '=' || WORKCENTERNAME FROM MACHINES"), "M1=SAW");
  Exec("UPDATE MACHINES SET WORKCENTERNAME = NULL");  // a machine of no work centre
  // Run again: nothing changes.
  Exec("UPDATE SETUP SET BUILDNO = '768'");
  ASSERT_TRUE(RunScript(Company(), Host(), kShipped + "/DBUpdate.txt", 768, false)) << ::testing::PrintToString(log);
  EXPECT_EQ(Differences(dbupd::CompareShapes(dbupd::ReadSchemaShape(Company(), true), updated)), "");
  EXPECT_EQ(rows(), before);
}

TEST_F(OldShape, CustomerTermsKeyedByTheirNameGainANumberAndKeepTheirDefault) {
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
    return Column("SELECT DESCRIPT || '/' || TERMDAYS || '/' || CAST(DISCPERCENT AS INTEGER) || '/' || DISCDAYS || '/' "
                  "|| (SELECT COUNT(*) FROM CUSTTERMS O WHERE O.TERMID = T.TERMID) FROM CUSTTERMS T ORDER BY DESCRIPT");
  };
  const auto before = rows();
  EXPECT_EQ(before, (std::vector<std::string>{"30 Days/30/0/0/1", "Card/0/0/0/1"}));
  EXPECT_EQ(Text("SELECT DEFCUSTTERMS FROM SETUP"), "30 Days");
  // Two rows may now share a description.
  Exec("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS) VALUES (-1, '30 Days', 7)");
  Exec("DELETE FROM CUSTTERMS WHERE TERMID = -1");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

TEST_F(OldShape, PriceLevelsAndDiscountCodesKeyedByTheirCodesGainANumberAndKeepTheirRows) {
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
    auto codes = Column("SELECT PRICECODE || '/' || CAST(PERCENTBASE AS INTEGER) || '/' || CAST(ROUNDTO * 100 AS INTEGER) || "
                        "'/' || (SELECT COUNT(*) FROM PRICECODE O WHERE O.UNIQNUM = P.UNIQNUM) FROM PRICECODE P ORDER "
                        "BY PRICECODE");
    for (const std::string& row : Column("SELECT DISCCODE || '/' || DISCBASIS FROM DISCCODE")) codes.push_back(row);
    for (const std::string& row : Column("SELECT DISCCODE || '/' || CATEGORY || '/' || CAST(DISCNUM AS INTEGER) FROM ITEMCATDISC"))
      codes.push_back(row);
    return codes;
  };
  const auto before = rows();
  EXPECT_EQ(before, (std::vector<std::string>{"LIST/100/0/1", "TRADE/90/25/1", "BULK/Units", "BULK/PARTS/3"}));
  // The code stays unique; a new level rounds to cents unless told otherwise.
  EXPECT_THROW(Exec("INSERT INTO PRICECODE (UNIQNUM, PRICECODE) VALUES (-1, 'TRADE')"), std::exception);
  Exec("INSERT INTO PRICECODE (UNIQNUM, PRICECODE) VALUES (-2, 'NEW')");
  EXPECT_EQ(Text("SELECT CAST(ROUNDTO * 100 AS INTEGER) FROM PRICECODE WHERE UNIQNUM = -2"), "1");
  Exec("DELETE FROM PRICECODE WHERE UNIQNUM = -2");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(rows(), before);
}

TEST_F(OldShape, CommissionCodesGainTheirPayTimeAndTheCommissionTablesAreMade) {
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
  EXPECT_EQ(Text("SELECT LIST(PAYTIME) FROM SALESPAYTIME"), "INVOICING");
  RunAgainKeepingTheShape(updated);
  EXPECT_EQ(Text("SELECT COUNT(*) FROM SALESPAYTIME"), "1");
}

TEST_F(OldShape, ASystemDatabaseOfBuild8GainsTheDataViews) {
  dbupd_testing::Reshape(System(), {"DROP TABLE DATAVIEWS"}, "8");
  dbupd_testing::TTestHost systemHost(System(), Dbs().SystemPath());
  ASSERT_TRUE(RunScript(System(), systemHost, kShipped + "/DBUpdateSystem.txt", 8, true))
      << ::testing::PrintToString(log);
  EXPECT_EQ(ScalarOf(System(), "SELECT BUILDNO FROM SETUP"), "9");
  EXPECT_EQ(Differences(dbupd::CompareShapes(dbupd::ReadSchemaShape(System(), true), TemplateShape("system.fdb"))),
            "");
  System().ExecuteImmediate("INSERT INTO DATAVIEWS (DATAVIEWS_VIEW) VALUES ('Stock Status')");
  EXPECT_EQ(ScalarOf(System(), "SELECT COUNT(*) FROM DATAVIEWS"), "1");
}

}  // namespace
