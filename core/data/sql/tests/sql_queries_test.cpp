/*
 * Runs the shared SQL helper routines against real test databases and checks their results, errors
 * and transaction rules. Before each fixture test a table T with two rows is created and error
 * boxes are diverted into a vector, so a test can assert on them. OpenSqlQuery and ExecSqlQuery
 * work on one shared query, so a result must be read before the next call replaces it. Transaction
 * tests pass the flag from the start call back to the end call. A derived fixture adds a counting
 * trigger, which makes the trigger's state visible in the HITS column.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/modules/error_box.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

class SharedQueries : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // ID is the primary key so that a repeated insert has a constraint to violate. HITS starts at
    // 0 in both rows, the base for the counts expected below.
    Company().ExecuteImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), HITS INTEGER)");
    Company().Execute("INSERT INTO T (ID, NAME, HITS) VALUES (1, 'one', 0)");
    Company().Execute("INSERT INTO T (ID, NAME, HITS) VALUES (2, 'two', 0)");
    // The lambda captures this, so the former handler is kept and must be put back before the
    // fixture object goes away.
    previous_ = SetErrorBoxHandler([this](const std::string& m) { boxes_.push_back(m); });
  }
  void TearDown() override {
    SetErrorBoxHandler(previous_);
    DbTest::TearDown();
  }
  // Uses a query of its own, so counting leaves the shared query and its open result alone. An
  // empty condition counts the whole table.
  int Count(const std::string& where = {}) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "SELECT COUNT(*) FROM T" + (where.empty() ? "" : " WHERE " + where);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  std::vector<std::string> boxes_;
  TErrorBoxHandler previous_;
};

TEST_F(SharedQueries, OpenExecAndSelectOnTheSharedQuery) {
  db::TQuery& q = OpenSqlQuery("SELECT NAME FROM T ORDER BY ID");
  // Comparing addresses proves that the caller gets the shared query itself and not a copy.
  EXPECT_EQ(&q, &GetSqlUtilsQuery());
  EXPECT_EQ(q.FieldByName("NAME").AsString(), "one");

  EXPECT_EQ(ExecSqlQuery("UPDATE T SET HITS = HITS + 1"), 2);
  EXPECT_EQ(ExecSqlQuery("UPDATE T SET HITS = 1 WHERE ID = 99"), 0);
  // Running a statement leaves the shared query closed, so q from above has no row to read any
  // more.
  EXPECT_FALSE(GetSqlUtilsQuery().Active());

  db::TField* f = SelectFieldValue("SELECT NAME, HITS FROM T WHERE ID = 2", "NAME");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->AsString(), "two");
  EXPECT_EQ(SelectFieldValue("SELECT NAME FROM T WHERE ID = 99", "NAME"), nullptr);  // no rows
  EXPECT_EQ(SelectFieldValue("SELECT NAME FROM T", "MISSING"), nullptr);

  // The preset -1 shows that the 1 came from the row, where the update above raised HITS from 0 to
  // 1.
  double hits = -1;
  EXPECT_TRUE(SelectFloat("SELECT HITS FROM T WHERE ID = 1", "HITS", hits));
  EXPECT_EQ(hits, 1);
  EXPECT_FALSE(SelectFloat("SELECT HITS FROM T WHERE ID = 99", "HITS", hits));
}

TEST_F(SharedQueries, ServerErrorsPassUnchangedAndTheNextCallWorks) {
  try {
    // Row 1 exists since SetUp, so the server refuses this on the primary key and its own message
    // has to reach the caller.
    ExecSqlQuery("INSERT INTO T (ID, NAME) VALUES (1, 'again')");
    FAIL() << "no error";
  } catch (const db::EDatabaseError& e) {
    EXPECT_NE(e.ServerMessage().find("PRIMARY"), std::string::npos) << e.ServerMessage();
  }
  EXPECT_THROW(OpenSqlQuery("SELECT NOPE FROM T"), db::EDatabaseError);
  // Two failures in a row must leave the shared query usable. The count of 2 also shows that the
  // refused insert wrote nothing.
  EXPECT_EQ(OpenSqlQuery("SELECT COUNT(*) N FROM T").FieldByName("N").AsInteger(), 2);
}

TEST_F(SharedQueries, NamedDatabasesAndTheEmptyName) {
  // The table exists in one database only, so the next two answers differ only if the empty name
  // stands for the company database.
  System().ExecuteImmediate("CREATE TABLE ONLY_IN_SYSTEM (ID INTEGER)");
  EXPECT_TRUE(TableExists("SystemDB", "ONLY_IN_SYSTEM"));
  EXPECT_FALSE(TableExists("", "ONLY_IN_SYSTEM"));
  EXPECT_TRUE(TableExists("", "T"));
  EXPECT_TRUE(TableExists("JOBDATA2", "SETUP"));
  EXPECT_FALSE(TableExists("", "setup"));  // compared as stored: upper case
  // Pasted between quotes, this text would make a condition true for every row. The answer false
  // shows it is compared as one plain name.
  EXPECT_FALSE(TableExists("", "T' OR '1'='1"));

  Company().ExecuteImmediate("COMMENT ON TABLE T IS 'Test rows'");
  std::string description;
  ASSERT_TRUE(GetTableDescription("", "T", description));
  EXPECT_EQ(description, "Test rows");
}

TEST_F(SharedQueries, ServerClockAndGenerators) {
  const base::TDateTime now = GetServerTimestamp();
  EXPECT_LT(std::abs(now - base::Now()), 1.0 / 24);  // the same machine's clock, whatever the time zone offset
  const base::TDateTime today = GetServerDate();
  EXPECT_EQ(today, base::DateOf(now));

  // Declarators in one declaration are initialised from left to right, so id1 is drawn before id2.
  const double id1 = GetNextUniqueRefNo(), id2 = GetNextUniqueRefNo();
  EXPECT_EQ(id2, id1 + 1);
  const double b1 = GetNextBatchNo(), b2 = GetNextBatchNo();
  EXPECT_EQ(b2, b1 + 1);
  EXPECT_EQ(GetNextUniqueRefNo(), id2 + 1);  // the generators are separate
}

TEST_F(SharedQueries, SharedQuerySeesTheOpenTransaction) {
  const bool started = StartTransactionIfNone(Company());
  ASSERT_TRUE(started);
  ExecSqlQuery("INSERT INTO T (ID, NAME) VALUES (3, 'three')");
  // Three rows here and two after the rollback prove that the shared query works inside the
  // company transaction. Had the insert run outside it, the row would have survived.
  EXPECT_EQ(OpenSqlQuery("SELECT COUNT(*) N FROM T").FieldByName("N").AsInteger(), 3);
  RollbackIfStarted(Company(), started);
  EXPECT_EQ(Count(), 2);
}

TEST_F(SharedQueries, TransactionRulesStartAndEndOnlyWhatTheyStarted) {
  // Outer routine starts; the inner one finds it active and must not end it.
  const bool outer = StartTransactionIfNone(Company());
  const bool inner = StartTransactionIfNone(Company());
  EXPECT_TRUE(outer);
  EXPECT_FALSE(inner);
  Company().Execute("INSERT INTO T (ID, NAME) VALUES (3, 'three')");
  // With false, both calls must leave the outer transaction running. If the rollback acted, row 3
  // would be lost and the final count would be 2.
  CommitIfStarted(Company(), inner);
  RollbackIfStarted(Company(), inner);
  EXPECT_TRUE(Company().InTransaction());
  CommitIfStarted(Company(), outer);
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Count(), 3);
  CommitIfStarted(Company(), true);  // nothing active: nothing happens
  RollbackIfStarted(Company(), true);
}

TEST_F(SharedQueries, QueryTransactions) {
  db::TQuery onSystem;
  onSystem.DatabaseName = "SystemDB";
  EXPECT_EQ(&getDatabase(&onSystem), &System());
  // A null query and a database name that cannot be found both fall back to the company database.
  EXPECT_EQ(&getDatabase(nullptr), &Company());
  db::TQuery onUnknown;
  onUnknown.DatabaseName = "NOSUCHDB";
  EXPECT_EQ(&getDatabase(&onUnknown), &Company());

  BeginQueryTransaction();
  EXPECT_TRUE(Company().InTransaction());
  try {
    BeginQueryTransaction();
    FAIL() << "no error";
  } catch (const EVyxError& e) {
    EXPECT_STREQ(e.what(), "There is currently a pending transaction.");
  }
  // The refused second begin left the first transaction open, so this delete belongs to it and the
  // rollback brings row 1 back.
  EXPECT_EQ(ExecuteOnDatabase("DELETE FROM T WHERE ID = 1"), 1);
  RollbackQueryTransaction();
  EXPECT_EQ(Count(), 2);
  RollbackQueryTransaction();  // none active: nothing happens

  BeginQueryTransaction(&onSystem);
  EXPECT_TRUE(System().InTransaction());
  EXPECT_FALSE(Company().InTransaction());
  CommitQueryTransaction(&onSystem);
  EXPECT_FALSE(System().InTransaction());
}

// A plain TEST sets up no databases, so there is nothing to fall back on and getDatabase has to
// raise.
TEST(SharedQueriesWithoutDatabases, GetDatabaseNamesTheMissingComponent) {
  try {
    getDatabase(nullptr);
    FAIL() << "no error";
  } catch (const EVyxError& e) {
    EXPECT_STREQ(e.what(), "Error in SQLUtils.getDatabase. Failed to find database component.");
  }
}

class TriggerSwitch : public SharedQueries {
 protected:
  void SetUp() override {
    SharedQueries::SetUp();
    Company().ExecuteImmediate(
        "CREATE TRIGGER T_COUNT FOR T ACTIVE BEFORE UPDATE AS BEGIN NEW.HITS = COALESCE(OLD.HITS, 0) + 1; END");
  }
  // Setting NAME to itself changes no text but still fires the trigger. HITS grows by one per call
  // while the trigger is active and stays put otherwise, so each call matters to the later
  // numbers.
  int HitsAfterUpdate() {
    Company().Execute("UPDATE T SET NAME = NAME WHERE ID = 1");
    return OpenSqlQuery("SELECT HITS FROM T WHERE ID = 1").FieldByName("HITS").AsInteger();
  }
};

TEST_F(TriggerSwitch, SwitchesTheTriggerOffAndOnAgain) {
  EXPECT_EQ(HitsAfterUpdate(), 1);
  EXPECT_TRUE(SetTriggerActive("T", "T_COUNT", false));
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(HitsAfterUpdate(), 1);  // inactive: not counted
  // Reads the server's own catalog, where 1 marks an inactive trigger.
  EXPECT_EQ(OpenSqlQuery("SELECT RDB$TRIGGER_INACTIVE X FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'T_COUNT'")
                .FieldByName("X")
                .AsInteger(),
            1);
  EXPECT_TRUE(SetTriggerActive("T", "T_COUNT", true));
  EXPECT_EQ(HitsAfterUpdate(), 2);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(TriggerSwitch, UnknownOrUnsafeNamesFailInAnErrorBox) {
  struct Case {
    std::string table, trigger;
  };
  // A missing trigger, a trigger of another table, a name with a second statement behind it, and a
  // name in the wrong case, since names are compared as stored.
  const Case cases[] = {{"T", "NO_SUCH_TRIGGER"},
                        {"SETUP", "T_COUNT"},  // exists, but not on that table
                        {"T", "T_COUNT ACTIVE; DROP TABLE T"},
                        {"T", "t_count"}};
  for (const Case& c : cases) {
    boxes_.clear();
    EXPECT_FALSE(SetTriggerActive(c.table, c.trigger, false)) << c.trigger;
    // ASSERT stops the test here because the next line reads element 0.
    ASSERT_EQ(boxes_.size(), 1u) << c.trigger;
    EXPECT_NE(boxes_[0].find(c.trigger), std::string::npos) << boxes_[0];
    EXPECT_FALSE(Company().InTransaction());
  }
  EXPECT_TRUE(TableExists("", "T"));
  EXPECT_EQ(HitsAfterUpdate(), 1);  // still active
}

TEST_F(TriggerSwitch, APendingTransactionRaises) {
  Company().StartTransaction();
  // Unlike a bad name, a pending transaction is raised to the caller and shows no error box.
  EXPECT_THROW(SetTriggerActive("T", "T_COUNT", false), EVyxError);
  EXPECT_TRUE(Company().InTransaction());  // the caller's transaction is left alone
  Company().Rollback();
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
