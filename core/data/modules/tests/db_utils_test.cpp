/*
 * Exercises TDBUtils against a test database: drawing document numbers, looking for duplicate
 * values, running statements, testing for blanks and dates, and copying rows into memory. The
 * numbering tests run the same cases for jobs and purchase orders, since both follow one scheme:
 * draw from a generator, put the prefix in front, draw again while the result is taken, and refuse
 * more than ten characters. Failures reach the tests either as EVyxError or as text collected in
 * ErrorBoxes.
 */
#include "core/data/modules/db_utils.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/data/sql/sql_utils.h"
#include "core/data/tests/query_holder_fixture.h"

using namespace core;

namespace {

// Purchase orders belong to the purchasing area, which has not made its table yet; this stand-in carries
// only the column read here.
class DBUtils : public core_tests::QueryHolderTest {
 protected:
  void SetUp() override {
    QueryHolderTest::SetUp();
    // Made only if absent, so a PORDER that is already in the schema is left as it is.
    if (!TableExists(GetDatabaseName(), "PORDER"))
      Company().ExecuteImmediate("CREATE TABLE PORDER (PONUM VARCHAR(10) NOT NULL PRIMARY KEY)");
  }
  // Reads the generator without advancing it, thanks to the step of 0. The name is part of the
  // statement text because an identifier cannot be bound as a parameter.
  int64_t Generator(const std::string& name) {
    db::TQuery q;
    q.SQL = "SELECT GEN_ID(" + name + ", 0) AS G FROM RDB$DATABASE";
    q.Open();
    return q.FieldByName("G").AsLargeInt();
  }
};

// One numbering scheme: where its numbers come from, where taken ones are looked up, what its
// error messages call it, and the function under test.
struct Numbering {
  const char* generator;
  const char* table;
  const char* column;
  const char* word;
  std::function<std::string(const std::string&)> next;
};
const Numbering kNumberings[] = {
    {"JOBNO_GEN", "JOBS", "JOBNO", "Job Number", TDBUtils::NextJobNoWithPrefix},
    {"PONO_GEN", "PORDER", "PONUM", "PO Number", TDBUtils::NextPONoWithPrefix},
};

TEST_F(DBUtils, DocumentNumbersSkipTakenOnesAndPrepareOnce) {
  for (const Numbering& n : kNumberings) {
    for (const char* taken : {"X1", "X2"})
      Company().Execute(std::string("INSERT INTO ") + n.table + " (" + n.column + ") VALUES (?)",
                        {std::string(taken)});
    // The counter runs on through the whole program, so only the difference counts.
    int64_t before = TVyxQueryObj::PrepareCount();
    // The generator gives 1 and 2, but X1 and X2 are taken, so X3 is the first free one. The call
    // without a prefix goes on from there with 4. That makes four draws and four lookups on two
    // prepared statements.
    EXPECT_EQ(n.next("X"), "X3") << n.table;
    EXPECT_EQ(n.next(""), "4") << n.table;
    EXPECT_EQ(Generator(n.generator), 4) << n.generator;
    EXPECT_EQ(TVyxQueryObj::PrepareCount() - before, 2) << n.table;  // the draw and the lookup, once each
  }
}

TEST_F(DBUtils, DocumentNumberLongerThanTenCharactersIsRefusedButDrawn) {
  for (const Numbering& n : kNumberings) {
    // The next draw is 12, and nine letters plus two digits make 11 characters, one too many. The
    // refused number stays used up, so the eight-letter prefix below gets 13.
    Company().ExecuteImmediate(std::string("SET GENERATOR ") + n.generator + " TO 11");
    const std::string word = n.word;
    try {
      n.next("ABCDEFGHI");
      ADD_FAILURE() << n.word << ": no error";
    } catch (const EVyxError& e) {
      EXPECT_EQ(std::string(e.what()), "An error occured trying to create the next " + word +
                                           ".  The length of the " + word + " would exceed 10 characters.");
    }
    EXPECT_EQ(Generator(n.generator), 12);
    EXPECT_EQ(n.next("ABCDEFGH"), "ABCDEFGH13");  // exactly ten characters
  }
}

// A generator whose every number is already in JOBS: the draw gives up after a million lookups.
TEST_F(DBUtils, AMillionTakenNumbersStopTheDrawWithTheAttemptsMessage) {
  db::TQuery draw, lookup;
  // A constant in place of a generator: every candidate is J7, and the lookup finds a row for
  // exactly that number, so no draw can succeed.
  draw.SQL = "SELECT 7 FROM RDB$DATABASE";
  lookup.SQL = "SELECT 1 FROM RDB$DATABASE WHERE CAST(:JOBNO AS VARCHAR(10)) = 'J7'";
  int lookups = 0;
  // Counts openings, so each attempt has to run the lookup afresh.
  lookup.AfterOpen = [&](db::TDataSet&) { ++lookups; };
  // Hands out the two local queries by statement name; any name but the draw's gets the lookup.
  // Both are captured by reference and outlive the call.
  auto statement = [&](const std::string& name, const std::string&) -> db::TQuery& {
    return name == "NextJobNoSendPrefix1" ? draw : lookup;
  };
  try {
    TDBUtils::NextJobNoWithPrefixBy("J", statement);
    ADD_FAILURE() << "no error";
  } catch (const EVyxError& e) {
    EXPECT_EQ(std::string(e.what()),
              "An error occured trying to create the next Job Number, exceeded1000000 attempts.");
  }
  EXPECT_EQ(lookups, 1000000);
}

TEST_F(DBUtils, JobNumberTakesTheTypesPrefix) {
  Company().Execute("INSERT INTO JOBTYPE (JOBTYPE, TYPEPREFIX) VALUES ('MAKE', 'M')");
  EXPECT_EQ(TDBUtils::NextJobNo("MAKE"), "M1");
  // Both types draw from the same generator, so the number goes on to 2 although the prefix
  // differs.
  EXPECT_EQ(TDBUtils::NextJobNo("NOTYPE"), "2");  // no row: no prefix
}

TEST_F(DBUtils, GeneratorDrawsAdvanceByOne) {
  double ref = TDBUtils::GetNextRefNo();
  EXPECT_EQ(TDBUtils::GetNextRefNo(), ref + 1);
  EXPECT_EQ(Generator("NEXTUNIID"), static_cast<int64_t>(ref) + 1);
  EXPECT_EQ(TDBUtils::NextStockCountNo(), 1);
  EXPECT_EQ(TDBUtils::NextStockCountNo(), 2);
}

TEST_F(DBUtils, ValueExistsElsewhereIgnoresCaseAndTheRowItself) {
  Company().ExecuteImmediate("CREATE TABLE VEW (UNIID DOUBLE PRECISION, CODE VARCHAR(20))");
  Company().Execute("INSERT INTO VEW VALUES (1, 'Abc')");
  EXPECT_TRUE(TDBUtils::ValueExistsElsewhere("VEW", "CODE", "UNIID", "aBC", 2));
  EXPECT_FALSE(TDBUtils::ValueExistsElsewhere("VEW", "CODE", "UNIID", "abc", 1));
  // The quote belongs to the value and must be compared as text. Pasted into the statement, the OR
  // 1=1 would match row 1 and the answer would be true.
  EXPECT_FALSE(TDBUtils::ValueExistsElsewhere("VEW", "CODE", "UNIID", "x' OR 1=1 --", 2));
}

TEST_F(DBUtils, ExecuteSqlLinesShowsTheFailedStatement) {
  Company().ExecuteImmediate("CREATE TABLE ESL (N INTEGER)");
  EXPECT_TRUE(TDBUtils::ExecuteSqlLines({"INSERT INTO ESL", "VALUES (5)"}));
  db::TQuery q;
  q.SQL = "SELECT N FROM ESL";
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 5);
  q.Close();
  EXPECT_TRUE(ErrorBoxes.empty());
  EXPECT_FALSE(TDBUtils::ExecuteSqlLines({"INSERT INTO NO_SUCH_TABLE", "VALUES (5)"}));
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  // rfind from position 0 tests for a prefix; the tail is compared separately because the engine's
  // own message stands between the two.
  EXPECT_EQ(ErrorBoxes[0].rfind("SQL Error:\r\n\r\n", 0), 0u) << ErrorBoxes[0];
  EXPECT_NE(ErrorBoxes[0].find("Table unknown"), std::string::npos) << ErrorBoxes[0];
  // The statement's lines are joined by a plain \n, while the headings use \r\n.
  const std::string tail = "On SQL statement:\r\n\r\nINSERT INTO NO_SUCH_TABLE\nVALUES (5)";
  EXPECT_EQ(ErrorBoxes[0].substr(ErrorBoxes[0].size() - tail.size()), tail);
}

TEST_F(DBUtils, BlankFieldsAndDates) {
  db::TMemData m;
  m.FieldDefs.Add("T", db::TFieldType::ftString, 10);
  m.Open();
  struct Case {
    base::Variant value;
    bool blank;
  };
  const Case cases[] = {{base::Variant::Null(), true}, {std::string("  "), true}, {std::string("x"), false}};
  for (const Case& c : cases) {
    m.Append();
    m.FieldByName("T").SetValue(c.value);
    EXPECT_EQ(TDBUtils::IsBlankField(m.FindField("T")), c.blank) << c.value.AsString();
    EXPECT_EQ(TDBUtils::IsNotBlankField(m.FindField("T")), !c.blank);
    // Drops the appended row, so each case starts from an empty dataset.
    m.Cancel();
  }
  // A field that is not there counts as blank, which lets the result of FindField be passed on
  // unchecked.
  EXPECT_TRUE(TDBUtils::IsBlankField(nullptr));
  EXPECT_TRUE(TDBUtils::IsValidDate("2024-02-29"));
  EXPECT_FALSE(TDBUtils::IsValidDate("2023-02-29"));
  EXPECT_FALSE(TDBUtils::IsValidDate("soon"));
}

TEST_F(DBUtils, CopyQueryToMemDataBySameNamedFields) {
  Company().ExecuteImmediate("CREATE TABLE CQM (A INTEGER, B VARCHAR(10))");
  Company().Execute("INSERT INTO CQM VALUES (1, 'one')");
  Company().Execute("INSERT INTO CQM VALUES (2, 'two')");
  db::TQuery q;
  q.SQL = "SELECT A, B FROM CQM ORDER BY A";
  q.Open();
  q.Last();  // the copy starts from the first row wherever the query stands

  db::TMemData given;
  given.FieldDefs.Add("B", db::TFieldType::ftString, 10);
  given.FieldDefs.Add("C", db::TFieldType::ftInteger);
  given.Open();
  // A row from before the copy. It must be gone afterwards, as two rows are expected below and not
  // three.
  given.Append();
  given.FieldByName("B").SetValue(std::string("old"));
  given.Post();
  TDBUtils::CopyQueryToMemData(q, given);
  ASSERT_EQ(given.RecordCount(), 2);
  given.First();
  EXPECT_EQ(given.FieldByName("B").AsString(), "one");
  // C has no counterpart in the query and stays null; A has none in the target and is not added to
  // it.
  EXPECT_TRUE(given.FieldByName("C").IsNull());
  EXPECT_EQ(given.FindField("A"), nullptr);

  // Without a target, the copy makes its own dataset with the query's fields. The query is used a
  // second time here, so the first copy must leave it open.
  auto made = TDBUtils::CopyQueryToMemData(q);
  ASSERT_EQ(made->RecordCount(), 2);
  made->Last();
  EXPECT_EQ(made->FieldByName("A").AsInteger(), 2);
  EXPECT_EQ(made->FieldByName("B").AsString(), "two");
}

TEST_F(DBUtils, ClearedParameterStoresNull) {
  Company().ExecuteImmediate("CREATE TABLE CPT (N INTEGER)");
  db::TQuery q;
  q.SQL = "INSERT INTO CPT VALUES (:N)";
  q.ParamByName("N").SetAsInteger(3);
  TDBUtils::ClearParamAsType(q.ParamByName("N"), db::TFieldType::ftInteger);
  // Clearing drops the 3 set before but keeps the integer type, so the insert binds a typed null.
  EXPECT_EQ(q.ParamByName("N").DataType, db::TFieldType::ftInteger);
  q.ExecSQL();
  db::TQuery r;
  r.SQL = "SELECT COUNT(*) AS C FROM CPT WHERE N IS NULL";
  r.Open();
  EXPECT_EQ(r.FieldByName("C").AsInteger(), 1);
}

}  // namespace
