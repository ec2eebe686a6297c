/*
 * Checks the routines that look up values, count rows, build search conditions and read settings
 * from tables. The first fixture fills a small CODES table whose rows overlap in kind and number,
 * so lookups can hit none, one or two rows. Output variables start as "stale" to prove that a
 * failed lookup clears them. The second fixture covers the setup readers, which take a column name
 * and report a wrong type or a failed statement in an error box while returning an empty default.
 * Both rely on the base fixture for the databases and for the ErrorBoxes list.
 */
#include "core/data/sql/table_lookup.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/data/modules/main_dm_queries.h"
#include "platform/base/strings.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/settings/sysdef_utils.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/grids/grid.h"
#include "core/data/tests/query_holder_fixture.h"

using namespace core;

namespace {

// A small code table with text and number keys, a quote in one code and two rows sharing a kind.
class TableLookup : public core_tests::QueryHolderTest {
 protected:
  void SetUp() override {
    QueryHolderTest::SetUp();
    // KIND 'HW' is shared by rows 1 and 2 and NUM 5 by rows 1 and 3, so neither column alone
    // always finds a single row.
    Company().ExecuteImmediate(
        "CREATE TABLE CODES (ID DOUBLE PRECISION NOT NULL PRIMARY KEY, CODE VARCHAR(20), KIND VARCHAR(10), "
        "NUM DOUBLE PRECISION, NOTE BLOB SUB_TYPE TEXT)");
    Company().Execute("INSERT INTO CODES VALUES (1, 'Bolt', 'HW', 5, 'steel bolt')");
    Company().Execute("INSERT INTO CODES VALUES (2, 'O''Brien', 'HW', 6, 'named')");
    Company().Execute("INSERT INTO CODES VALUES (3, 'Glue', 'CHEM', 5, NULL)");
  }
};

TEST_F(TableLookup, ExistenceTestsFollowCaseAndBindQuotes) {
  EXPECT_TRUE(ValueExistsInTable("CODES", "CODE", "Bolt", true));
  // The last argument asks for an exact match of case; with false, bolt finds Bolt.
  EXPECT_FALSE(ValueExistsInTable("CODES", "CODE", "BOLT", true));
  EXPECT_TRUE(ValueExistsInTable("CODES", "CODE", "bolt", false));
  EXPECT_TRUE(ValueExistsInTable("CODES", "CODE", "o'brien", false));
  // Inside the statement text this would match every row. As a bound value it is only a code that
  // no row has.
  EXPECT_FALSE(ValueExistsInTable("CODES", "CODE", "x' or '1'='1", false));
  // Blanks around the column name are dropped, and case is ignored on both sides.
  EXPECT_TRUE(FindRowByUpperValue(" CODE ", "o'BRIEN", "CODES"));
  EXPECT_FALSE(FindRowByUpperValue("CODE", "' or ''='", "CODES"));
  EXPECT_TRUE(DuplicateValueExists("CODES", "CODE", "ID", 3, "BOLT"));   // row 1 holds it
  EXPECT_FALSE(DuplicateValueExists("CODES", "CODE", "ID", 1, "BOLT"));  // only the row itself
}

TEST_F(TableLookup, TwoKeyLookups) {
  std::string value = "stale";
  EXPECT_TRUE(RowExistsByTwoKeys("CODES", "CODE", "KIND", "CODE", "HW", "O'Brien"));
  EXPECT_FALSE(RowExistsByTwoKeys("CODES", "CODE", "KIND", "CODE", "CHEM", "Bolt"));
  // The number column comes back as text, "6".
  EXPECT_TRUE(LookupValueByTwoKeys("CODES", "NUM", "KIND", "CODE", "HW", "O'Brien", value));
  EXPECT_EQ(value, "6");
  // Glue exists but is of kind CHEM, so the pair fails and the old "6" is cleared.
  EXPECT_FALSE(LookupValueByTwoKeys("CODES", "NUM", "KIND", "CODE", "HW", "Glue", value));
  EXPECT_EQ(value, "");
  // Both keys are needed, as Bolt has the number 5 too.
  EXPECT_TRUE(LookupValueByTextAndNumberKey("CODES", "CODE", "KIND", "NUM", "CHEM", 5, value));
  EXPECT_EQ(value, "Glue");
}

TEST_F(TableLookup, LookupFieldValueNeedsExactlyOneRow) {
  struct Case {
    base::Variant key;
    const char* keyColumn;
    base::Variant expected;
  };
  const Case cases[] = {
      {std::string("CHEM"), "KIND", std::string("Glue")},
      {std::string("HW"), "KIND", false},  // two rows
      {std::string("NONE"), "KIND", false},
      {2.0, "ID", std::string("O'Brien")},
  };
  for (const Case& c : cases) {
    // Anything but exactly one row has to replace this with false, not leave it standing.
    base::Variant result = std::string("stale");
    LookupFieldValue("CODES", "CODE", c.key, c.keyColumn, result);
    EXPECT_EQ(result.AsString(), c.expected.AsString()) << c.key.AsString();
    // Lookups borrow the shared temporary query and must hand it back closed and with no text,
    // whether they found a row or not.
    EXPECT_FALSE(MainDMQueries().qryTemp.Active());
    EXPECT_TRUE(MainDMQueries().qryTemp.SQL.Empty());
  }
}

TEST_F(TableLookup, TemporaryQueryRoutines) {
  TdmModuleQueries& dm = MainDMQueries();
  EXPECT_EQ(dm.CountRecords("*", "CODES", ""), 3);
  // Rows 1 and 3 have the number 5, with kinds HW and CHEM, hence 2.
  EXPECT_EQ(dm.CountRecords("distinct KIND", "CODES", "where NUM = 5"), 2);
  EXPECT_EQ(dm.ExecSqlText("update CODES set NUM = 7 where KIND = 'HW'"), 2);
  // ExecSqlText reports a failed statement as -1 without a box, while QueryFirstValue below lets
  // the error through. Callers have to handle the two differently.
  EXPECT_EQ(dm.ExecSqlText("update NO_SUCH_TABLE set X = 1"), -1);
  EXPECT_TRUE(ErrorBoxes.empty());
  std::string text = "stale";
  dm.QueryFirstValue("select CODE from CODES where ID = 3", text);
  EXPECT_EQ(text, "Glue");
  dm.QueryFirstValue("select CODE from CODES where ID = 99", text);
  EXPECT_EQ(text, "");
  EXPECT_ANY_THROW(dm.QueryFirstValue("select X from NO_SUCH_TABLE", text));
  EXPECT_FALSE(dm.qryTemp.Active());
  // A module made later is the one the routines reach while it lives.
  {
    // Making a module puts it in front, and its end at the closing brace brings the earlier one
    // back.
    TdmModuleQueries second;
    EXPECT_EQ(&MainDMQueries(), &second);
  }
  EXPECT_EQ(&MainDMQueries(), &dm);
}

TEST_F(TableLookup, GridSearchCoversTextColumnsAndSurvivesQuotes) {
  db::TQuery data;
  data.SQL = "select ID, CODE, KIND, NUM, NOTE from CODES";
  data.Open();
  db::TDataSource source;
  source.SetDataSet(&data);
  ui::TDBGrid grid;
  grid.SetDataSource(&source);
  // The search takes its columns from the grid, so there must be some before the text is built.
  if (grid.ColumnCount() == 0) grid.CreateDefaultColumns();
  std::string sql;
  // Only text columns are searched, which leaves out ID and NUM. The quote is doubled and the text
  // raised to upper case, so 'b becomes ''B.
  BuildGridSearchSql(grid, "CODES", "ID", sql, "where", true, true, "'b", "ID");
  EXPECT_EQ(sql,
            "SELECT ID from CODES where (UPPER(CODE) LIKE '%''B%' or UPPER(KIND) LIKE '%''B%' or "
            "UPPER(NOTE) LIKE '%''B%') order by ID");
  db::TQuery search;
  search.SQL = sql;
  search.Open();
  ASSERT_FALSE(search.Eof());
  // Only O'Brien contains a quote followed by b, so row 2 is the single result.
  EXPECT_EQ(search.Fields(0).AsInteger(), 2);
  search.Next();
  EXPECT_TRUE(search.Eof());
  // The other mode gives just a condition to append, starting with the given word, without UPPER
  // or an order. It replaces what sql held before.
  BuildGridSearchSql(grid, "CODES", "ID", sql, "and", false, false, "x", "");
  EXPECT_EQ(sql, " and (CODE LIKE '%x%' or KIND LIKE '%x%' or NOTE LIKE '%x%')");
}

TEST_F(TableLookup, LocateAndPaddedText) {
  db::TQuery table;
  table.SQL = "select CODE from CODES order by ID";
  table.Open();
  // The search moves the cursor of the field's data set, so the field then reads the found row. A
  // failed search leaves it at the end.
  EXPECT_TRUE(LocateTableValue(table.Fields(0), "GLUE", true));
  EXPECT_EQ(table.Fields(0).AsString(), "Glue");
  EXPECT_FALSE(LocateTableValue(table.Fields(0), "GLUE", false));
  EXPECT_TRUE(table.Eof());

  db::TMemData mem;
  mem.FieldDefs.Add("CODE", db::TFieldType::ftString, 6);
  mem.FieldDefs.Add("NAME", db::TFieldType::ftString, 6);
  mem.CreateDataSet();
  mem.Append();
  // In a right-justified field the text is trimmed and filled from the left to the field size: 42
  // gets four blanks to make six. The other field takes its text unchanged.
  mem.FieldByName("CODE").Alignment = db::TField::TAlignment::taRightJustify;
  SetPaddedFieldText(mem.FieldByName("CODE"), " 42 ");
  SetPaddedFieldText(mem.FieldByName("NAME"), " 42 ");
  EXPECT_EQ(mem.FieldByName("CODE").AsString(), "    42");
  EXPECT_EQ(mem.FieldByName("NAME").AsString(), " 42 ");
  // Seven characters do not fit into six, so the last one is cut.
  SetPaddedFieldText(mem.FieldByName("CODE"), "1234567");
  EXPECT_EQ(mem.FieldByName("CODE").AsString(), "123456");
}

TEST(ReservedWords, WholeWordsWithoutCase) {
  EXPECT_TRUE(IsReservedWord("select"));
  EXPECT_TRUE(IsReservedWord("Case"));
  EXPECT_TRUE(IsReservedWord("GROUP_COMMIT_"));
  EXPECT_FALSE(IsReservedWord("SELECTS"));
  EXPECT_FALSE(IsReservedWord(""));
  EXPECT_TRUE(IsTrueText(" true "));
  EXPECT_TRUE(IsTrueText("t"));
  EXPECT_FALSE(IsTrueText("Y"));
}

TEST_F(TableLookup, YesNoQuestionsOverTheirTables) {
  // Contracts belong to the service area, which may not have made its table yet.
  if (!TableExists(GetDatabaseName(), "CONTRACT"))
    Company().ExecuteImmediate("CREATE TABLE CONTRACT (CONTRACTID VARCHAR(30), POREQUIRED CHAR(1))");
  // The shared query keeps its result open; a query left open at program end outlives the row store.
  GetSqlUtilsQuery().Close();
  Company().Execute("INSERT INTO JOBTYPE (JOBTYPE, USEOPERATION, USESCHEDULING) VALUES ('MAKE', 'T', NULL)");
  Company().Execute("INSERT INTO CUST (CUSTNAME, PONEEDED) VALUES ('Acme', 'F')");
  Company().Execute("INSERT INTO CUST (CUSTNAME, PONEEDED) VALUES ('Strict', 'T')");
  Company().Execute("INSERT INTO CONTRACT (CONTRACTID, POREQUIRED) VALUES ('C-1', 'T')");
  Company().Execute("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS) VALUES ('Customers', 4)");
  EXPECT_EQ(GetAddFieldCount("Customers"), 4);
  EXPECT_EQ(GetAddFieldCount("Items"), 0);
  EXPECT_TRUE(JobTypeUsesOperations("MAKE"));
  EXPECT_FALSE(JobTypeUsesScheduling("MAKE"));  // null reads as F
  EXPECT_FALSE(JobTypeUsesOperations("NONE"));
  EXPECT_TRUE(IsCustomerPONeeded("STRICT", ""));
  // A purchase order is needed if the customer or the contract asks for it: Acme has F, but
  // contract C-1 has T. Names match without case, and C-2 has no row that could ask.
  EXPECT_TRUE(IsCustomerPONeeded("acme", "c-1"));
  EXPECT_FALSE(IsCustomerPONeeded("acme", "C-2"));
  Company().Execute("UPDATE SETUP SET AGEDUE = 'T'");
  EXPECT_TRUE(IsAgingByDueDate());
  // In binary 2.675 lies slightly below the half, so plain rounding would give 2.67; the routine
  // has to round as in decimal. The next line shows halves moving away from zero.
  EXPECT_DOUBLE_EQ(RoundTo2Decimals(2.675), 2.68);
  EXPECT_DOUBLE_EQ(RoundToDecimals(0, -2.5), -3);
}

// The readers that take the column from the caller.
class SetupReaders : public core_tests::QueryHolderTest {};

TEST_F(SetupReaders, TypesAreCheckedAndRefusalsNameTheReader) {
  Company().ExecuteImmediate("ALTER TABLE SETUP ADD TEXT10 VARCHAR(10), ADD NOTES BLOB SUB_TYPE TEXT");
  // TEXT10 holds a single T but its column is ten wide, so it shows that the boolean reader checks
  // the declared size and not the content. The lower case t counts as true.
  Company().Execute("UPDATE SETUP SET DEFJOBTYPE = 'MAKE', AUTOJOB = 't', TEXT10 = 'T', TAXRATE = 8.5, NOTES = 'n'");
  struct Case {
    // The read is stored as a function so that it runs inside the loop, after the boxes were
    // cleared.
    std::function<std::string()> read;
    const char* expected;
    const char* message;  // empty: no box
  };
  // These wrap the three readers so that each returns text and fits one table: true becomes T and
  // 8.5 becomes "8.5".
  auto str = [](const char* c) { return [c] { return GetSetupString(c); }; };
  auto flag = [](const char* c) { return [c] { return std::string(GetSetupBoolean(c) ? "T" : "F"); }; };
  auto num = [](const char* c) { return [c] { return base::FloatToStr(GetSetupDouble(c)); }; };
  const Case cases[] = {
      {str("DEFJOBTYPE"), "MAKE", ""},
      {str("NOTES"), "n", ""},
      {str("DEFOPERATION"), "", ""},  // null
      {str(" "), "", ""},
      {str("TAXRATE"), "", "The Field passed to function (GetSetupString) was not a string"},
      {flag("AUTOJOB"), "T", ""},
      {flag("TEXT10"), "F", "The Field passed to function (GetSetupBoolean) was of a size greater than one"},
      {flag("TAXRATE"), "F", "The Field passed to function (GetSetupBoolean) was not a string"},
      {num("TAXRATE"), "8.5", ""},
      {num("LOOKUP_PAGE_SIZE"), "0", "The Field passed to function (GetSetupDouble) was not a double"},
      {num("DEFJOBTYPE"), "0", "The Field passed to function (GetSetupDouble) was not a double"},
      {[] { return TSysDefUtils::GetSystemDefString("SYSTEMDEF_1099_TEMPLATE"); }, "", ""},
  };
  for (const Case& c : cases) {
    ErrorBoxes.clear();
    EXPECT_EQ(c.read(), c.expected) << c.message;
    if (*c.message)
      EXPECT_EQ(ErrorBoxes, std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(ErrorBoxes.empty()) << c.expected;
  }
}

TEST_F(SetupReaders, AStatementThatCannotOpenIsShownWithTheReaderName) {
  // The reader does not raise: it returns its default and shows one box with the server's message,
  // followed by a carriage return and its own name.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] { EXPECT_EQ(GetSetupString("NO_SUCH_COLUMN"), ""); }, "\rFunction (GetSetupString)"},
      {[] { EXPECT_FALSE(GetSetupBoolean("NO_SUCH_COLUMN")); }, "\rFunction (GetSetupBoolean)"},
      {[] { EXPECT_EQ(GetSetupDouble("NO_SUCH_COLUMN"), 0); }, "\rFunction (GetSetupDouble)"},
  };
  for (const auto& [read, tail] : cases) {
    ErrorBoxes.clear();
    read();
    ASSERT_EQ(ErrorBoxes.size(), 1u);
    EXPECT_NE(ErrorBoxes[0].find("NO_SUCH_COLUMN"), std::string::npos) << ErrorBoxes[0];
    EXPECT_TRUE(ErrorBoxes[0].ends_with(tail)) << ErrorBoxes[0];
  }
  // A table without a row is not an error, so the reader gives an empty text and shows no box.
  Company().Execute("DELETE FROM SETUP");
  ErrorBoxes.clear();
  EXPECT_EQ(GetSetupString("DEFJOBTYPE"), "");
  EXPECT_TRUE(ErrorBoxes.empty());
}

}  // namespace
