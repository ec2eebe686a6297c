/*
 * Checks that a statement prepared for a text is reused when the same text runs again, and that
 * reuse does not change results. The fixture makes table R anew before a test, and the tests then
 * run one text repeatedly through Execute or a TQuery. Where the saving itself matters,
 * StatementsPrepared is read after a first run and compared after the later ones. The remaining
 * tests disturb the table, the connection or a row between two runs and compare the rows with what
 * a fresh statement would give.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/statement_cache.h"
#include "testing/db_fixture.h"

using namespace db;
using base::Variant;

namespace {

// NAME holds only five characters and ID is the primary key, so a test can make a row fail by
// length or by a repeated key.
class StatementReuseTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(5), QTY DOUBLE PRECISION)");
  }
  // The condition is appended to the text as it stands, so it must begin with a space, as in "
  // WHERE EXTRA = 8".
  int64_t Count(const std::string& where = "") {
    TQuery q;
    q.SQL = "SELECT COUNT(*) FROM R" + where;
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

TEST_F(StatementReuseTest, OneTextRunPerRowIsPreparedOnce) {
  TDatabase& db = Company();
  // Row 0 gets the statement prepared before the counter is read, so the 50 runs below must add
  // nothing to it. Rows 0 to 50 make the 51 counted at the end.
  db.Execute("INSERT INTO R (ID, NAME) VALUES (?, ?)", {0, std::string("x")});
  const uint64_t before = StatementsPrepared(db);
  db.StartTransaction();
  for (int i = 1; i <= 50; ++i) db.Execute("INSERT INTO R (ID, NAME) VALUES (?, ?)", {i, std::string("n")});
  db.Commit();
  EXPECT_EQ(StatementsPrepared(db), before);
  EXPECT_EQ(Count(), 51);
}

TEST_F(StatementReuseTest, AQueryMadeAnewForEachRowReusesTheStatementOfTheOneBefore) {
  TDatabase& db = Company();
  db.Execute("INSERT INTO R (ID, NAME) VALUES (1, 'a')");
  db.Execute("INSERT INTO R (ID, NAME) VALUES (2, 'b')");
  // The query is destroyed on return, so the next call can save a prepare only if the statement
  // outlives the TQuery that used it.
  auto read = [](int id) {
    TQuery q;
    q.SQL = "SELECT NAME FROM R WHERE ID = :ID";
    q.ParamByName("ID").SetAsInteger(id);
    q.Open();
    return q.Fields(0).AsString();
  };
  EXPECT_EQ(read(1), "a");
  const uint64_t before = StatementsPrepared(db);
  EXPECT_EQ(read(2), "b");
  // Going back to the first key shows that a reused statement takes the new parameter and does not
  // repeat the rows of its last run.
  EXPECT_EQ(read(1), "a");
  EXPECT_EQ(StatementsPrepared(db), before);
}

TEST_F(StatementReuseTest, TwoOpenQueriesOfOneTextEachHaveTheirOwnCursor) {
  TDatabase& db = Company();
  for (int i = 1; i <= 3; ++i) db.Execute("INSERT INTO R (ID, NAME) VALUES (?, ?)", {i, std::to_string(i)});
  TQuery a, b;
  a.SQL = b.SQL = "SELECT NAME FROM R ORDER BY ID";
  a.Open();
  // The first query stands on row 2 before the second opens. With a shared cursor, opening b would
  // disturb a, or b would not start at row 1.
  a.Next();
  b.Open();
  EXPECT_EQ(a.Fields(0).AsString(), "2");
  EXPECT_EQ(b.Fields(0).AsString(), "1");
}

TEST_F(StatementReuseTest, ATableChangedAfterItsStatementsRanIsReadAsItIsNow) {
  TDatabase& db = Company();
  db.Execute("INSERT INTO R (ID, NAME) VALUES (1, 'a')");
  auto columns = [] {
    TQuery q;
    // The text is the same before and after the ALTER, so a description kept from the first run
    // would still report three columns instead of four.
    q.SQL = "SELECT * FROM R WHERE ID = 1";
    q.Open();
    return q.FieldCount();
  };
  EXPECT_EQ(columns(), 3);
  db.ExecuteImmediate("ALTER TABLE R ADD EXTRA INTEGER");
  EXPECT_EQ(columns(), 4);
  db.Execute("UPDATE R SET EXTRA = 8 WHERE ID = 1");
  EXPECT_EQ(Count(" WHERE EXTRA = 8"), 1);
}

TEST_F(StatementReuseTest, AStatementWaitingOnATableDoesNotKeepItFromBeingDropped) {
  TDatabase& db = Company();
  // Leaves a finished statement on R behind, which must not block the DROP that follows.
  db.Execute("INSERT INTO R (ID, NAME) VALUES (?, ?)", {1, std::string("a")});
  db.ExecuteImmediate("DROP TABLE R");
  db.ExecuteImmediate("CREATE TABLE R (ID INTEGER NOT NULL, NAME VARCHAR(9))");
  // The same text as before the drop, now against a NAME of nine characters. The value fills it
  // exactly and would not fit the old five, so a statement still described by the old table would
  // show up here.
  db.Execute("INSERT INTO R (ID, NAME) VALUES (?, ?)", {1, std::string("ninechars")});
  EXPECT_EQ(Count(" WHERE NAME = 'ninechars'"), 1);
}

TEST_F(StatementReuseTest, StatementsOfAClosedConnectionAreNotServedWhenItOpensAgain) {
  TDatabase& db = Company();
  db.Execute("INSERT INTO R (ID, NAME) VALUES (1, 'a')");
  EXPECT_EQ(Count(), 1);
  // Count() sends the same text before and after the reopening, so a statement left from the
  // closed connection would be met again here.
  db.Close();
  db.Open();
  db.Execute("INSERT INTO R (ID, NAME) VALUES (2, 'b')");
  EXPECT_EQ(Count(), 2);
}

TEST_F(StatementReuseTest, AFailingRowLeavesTheStatementFitForTheNext) {
  TDatabase& db = Company();
  db.Execute("INSERT INTO R (ID, NAME) VALUES (?, ?)", {1, std::string("a")});
  // The repeated key 1 is what fails; "dup" fits the column. The next row uses the same text, so
  // it runs on the statement that has just failed, and rows 1 and 2 remain.
  EXPECT_THROW(db.Execute("INSERT INTO R (ID, NAME) VALUES (?, ?)", {1, std::string("dup")}), EDatabaseError);
  db.Execute("INSERT INTO R (ID, NAME) VALUES (?, ?)", {2, std::string("b")});
  EXPECT_EQ(Count(), 2);
}

// A value the marker cannot take as the literal would be read runs as the literal, with the literal's outcome.
TEST_F(StatementReuseTest, ExecuteAsPreparedGivesTheLiteralsOutcomeForEveryValue) {
  TDatabase& db = Company();
  const std::string marked = "INSERT INTO R (ID, NAME, QTY) VALUES (?, ?, ?)";
  // One row given twice: as values for the markers and as the same INSERT written out, with
  // whether that INSERT fails.
  struct Case {
    int id;
    Variant name, qty;
    std::string literal;
    bool fails;
  };
  const Case cases[] = {
      {1, std::string("abc"), 2.5, "INSERT INTO R (ID, NAME, QTY) VALUES (1, 'abc', 2.5)", false},
      {2, Variant::Null(), Variant::Null(), "INSERT INTO R (ID, NAME, QTY) VALUES (2, NULL, NULL)", false},
      {3, std::string("O'Br"), 7, "INSERT INTO R (ID, NAME, QTY) VALUES (3, 'O''Br', 7)", false},
      // Too long for the column: the literal fails, and so must the row.
      {4, std::string("toolong"), 1, "INSERT INTO R (ID, NAME, QTY) VALUES (4, 'toolong', 1)", true},
      // A text for the number: the engine converts the literal text.
      {5, std::string("x"), std::string("12"), "INSERT INTO R (ID, NAME, QTY) VALUES (5, 'x', '12')", false},
  };
  for (const Case& c : cases) {
    std::vector<Variant> values{c.id, c.name, c.qty};
    if (c.fails)
      EXPECT_THROW(ExecuteAsPrepared(db, marked, values, c.literal), EDatabaseError) << c.literal;
    else
      EXPECT_NO_THROW(ExecuteAsPrepared(db, marked, values, c.literal)) << c.literal;
  }
  // Five cases less the one that is too long for NAME leave four rows.
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(Count(" WHERE ID = 3 AND NAME = 'O''Br' AND QTY = 7"), 1);
  // The text '12' must have arrived in QTY as the number 12.
  EXPECT_EQ(Count(" WHERE ID = 5 AND QTY = 12"), 1);
  EXPECT_EQ(Count(" WHERE ID = 2 AND NAME IS NULL AND QTY IS NULL"), 1);
}


}  // namespace
